// The classic first program, laid out as the platform's own sample is: its
// headers by kit folder, the C library through "posix".
#include <app/Application.h>
#include <interface/View.h>
#include <interface/Window.h>
#include <posix/stdio.h>
#include <posix/string.h>

class HelloView : public BView {
public:
	HelloView(BRect frame, const char* name, const char* text)
	    : BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW)
	{
		// strncpy() writes no terminator when the text fills the space, so the last byte is set by
		// hand. Text beyond 63 characters is cut.
		strncpy(fText, text, sizeof(fText) - 1);
		fText[sizeof(fText) - 1] = '\0';
	}

	virtual void AttachedToWindow()
	{
		// SetFont() brings the bold font's own size with it, so the size has to be set afterwards.
		SetFont(be_bold_font);
		SetFontSize(24);
	}

	virtual void Draw(BRect)
	{
		MovePenTo(BPoint(10, 30));
		DrawString(fText);
	}

private:
	char fText[64];
};

class HelloWindow : public BWindow {
public:
	HelloWindow(BRect frame) : BWindow(frame, "Hello", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		AddChild(new HelloView(Bounds(), "HelloView", "Hello, World!"));
	}

	virtual bool QuitRequested()
	{
		// Closing the window has to end the program too: the message makes Run() return in main(),
		// and returning true lets the window itself close.
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};

class HelloApplication : public BApplication {
public:
	HelloApplication() : BApplication("application/x-vnd.Be-HelloWorldSample")
	{
		BRect frame(100, 80, 260, 120);
		fWindow = new HelloWindow(frame);
		fWindow->Show();
	}

private:
	HelloWindow* fWindow;
};

int main()
{
	HelloApplication app;
	printf("running\n");
	app.Run();
	return 0;
}
