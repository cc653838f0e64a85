// A settings panel kept as an archive, as a program saves its window's
// contents: the panel's controls are archived with the panel, flattened,
// read back and made again, and each must come back as it was left.

#include <Application.h>
#include <CheckBox.h>
#include <DataIO.h>
#include <Message.h>
#include <OptionPopUp.h>
#include <Slider.h>
#include <StatusBar.h>
#include <TabView.h>
#include <View.h>

#include <stdio.h>
#include <string.h>

static int sFailures = 0;

static void Expect(bool ok, const char* what)
{
	if (!ok) {
		printf("ControlArchives: %s\n", what);
		sFailures++;
	}
}

static BView* MakePanel()
{
	BView* panel = new BView(BRect(0, 0, 299, 199), "panel", B_FOLLOW_ALL, B_WILL_DRAW);

	BCheckBox* loud = new BCheckBox(BRect(10, 10, 120, 25), "loud", "Loud", new BMessage('loud'));
	loud->SetValue(B_CONTROL_ON);
	panel->AddChild(loud);

	BSlider* volume =
	    new BSlider(BRect(10, 30, 200, 70), "volume", "Volume", new BMessage('volu'), 0, 11);
	volume->SetLimitLabels("Off", "Eleven");
	volume->SetHashMarks(B_HASH_MARKS_BOTTOM);
	volume->SetHashMarkCount(12);
	volume->SetValue(7);
	panel->AddChild(volume);

	BStatusBar* copying = new BStatusBar(BRect(10, 80, 200, 110), "copying", "Copying");
	copying->Update(40, "notes.txt");
	panel->AddChild(copying);

	BOptionPopUp* quality =
	    new BOptionPopUp(BRect(10, 120, 200, 140), "quality", "Quality:", new BMessage('qual'));
	quality->AddOption("Draft", 1);
	quality->AddOption("Normal", 2);
	quality->AddOption("Best", 3);
	quality->SelectOptionFor("Best");
	panel->AddChild(quality);

	BTabView* pages = new BTabView(BRect(210, 10, 290, 190), "pages");
	pages->AddTab(new BView(BRect(0, 0, 10, 10), "Sound", B_FOLLOW_ALL, 0));
	pages->AddTab(new BView(BRect(0, 0, 10, 10), "Disk", B_FOLLOW_ALL, 0));
	pages->Select(1);
	panel->AddChild(pages);
	return panel;
}

static void CheckPanel(BView* panel)
{
	BCheckBox* loud = dynamic_cast<BCheckBox*>(panel->FindView("loud"));
	Expect(loud != NULL && loud->Value() == B_CONTROL_ON, "the check box is not checked");

	BSlider* volume = dynamic_cast<BSlider*>(panel->FindView("volume"));
	Expect(volume != NULL && volume->Value() == 7, "the slider lost its value");
	Expect(volume != NULL && volume->MaxLimitLabel() != NULL &&
	           strcmp(volume->MaxLimitLabel(), "Eleven") == 0,
	       "the slider lost its limit label");
	Expect(volume != NULL && volume->HashMarkCount() == 12, "the slider lost its hash marks");

	BStatusBar* copying = dynamic_cast<BStatusBar*>(panel->FindView("copying"));
	Expect(copying != NULL && copying->CurrentValue() == 40, "the status bar lost its value");
	Expect(copying != NULL && strcmp(copying->Text(), "notes.txt") == 0,
	       "the status bar lost its text");

	BOptionPopUp* quality = dynamic_cast<BOptionPopUp*>(panel->FindView("quality"));
	const char* name = NULL;
	Expect(quality != NULL && quality->CountOptions() == 3, "the pop-up lost its options");
	Expect(quality != NULL && quality->SelectedOption(&name) == 2 && strcmp(name, "Best") == 0,
	       "the pop-up lost its choice");

	BTabView* pages = dynamic_cast<BTabView*>(panel->FindView("pages"));
	Expect(pages != NULL && pages->CountTabs() == 2 && pages->Selection() == 1,
	       "the tab view lost its tabs");
	Expect(pages != NULL && pages->ViewForTab(1) != NULL &&
	           strcmp(pages->ViewForTab(1)->Name(), "Disk") == 0,
	       "the tab view lost a tab's view");
}

int main()
{
	BApplication app("application/x-vnd.kesto-sample-control-archives");

	BView* panel = MakePanel();
	BMessage archive;
	Expect(panel->Archive(&archive, true) == B_OK, "the panel could not be archived");
	delete panel;

	// Kept as bytes, as in a settings file, and read back.
	BMallocIO saved;
	Expect(archive.Flatten(&saved) == B_OK, "the archive could not be flattened");
	saved.Seek(0, SEEK_SET);
	BMessage restored;
	Expect(restored.Unflatten(&saved) == B_OK, "the archive could not be read back");

	BView* again = dynamic_cast<BView*>(instantiate_object(&restored));
	Expect(again != NULL, "the panel could not be made from its archive");
	if (again != NULL) {
		CheckPanel(again);
		delete again;
	}
	if (sFailures == 0)
		printf("ControlArchives: every control came back as it was\n");
	return sFailures == 0 ? 0 : 1;
}
