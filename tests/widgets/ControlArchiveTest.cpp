// Archiving the controls: each made again by its class name from its archive
// has the state it was archived with, read back through its own API, and
// archives to the same message again.
#include <Archivable.h>
#include <ChannelSlider.h>
#include <CheckBox.h>
#include <ColorControl.h>
#include <ListItem.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <MultiChannelControl.h>
#include <OptionControl.h>
#include <OptionPopUp.h>
#include <OutlineListView.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <Slider.h>
#include <StatusBar.h>
#include <TabView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/ColorControlDepth.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

// Classes a program derives from the abstract controls, found by their
// exported Instantiate as a program's are.
class TestChannels : public BChannelControl {
public:
	TestChannels() : BChannelControl(BRect(0, 0, 99, 39), "channels", "Mix", NULL, 3) {}
	explicit TestChannels(BMessage* archive) : BChannelControl(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
	void Draw(BRect) override {}
	void MouseDown(BPoint) override {}
	void KeyDown(const char*, int32) override {}
	void GetPreferredSize(float* width, float* height) override { *width = *height = 10; }
	int32 MaxChannelCount() const override { return 8; }
	bool SupportsIndividualLimits() const override { return true; }
};

BArchivable* TestChannels::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "TestChannels") ? new TestChannels(archive) : NULL;
}

class TestMultiChannels : public BMultiChannelControl {
public:
	TestMultiChannels() : BMultiChannelControl(BRect(0, 0, 99, 39), "multi", "Levels", NULL, 2) {}
	explicit TestMultiChannels(BMessage* archive) : BMultiChannelControl(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
	void Draw(BRect) override {}
	void MouseDown(BPoint) override {}
	void KeyDown(const char*, int32) override {}
	void GetPreferredSize(float* width, float* height) override { *width = *height = 10; }
	int32 MaxChannelCount() const override { return 4; }
	bool SupportsIndividualLimits() const override { return false; }
};

BArchivable* TestMultiChannels::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "TestMultiChannels") ? new TestMultiChannels(archive)
	                                                            : NULL;
}

// Keeps no options of its own: what BOptionControl archives is its control's.
class TestOptions : public BOptionControl {
public:
	TestOptions() : BOptionControl(BRect(0, 0, 59, 19), "options", "Size", new BMessage('size')) {}
	explicit TestOptions(BMessage* archive) : BOptionControl(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
	bool GetOptionAt(int32, const char**, int32*) override { return false; }
	void RemoveOptionAt(int32) override {}
	int32 CountOptions() const override { return 0; }
	status_t AddOptionAt(const char*, int32, int32) override { return B_ERROR; }
	int32 SelectedOption(const char**, int32*) const override { return -1; }
};

BArchivable* TestOptions::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "TestOptions") ? new TestOptions(archive) : NULL;
}

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

rgb_color rgb(uint8 r, uint8 g, uint8 b)
{
	rgb_color c = {r, g, b, 255};
	return c;
}

bool same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

std::string flattened(const BMessage& message)
{
	std::string bytes(message.FlattenedSize(), '\0');
	if (message.Flatten(&bytes[0], (ssize_t)bytes.size()) != B_OK)
		return "";
	return bytes;
}

