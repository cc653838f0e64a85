// BOptionControl and BMultiChannelControl through small classes of a test's
// own, as a program derives them: choosing options by value, by name and by
// the value message, and the plural forms of the channel calls.

#include <Message.h>
#include <Messenger.h>
#include <MultiChannelControl.h>
#include <OptionControl.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kChosen = 'chsn';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// Keeps its options in a list and shows nothing.
class ListOptions : public BOptionControl {
public:
	ListOptions(BMessage* message) : BOptionControl(BRect(0, 0, 50, 20), "options", "Size", message)
	{
	}
	bool GetOptionAt(int32 index, const char** outName, int32* outValue) override
	{
		if (index < 0 || index >= (int32)fOptions.size())
			return false;
		*outName = fOptions[index].first.c_str();
		*outValue = fOptions[index].second;
		return true;
	}
	void RemoveOptionAt(int32 index) override
	{
		if (index >= 0 && index < (int32)fOptions.size())
			fOptions.erase(fOptions.begin() + index);
	}
	int32 CountOptions() const override { return (int32)fOptions.size(); }
	status_t AddOptionAt(const char* name, int32 value, int32 index) override
	{
		if (name == NULL || index < 0 || index > (int32)fOptions.size())
			return B_BAD_VALUE;
		fOptions.insert(fOptions.begin() + index, {name, value});
		return B_OK;
	}
	int32 SelectedOption(const char** name, int32* outValue) const override
	{
		for (size_t i = 0; i < fOptions.size(); i++) {
			if (fOptions[i].second == Value()) {
				if (name != NULL)
					*name = fOptions[i].first.c_str();
				if (outValue != NULL)
					*outValue = Value();
				return (int32)i;
			}
		}
		return -1;
	}
	BMessage* ValueMessage(int32 value) { return MakeValueMessage(value); }

private:
	std::vector<std::pair<std::string, int32>> fOptions;
};

TEST(OptionControlTest, OptionsAreChosenByValueOrByName)
{
	ListOptions options(NULL);
	EXPECT_EQ(B_OK, options.AddOption("Small", 10));
	EXPECT_EQ(B_OK, options.AddOption("Large", 30));
	EXPECT_EQ(B_OK, options.AddOptionAt("Medium", 20, 1));
	EXPECT_EQ(3, options.CountOptions());
	EXPECT_EQ(B_OK, options.SelectOptionFor(30));
	const char* name = NULL;
	int32 value = 0;
	EXPECT_EQ(2, options.SelectedOption(&name, &value));
	EXPECT_STREQ("Large", name);
	EXPECT_EQ(30, value);
	EXPECT_EQ(B_OK, options.SelectOptionFor("Medium"));
	EXPECT_EQ(20, options.Value());
	EXPECT_EQ(B_BAD_INDEX, options.SelectOptionFor(99));
	EXPECT_EQ(B_BAD_INDEX, options.SelectOptionFor("Huge"));
	EXPECT_EQ(B_BAD_VALUE, options.SelectOptionFor((const char*)NULL));
	EXPECT_EQ(20, options.Value()) << "a failed choice leaves the value";
	BMessage* message = options.ValueMessage(10);
	EXPECT_EQ((uint32)B_OPTION_CONTROL_VALUE, message->what);
	EXPECT_EQ(10, message->FindInt32("be:value"));
	delete message;
}

TEST(OptionControlTest, TheValueMessageChoosesAndInvokes)
{
	RecordingWindow* window = open_window(BRect(100, 50, 299, 149));
	ASSERT_NE(nullptr, window);
	window->Lock();
	ListOptions* options = new ListOptions(new BMessage(kChosen));
	options->AddOption("Small", 10);
	options->AddOption("Large", 30);
	window->AddChild(options);
	window->Unlock();
	BMessenger messenger(options, window);
	BMessage* choose = options->ValueMessage(30);
	ASSERT_EQ(B_OK, messenger.SendMessage(choose));
	delete choose;
	ASSERT_TRUE(window->Received().WaitFor(kChosen, 1));
	window->Lock();
	EXPECT_EQ(30, options->Value());
	window->Unlock();
	// One for no option is not acted on.
	BMessage unknown(B_OPTION_CONTROL_VALUE);
	unknown.AddInt32("be:value", 77);
	ASSERT_EQ(B_OK, messenger.SendMessage(&unknown));
	ASSERT_TRUE(window->Sync());
	EXPECT_EQ(1u, window->Received().Count(kChosen));
	close_window(window);
}

// Two channels, drawn as nothing.
class Pair : public BMultiChannelControl {
public:
	Pair() : BMultiChannelControl(BRect(0, 0, 10, 10), "pair", NULL, NULL, 2) {}
	void Draw(BRect) override {}
	void MouseDown(BPoint) override {}
	void KeyDown(const char*, int32) override {}
	void GetPreferredSize(float* width, float* height) override { *width = *height = 10; }
	int32 MaxChannelCount() const override { return 2; }
	bool SupportsIndividualLimits() const override { return true; }
};

TEST(MultiChannelControlTest, ThePluralCallsReachEveryChannel)
{
	Pair pair;
	int32 minimum[2] = {0, -5}, maximum[2] = {10, 5};
	EXPECT_EQ(B_OK, pair.SetLimits(0, 2, minimum, maximum));
	int32 values[2] = {20, -20};
	EXPECT_EQ(B_OK, pair.SetValues(0, 2, values));
	int32 out[2];
	EXPECT_EQ(2, pair.GetValues(out, 0, 2));
	EXPECT_EQ(10, out[0]);
	EXPECT_EQ(-5, out[1]);
	EXPECT_EQ(B_OK, pair.SetAllValues(3));
	EXPECT_EQ(3, pair.ValueFor(1));
	int32 low[2], high[2];
	EXPECT_EQ(B_OK, pair.GetLimits(0, 2, low, high));
	EXPECT_EQ(-5, low[1]);
	EXPECT_EQ(B_OK, pair.SetLimits(1, 2));
	EXPECT_EQ(2, pair.ValueFor(0));
	EXPECT_EQ(B_BAD_VALUE, pair.SetChannelCount(3));
}

} // namespace
