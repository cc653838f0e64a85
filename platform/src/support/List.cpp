#include <List.h>

#include <stdlib.h>
#include <string.h>

BList::BList(int32 count)
    : fObjectList(NULL), fPhysicalSize(0), fItemCount(0), fBlockSize(count > 0 ? count : 20)
{
}

BList::BList(const BList& other)
    : fObjectList(NULL), fPhysicalSize(0), fItemCount(0), fBlockSize(other.fBlockSize)
{
	*this = other;
}

BList::~BList()
{
	free(fObjectList);
}

BList& BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	fItemCount = 0;
	if (_Reserve(other.fItemCount)) {
		if (other.fItemCount > 0)
			memcpy(fObjectList, other.fObjectList, other.fItemCount * sizeof(void*));
		fItemCount = other.fItemCount;
	}
	return *this;
}

bool BList::_Reserve(int32 count)
{
	if (count <= fPhysicalSize)
		return true;
	if (count < 0 || count > INT32_MAX - fBlockSize)
		return false;
	int32 size = (count + fBlockSize - 1) / fBlockSize * fBlockSize;
	if (size < fPhysicalSize * 2 && fPhysicalSize <= INT32_MAX / 2)
		size = fPhysicalSize * 2;
	void** list = (void**)realloc(fObjectList, (size_t)size * sizeof(void*));
	if (list == NULL)
		return false;
	fObjectList = list;
	fPhysicalSize = size;
	return true;
}

bool BList::AddItem(void* item)
{
	return AddItem(item, fItemCount);
}

bool BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > fItemCount || fItemCount == INT32_MAX)
		return false;
	if (!_Reserve(fItemCount + 1))
		return false;
	memmove(fObjectList + index + 1, fObjectList + index, (fItemCount - index) * sizeof(void*));
	fObjectList[index] = item;
	fItemCount++;
	return true;
}

bool BList::AddList(const BList* list)
{
	return list != NULL && AddList(list, fItemCount);
}

bool BList::AddList(const BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > fItemCount)
		return false;
	int32 count = list->fItemCount;
	if (count == 0)
		return true;
	if (count > INT32_MAX - fItemCount || !_Reserve(fItemCount + count))
		return false;
	// The list may be this one: fObjectList may just have moved, so read
	// list's items only now.
	memmove(fObjectList + index + count, fObjectList + index, (fItemCount - index) * sizeof(void*));
	if (list == this) {
		// The original items are now at 0 ... index - 1 and index + count ...
		memmove(fObjectList + index, fObjectList, index * sizeof(void*));
		memmove(fObjectList + 2 * index, fObjectList + index + count,
		        (count - index) * sizeof(void*));
	} else
		memcpy(fObjectList + index, list->fObjectList, count * sizeof(void*));
	fItemCount += count;
	return true;
}

bool BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}

void* BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fItemCount)
		return NULL;
	void* item = fObjectList[index];
	RemoveItems(index, 1);
	return item;
}

bool BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= fItemCount || count < 0)
		return false;
	if (count > fItemCount - index)
		count = fItemCount - index;
	memmove(fObjectList + index, fObjectList + index + count,
	        (fItemCount - index - count) * sizeof(void*));
	fItemCount -= count;
	return true;
}

bool BList::ReplaceItem(int32 index, void* newItem)
{
	if (index < 0 || index >= fItemCount)
		return false;
	fObjectList[index] = newItem;
	return true;
}

void BList::MakeEmpty()
{
	fItemCount = 0;
}

void BList::SortItems(int (*compare)(const void*, const void*))
{
	if (compare != NULL && fItemCount > 1)
		qsort(fObjectList, fItemCount, sizeof(void*), compare);
}

bool BList::SwapItems(int32 indexA, int32 indexB)
{
	if (indexA < 0 || indexA >= fItemCount || indexB < 0 || indexB >= fItemCount)
		return false;
	void* item = fObjectList[indexA];
	fObjectList[indexA] = fObjectList[indexB];
	fObjectList[indexB] = item;
	return true;
}

bool BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	if (fromIndex < 0 || fromIndex >= fItemCount || toIndex < 0 || toIndex >= fItemCount)
		return false;
	void* item = fObjectList[fromIndex];
	if (fromIndex < toIndex) {
		memmove(fObjectList + fromIndex, fObjectList + fromIndex + 1,
		        (toIndex - fromIndex) * sizeof(void*));
	} else if (fromIndex > toIndex) {
		memmove(fObjectList + toIndex + 1, fObjectList + toIndex,
		        (fromIndex - toIndex) * sizeof(void*));
	}
	fObjectList[toIndex] = item;
	return true;
}

void* BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fItemCount)
		return NULL;
	return fObjectList[index];
}

void* BList::FirstItem() const
{
	return fItemCount > 0 ? fObjectList[0] : NULL;
}

void* BList::LastItem() const
{
	return fItemCount > 0 ? fObjectList[fItemCount - 1] : NULL;
}

bool BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}

int32 BList::IndexOf(void* item) const
{
	for (int32 i = 0; i < fItemCount; i++) {
		if (fObjectList[i] == item)
			return i;
	}
	return -1;
}

void BList::DoForEach(bool (*func)(void* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fItemCount; i++) {
		if (func(fObjectList[i]))
			break;
	}
}

void BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fItemCount; i++) {
		if (func(fObjectList[i], arg))
			break;
	}
}
