// A small note editor: a title field above a page of styled text in a
// scroll view, and a line that counts what the page holds.
#include <Application.h>
#include <InterfaceKit.h>

#include <stdio.h>

namespace {

const uint32 kTitleChanged = 'titl';
const uint32 kTitleEntered = 'tent';

class NoteView : public BTextView {
public:
	NoteView(BRect frame, BStringView* counter);

protected:
	virtual void InsertText(const char* text, int32 length, int32 offset,
	                        const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

private:
	void UpdateCounter();

	BStringView* fCounter;
};

NoteView::NoteView(BRect frame, BStringView* counter)
    : BTextView(frame, "page", BRect(4, 4, frame.Width() - 4, frame.Height() - 4), B_FOLLOW_ALL,
                B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE),
      fCounter(counter)
{
}

void NoteView::InsertText(const char* text, int32 length, int32 offset, const text_run_array* runs)
{
	BTextView::InsertText(text, length, offset, runs);
	UpdateCounter();
}

void NoteView::DeleteText(int32 fromOffset, int32 toOffset)
{
	BTextView::DeleteText(fromOffset, toOffset);
	UpdateCounter();
}

void NoteView::UpdateCounter()
{
	// Counted from the text: the lines are laid out again only after this hook.
	long paragraphs = 1;
	for (const char* c = Text(); *c != '\0'; c++) {
		if (*c == '\n')
			paragraphs++;
	}
	char text[64];
	sprintf(text, "%ld paragraphs, %ld bytes", paragraphs, (long)TextLength());
	fCounter->SetText(text);
}

class NoteWindow : public BWindow {
public:
	NoteWindow();
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

private:
	BTextControl* fTitle;
	NoteView* fPage;
};

NoteWindow::NoteWindow()
    : BWindow(BRect(140, 100, 459, 339), "Text Editing", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
	BView* panel = new BView(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(panel);

	fTitle = new BTextControl(BRect(10, 10, 309, 30), "title", "Title:", "Shopping list",
	                          new BMessage(kTitleEntered));
	fTitle->SetModificationMessage(new BMessage(kTitleChanged));
	fTitle->SetDivider(40);
	panel->AddChild(fTitle);

	BStringView* counter = new BStringView(BRect(10, 215, 309, 230), "counter", "");
	panel->AddChild(counter);

	fPage = new NoteView(BRect(12, 42, 291, 203), counter);
	fPage->SetStylable(true);
	fPage->SetTabWidth(60);
	fPage->SetAutoindent(true);
	fPage->SetText("Groceries\nBread\t2 loaves\nMilk\t1 litre\n"
	               "Apples, the crisp green ones from the market stall by the station\n"
	               "  and pears");
	BFont heading(be_bold_font);
	heading.SetSize(14);
	rgb_color red = {180, 30, 30, 255};
	fPage->SetFontAndColor(0, 9, &heading, B_FONT_ALL, &red);
	rgb_color blue = {20, 60, 170, 255};
	fPage->SetFontAndColor(16, 24, NULL, 0, &blue);
	panel->AddChild(new BScrollView("scroll", fPage, B_FOLLOW_ALL, 0, false, true));
}

void NoteWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kTitleChanged:
		break;
	case kTitleEntered:
		// Enter in the title goes on to the page.
		fPage->MakeFocus(true);
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool NoteWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

class NoteApp : public BApplication {
public:
	NoteApp();
	virtual void ReadyToRun();
};

NoteApp::NoteApp() : BApplication("application/x-vnd.kesto-sample-text") {}

void NoteApp::ReadyToRun()
{
	(new NoteWindow)->Show();
}

} // namespace

int main()
{
	NoteApp app;
	app.Run();
	return 0;
}
