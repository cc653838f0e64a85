// One header for everything, as many of the platform's samples start.
#include <Be.h>

const uint32 kMsgDelete = 'dele';

class ListWindow : public BWindow {
public:
	ListWindow()
	    : BWindow(BRect(50, 50, 250, 250), "List", B_TITLED_WINDOW, 0),
	      fList(new BListView(BRect(10, 10, 170, 150), "list"))
	{
		// The scroll view becomes the list's parent, so only the scroll view is added to the
		// window. The last two arguments leave out the horizontal bar and ask for the vertical
		// one.
		AddChild(new BScrollView("scroll", fList, B_FOLLOW_ALL, 0, false, true));
		fList->AddItem(new BStringItem("one"));
		fList->AddItem(new BStringItem("two"));
		// No target is set, so the button sends its message to the window it is attached to, where
		// MessageReceived() handles it.
		BButton* button =
		    new BButton(BRect(10, 165, 90, 185), "delete", "Delete", new BMessage(kMsgDelete));
		AddChild(button);
		SetDefaultButton(button);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
		case kMsgDelete: {
			int32 selected = fList->CurrentSelection();
			// CurrentSelection() is negative when no row is selected. RemoveItem() only detaches
			// the item and returns it, so it must be deleted here.
			if (selected >= 0)
				delete fList->RemoveItem(selected);
			break;
		}
		default:
			BWindow::MessageReceived(message);
		}
	}

private:
	BListView* fList;
};

int main()
{
	BApplication app("application/x-vnd.Be-WholeKitSample");
	BList list;
	list.AddItem(new ListWindow);
	BString text("count: ");
	text << list.CountItems();
	PRINT(("%s\n", text.String()));
	ASSERT(list.CountItems() == 1);

	BPath path("/tmp");
	BEntry entry(path.Path());
	app_info info;
	if (be_roster->GetAppInfo("application/x-vnd.Be-WholeKitSample", &info) == B_OK)
		SERIAL_PRINT(("team %ld\n", (long)info.team));
	BMessenger messenger(&app);
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Name");
	bigtime_t now = system_time();
	(void)now;
	(void)_MENUS_DONE_;
	(void)B_URL_HTTP;
	return entry.Exists() ? 0 : 1;
}
