#include <BlockCache.h>

#include <stdlib.h>

#include <new>

BBlockCache::BBlockCache(size_t cacheSize, size_t blockSize, uint32 type)
    : fFreeList(NULL), fFreeCount(0), fCacheSize(cacheSize), fBlockSize(blockSize),
      fType(type == B_MALLOC_CACHE ? B_MALLOC_CACHE : B_OBJECT_CACHE), fLocker("block cache")
{
	fFreeList = (void**)calloc(cacheSize > 0 ? cacheSize : 1, sizeof(void*));
	if (fFreeList == NULL) {
		fCacheSize = 0;
		return;
	}
	// The cache starts full, as its blocks are wanted soon.
	while (fFreeCount < fCacheSize) {
		void* block = _Allocate(fBlockSize);
		if (block == NULL)
			break;
		fFreeList[fFreeCount++] = block;
	}
}

BBlockCache::~BBlockCache()
{
	while (fFreeCount > 0)
		_Free(fFreeList[--fFreeCount]);
	free(fFreeList);
}

void* BBlockCache::Get(size_t blockSize)
{
	if (blockSize == fBlockSize && fLocker.Lock()) {
		void* block = fFreeCount > 0 ? fFreeList[--fFreeCount] : NULL;
		fLocker.Unlock();
		if (block != NULL)
			return block;
	}
	return _Allocate(blockSize);
}

void BBlockCache::Save(void* pointer, size_t blockSize)
{
	if (pointer == NULL)
		return;
	if (blockSize == fBlockSize && fLocker.Lock()) {
		bool kept = fFreeCount < fCacheSize;
		if (kept)
			fFreeList[fFreeCount++] = pointer;
		fLocker.Unlock();
		if (kept)
			return;
	}
	_Free(pointer);
}

void* BBlockCache::_Allocate(size_t size)
{
	if (fType == B_MALLOC_CACHE)
		return malloc(size > 0 ? size : 1);
	return new (std::nothrow) char[size > 0 ? size : 1];
}

void BBlockCache::_Free(void* pointer)
{
	if (fType == B_MALLOC_CACHE)
		free(pointer);
	else
		delete[](char*) pointer;
}
