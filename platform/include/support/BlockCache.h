#ifndef _BLOCK_CACHE_H
#define _BLOCK_CACHE_H

#include <Locker.h>

// How a block cache allocates its blocks: new char[] / delete[], or
// malloc() / free().
enum { B_OBJECT_CACHE = 0, B_MALLOC_CACHE = 1 };

// Keeps up to cacheSize free blocks of one size for reuse. A block of any
// other size is allocated and freed as it comes, never cached. Safe to use
// from several threads.
class BBlockCache {
public:
	BBlockCache(size_t cacheSize, size_t blockSize, uint32 type);
	virtual ~BBlockCache();

	// NULL when memory runs out.
	void* Get(size_t blockSize);
	void Save(void* pointer, size_t blockSize);

private:
	BBlockCache(const BBlockCache&);
	BBlockCache& operator=(const BBlockCache&);

	void* _Allocate(size_t size);
	void _Free(void* pointer);

	void** fFreeList;
	size_t fFreeCount;
	size_t fCacheSize;
	size_t fBlockSize;
	uint32 fType;
	BLocker fLocker;
};

#endif // _BLOCK_CACHE_H
