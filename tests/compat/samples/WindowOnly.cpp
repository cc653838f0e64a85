// A window's header declares the menu classes a window works with.
#include <Window.h>

class MenuWindow : public BWindow {
public:
	MenuWindow() : BWindow(BRect(0, 0, 99, 99), "menus", B_DOCUMENT_WINDOW, 0), fLast(NULL) {}

	void Remember(BMenuItem* item) { fLast = item; }
	BMenuItem* Last() const { return fLast; }

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == _MENU_EVENT_)
			return;
		BWindow::MessageReceived(message);
	}

private:
	BMenuItem* fLast;
};

int main()
{
	return 0;
}
