// A settings panel made of the standard controls: check boxes, a group of
// radio buttons, a slider that shows its value, a status bar the slider
// drives, a colour picker and a picture button that resets everything.
#include <Application.h>
#include <InterfaceKit.h>

#include <stdio.h>

namespace {

const uint32 kVolumeChanged = 'volc';
const uint32 kReset = 'rset';

class VolumeSlider : public BSlider {
public:
	VolumeSlider(BRect frame, BMessage* message);
	virtual char* UpdateText() const;

private:
	mutable char fText[16];
};

VolumeSlider::VolumeSlider(BRect frame, BMessage* message)
    : BSlider(frame, "volume", "Volume", message, 0, 100)
{
}

char* VolumeSlider::UpdateText() const
{
	sprintf(fText, "%ld%%", (long)Value());
	return fText;
}

class ControlsWindow : public BWindow {
public:
	ControlsWindow();
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

private:
	BSlider* fVolume;
	BStatusBar* fLevel;
};

BPicture* make_reset_picture(BView* view, rgb_color face)
{
	view->BeginPicture(new BPicture);
	view->SetHighColor(face);
	view->FillRoundRect(BRect(0, 0, 59, 19), 5, 5);
	view->SetHighColor(0, 0, 0);
	view->StrokeRoundRect(BRect(0, 0, 59, 19), 5, 5);
	view->FillTriangle(BPoint(10, 5), BPoint(10, 14), BPoint(4, 10));
	view->StrokeArc(BRect(10, 4, 22, 16), 0, 270);
	return view->EndPicture();
}

ControlsWindow::ControlsWindow()
    : BWindow(BRect(120, 80, 419, 359), "Controls", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
	BView* panel = new BView(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(panel);

	BCheckBox* sound = new BCheckBox(BRect(10, 10, 140, 25), "sound", "Play sounds", NULL);
	sound->SetValue(B_CONTROL_ON);
	panel->AddChild(sound);
	BCheckBox* flash = new BCheckBox(BRect(10, 30, 140, 45), "flash", "Flash the screen", NULL);
	panel->AddChild(flash);
	BCheckBox* never = new BCheckBox(BRect(10, 50, 140, 65), "never", "Never ask", NULL);
	never->SetEnabled(false);
	panel->AddChild(never);

	const char* speeds[] = {"Slow", "Normal", "Fast"};
	for (int i = 0; i < 3; i++) {
		BRadioButton* speed =
		    new BRadioButton(BRect(170, 10 + i * 20, 280, 25 + i * 20), speeds[i], speeds[i], NULL);
		panel->AddChild(speed);
		if (i == 1)
			speed->SetValue(B_CONTROL_ON);
	}

	fVolume = new VolumeSlider(BRect(10, 75, 289, 120), new BMessage(kVolumeChanged));
	fVolume->SetHashMarks(B_HASH_MARKS_BOTTOM);
	fVolume->SetHashMarkCount(11);
	fVolume->SetLimitLabels("Quiet", "Loud");
	rgb_color fill = {80, 140, 220, 255};
	fVolume->UseFillColor(true, &fill);
	fVolume->SetKeyIncrementValue(5);
	panel->AddChild(fVolume);
	fVolume->ResizeToPreferred();
	fVolume->SetValue(65);

	fLevel = new BStatusBar(BRect(10, 135, 289, 165), "level", "Level:", "of 100");
	panel->AddChild(fLevel);
	fLevel->Update(65, "loud enough", "65");

	BColorControl* colors = new BColorControl(BPoint(10, 175), B_CELLS_32x8, 6, "colors");
	rgb_color tint = {220, 120, 40, 255};
	colors->SetValue(tint);
	panel->AddChild(colors);

	BPicture* off = make_reset_picture(panel, ui_color(B_PANEL_BACKGROUND_COLOR));
	rgb_color pressed = {160, 160, 160, 255};
	BPicture* on = make_reset_picture(panel, pressed);
	panel->AddChild(
	    new BPictureButton(BRect(220, 250, 279, 269), "reset", off, on, new BMessage(kReset)));
	delete off;
	delete on;
}

void ControlsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kVolumeChanged: {
		char text[16];
		sprintf(text, "%ld", (long)fVolume->Value());
		fLevel->Reset("Level:", "of 100");
		fLevel->Update(fVolume->Value(), NULL, text);
		break;
	}
	case kReset:
		fVolume->SetValue(50);
		PostMessage(kVolumeChanged);
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool ControlsWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

class ControlsApp : public BApplication {
public:
	ControlsApp();
	virtual void ReadyToRun();
};

ControlsApp::ControlsApp() : BApplication("application/x-vnd.kesto-sample-controls") {}

void ControlsApp::ReadyToRun()
{
	(new ControlsWindow)->Show();
}

} // namespace

int main()
{
	ControlsApp app;
	app.Run();
	return 0;
}
