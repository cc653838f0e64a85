#include "SampleWindow.h"

#include <AppDefs.h>
#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <String.h>
#include <View.h>

SampleWindow::SampleWindow(BPoint where, const char* title, BView* replicant)
    : BWindow(BRect(where.x, where.y, where.x + 100, where.y + 100), title, B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
	BMenuBar* menuBar = new BMenuBar(Bounds(), "menu");
	BMenu* menu = new BMenu("File");
	BString about("About ");
	about << title << B_UTF8_ELLIPSIS;
	BMenuItem* aboutItem = new BMenuItem(about.String(), new BMessage(B_ABOUT_REQUESTED));
	aboutItem->SetTarget(be_app);
	menu->AddItem(aboutItem);
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	menuBar->AddItem(menu);
	AddChild(menuBar);

	float top = menuBar->Frame().bottom + 1;
	replicant->MoveTo(0, top);
	AddChild(replicant);
	BRect frame = replicant->Frame();
	ResizeTo(frame.right, frame.bottom);
}

bool SampleWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
