// What B_GET_SUPPORTED_SUITES says about a window and its views: one
// flattened property table per suite name, in the same order, and every
// property so published is one the handler answers.

#include <Button.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Messenger.h>
#include <PropertyInfo.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// One suite of a reply: its name and the properties its table lists.
struct Suite {
	std::string name;
	std::vector<property_info> properties;
	std::set<std::string> names;
};

struct SuitesCase {
	const char* label;
	// The view asked, by name; NULL for the window itself.
	const char* view;
	std::vector<std::string> suites;
	// Properties the first suite must list.
	std::set<std::string> properties;
};

const char* const kHandlerSuite = "suite/vnd.Be-handler";
const char* const kViewSuite = "suite/vnd.Be-view";

const SuitesCase kCases[] = {
    {"window",
     NULL,
     {"suite/vnd.Be-window", "suite/vnd.Be-looper", kHandlerSuite},
     {"Active", "Feel", "Flags", "Frame", "Hidden", "Look", "MenuBar", "Minimize", "Title", "View",
      "Workspaces"}},
    {"view", "plain", {kViewSuite, kHandlerSuite}, {"Frame", "Hidden", "View", "Shelf"}},
    {"button",
     "button",
     {"suite/vnd.Be-control", kViewSuite, kHandlerSuite},
     {"Enabled", "Label", "Value"}},
    {"list view",
     "list",
     {"suite/vnd.Be-list-view", kViewSuite, kHandlerSuite},
     {"Item", "Selection"}},
    {"scroll bar", "_VSB_", {kViewSuite, kHandlerSuite}, {"Frame", "Hidden", "View", "Shelf"}},
};

void PrintTo(const SuitesCase& c, std::ostream* out)
{
	*out << c.label;
}

class ScriptingSuitesTest : public ::testing::TestWithParam<SuitesCase> {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 380, 300), "suites");
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		fWindow->AddChild(new BView(BRect(0, 0, 20, 20), "plain", B_FOLLOW_NONE, 0));
		fWindow->AddChild(
		    new BButton(BRect(30, 0, 120, 24), "button", "Delete", new BMessage('dele')));
		BListView* list = new BListView(BRect(10, 40, 200, 120), "list");
		// Items are the caller's, as on the platform.
		for (const char* text : {"first", "second"}) {
			fItems.push_back(new BStringItem(text));
			list->AddItem(fItems.back());
		}
		fWindow->AddChild(new BScrollView("scroll", list, B_FOLLOW_NONE, 0, false, true));
		fWindow->Unlock();
	}

	void TearDown() override
	{
		close_window(fWindow);
		for (BListItem* item : fItems)
			delete item;
	}

	BMessage Ask(BMessage request, const char* view)
	{
		if (view != NULL)
			request.AddSpecifier("View", view);
		BMessage reply;
		EXPECT_EQ(B_OK, BMessenger(fWindow).SendMessage(&request, &reply));
		return reply;
	}

	// The suites of a reply, each with its unflattened property table;
	// fails the test when the two lists do not line up.
	static std::vector<Suite> Suites(const BMessage& reply)
	{
		std::vector<Suite> suites;
		const char* name;
		for (int32 i = 0; reply.FindString("suites", i, &name) == B_OK; i++) {
			Suite suite;
			suite.name = name;
			const void* data = NULL;
			ssize_t size = 0;
			EXPECT_EQ(B_OK, reply.FindData("messages", B_PROPERTY_INFO_TYPE, i, &data, &size))
			    << "no property table for " << name;
			BPropertyInfo info;
			if (data != NULL) {
				EXPECT_EQ(B_OK, info.Unflatten(B_PROPERTY_INFO_TYPE, data, size)) << name;
				for (int32 p = 0; p < info.CountProperties(); p++) {
					suite.properties.push_back(info.Properties()[p]);
					suite.names.insert(info.Properties()[p].name);
				}
			}
			// The table is freed with info: keep only what is copied.
			for (property_info& p : suite.properties)
				p.name = p.usage = NULL;
			suites.push_back(suite);
		}
		type_code type;
		int32 tables = 0;
		reply.GetInfo("messages", &type, &tables);
		EXPECT_EQ((int32)suites.size(), tables) << "\"suites\" and \"messages\" differ in length";
		return suites;
	}

	RecordingWindow* fWindow = nullptr;
	std::vector<BListItem*> fItems;
};

TEST_P(ScriptingSuitesTest, SuitesAndTheirPropertyTablesLineUp)
{
	const SuitesCase& c = GetParam();
	BMessage reply = Ask(BMessage(B_GET_SUPPORTED_SUITES), c.view);
	ASSERT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	std::vector<Suite> suites = Suites(reply);
	std::vector<std::string> names;
	for (const Suite& suite : suites)
		names.push_back(suite.name);
	EXPECT_EQ(c.suites, names);
	ASSERT_FALSE(suites.empty());
	EXPECT_EQ(c.properties, suites[0].names);
	// Every handler publishes the handler suite's own properties last.
	EXPECT_EQ((std::set<std::string>{"Messenger", "Suites", "InternalName"}), suites.back().names);
}

// Each property the first suite lists for a direct get or count is one the
// handler answers.
TEST_P(ScriptingSuitesTest, PublishedGetsAndCountsAreAnswered)
{
	const SuitesCase& c = GetParam();
	BMessage reply = Ask(BMessage(B_GET_SUPPORTED_SUITES), c.view);
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, reply.FindData("messages", B_PROPERTY_INFO_TYPE, 0, &data, &size));
	BPropertyInfo info;
	ASSERT_EQ(B_OK, info.Unflatten(B_PROPERTY_INFO_TYPE, data, size));
	int32 asked = 0;
	for (int32 p = 0; p < info.CountProperties(); p++) {
		const property_info& property = info.Properties()[p];
		if (property.specifiers[0] != B_DIRECT_SPECIFIER)
			continue;
		for (int32 k = 0; k < 10 && property.commands[k] != 0; k++) {
			uint32 command = property.commands[k];
			if (command != B_GET_PROPERTY && command != B_COUNT_PROPERTIES)
				continue;
			BMessage request(command);
			request.AddSpecifier(property.name);
			BMessage answer = Ask(request, c.view);
			EXPECT_EQ((uint32)B_REPLY, answer.what)
			    << property.name << " (" << property.usage << ")";
			EXPECT_EQ(B_OK, answer.FindInt32("error")) << property.name;
			asked++;
		}
	}
	EXPECT_GT(asked, 0);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ScriptingSuitesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SuitesCase>& info) {
	                         std::string name = info.param.label;
	                         for (char& ch : name) {
		                         if (ch == ' ')
			                         ch = '_';
	                         }
	                         return name;
                         });

} // namespace
