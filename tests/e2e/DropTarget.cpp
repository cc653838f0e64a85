// drop-target: a program of the platform whose window says, on standard
// output, what is dropped on it: one line per drop, "dropped WHAT", then a
// line for each ref ("ref PATH"), for the text ("text TEXT") and for a
// replicant archive ("class NAME"). Started with a title and a frame:
//   drop-target TITLE LEFT TOP RIGHT BOTTOM [FILE]
// With FILE, a press in the window drags that file's ref, and its path as
// text, as a file manager's window does.
// With "--handles show" or "--handles hide" it turns the handles of every
// application's draggers on or off instead, and ends.
#include <Application.h>
#include <Dragger.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

class DropView : public BView {
public:
	DropView(BRect frame, const char* file)
	    : BView(frame, "drop", B_FOLLOW_ALL, B_WILL_DRAW), fFile(file != NULL ? file : "")
	{
		SetViewColor(250, 240, 200);
	}

	virtual void MouseDown(BPoint where)
	{
		entry_ref ref;
		if (fFile.empty() || get_ref_for_path(fFile.c_str(), &ref) != B_OK)
			return;
		BMessage drag(B_SIMPLE_DATA);
		drag.AddRef("refs", &ref);
		drag.AddData("text/plain", B_MIME_TYPE, fFile.c_str(), (ssize_t)fFile.size());
		DragMessage(&drag, BRect(where.x - 10, where.y - 10, where.x + 10, where.y + 10));
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (!message->WasDropped()) {
			BView::MessageReceived(message);
			return;
		}
		char what[5] = {(char)(message->what >> 24), (char)(message->what >> 16),
		                (char)(message->what >> 8), (char)message->what, 0};
		BPoint offset;
		BPoint point = message->DropPoint(&offset);
		printf("dropped %s at %.0f,%.0f\n", what, point.x, point.y);
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			printf("ref %s\n", BPath(&ref).Path());
		const void* data = NULL;
		ssize_t size = 0;
		if (message->FindData("text/plain", B_MIME_TYPE, &data, &size) == B_OK)
			printf("text %.*s\n", (int)size, (const char*)data);
		const char* className = NULL;
		if (message->FindString("class", &className) == B_OK)
			printf("class %s\n", className);
		fflush(stdout);
		message->SendReply('took');
	}

private:
	std::string fFile;
};

int main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--handles") == 0) {
		// No application object: the setting and the roster need none.
		status_t status = strcmp(argv[2], "hide") == 0 ? BDragger::HideAllDraggers()
		                                               : BDragger::ShowAllDraggers();
		return status == B_OK ? 0 : 1;
	}
	if (argc != 6 && argc != 7) {
		fprintf(stderr, "usage: drop-target TITLE LEFT TOP RIGHT BOTTOM [FILE]\n");
		return 2;
	}
	BApplication app("application/x-vnd.kesto-drop-target");
	BRect frame(atof(argv[2]), atof(argv[3]), atof(argv[4]), atof(argv[5]));
	BWindow* window = new BWindow(frame, argv[1], B_TITLED_WINDOW, B_NOT_RESIZABLE);
	window->AddChild(new DropView(window->Bounds(), argc == 7 ? argv[6] : NULL));
	window->Show();
	app.Run();
	return 0;
}