// A picture of one filled rectangle, recorded in a window's view.
class Pictures {
public:
	Pictures()
	{
		fWindow = open_window(BRect(100, 100, 199, 199), "pictures");
		fView = new BView(fWindow->Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
		fWindow->Lock();
		fWindow->AddChild(fView);
		fWindow->Unlock();
	}
	~Pictures() { close_window(fWindow); }
	BPicture* Filled(rgb_color color, float size)
	{
		BPicture* picture = new BPicture;
		fWindow->Lock();
		fView->BeginPicture(picture);
		fView->SetHighColor(color);
		fView->FillRect(BRect(0, 0, size, size));
		fView->EndPicture();
		fWindow->Unlock();
		return picture;
	}

private:
	BWindow* fWindow;
	BView* fView;
};

struct ArchiveCase {
	const char* name;
	std::function<BArchivable*()> make;
	// Checks the state of the object made from the archive.
	std::function<void(BArchivable*)> check;
	// Deletes what the original holds that is its maker's, not its own.
	std::function<void(BArchivable*)> release = [](BArchivable*) {};
};

template <class T> T* as(BArchivable* object)
{
	T* typed = dynamic_cast<T*>(object);
	EXPECT_NE(nullptr, typed);
	return typed;
}

std::vector<ArchiveCase> archive_cases(Pictures* pictures)
{
	std::vector<ArchiveCase> cases;
	cases.push_back({"BCheckBox",
	                 [] {
		                 auto* box = new BCheckBox(BRect(5, 6, 104, 25), "check", "Loud",
		                                           new BMessage('loud'));
		                 box->SetValue(B_CONTROL_ON);
		                 box->SetEnabled(false);
		                 return box;
	                 },
	                 [](BArchivable* object) {
		                 BCheckBox* box = as<BCheckBox>(object);
		                 ASSERT_NE(nullptr, box);
		                 EXPECT_STREQ("check", box->Name());
		                 EXPECT_STREQ("Loud", box->Label());
		                 EXPECT_EQ(BRect(5, 6, 104, 25), box->Frame());
		                 EXPECT_EQ(B_CONTROL_ON, box->Value());
		                 EXPECT_FALSE(box->IsEnabled());
		                 ASSERT_NE(nullptr, box->Message());
		                 EXPECT_EQ((uint32)'loud', box->Message()->what);
	                 }});
	cases.push_back({"BRadioButton",
	                 [] {
		                 auto* radio = new BRadioButton(BRect(0, 0, 79, 19), "radio", "Blue",
		                                                new BMessage('blue'));
		                 radio->SetValue(B_CONTROL_ON);
		                 return radio;
	                 },
	                 [](BArchivable* object) {
		                 BRadioButton* radio = as<BRadioButton>(object);
		                 ASSERT_NE(nullptr, radio);
		                 EXPECT_STREQ("Blue", radio->Label());
		                 EXPECT_EQ(B_CONTROL_ON, radio->Value());
		                 EXPECT_TRUE(radio->IsEnabled());
		                 ASSERT_NE(nullptr, radio->Message());
		                 EXPECT_EQ((uint32)'blue', radio->Message()->what);
	                 }});
	cases.push_back({"BSlider",
	                 [] {
		                 auto* slider =
		                     new BSlider(BRect(0, 0, 39, 199), "slider", "Volume",
		                                 new BMessage('volu'), -20, 80, B_VERTICAL, B_BLOCK_THUMB);
		                 slider->SetLimitLabels("Quiet", "Loud");
		                 slider->SetHashMarks(B_HASH_MARKS_BOTH);
		                 slider->SetHashMarkCount(11);
		                 slider->SetBarColor(rgb(10, 20, 30));
		                 rgb_color fill = rgb(200, 100, 50);
		                 slider->UseFillColor(true, &fill);
		                 slider->SetBarThickness(9);
		                 slider->SetKeyIncrementValue(5);
		                 slider->SetSnoozeAmount(40000);
		                 slider->SetModificationMessage(new BMessage('drag'));
		                 slider->SetValue(35);
		                 return slider;
	                 },
	                 [](BArchivable* object) {
		                 BSlider* slider = as<BSlider>(object);
		                 ASSERT_NE(nullptr, slider);
		                 int32 minimum = 0, maximum = 0;
		                 slider->GetLimits(&minimum, &maximum);
		                 EXPECT_EQ(-20, minimum);
		                 EXPECT_EQ(80, maximum);
		                 EXPECT_EQ(35, slider->Value());
		                 EXPECT_STREQ("Volume", slider->Label());
		                 EXPECT_STREQ("Quiet", slider->MinLimitLabel());
		                 EXPECT_STREQ("Loud", slider->MaxLimitLabel());
		                 EXPECT_EQ(B_HASH_MARKS_BOTH, slider->HashMarks());
		                 EXPECT_EQ(11, slider->HashMarkCount());
		                 EXPECT_EQ(B_BLOCK_THUMB, slider->Style());
		                 EXPECT_EQ(B_VERTICAL, slider->Orientation());
		                 EXPECT_TRUE(same(rgb(10, 20, 30), slider->BarColor()));
		                 rgb_color fill = {};
		                 EXPECT_TRUE(slider->FillColor(&fill));
		                 EXPECT_TRUE(same(rgb(200, 100, 50), fill));
		                 EXPECT_EQ(9, slider->BarThickness());
		                 EXPECT_EQ(5, slider->KeyIncrementValue());
		                 EXPECT_EQ(40000, slider->SnoozeAmount());
		                 ASSERT_NE(nullptr, slider->ModificationMessage());
		                 EXPECT_EQ((uint32)'drag', slider->ModificationMessage()->what);
	                 }});
	cases.push_back({"BStatusBar",
	                 [] {
		                 auto* bar =
		                     new BStatusBar(BRect(0, 0, 199, 39), "status", "Copying", "files");
		                 bar->SetMaxValue(400);
		                 bar->Update(150, "report.txt", "3 of 8");
		                 bar->SetBarColor(rgb(0, 200, 0));
		                 bar->SetBarHeight(12);
		                 return bar;
	                 },
	                 [](BArchivable* object) {
		                 BStatusBar* bar = as<BStatusBar>(object);
		                 ASSERT_NE(nullptr, bar);
		                 EXPECT_STREQ("Copying", bar->Label());
		                 EXPECT_STREQ("files", bar->TrailingLabel());
		                 EXPECT_STREQ("report.txt", bar->Text());
		                 EXPECT_STREQ("3 of 8", bar->TrailingText());
		                 EXPECT_EQ(400, bar->MaxValue());
		                 EXPECT_EQ(150, bar->CurrentValue());
		                 EXPECT_TRUE(same(rgb(0, 200, 0), bar->BarColor()));
		                 EXPECT_EQ(12, bar->BarHeight());
	                 }});
	cases.push_back({"BColorControl",
	                 [] {
		                 auto* color = new BColorControl(BPoint(10, 10), B_CELLS_16x16, 6, "color",
		                                                 new BMessage('colr'));
		                 color->SetValue(rgb(0x12, 0x34, 0x56));
		                 return color;
	                 },
	                 [](BArchivable* object) {
		                 BColorControl* color = as<BColorControl>(object);
		                 ASSERT_NE(nullptr, color);
		                 EXPECT_EQ(B_CELLS_16x16, color->Layout());
		                 EXPECT_EQ(6, color->CellSize());
		                 EXPECT_TRUE(same(rgb(0x12, 0x34, 0x56), color->ValueAsColor()));
		                 float width, height;
		                 color->GetPreferredSize(&width, &height);
		                 EXPECT_EQ(width, color->Bounds().Width());
		                 EXPECT_EQ(height, color->Bounds().Height());
	                 }});
	cases.push_back({"BPictureButton",
	                 [pictures] {
		                 std::unique_ptr<BPicture> off(pictures->Filled(rgb(0, 100, 0), 9));
		                 std::unique_ptr<BPicture> on(pictures->Filled(rgb(200, 0, 0), 9));
		                 auto* button =
		                     new BPictureButton(BRect(0, 0, 9, 9), "picture", off.get(), on.get(),
		                                        new BMessage('pict'), B_TWO_STATE_BUTTON);
		                 std::unique_ptr<BPicture> dimmed(pictures->Filled(rgb(90, 90, 90), 5));
		                 button->SetDisabledOff(dimmed.get());
		                 button->SetValue(B_CONTROL_ON);
		                 return button;
	                 },
	                 [](BArchivable* object) {
		                 BPictureButton* button = as<BPictureButton>(object);
		                 ASSERT_NE(nullptr, button);
		                 EXPECT_EQ((uint32)B_TWO_STATE_BUTTON, button->Behavior());
		                 EXPECT_EQ(B_CONTROL_ON, button->Value());
		                 EXPECT_NE(nullptr, button->EnabledOff());
		                 EXPECT_NE(nullptr, button->EnabledOn());
		                 EXPECT_NE(nullptr, button->DisabledOff());
		                 EXPECT_EQ(nullptr, button->DisabledOn());
	                 }});
	cases.push_back({"BTab",
	                 [] {
		                 auto* tab = new BTab(new BView(BRect(0, 0, 49, 49), "page", 0, 0));
		                 tab->SetLabel("First page");
		                 tab->SetEnabled(false);
		                 return tab;
	                 },
	                 [](BArchivable* object) {
		                 BTab* tab = as<BTab>(object);
		                 ASSERT_NE(nullptr, tab);
		                 EXPECT_STREQ("First page", tab->Label());
		                 EXPECT_FALSE(tab->IsEnabled());
		                 ASSERT_NE(nullptr, tab->View());
		                 EXPECT_STREQ("page", tab->View()->Name());
	                 }});
	cases.push_back({"BTabView",
	                 [] {
		                 auto* tabs =
		                     new BTabView(BRect(0, 0, 299, 199), "tabs", B_WIDTH_FROM_LABEL);
		                 tabs->AddTab(new BView(BRect(0, 0, 9, 9), "General", 0, 0));
		                 tabs->AddTab(new BView(BRect(0, 0, 9, 9), "Sound", 0, 0));
		                 tabs->AddTab(new BView(BRect(0, 0, 9, 9), "Network", 0, 0));
		                 tabs->TabAt(2)->SetEnabled(false);
		                 tabs->SetTabHeight(30);
		                 tabs->Select(1);
		                 return tabs;
	                 },
	                 [](BArchivable* object) {
		                 BTabView* tabs = as<BTabView>(object);
		                 ASSERT_NE(nullptr, tabs);
		                 ASSERT_EQ(3, tabs->CountTabs());
		                 EXPECT_STREQ("General", tabs->TabAt(0)->Label());
		                 EXPECT_STREQ("Network", tabs->TabAt(2)->Label());
		                 EXPECT_FALSE(tabs->TabAt(2)->IsEnabled());
		                 EXPECT_EQ(B_WIDTH_FROM_LABEL, tabs->TabWidth());
		                 EXPECT_EQ(30, tabs->TabHeight());
		                 EXPECT_EQ(1, tabs->Selection());
		                 EXPECT_TRUE(tabs->TabAt(1)->IsSelected());
		                 EXPECT_FALSE(tabs->TabAt(0)->IsSelected());
		                 ASSERT_NE(nullptr, tabs->ViewForTab(1));
		                 EXPECT_STREQ("Sound", tabs->ViewForTab(1)->Name());
		                 // Only the view in front is in the container.
		                 ASSERT_EQ(1, tabs->ContainerView()->CountChildren());
		                 EXPECT_EQ(tabs->ViewForTab(1), tabs->ContainerView()->ChildAt(0));
		                 EXPECT_EQ(1, tabs->CountChildren());
	                 }});
	cases.push_back({"BStringItem",
	                 [] {
		                 auto* item = new BStringItem("Folder", 2, false);
		                 item->SetEnabled(false);
		                 return item;
	                 },
	                 [](BArchivable* object) {
		                 BStringItem* item = as<BStringItem>(object);
		                 ASSERT_NE(nullptr, item);
		                 EXPECT_STREQ("Folder", item->Text());
		                 EXPECT_EQ(2u, item->OutlineLevel());
		                 EXPECT_FALSE(item->IsExpanded());
		                 EXPECT_FALSE(item->IsEnabled());
	                 }});
	cases.push_back(
	    {"BOutlineListView",
	     [] {
		     auto* outline =
		         new BOutlineListView(BRect(0, 0, 149, 199), "outline", B_MULTIPLE_SELECTION_LIST);
		     auto* animals = new BStringItem("Animals");
		     auto* cats = new BStringItem("Cats");
		     outline->AddItem(animals);
		     outline->AddUnder(cats, animals);
		     outline->AddUnder(new BStringItem("Lion"), cats);
		     outline->AddUnder(new BStringItem("Dogs"), animals);
		     outline->AddItem(new BStringItem("Plants"));
		     outline->Collapse(cats);
		     outline->SetSelectionMessage(new BMessage('pick'));
		     return outline;
	     },
	     [](BArchivable* object) {
		     BOutlineListView* outline = as<BOutlineListView>(object);
		     ASSERT_NE(nullptr, outline);
		     EXPECT_EQ(B_MULTIPLE_SELECTION_LIST, outline->ListType());
		     ASSERT_EQ(5, outline->FullListCountItems());
		     const char* texts[] = {"Animals", "Cats", "Lion", "Dogs", "Plants"};
		     uint32 levels[] = {0, 1, 2, 1, 0};
		     for (int32 i = 0; i < 5; i++) {
			     auto* item = dynamic_cast<BStringItem*>(outline->FullListItemAt(i));
			     ASSERT_NE(nullptr, item);
			     EXPECT_STREQ(texts[i], item->Text());
			     EXPECT_EQ(levels[i], item->OutlineLevel());
		     }
		     EXPECT_FALSE(outline->IsExpanded(1));
		     EXPECT_TRUE(outline->IsExpanded(0));
		     // The lion is under a collapsed item: four rows show.
		     EXPECT_EQ(4, outline->CountItems());
		     EXPECT_EQ(outline->FullListItemAt(3), outline->ItemAt(2));
		     EXPECT_EQ(outline->FullListItemAt(1), outline->Superitem(outline->FullListItemAt(2)));
		     ASSERT_NE(nullptr, outline->SelectionMessage());
		     EXPECT_EQ((uint32)'pick', outline->SelectionMessage()->what);
	     },
	     [](BArchivable* object) {
		     // The items of a list are the program's to delete.
		     BOutlineListView* outline = static_cast<BOutlineListView*>(object);
		     std::vector<BListItem*> items;
		     for (int32 i = 0; i < outline->FullListCountItems(); i++)
			     items.push_back(outline->FullListItemAt(i));
		     outline->MakeEmpty();
		     for (BListItem* item : items)
			     delete item;
	     }});
	cases.push_back({"BChannelSlider",
	                 [] {
		                 auto* slider = new BChannelSlider(BRect(0, 0, 99, 199), "mixer", "Mix",
		                                                   new BMessage('mixr'), B_HORIZONTAL, 3);
		                 int32 minimums[] = {0, -50, 10};
		                 int32 maximums[] = {100, 50, 20};
		                 slider->SetLimitsFor(0, 3, minimums, maximums);
		                 slider->SetValueFor(0, 70);
		                 slider->SetValueFor(1, -25);
		                 slider->SetValueFor(2, 15);
		                 slider->SetCurrentChannel(1);
		                 slider->SetLimitLabels("Low", "High");
		                 slider->SetModificationMessage(new BMessage('move'));
		                 return slider;
	                 },
	                 [](BArchivable* object) {
		                 BChannelSlider* slider = as<BChannelSlider>(object);
		                 ASSERT_NE(nullptr, slider);
		                 ASSERT_EQ(3, slider->CountChannels());
		                 EXPECT_EQ(B_HORIZONTAL, slider->Orientation());
		                 EXPECT_EQ(70, slider->ValueFor(0));
		                 EXPECT_EQ(-25, slider->ValueFor(1));
		                 EXPECT_EQ(15, slider->ValueFor(2));
		                 int32 minimum = 0, maximum = 0;
		                 ASSERT_EQ(B_OK, slider->GetLimitsFor(1, &minimum, &maximum));
		                 EXPECT_EQ(-50, minimum);
		                 EXPECT_EQ(50, maximum);
		                 ASSERT_EQ(B_OK, slider->GetLimitsFor(2, &minimum, &maximum));
		                 EXPECT_EQ(10, minimum);
		                 EXPECT_EQ(20, maximum);
		                 EXPECT_EQ(1, slider->CurrentChannel());
		                 EXPECT_EQ(-25, slider->Value());
		                 EXPECT_STREQ("Low", slider->MinLimitLabel());
		                 EXPECT_STREQ("High", slider->MaxLimitLabel());
		                 ASSERT_NE(nullptr, slider->ModificationMessage());
		                 EXPECT_EQ((uint32)'move', slider->ModificationMessage()->what);
	                 }});
	cases.push_back({"TestChannels",
	                 [] {
		                 auto* channels = new TestChannels;
		                 channels->SetLimits(-10, 10);
		                 channels->SetValueFor(2, 7);
		                 channels->SetCurrentChannel(2);
		                 return channels;
	                 },
	                 [](BArchivable* object) {
		                 TestChannels* channels = as<TestChannels>(object);
		                 ASSERT_NE(nullptr, channels);
		                 ASSERT_EQ(3, channels->CountChannels());
		                 EXPECT_EQ(7, channels->ValueFor(2));
		                 EXPECT_EQ(2, channels->CurrentChannel());
		                 int32 minimum = 0, maximum = 0;
		                 ASSERT_EQ(B_OK, channels->GetLimitsFor(0, &minimum, &maximum));
		                 EXPECT_EQ(-10, minimum);
		                 EXPECT_EQ(10, maximum);
		                 EXPECT_EQ(nullptr, channels->MinLimitLabel());
	                 }});
	cases.push_back({"TestMultiChannels",
	                 [] {
		                 auto* multi = new TestMultiChannels;
		                 int32 values[] = {30, 60};
		                 multi->SetValues(0, 2, values);
		                 return multi;
	                 },
	                 [](BArchivable* object) {
		                 TestMultiChannels* multi = as<TestMultiChannels>(object);
		                 ASSERT_NE(nullptr, multi);
		                 int32 values[2] = {};
		                 ASSERT_EQ(2, multi->GetValues(values, 0, 2));
		                 EXPECT_EQ(30, values[0]);
		                 EXPECT_EQ(60, values[1]);
		                 EXPECT_STREQ("Levels", multi->Label());
	                 }});
	cases.push_back({"TestOptions",
	                 [] {
		                 auto* options = new TestOptions;
		                 options->SetValue(4);
		                 return options;
	                 },
	                 [](BArchivable* object) {
		                 TestOptions* options = as<TestOptions>(object);
		                 ASSERT_NE(nullptr, options);
		                 EXPECT_EQ(4, options->Value());
		                 EXPECT_STREQ("Size", options->Label());
		                 ASSERT_NE(nullptr, options->Message());
		                 EXPECT_EQ((uint32)'size', options->Message()->what);
	                 }});
	cases.push_back({"BOptionPopUp",
	                 [] {
		                 auto* sizes = new BOptionPopUp(BRect(0, 0, 199, 19), "sizes",
		                                                "Size:", new BMessage('size'), true);
		                 sizes->AddOption("Small", 10);
		                 sizes->AddOption("Medium", 20);
		                 sizes->AddOption("Large", 30);
		                 sizes->SelectOptionFor("Large");
		                 sizes->SetDivider(60);
		                 return sizes;
	                 },
	                 [](BArchivable* object) {
		                 BOptionPopUp* sizes = as<BOptionPopUp>(object);
		                 ASSERT_NE(nullptr, sizes);
		                 ASSERT_EQ(3, sizes->CountOptions());
		                 const char* name = NULL;
		                 int32 value = 0;
		                 ASSERT_TRUE(sizes->GetOptionAt(1, &name, &value));
		                 EXPECT_STREQ("Medium", name);
		                 EXPECT_EQ(20, value);
		                 EXPECT_EQ(30, sizes->Value());
		                 EXPECT_EQ(2, sizes->SelectedOption());
		                 EXPECT_EQ(60, sizes->Divider());
		                 EXPECT_STREQ("Size:", sizes->MenuField()->Label());
		                 EXPECT_STREQ("Large", sizes->MenuField()->MenuItem()->Label());
		                 // The field is the control's own, not a child come from the archive.
		                 EXPECT_EQ(1, sizes->CountChildren());
	                 }});
	return cases;
}

TEST(ControlArchive, EachClassComesBackByNameWithItsState)
{
	Pictures pictures;
	for (const ArchiveCase& c : archive_cases(&pictures)) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<BArchivable> original(c.make());
		BMessage archive;
		ASSERT_EQ(B_OK, original->Archive(&archive, true));
		EXPECT_STREQ(c.name, archive.FindString("class"));
		EXPECT_NE(nullptr, find_instantiation_func(c.name));

		errno = 0;
		std::unique_ptr<BArchivable> copy(instantiate_object(&archive));
		ASSERT_NE(nullptr, copy) << "errno " << errno;
		c.check(copy.get());

		BMessage again;
		ASSERT_EQ(B_OK, copy->Archive(&again, true));
		EXPECT_EQ(flattened(archive), flattened(again));
		c.release(original.get());
	}
}

