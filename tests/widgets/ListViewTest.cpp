// BListView without a window: items, indexes, selection and the selection
// message, sent to a looper of the test's own.

#include <ListItem.h>
#include <ListView.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kSelected = 'lsel';
const uint32 kInvoked = 'linv';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// A row of a fixed height that counts how often it was deleted.
class Row : public BListItem {
public:
	Row(int id, float height = 10, int* deleted = nullptr) : fId(id), fDeleted(deleted)
	{
		SetHeight(height);
	}
	~Row() override
	{
		if (fDeleted != nullptr)
			(*fDeleted)++;
	}
	void DrawItem(BView*, BRect, bool) override {}
	int Id() const { return fId; }

private:
	int fId;
	int* fDeleted;
};

class ListViewTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fRecorder = new RecordingLooper();
		fRecorder->Run();
		fList = new BListView(BRect(0, 0, 99, 99), "list");
		fList->SetSelectionMessage(new BMessage(kSelected));
		fList->SetInvocationMessage(new BMessage(kInvoked));
		fList->SetTarget(fRecorder);
	}

	void TearDown() override
	{
		for (int32 i = fList->CountItems() - 1; i >= 0; i--)
			delete fList->RemoveItem(i);
		delete fList;
		fRecorder->Lock();
		fRecorder->Quit();
	}

	void Fill(int count)
	{
		for (int i = 0; i < count; i++)
			ASSERT_TRUE(fList->AddItem(new Row(i)));
	}

	std::vector<int> Ids()
	{
		std::vector<int> ids;
		for (int32 i = 0; i < fList->CountItems(); i++)
			ids.push_back(static_cast<Row*>(fList->ItemAt(i))->Id());
		return ids;
	}

	// The selection messages received so far, once everything sent before
	// has arrived.
	std::vector<BMessage> SelectionMessages()
	{
		EXPECT_TRUE(fRecorder->Sync());
		return fRecorder->Received().Messages(kSelected);
	}

	RecordingLooper* fRecorder = nullptr;
	BListView* fList = nullptr;
};

struct InsertCase {
	const char* name;
	int32 index;
	bool accepted;
	std::vector<int> order;
};

class ListViewInsertTest : public ListViewTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ListViewInsertTest, AddItemAtIndexInsertsOrRefuses)
{
	const InsertCase& c = GetParam();
	Fill(3);
	Row* row = new Row(9);
	EXPECT_EQ(c.accepted, fList->AddItem(row, c.index));
	if (!c.accepted)
		delete row;
	EXPECT_EQ(c.order, Ids());
}

