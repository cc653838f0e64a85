// Areas: made, found, cloned at the places asked for, resized, protected,
// and shared with another team.

#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>

#include <string>

#include "KernelTestEnv.h"

namespace {

testing::Environment* const sEnvironment =
    testing::AddGlobalTestEnvironment(new kesto::KernelTestEnvironment);

const uint32 kReadWrite = B_READ_AREA | B_WRITE_AREA;

TEST(Area, MadeFoundAndDescribed)
{
	void* address = NULL;
	area_id area =
	    create_area("described", &address, B_ANY_ADDRESS, 2 * B_PAGE_SIZE, B_NO_LOCK, kReadWrite);
	ASSERT_GT(area, 0);
	ASSERT_NE(nullptr, address);
	memset(address, 0x5A, 2 * B_PAGE_SIZE);
	EXPECT_EQ(area, find_area("described"));
	EXPECT_EQ(area, area_for((char*)address + B_PAGE_SIZE + 7));
	EXPECT_EQ(B_ERROR, area_for((char*)address + 2 * B_PAGE_SIZE));

	area_info info;
	ASSERT_EQ(B_OK, get_area_info(area, &info));
	EXPECT_EQ(area, info.area);
	EXPECT_STREQ("described", info.name);
	EXPECT_EQ((size_t)2 * B_PAGE_SIZE, info.size);
	EXPECT_EQ((uint32)B_NO_LOCK, info.lock);
	EXPECT_EQ(kReadWrite, info.protection);
	EXPECT_EQ(current_team(), info.team);
	EXPECT_EQ(address, info.address);

	int32 cookie = 0;
	bool listed = false;
	while (get_next_area_info(0, &cookie, &info) == B_OK)
		listed = listed || info.area == area;
	EXPECT_TRUE(listed);

	ASSERT_EQ(B_OK, delete_area(area));
	EXPECT_EQ(B_BAD_VALUE, delete_area(area));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_area("described"));
}

