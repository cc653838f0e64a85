// A window with a menu bar, a box holding a label and a pop-up menu field,
// and a view that pops up a menu of shapes when clicked; "About" shows an
// alert. The menus' commands are also reachable by scripting, as every
// menu's are.
#include <app/Application.h>
#include <interface/Alert.h>
#include <interface/Box.h>
#include <interface/MenuBar.h>
#include <interface/MenuField.h>
#include <interface/MenuItem.h>
#include <interface/PopUpMenu.h>
#include <interface/Screen.h>
#include <interface/StringView.h>
#include <interface/Window.h>

#include <stdio.h>
#include <string.h>

const uint32 MSG_ABOUT = 'abou';
const uint32 MSG_ABOUT_DONE = 'abdn';
const uint32 MSG_SHOW_SHAPES = 'shsh';
const uint32 MSG_SHAPE = 'shap';
const uint32 MSG_COLOUR = 'colr';
const uint32 MSG_SIZE = 'size';

const char* const kShapes[] = {"Square", "Circle", "Triangle"};

class ShapeView : public BView {
public:
	ShapeView(BRect frame)
	    : BView(frame, "shapes", B_FOLLOW_ALL, B_WILL_DRAW), fShape(0), fColour(0)
	{
		SetViewColor(255, 255, 255);
	}

	virtual void Draw(BRect)
	{
		static const rgb_color colours[] = {{200, 0, 0, 255}, {0, 160, 0, 255}, {0, 0, 200, 255}};
		SetHighColor(colours[fColour]);
		BRect r(20, 20, 80, 80);
		if (fShape == 0)
			FillRect(r);
		else if (fShape == 1)
			FillEllipse(r);
		else
			FillTriangle(BPoint(50, 20), BPoint(20, 80), BPoint(80, 80));
	}

	virtual void MouseDown(BPoint where)
	{
		// The menu stays up until the user chooses; the window keeps drawing.
		BPopUpMenu* menu = new BPopUpMenu("click menu", true, false);
		for (int32 i = 0; i < 3; i++) {
			BMenuItem* item = new BMenuItem(kShapes[i], NULL);
			item->SetMarked(i == fShape);
			menu->AddItem(item);
		}
		BMenuItem* chosen = menu->Go(ConvertToScreen(where), false, true);
		if (chosen != NULL) {
			fShape = menu->IndexOf(chosen);
			Invalidate();
		}
		delete menu;
	}

	void PopUpShapes(BPoint where)
	{
		BPopUpMenu* menu = new BPopUpMenu("shape menu", true, false);
		for (int32 i = 0; i < 3; i++) {
			BMessage* message = new BMessage(MSG_SHAPE);
			message->AddInt32("shape", i);
			BMenuItem* item = new BMenuItem(kShapes[i], message);
			item->SetMarked(i == fShape);
			menu->AddItem(item);
		}
		menu->SetTargetForItems(this);
		menu->SetAsyncAutoDestruct(true);
		menu->Go(ConvertToScreen(where), true, false, true);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
		case MSG_SHAPE:
			message->FindInt32("shape", &fShape);
			Invalidate();
			break;
		default:
			BView::MessageReceived(message);
		}
	}

	void SetColour(int32 colour)
	{
		fColour = colour;
		Invalidate();
	}

private:
	int32 fShape;
	int32 fColour;
};

class MainWindow : public BWindow {
public:
	MainWindow()
	    : BWindow(BRect(100, 100, 419, 339), "Menus and Alerts", B_TITLED_WINDOW,
	              B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		BMenuBar* bar = new BMenuBar(BRect(0, 0, 319, 18), "menubar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("About Menus" B_UTF8_ELLIPSIS, new BMessage(MSG_ABOUT)));
		file->AddItem(new BMenuItem("Show Shapes", new BMessage(MSG_SHOW_SHAPES), 'P'));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
		bar->AddItem(file);
		BMenu* colour = new BMenu("Colour");
		colour->SetRadioMode(true);
		const char* names[] = {"Red", "Green", "Blue"};
		for (int32 i = 0; i < 3; i++) {
			BMessage* message = new BMessage(MSG_COLOUR);
			message->AddInt32("colour", i);
			colour->AddItem(new BMenuItem(names[i], message));
		}
		colour->ItemAt(0)->SetMarked(true);
		bar->AddItem(colour);
		AddChild(bar);

		BRect rest = Bounds();
		rest.top = bar->Frame().bottom + 1;
		BView* back = new BView(rest, "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(back);

		BBox* box = new BBox(BRect(10, 10, 150, 90), "settings");
		box->SetLabel("Settings");
		back->AddChild(box);
		BStringView* screen = new BStringView(BRect(10, 20, 130, 34), "screen", "");
		BScreen mainScreen;
		char text[64];
		sprintf(text, "Screen %d x %d", (int)mainScreen.Frame().Width() + 1,
		        (int)mainScreen.Frame().Height() + 1);
		screen->SetText(text);
		box->AddChild(screen);
		BPopUpMenu* sizes = new BPopUpMenu("sizes");
		sizes->AddItem(new BMenuItem("Small", new BMessage(MSG_SIZE)));
		sizes->AddItem(new BMenuItem("Large", new BMessage(MSG_SIZE)));
		sizes->ItemAt(0)->SetMarked(true);
		box->AddChild(new BMenuField(BRect(10, 45, 130, 65), "size", "Size:", sizes));

		fShapes = new ShapeView(BRect(170, 10, 309, 149));
		back->AddChild(fShapes);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
		case MSG_ABOUT: {
			BAlert* alert = new BAlert("About Menus", "Menus, a pop-up menu and this alert.",
			                           "Thanks", NULL, NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
			alert->SetShortcut(0, B_ESCAPE);
			alert->Go(new BInvoker(new BMessage(MSG_ABOUT_DONE), this));
			break;
		}
		case MSG_ABOUT_DONE:
			break;
		case MSG_SHOW_SHAPES:
			fShapes->PopUpShapes(BPoint(20, 20));
			break;
		case MSG_COLOUR: {
			int32 colour = 0;
			message->FindInt32("colour", &colour);
			fShapes->SetColour(colour);
			break;
		}
		default:
			BWindow::MessageReceived(message);
		}
	}

	virtual bool QuitRequested()
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	ShapeView* fShapes;
};

class MenusApp : public BApplication {
public:
	MenusApp() : BApplication("application/x-vnd.kesto-sample-menus") {}

	virtual void ReadyToRun() { (new MainWindow())->Show(); }
};

int main()
{
	MenusApp app;
	app.Run();
	return 0;
}