TEST(ControlArchive, AbstractControlsAreFoundButMakeNothing)
{
	TestChannels channels;
	TestOptions options;
	struct Case {
		const char* name;
		BArchivable* object;
	} cases[] = {
	    {"BChannelControl", &channels},
	    {"BMultiChannelControl", &channels},
	    {"BOptionControl", &options},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		instantiation_func function = find_instantiation_func(c.name);
		ASSERT_NE(nullptr, function);
		BMessage archive;
		ASSERT_EQ(B_OK, c.object->Archive(&archive, true));
		archive.ReplaceString("class", c.name);
		EXPECT_EQ(nullptr, function(&archive));
	}
}

TEST(ControlArchive, ColorControlKeepsItsEightBitForm)
{
	BPrivate::set_color_control_depth(8);
	BColorControl eightBit(BPoint(0, 0), B_CELLS_32x8, 4, "color");
	BPrivate::set_color_control_depth(32);
	BMessage archive;
	ASSERT_EQ(B_OK, eightBit.Archive(&archive, true));
	std::unique_ptr<BColorControl> copy(dynamic_cast<BColorControl*>(instantiate_object(&archive)));
	ASSERT_NE(nullptr, copy);
	BColorControl deep(BPoint(0, 0), B_CELLS_32x8, 4, "color");

	// The grid of system colours takes only those; the ramps take any.
	rgb_color odd = rgb(0x13, 0x57, 0x9b);
	copy->SetValue(odd);
	deep.SetValue(odd);
	EXPECT_FALSE(same(odd, copy->ValueAsColor()));
	EXPECT_TRUE(same(odd, deep.ValueAsColor()));
}