INSTANTIATE_TEST_SUITE_P(Indexes, ListViewInsertTest,
                         ::testing::Values(InsertCase{"AtStart", 0, true, {9, 0, 1, 2}},
                                           InsertCase{"InMiddle", 2, true, {0, 1, 9, 2}},
                                           InsertCase{"AtEnd", 3, true, {0, 1, 2, 9}},
                                           InsertCase{"BelowZero", -1, false, {0, 1, 2}},
                                           InsertCase{"PastCount", 4, false, {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<InsertCase>& info) {
	                         return info.param.name;
                         });

struct RemoveCase {
	const char* name;
	int32 index;
	int removedId; // -1: nothing removed
	std::vector<int> order;
};

class ListViewRemoveTest : public ListViewTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ListViewRemoveTest, RemoveItemByIndexReturnsTheItemAndClosesTheGap)
{
	const RemoveCase& c = GetParam();
	Fill(4);
	BListItem* removed = fList->RemoveItem(c.index);
	if (c.removedId < 0) {
		EXPECT_EQ(nullptr, removed);
	} else {
		ASSERT_NE(nullptr, removed);
		EXPECT_EQ(c.removedId, static_cast<Row*>(removed)->Id());
		EXPECT_FALSE(fList->HasItem(removed));
		delete removed;
	}
	EXPECT_EQ(c.order, Ids());
}

INSTANTIATE_TEST_SUITE_P(Indexes, ListViewRemoveTest,
                         ::testing::Values(RemoveCase{"First", 0, 0, {1, 2, 3}},
                                           RemoveCase{"Middle", 2, 2, {0, 1, 3}},
                                           RemoveCase{"Last", 3, 3, {0, 1, 2}},
                                           RemoveCase{"BelowZero", -1, -1, {0, 1, 2, 3}},
                                           RemoveCase{"PastEnd", 4, -1, {0, 1, 2, 3}}),
                         [](const ::testing::TestParamInfo<RemoveCase>& info) {
	                         return info.param.name;
                         });

TEST_F(ListViewTest, RemoveItemByPointerTakesOnlyItemsOfTheList)
{
	Fill(3);
	BListItem* middle = fList->ItemAt(1);
	EXPECT_TRUE(fList->RemoveItem(middle));
	EXPECT_EQ((std::vector<int>{0, 2}), Ids());
	EXPECT_FALSE(fList->RemoveItem(middle));
	delete middle;
}

TEST_F(ListViewTest, RemoveItemsTakesARangeAndRefusesOneOutside)
{
	int deleted = 0;
	for (int i = 0; i < 5; i++)
		fList->AddItem(new Row(i, 10, &deleted));
	std::vector<BListItem*> taken = {fList->ItemAt(1), fList->ItemAt(2), fList->ItemAt(3)};
	EXPECT_FALSE(fList->RemoveItems(3, 3));
	EXPECT_TRUE(fList->RemoveItems(1, 3));
	EXPECT_EQ((std::vector<int>{0, 4}), Ids());
	EXPECT_EQ(0, deleted) << "the list never deletes items";
	for (BListItem* item : taken)
		delete item;
}

TEST_F(ListViewTest, LookupsAnswerForItemsAndMissingOnes)
{
	EXPECT_TRUE(fList->IsEmpty());
	EXPECT_EQ(nullptr, fList->FirstItem());
	EXPECT_EQ(nullptr, fList->LastItem());
	Fill(3);
	EXPECT_EQ(3, fList->CountItems());
	EXPECT_FALSE(fList->IsEmpty());
	EXPECT_EQ(0, static_cast<Row*>(fList->FirstItem())->Id());
	EXPECT_EQ(2, static_cast<Row*>(fList->LastItem())->Id());
	EXPECT_EQ(1, fList->IndexOf(fList->ItemAt(1)));
	Row stranger(7);
	EXPECT_EQ(-1, fList->IndexOf(&stranger));
	EXPECT_FALSE(fList->HasItem(&stranger));
	EXPECT_EQ(nullptr, fList->ItemAt(3));
	EXPECT_EQ(nullptr, fList->ItemAt(-1));
}

// #pragma mark - DoForEach

struct Visit {
	int stopAt;
	std::vector<int> seen;
};

bool visit_until(BListItem* item, void* data)
{
	Visit* visit = static_cast<Visit*>(data);
	int id = static_cast<Row*>(item)->Id();
	visit->seen.push_back(id);
	return id == visit->stopAt;
}

int sPlainVisits = 0;

bool visit_until_second(BListItem*)
{
	return ++sPlainVisits == 2;
}

TEST_F(ListViewTest, DoForEachStopsAtTheFirstTrue)
{
	Fill(5);
	Visit visit{2, {}};
	fList->DoForEach(visit_until, &visit);
	EXPECT_EQ((std::vector<int>{0, 1, 2}), visit.seen);

	Visit all{-1, {}};
	fList->DoForEach(visit_until, &all);
	EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), all.seen);

	sPlainVisits = 0;
	fList->DoForEach(visit_until_second);
	EXPECT_EQ(2, sPlainVisits);
}

// #pragma mark - Selection

TEST_F(ListViewTest, SelectionMessageCarriesWhenSourceAndIndex)
{
	Fill(3);
	fList->Select(1);
	std::vector<BMessage> messages = SelectionMessages();
	ASSERT_EQ(1u, messages.size());
	int64 when = 0;
	void* source = nullptr;
	int32 index = -2;
	EXPECT_EQ(B_OK, messages[0].FindInt64("when", &when));
	EXPECT_GT(when, 0);
	EXPECT_EQ(B_OK, messages[0].FindPointer("source", &source));
	EXPECT_EQ(static_cast<void*>(fList), source);
	EXPECT_EQ(B_OK, messages[0].FindInt32("index", &index));
	EXPECT_EQ(1, index);
	EXPECT_EQ(1, fList->CurrentSelection());
	EXPECT_TRUE(fList->IsItemSelected(1));
}

TEST_F(ListViewTest, EveryChangeOfTheSelectionSendsOneMessage)
{
	Fill(3);
	fList->Select(0);
	fList->Select(0); // no change
	fList->Select(2);
	fList->Deselect(1); // not selected: no change
	fList->Deselect(2);
	fList->DeselectAll(); // nothing selected: no change
	std::vector<BMessage> messages = SelectionMessages();
	ASSERT_EQ(3u, messages.size());
	EXPECT_EQ(0, messages[0].FindInt32("index"));
	EXPECT_EQ(2, messages[1].FindInt32("index"));
	EXPECT_EQ(-1, messages[2].FindInt32("index"));
	EXPECT_EQ(-1, fList->CurrentSelection());
}

TEST_F(ListViewTest, SingleSelectionListKeepsOneSelectedRow)
{
	Fill(3);
	fList->Select(0);
	fList->Select(2, true);
	EXPECT_EQ(2, fList->CurrentSelection(0));
	EXPECT_EQ(-1, fList->CurrentSelection(1));
	EXPECT_FALSE(fList->ItemAt(0)->IsSelected());
}

TEST_F(ListViewTest, MultipleSelectionListExtends)
{
	fList->SetListType(B_MULTIPLE_SELECTION_LIST);
	Fill(4);
	fList->Select(0);
	fList->Select(2, true);
	EXPECT_EQ(0, fList->CurrentSelection(0));
	EXPECT_EQ(2, fList->CurrentSelection(1));
	EXPECT_EQ(-1, fList->CurrentSelection(2));
	fList->Select(3);
	EXPECT_EQ(3, fList->CurrentSelection(0));
	EXPECT_EQ(-1, fList->CurrentSelection(1));
}