TEST(Area, ClonesShareTheMemoryWhereTheyAreAskedToBe)
{
	void* address = NULL;
	area_id source =
	    create_area("source", &address, B_ANY_ADDRESS, B_PAGE_SIZE, B_FULL_LOCK, kReadWrite);
	ASSERT_GT(source, 0);
	strcpy((char*)address, "shared bytes");

	void* cloneAddress = NULL;
	area_id clone = clone_area("clone", &cloneAddress, B_ANY_ADDRESS, B_READ_AREA, source);
	ASSERT_GT(clone, 0);
	EXPECT_NE(address, cloneAddress);
	EXPECT_STREQ("shared bytes", (const char*)cloneAddress);
	strcpy((char*)address, "changed");
	EXPECT_STREQ("changed", (const char*)cloneAddress);
	area_info info;
	ASSERT_EQ(B_OK, get_area_info(clone, &info));
	EXPECT_EQ((uint32)B_READ_AREA, info.protection);
	EXPECT_EQ((uint32)B_FULL_LOCK, info.lock);

	// Where the source is, in the same team, is taken.
	void* same = NULL;
	EXPECT_EQ(B_BAD_VALUE, clone_area("at source", &same, B_CLONE_ADDRESS, kReadWrite, source));
	// A free, aligned place is given exactly.
	void* probe = mmap(NULL, 4 * B_PAGE_SIZE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	ASSERT_NE(MAP_FAILED, probe);
	munmap(probe, 4 * B_PAGE_SIZE);
	void* exact = (char*)probe + B_PAGE_SIZE;
	void* wanted = exact;
	area_id placed = clone_area("exact", &wanted, B_EXACT_ADDRESS, kReadWrite, source);
	ASSERT_GT(placed, 0);
	EXPECT_EQ(exact, wanted);
	EXPECT_STREQ("changed", (const char*)wanted);
	void* misaligned = (char*)exact + 1;
	EXPECT_EQ(B_BAD_VALUE, clone_area("odd", &misaligned, B_EXACT_ADDRESS, kReadWrite, source));

	// Deleting the source leaves the clones' memory alive.
	ASSERT_EQ(B_OK, delete_area(source));
	EXPECT_STREQ("changed", (const char*)cloneAddress);
	EXPECT_EQ(B_OK, delete_area(placed));
	EXPECT_EQ(B_OK, delete_area(clone));
	EXPECT_EQ(B_BAD_VALUE, clone_area("late", &same, B_ANY_ADDRESS, kReadWrite, source));
}

TEST(Area, ResizeKeepsTheMemoryAndSparesClones)
{
	void* address = NULL;
	area_id area =
	    create_area("resized", &address, B_ANY_ADDRESS, 2 * B_PAGE_SIZE, B_NO_LOCK, kReadWrite);
	ASSERT_GT(area, 0);
	strcpy((char*)address, "start");
	void* cloneAddress = NULL;
	area_id clone = clone_area("watcher", &cloneAddress, B_ANY_ADDRESS, B_READ_AREA, area);
	ASSERT_GT(clone, 0);
	// The clone would fault on the pages cut away.
	EXPECT_EQ(B_NOT_ALLOWED, resize_area(area, B_PAGE_SIZE));
	ASSERT_EQ(B_OK, delete_area(clone));
	ASSERT_EQ(B_OK, resize_area(area, B_PAGE_SIZE));
	EXPECT_STREQ("start", (const char*)address);
	EXPECT_EQ(B_BAD_VALUE, resize_area(area, 100));
	EXPECT_EQ(B_BAD_VALUE, resize_area(area, 0));

	// Growing in place needs the pages after it free, which is not always so.
	status_t grown = resize_area(area, 3 * B_PAGE_SIZE);
	area_info info;
	ASSERT_EQ(B_OK, get_area_info(area, &info));
	if (grown == B_OK) {
		((char*)address)[3 * B_PAGE_SIZE - 1] = 'e';
		EXPECT_EQ((size_t)3 * B_PAGE_SIZE, info.size);
	} else {
		EXPECT_EQ(B_NO_MEMORY, grown);
		EXPECT_EQ((size_t)B_PAGE_SIZE, info.size);
	}
	EXPECT_STREQ("start", (const char*)address);

	EXPECT_EQ(B_OK, set_area_protection(area, B_READ_AREA));
	ASSERT_EQ(B_OK, get_area_info(area, &info));
	EXPECT_EQ((uint32)B_READ_AREA, info.protection);
	EXPECT_STREQ("start", (const char*)address);
	delete_area(area);
}

TEST(Area, RefusesBadArguments)
{
	void* address = NULL;
	EXPECT_EQ(B_BAD_VALUE, create_area("odd", &address, B_ANY_ADDRESS, 100, B_NO_LOCK, kReadWrite));
	EXPECT_EQ(B_BAD_VALUE, create_area("none", &address, B_ANY_ADDRESS, 0, B_NO_LOCK, kReadWrite));
	EXPECT_EQ(B_BAD_VALUE,
	          create_area("null", NULL, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK, kReadWrite));
	EXPECT_EQ(B_BAD_VALUE,
	          create_area("lock", &address, B_ANY_ADDRESS, B_PAGE_SIZE, 99, kReadWrite));
	EXPECT_EQ(B_BAD_VALUE,
	          create_area("bad place", &address, 42, B_PAGE_SIZE, B_NO_LOCK, kReadWrite));
	EXPECT_EQ(B_BAD_VALUE, create_area("clone place", &address, B_CLONE_ADDRESS, B_PAGE_SIZE,
	                                   B_NO_LOCK, kReadWrite));
	area_info info;
	for (area_id bad : {(area_id)0, (area_id)-1, (area_id)123456}) {
		EXPECT_EQ(B_BAD_VALUE, clone_area("c", &address, B_ANY_ADDRESS, kReadWrite, bad));
		EXPECT_EQ(B_BAD_VALUE, delete_area(bad));
		EXPECT_EQ(B_BAD_VALUE, resize_area(bad, B_PAGE_SIZE));
		EXPECT_EQ(B_BAD_VALUE, set_area_protection(bad, B_READ_AREA));
		EXPECT_EQ(B_BAD_VALUE, get_area_info(bad, &info));
	}
	EXPECT_EQ(B_BAD_VALUE, find_area(NULL));
}

TEST(AreaAcrossTeams, AnotherTeamClonesAndWritesOurMemory)
{
	void* address = NULL;
	area_id area =
	    create_area("for the peer", &address, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK, kReadWrite);
	strcpy((char*)address, "written here");
	std::string output;
	ASSERT_EQ(0, kesto::run_peer({"area-clone", std::to_string(area), "written there"}, &output))
	    << output;
	EXPECT_EQ("written here\n", output);
	EXPECT_STREQ("written there", (const char*)address);
	delete_area(area);
}

} // namespace