TEST(ControlArchive, TabViewArchivesItsTabsViewsOnlyWhenDeep)
{
	BTabView tabs(BRect(0, 0, 199, 99), "tabs");
	BView* page = new BView(BRect(0, 0, 9, 9), "Page", 0, 0);
	page->AddChild(new BView(BRect(0, 0, 4, 4), "inside", 0, 0));
	tabs.AddTab(page);
	tabs.AddTab(new BView(BRect(0, 0, 9, 9), "Other", 0, 0));
	tabs.Select(0);

	BMessage deepArchive;
	ASSERT_EQ(B_OK, tabs.Archive(&deepArchive, true));
	std::unique_ptr<BTabView> deep(dynamic_cast<BTabView*>(instantiate_object(&deepArchive)));
	ASSERT_NE(nullptr, deep);
	ASSERT_EQ(2, deep->CountTabs());
	ASSERT_NE(nullptr, deep->ViewForTab(0));
	ASSERT_NE(nullptr, deep->ViewForTab(1));
	EXPECT_STREQ("Other", deep->ViewForTab(1)->Name());
	// The tab's view comes back with its own children.
	ASSERT_EQ(1, deep->ViewForTab(0)->CountChildren());
	EXPECT_STREQ("inside", deep->ViewForTab(0)->ChildAt(0)->Name());

	BMessage shallowArchive;
	ASSERT_EQ(B_OK, tabs.Archive(&shallowArchive, false));
	std::unique_ptr<BTabView> shallow(dynamic_cast<BTabView*>(instantiate_object(&shallowArchive)));
	ASSERT_NE(nullptr, shallow);
	// The tabs and their labels, without the views.
	ASSERT_EQ(2, shallow->CountTabs());
	EXPECT_STREQ("Page", shallow->TabAt(0)->Label());
	EXPECT_STREQ("Other", shallow->TabAt(1)->Label());
	EXPECT_EQ(nullptr, shallow->ViewForTab(0));
	EXPECT_EQ(nullptr, shallow->ViewForTab(1));
	EXPECT_EQ(0, shallow->ContainerView()->CountChildren());
	EXPECT_EQ(0, shallow->Selection());
}

