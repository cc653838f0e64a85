#include <List.h>

#include <gtest/gtest.h>

namespace {

int gItems[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

void* item(int i)
{
	return &gItems[i];
}

int value(void* p)
{
	return *(int*)p;
}

} // namespace

TEST(List, AddAtIndexAndRetrieve)
{
	BList list;
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_TRUE(list.AddItem(item(1)));
	EXPECT_TRUE(list.AddItem(item(3)));
	EXPECT_TRUE(list.AddItem(item(0), 0));
	EXPECT_TRUE(list.AddItem(item(2), 2));
	EXPECT_TRUE(list.AddItem(item(4), 4));
	EXPECT_FALSE(list.AddItem(item(5), 6));
	EXPECT_FALSE(list.AddItem(item(5), -1));
	ASSERT_EQ(5, list.CountItems());
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(i, value(list.ItemAt(i)));
	EXPECT_EQ(NULL, list.ItemAt(5));
	EXPECT_EQ(NULL, list.ItemAt(-1));
	EXPECT_EQ(item(0), list.FirstItem());
	EXPECT_EQ(item(4), list.LastItem());
	EXPECT_EQ(3, list.IndexOf(item(3)));
	EXPECT_EQ(-1, list.IndexOf(item(9)));
	EXPECT_TRUE(list.HasItem(item(2)));
	EXPECT_FALSE(list.HasItem(item(9)));
}

TEST(List, RemoveByIndexAndByPointer)
{
	BList list;
	for (int i = 0; i < 5; i++)
		list.AddItem(item(i));
	EXPECT_EQ(item(2), list.RemoveItem((int32)2));
	EXPECT_EQ(NULL, list.RemoveItem((int32)10));
	EXPECT_TRUE(list.RemoveItem(item(0)));
	EXPECT_FALSE(list.RemoveItem(item(0)));
	ASSERT_EQ(3, list.CountItems());
	EXPECT_EQ(1, value(list.ItemAt(0)));
	EXPECT_EQ(3, value(list.ItemAt(1)));
	EXPECT_EQ(4, value(list.ItemAt(2)));
	list.MakeEmpty();
	EXPECT_EQ(0, list.CountItems());
	EXPECT_EQ(NULL, list.FirstItem());
}

TEST(List, GrowsPastItsBlockSize)
{
	BList list(2);
	for (int round = 0; round < 100; round++)
		ASSERT_TRUE(list.AddItem(item(round % 10), 0));
	EXPECT_EQ(100, list.CountItems());
	EXPECT_EQ(9, value(list.ItemAt(0)));
}

TEST(List, DoForEachStopsWhenTheFunctionSaysSo)
{
	BList list;
	for (int i = 0; i < 10; i++)
		list.AddItem(item(i));
	static int seen;
	seen = 0;
	list.DoForEach([](void* p) {
		seen++;
		return value(p) == 3;
	});
	EXPECT_EQ(4, seen);

	struct Match {
		int wanted;
		int index;
		int visited;
	} match = {6, -1, 0};
	list.DoForEach(
	    [](void* p, void* arg) {
		    Match* m = (Match*)arg;
		    if (value(p) == m->wanted)
			    m->index = m->visited;
		    m->visited++;
		    return m->index >= 0;
	    },
	    &match);
	EXPECT_EQ(6, match.index);
	EXPECT_EQ(7, match.visited);
}

TEST(List, SortItemsPassesPointersToItems)
{
	BList list;
	int order[] = {5, 2, 8, 1, 9};
	for (int i : order)
		list.AddItem(item(i));
	list.SortItems(
	    [](const void* a, const void* b) { return value(*(void**)a) - value(*(void**)b); });
	int sorted[] = {1, 2, 5, 8, 9};
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(sorted[i], value(list.ItemAt(i)));
}

TEST(List, CopyAddListSwapAndMove)
{
	BList list;
	for (int i = 0; i < 3; i++)
		list.AddItem(item(i));
	BList copy(list);
	EXPECT_EQ(3, copy.CountItems());
	copy.AddList(&list, 1);
	int expected[] = {0, 0, 1, 2, 1, 2};
	ASSERT_EQ(6, copy.CountItems());
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(expected[i], value(copy.ItemAt(i)));
	// a list added to itself
	list.AddList(&list, 1);
	int self[] = {0, 0, 1, 2, 1, 2};
	ASSERT_EQ(6, list.CountItems());
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(self[i], value(list.ItemAt(i)));
	EXPECT_TRUE(list.SwapItems(0, 5));
	EXPECT_EQ(2, value(list.ItemAt(0)));
	EXPECT_TRUE(list.MoveItem(0, 3));
	EXPECT_EQ(2, value(list.ItemAt(3)));
	EXPECT_FALSE(list.MoveItem(0, 6));
	EXPECT_TRUE(list.ReplaceItem(0, item(9)));
	EXPECT_EQ(9, value(list.ItemAt(0)));
	EXPECT_TRUE(list.RemoveItems(1, 100));
	EXPECT_EQ(1, list.CountItems());
}
