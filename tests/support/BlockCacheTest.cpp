// BBlockCache: blocks of its size come back for reuse up to its capacity;
// any other size is allocated and freed as it comes.

#include <BlockCache.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

class BlockCacheTypes : public testing::TestWithParam<uint32> {};

TEST_P(BlockCacheTypes, ReusesItsBlocksUpToItsCapacity)
{
	BBlockCache cache(2, 64, GetParam());
	void* a = cache.Get(64);
	void* b = cache.Get(64);
	void* c = cache.Get(64); // past the two it started with
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	ASSERT_NE(nullptr, c);
	memset(c, 0xAB, 64);
	cache.Save(a, 64);
	cache.Save(b, 64);
	cache.Save(c, 64); // no room: freed
	std::set<void*> again = {cache.Get(64), cache.Get(64)};
	EXPECT_EQ((std::set<void*>{a, b}), again);
	for (void* block : again)
		cache.Save(block, 64);

	// Other sizes pass through, and a NULL is ignored.
	void* big = cache.Get(1000);
	ASSERT_NE(nullptr, big);
	memset(big, 0, 1000);
	cache.Save(big, 1000);
	cache.Save(NULL, 64);
}

INSTANTIATE_TEST_SUITE_P(Allocators, BlockCacheTypes,
                         testing::Values((uint32)B_OBJECT_CACHE, (uint32)B_MALLOC_CACHE));

TEST(BlockCache, ThreadsShareItSafely)
{
	BBlockCache cache(8, 32, B_MALLOC_CACHE);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&cache] {
			for (int i = 0; i < 2000; i++) {
				char* block = (char*)cache.Get(32);
				block[0] = (char)i;
				cache.Save(block, 32);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
}

} // namespace