TEST_F(ListViewTest, SelectOfADisabledItemIsRefused)
{
	Fill(3);
	fList->ItemAt(1)->SetEnabled(false);
	fList->Select(1);
	EXPECT_EQ(-1, fList->CurrentSelection());
	EXPECT_FALSE(fList->ItemAt(1)->IsSelected());
	fList->Select(0);
	fList->Select(1);
	EXPECT_EQ(0, fList->CurrentSelection()) << "a refused select leaves the selection alone";
	EXPECT_EQ(1u, SelectionMessages().size());
}

TEST_F(ListViewTest, RemovingTheSelectedItemSendsOneMessageAndClearsTheSelection)
{
	Fill(3);
	fList->Select(1);
	ASSERT_EQ(1u, SelectionMessages().size());

	BListItem* removed = fList->RemoveItem(1);
	ASSERT_NE(nullptr, removed);
	EXPECT_FALSE(removed->IsSelected());
	EXPECT_EQ(-1, fList->CurrentSelection());
	std::vector<BMessage> messages = SelectionMessages();
	ASSERT_EQ(2u, messages.size());
	EXPECT_EQ(-1, messages[1].FindInt32("index"));
	delete removed;
}

TEST_F(ListViewTest, RemovingTheSelectedItemByPointerSendsOneMessage)
{
	Fill(3);
	fList->Select(2);
	BListItem* item = fList->ItemAt(2);
	EXPECT_TRUE(fList->RemoveItem(item));
	EXPECT_EQ(2u, SelectionMessages().size());
	EXPECT_EQ(-1, fList->CurrentSelection());
	delete item;
}

TEST_F(ListViewTest, RemovingAnotherItemKeepsTheSelectionOnItsRow)
{
	Fill(4);
	fList->Select(2);
	delete fList->RemoveItem(0);
	EXPECT_EQ(1, fList->CurrentSelection());
	EXPECT_EQ(2, static_cast<Row*>(fList->ItemAt(fList->CurrentSelection()))->Id());
	delete fList->RemoveItem(2);
	EXPECT_EQ(1, fList->CurrentSelection());
	EXPECT_EQ(1u, SelectionMessages().size()) << "only the Select changed the selection";
}

TEST_F(ListViewTest, MakeEmptySendsNoMessageAndDeletesNothing)
{
	int deleted = 0;
	std::vector<BListItem*> items;
	for (int i = 0; i < 3; i++) {
		items.push_back(new Row(i, 10, &deleted));
		fList->AddItem(items.back());
	}
	fList->Select(1);
	fList->MakeEmpty();
	EXPECT_EQ(0, fList->CountItems());
	EXPECT_EQ(-1, fList->CurrentSelection());
	EXPECT_EQ(0, deleted);
	EXPECT_FALSE(items[1]->IsSelected());
	EXPECT_EQ(1u, SelectionMessages().size()) << "only the Select";
	for (BListItem* item : items)
		delete item;
}

TEST_F(ListViewTest, InvokeSendsTheInvocationMessageWithTheSelection)
{
	Fill(3);
	fList->Select(2);
	EXPECT_EQ(B_OK, fList->Invoke());
	ASSERT_TRUE(fRecorder->Sync());
	std::vector<BMessage> invoked = fRecorder->Received().Messages(kInvoked);
	ASSERT_EQ(1u, invoked.size());
	EXPECT_EQ(2, invoked[0].FindInt32("index"));
}

TEST_F(ListViewTest, SelectionHookRunsOnEveryChange)
{
	struct CountingList : BListView {
		CountingList() : BListView(BRect(0, 0, 50, 50), "counting") {}
		void SelectionChanged() override { changes++; }
		int changes = 0;
	} list;
	list.AddItem(new Row(0));
	list.AddItem(new Row(1));
	list.Select(0);
	list.Select(1);
	list.Select(1);
	list.DeselectAll();
	EXPECT_EQ(3, list.changes);
	delete list.RemoveItem(1);
	delete list.RemoveItem(0);
}

// #pragma mark - Layout

TEST_F(ListViewTest, ItemsStackEachOnePixelBelowThePreviousBottom)
{
	fList->AddItem(new Row(0, 10));
	fList->AddItem(new Row(1, 19));
	fList->AddItem(new Row(2, 4));
	EXPECT_EQ(BRect(0, 0, 99, 10), fList->ItemFrame(0));
	EXPECT_EQ(BRect(0, 11, 99, 30), fList->ItemFrame(1));
	EXPECT_EQ(BRect(0, 31, 99, 35), fList->ItemFrame(2));
	EXPECT_EQ(0, fList->IndexOf(BPoint(5, 10)));
	EXPECT_EQ(1, fList->IndexOf(BPoint(5, 11)));
	EXPECT_EQ(1, fList->IndexOf(BPoint(5, 30)));
	EXPECT_EQ(2, fList->IndexOf(BPoint(5, 31)));
	EXPECT_EQ(-1, fList->IndexOf(BPoint(5, 36)));
}

} // namespace