// Fields an archive from elsewhere may hold with values no control has: each
// is left at the control's default.
TEST(ControlArchive, OutOfRangeFieldsAreIgnored)
{
	BSlider slider(BRect(0, 0, 99, 19), "slider", NULL, NULL, 0, 10);
	BMessage sliderArchive;
	ASSERT_EQ(B_OK, slider.Archive(&sliderArchive, true));
	sliderArchive.ReplaceInt32("_sstyle", 7);
	sliderArchive.ReplaceInt32("_orient", -3);
	sliderArchive.ReplaceInt32("_hloc", 99);
	std::unique_ptr<BSlider> madeSlider(dynamic_cast<BSlider*>(instantiate_object(&sliderArchive)));
	ASSERT_NE(nullptr, madeSlider);
	EXPECT_EQ(B_BLOCK_THUMB, madeSlider->Style());
	EXPECT_EQ(B_HORIZONTAL, madeSlider->Orientation());
	EXPECT_EQ(B_HASH_MARKS_NONE, madeSlider->HashMarks());

	BColorControl color(BPoint(0, 0), B_CELLS_16x16, 5, "color");
	BMessage colorArchive;
	ASSERT_EQ(B_OK, color.Archive(&colorArchive, true));
	colorArchive.ReplaceInt32("_layout", 5);
	colorArchive.ReplaceFloat("_csize", -1);
	std::unique_ptr<BColorControl> madeColor(
	    dynamic_cast<BColorControl*>(instantiate_object(&colorArchive)));
	ASSERT_NE(nullptr, madeColor);
	EXPECT_EQ(B_CELLS_32x8, madeColor->Layout());
	EXPECT_EQ(1, madeColor->CellSize());

	// Limits the wrong way round, and more values than limits.
	BChannelSlider channels(BRect(0, 0, 99, 99), "mixer", NULL, NULL, B_VERTICAL, 2);
	BMessage channelArchive;
	ASSERT_EQ(B_OK, channels.Archive(&channelArchive, true));
	channelArchive.ReplaceInt32("_chan_min", 0, 500);
	channelArchive.AddInt32("_chan_val", 40);
	std::unique_ptr<BChannelSlider> madeChannels(
	    dynamic_cast<BChannelSlider*>(instantiate_object(&channelArchive)));
	ASSERT_NE(nullptr, madeChannels);
	ASSERT_EQ(3, madeChannels->CountChannels());
	int32 minimum = -1, maximum = -1;
	ASSERT_EQ(B_OK, madeChannels->GetLimitsFor(0, &minimum, &maximum));
	EXPECT_EQ(0, minimum);
	EXPECT_EQ(100, maximum);
	EXPECT_EQ(40, madeChannels->ValueFor(2));

	BTabView tabs(BRect(0, 0, 99, 99), "tabs");
	BMessage tabArchive;
	ASSERT_EQ(B_OK, tabs.Archive(&tabArchive, true));
	tabArchive.ReplaceInt32("_but_width", 42);
	tabArchive.AddInt32("_sel", 3);
	std::unique_ptr<BTabView> madeTabs(dynamic_cast<BTabView*>(instantiate_object(&tabArchive)));
	ASSERT_NE(nullptr, madeTabs);
	EXPECT_EQ(B_WIDTH_AS_USUAL, madeTabs->TabWidth());
	EXPECT_EQ(-1, madeTabs->Selection());
}

} // namespace
