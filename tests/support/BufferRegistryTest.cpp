#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/private/BufferRegistry.h"

using BPrivate::buffer_bounds;
using BPrivate::register_buffer;
using BPrivate::unregister_buffer;

TEST(BufferRegistry, BoundsAreTheBytesLeftInTheBuffer)
{
	char buffer[100] = {};
	size_t available = 0;
	EXPECT_FALSE(buffer_bounds(buffer, &available));
	register_buffer(buffer, sizeof(buffer));
	ASSERT_TRUE(buffer_bounds(buffer, &available));
	EXPECT_EQ(100u, available);
	ASSERT_TRUE(buffer_bounds(buffer + 60, &available));
	EXPECT_EQ(40u, available);
	EXPECT_TRUE(buffer_bounds(buffer + 99, &available));
	EXPECT_EQ(1u, available);
	EXPECT_FALSE(buffer_bounds(buffer + 100, &available));
	unregister_buffer(buffer);
	EXPECT_FALSE(buffer_bounds(buffer + 10, &available));
	EXPECT_FALSE(buffer_bounds(NULL, &available));
}

TEST(BufferRegistry, NeighbouringBuffersAreKeptApart)
{
	char block[64] = {};
	register_buffer(block, 16);
	register_buffer(block + 32, 16);
	size_t available = 0;
	EXPECT_TRUE(buffer_bounds(block + 15, &available));
	EXPECT_EQ(1u, available);
	EXPECT_FALSE(buffer_bounds(block + 20, &available)) << "the gap between them";
	EXPECT_TRUE(buffer_bounds(block + 40, &available));
	EXPECT_EQ(8u, available);
	unregister_buffer(block);
	unregister_buffer(block + 32);
}

TEST(BufferRegistry, IsSafeToUseFromManyThreads)
{
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([] {
			std::vector<char> buffer(256);
			for (int i = 0; i < 2000; i++) {
				register_buffer(buffer.data(), buffer.size());
				size_t available = 0;
				EXPECT_TRUE(buffer_bounds(buffer.data() + 200, &available));
				EXPECT_EQ(56u, available);
				unregister_buffer(buffer.data());
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
}
