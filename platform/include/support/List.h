#ifndef _BE_LIST_H
#define _BE_LIST_H

#include <SupportDefs.h>

// An ordered list of untyped pointers. The list never owns what its items
// point to.
class BList {
public:
	BList(int32 count = 20);
	BList(const BList& other);
	virtual ~BList();

	BList& operator=(const BList& other);

	// Adding and removing. An index must lie in 0 ... CountItems() for
	// AddItem and in 0 ... CountItems() - 1 elsewhere; outside it nothing
	// changes and false or NULL is returned.
	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool AddList(const BList* list, int32 index);
	bool RemoveItem(void* item);
	void* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* newItem);
	void MakeEmpty();

	// Reordering. The comparison gets pointers to two items, as qsort's does.
	void SortItems(int (*compare)(const void*, const void*));
	bool SwapItems(int32 indexA, int32 indexB);
	bool MoveItem(int32 fromIndex, int32 toIndex);

	// Retrieving
	void* ItemAt(int32 index) const;
	void* ItemAtFast(int32 index) const { return fObjectList[index]; }
	void* FirstItem() const;
	void* LastItem() const;
	void* Items() const { return fObjectList; }

	// Querying
	bool HasItem(void* item) const;
	int32 IndexOf(void* item) const;
	int32 CountItems() const { return fItemCount; }
	bool IsEmpty() const { return fItemCount == 0; }

	// Calls func for each item in order until it returns true.
	void DoForEach(bool (*func)(void* item));
	void DoForEach(bool (*func)(void* item, void* arg), void* arg);

private:
	bool _Reserve(int32 count);

	void** fObjectList;
	int32 fPhysicalSize;
	int32 fItemCount;
	int32 fBlockSize;
};

#endif // _BE_LIST_H
