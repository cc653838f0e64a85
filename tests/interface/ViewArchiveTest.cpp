// Archiving handlers and views: the fields each class writes, and objects made
// again from their archives by class name.
#include <Archivable.h>
#include <Button.h>
#include <Handler.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <View.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <memory>

// A class of the program's, archived as a provider's replicant is: only
// "add_on" after what its base adds.
class ProbeView : public BView {
public:
	ProbeView(BRect frame) : BView(frame, "probe", B_FOLLOW_ALL, B_WILL_DRAW | B_PULSE_NEEDED) {}
	explicit ProbeView(BMessage* archive) : BView(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
	status_t Archive(BMessage* archive, bool deep = true) const override
	{
		status_t status = BView::Archive(archive, deep);
		return status == B_OK ? archive->AddString("add_on", "application/x-vnd.kesto-probe")
		                      : status;
	}
};

BArchivable* ProbeView::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "ProbeView") ? new ProbeView(archive) : NULL;
}

namespace {

int32 count_of(const BMessage& message, const char* field)
{
	int32 count = 0;
	type_code type;
	if (message.GetInfo(field, &type, &count) != B_OK)
		return 0;
	return count;
}

TEST(ViewArchive, ClassIsTheMostDerivedNameOnly)
{
	struct Case {
		const char* expected;
		std::unique_ptr<BArchivable> object;
	} cases[] = {
	    {"BArchivable", std::make_unique<BArchivable>()},
	    {"BHandler", std::make_unique<BHandler>("h")},
	    {"BView", std::make_unique<BView>(BRect(0, 0, 9, 9), "v", 0, 0)},
	    {"BButton", std::make_unique<BButton>(BRect(0, 0, 9, 9), "b", "B", nullptr)},
	    {"ProbeView", std::make_unique<ProbeView>(BRect(0, 0, 9, 9))},
	};
	for (Case& c : cases) {
		SCOPED_TRACE(c.expected);
		BMessage archive;
		ASSERT_EQ(B_OK, c.object->Archive(&archive));
		EXPECT_EQ(1, count_of(archive, "class"));
		EXPECT_STREQ(c.expected, archive.FindString("class"));
	}
}

TEST(ViewArchive, HandlerNameIsNullWithoutOne)
{
	BHandler unnamed;
	EXPECT_EQ(nullptr, unnamed.Name());
	BMessage archive;
	ASSERT_EQ(B_OK, unnamed.Archive(&archive));
	EXPECT_FALSE(archive.HasString("_name"));

	BHandler fromArchive(&archive);
	EXPECT_EQ(nullptr, fromArchive.Name());

	BHandler named("worker");
	BMessage namedArchive;
	ASSERT_EQ(B_OK, named.Archive(&namedArchive));
	EXPECT_STREQ("worker", namedArchive.FindString("_name"));
	std::unique_ptr<BArchivable> made(instantiate_object(&namedArchive));
	BHandler* handler = dynamic_cast<BHandler*>(made.get());
	ASSERT_NE(nullptr, handler);
	EXPECT_STREQ("worker", handler->Name());
	// "" is a name, kept as given.
	BHandler empty("");
	ASSERT_NE(nullptr, empty.Name());
	EXPECT_STREQ("", empty.Name());
	EXPECT_EQ(B_ERROR, empty.Perform(0, NULL));
}

TEST(ViewArchive, DeepViewComesBackWithItsStateAndChildren)
{
	ProbeView view(BRect(10, 20, 109, 69));
	view.SetHighColor(1, 2, 3);
	view.SetLowColor(4, 5, 6);
	view.SetViewColor(7, 8, 9);
	view.SetFontSize(14);
	view.SetPenSize(3);
	view.SetDrawingMode(B_OP_OVER);
	view.AddChild(new BView(BRect(1, 1, 20, 20), "inner", B_FOLLOW_NONE, 0));
	view.AddChild(new BButton(BRect(30, 1, 90, 20), "button", "Press", new BMessage('prss')));

	BMessage shallow;
	ASSERT_EQ(B_OK, view.Archive(&shallow, false));
	EXPECT_FALSE(shallow.HasMessage("_views"));

	BMessage archive;
	ASSERT_EQ(B_OK, view.Archive(&archive, true));
	EXPECT_EQ(2, count_of(archive, "_views"));
	EXPECT_STREQ("application/x-vnd.kesto-probe", archive.FindString("add_on"));

	errno = 0;
	std::unique_ptr<BArchivable> made(instantiate_object(&archive));
	ProbeView* copy = dynamic_cast<ProbeView*>(made.get());
	ASSERT_NE(nullptr, copy) << "errno " << errno;
	EXPECT_EQ(BRect(10, 20, 109, 69), copy->Frame());
	EXPECT_STREQ("probe", copy->Name());
	EXPECT_EQ((uint32)B_FOLLOW_ALL, copy->ResizingMode());
	EXPECT_EQ((uint32)(B_WILL_DRAW | B_PULSE_NEEDED), copy->Flags());
	EXPECT_EQ(3, copy->HighColor().blue);
	EXPECT_EQ(6, copy->LowColor().blue);
	EXPECT_EQ(9, copy->ViewColor().blue);
	BFont font;
	copy->GetFont(&font);
	EXPECT_EQ(14, font.Size());
	EXPECT_EQ(3, copy->PenSize());
	EXPECT_EQ(B_OP_OVER, copy->DrawingMode());

	ASSERT_EQ(2, copy->CountChildren());
	EXPECT_STREQ("inner", copy->ChildAt(0)->Name());
	BButton* button = dynamic_cast<BButton*>(copy->ChildAt(1));
	ASSERT_NE(nullptr, button);
	EXPECT_STREQ("Press", button->Label());
	ASSERT_NE(nullptr, button->Message());
	EXPECT_EQ((uint32)'prss', button->Message()->what);
	EXPECT_EQ(BRect(30, 1, 90, 20).left, button->Frame().left);
}

TEST(ViewArchive, ChildWhoseClassIsUnknownIsLeftOut)
{
	BMessage archive;
	BView view(BRect(0, 0, 50, 50), "parent", 0, 0);
	ASSERT_EQ(B_OK, view.Archive(&archive));
	BMessage unknown;
	unknown.AddString("class", "NoSuchView");
	archive.AddMessage("_views", &unknown);
	BMessage known;
	BView(BRect(0, 0, 5, 5), "known", 0, 0).Archive(&known);
	archive.AddMessage("_views", &known);
	BView copy(&archive);
	ASSERT_EQ(1, copy.CountChildren());
	EXPECT_STREQ("known", copy.ChildAt(0)->Name());
}

TEST(ViewArchive, WidgetsComeBackFromTheirArchives)
{
	BListView* list = new BListView(BRect(0, 0, 99, 99), "list", B_MULTIPLE_SELECTION_LIST);
	list->AddItem(new BStringItem("one"));
	list->AddItem(new BStringItem("two"));
	list->SetInvocationMessage(new BMessage('invk'));
	BScrollView scroll("scroll", list, B_FOLLOW_NONE, 0, false, true, B_PLAIN_BORDER);
	BScrollBar* bar = scroll.ScrollBar(B_VERTICAL);
	ASSERT_NE(nullptr, bar);
	bar->SetRange(0, 500);
	bar->SetSteps(3, 30);

	BMessage archive;
	ASSERT_EQ(B_OK, scroll.Archive(&archive, true));
	std::unique_ptr<BArchivable> made(instantiate_object(&archive));
	BScrollView* copy = dynamic_cast<BScrollView*>(made.get());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(B_PLAIN_BORDER, copy->Border());
	BListView* copiedList = dynamic_cast<BListView*>(copy->Target());
	ASSERT_NE(nullptr, copiedList);
	EXPECT_EQ(B_MULTIPLE_SELECTION_LIST, copiedList->ListType());
	ASSERT_EQ(2, copiedList->CountItems());
	EXPECT_STREQ("two", static_cast<BStringItem*>(copiedList->ItemAt(1))->Text());
	ASSERT_NE(nullptr, copiedList->InvocationMessage());
	EXPECT_EQ((uint32)'invk', copiedList->InvocationMessage()->what);
	BScrollBar* copiedBar = copy->ScrollBar(B_VERTICAL);
	ASSERT_NE(nullptr, copiedBar);
	EXPECT_EQ(copiedList, copiedBar->Target());
	float min, max, small, large;
	copiedBar->GetRange(&min, &max);
	copiedBar->GetSteps(&small, &large);
	EXPECT_EQ(500, max);
	EXPECT_EQ(30, large);

	// Items the list did not make stay their owner's.
	for (int32 i = list->CountItems() - 1; i >= 0; i--)
		delete list->RemoveItem(i);
}

TEST(ViewArchive, EachViewClassRefusesAnotherClassesArchive)
{
	BMessage archive;
	archive.AddString("class", "BSomethingElse");
	for (instantiation_func function :
	     {&BView::Instantiate, &BButton::Instantiate, &BControl::Instantiate,
	      &BScrollBar::Instantiate, &BScrollView::Instantiate, &BListView::Instantiate,
	      &BHandler::Instantiate, &BStringItem::Instantiate}) {
		errno = 0;
		EXPECT_EQ(nullptr, function(&archive));
		EXPECT_EQ(B_MISMATCHED_VALUES, errno);
	}
}

} // namespace
