// A program written as the platform's own samples are: an application whose
// window shows a view that can also live on the Desktop as a replicant: the
// user drags it there by the handle in its corner. With "--desktop" it sends
// the view's archive to the Desktop shelf instead, and says the replicant's
// id.

#include <Application.h>
#include <Dragger.h>
#include <Message.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

const char* kAppSignature = "application/x-vnd.kesto-replicant-sample";

class _EXPORT BadgeView : public BView {
public:
	BadgeView(BRect frame);
	BadgeView(BMessage* archive);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);

private:
	int32 fClicks;
};

BadgeView::BadgeView(BRect frame) : BView(frame, "Badge", B_FOLLOW_NONE, B_WILL_DRAW), fClicks(0)
{
	SetViewColor(220, 230, 255);
	// The handle in the bottom-right corner; it goes with the view's archive.
	BRect handle = Bounds();
	handle.left = handle.right - 7;
	handle.top = handle.bottom - 7;
	AddChild(new BDragger(handle, this, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM));
}

BadgeView::BadgeView(BMessage* archive) : BView(archive), fClicks(0)
{
	archive->FindInt32("clicks", &fClicks);
}

BArchivable* BadgeView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BadgeView"))
		return NULL;
	return new BadgeView(archive);
}

status_t BadgeView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("clicks", fClicks);
	if (status == B_OK)
		status = archive->AddString("add_on", kAppSignature);
	return status;
}

void BadgeView::Draw(BRect)
{
	BRect bounds = Bounds();
	SetHighColor(40, 60, 140);
	StrokeRect(bounds);
	char text[32];
	sprintf(text, "Badge: %ld", (long)fClicks);
	DrawString(text, BPoint(8, 16));
}

void BadgeView::MouseDown(BPoint)
{
	fClicks++;
	Invalidate();
}

class BadgeApp : public BApplication {
public:
	BadgeApp(bool toDesktop) : BApplication(kAppSignature), fToDesktop(toDesktop) {}

	virtual void ReadyToRun()
	{
		BRect frame(50, 50, 169, 79);
		if (!fToDesktop) {
			BWindow* window =
			    new BWindow(BRect(100, 100, 319, 229), "Badge", B_TITLED_WINDOW, B_NOT_RESIZABLE);
			window->AddChild(new BadgeView(frame));
			window->Show();
			return;
		}
		BadgeView view(frame);
		BMessage archive;
		view.Archive(&archive);

		BMessage request(B_CREATE_PROPERTY);
		request.AddMessage("data", &archive);
		request.AddSpecifier("Replicant");
		request.AddSpecifier("Shelf");
		request.AddSpecifier("View", "PoseView");
		request.AddSpecifier("Window", "/boot/home/Desktop");
		BMessage reply;
		status_t status = BMessenger("application/x-vnd.Be-TRAK").SendMessage(&request, &reply);
		int32 id = -1;
		if (status == B_OK)
			status = reply.FindInt32("id", &id);
		printf("replicant %ld\n", (long)(status == B_OK ? id : -1));
		PostMessage(B_QUIT_REQUESTED);
	}

private:
	bool fToDesktop;
};

int main(int argc, char** argv)
{
	bool toDesktop = argc > 1 && strcmp(argv[1], "--desktop") == 0;
	BadgeApp app(toDesktop);
	app.Run();
	return 0;
}
