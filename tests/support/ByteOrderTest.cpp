// ByteOrder.h: the swap functions and macros, and swap_data over every
// type it knows, the ones it leaves alone and the ones it refuses.

#include <ByteOrder.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

TEST(ByteOrder, SwapFunctionsReverseTheBytes)
{
	EXPECT_EQ(0x3412u, __swap_int16(0x1234));
	EXPECT_EQ(0x78563412u, __swap_int32(0x12345678));
	EXPECT_EQ(0xEFCDAB8967452301ull, __swap_int64(0x0123456789ABCDEFull));
	EXPECT_EQ(1.5f, B_SWAP_FLOAT(B_SWAP_FLOAT(1.5f)));
	EXPECT_EQ(-2.25, B_SWAP_DOUBLE(B_SWAP_DOUBLE(-2.25)));
	float f = 1.0f; // 0x3F800000
	uint32 swappedBits;
	float swapped = B_SWAP_FLOAT(f);
	memcpy(&swappedBits, &swapped, 4);
	EXPECT_EQ(0x0000803Fu, swappedBits);
}

TEST(ByteOrder, MacrosFollowTheHostOrder)
{
	const uint8 big[4] = {0x12, 0x34, 0x56, 0x78};
	uint32 raw;
	memcpy(&raw, big, 4);
	EXPECT_EQ(0x12345678u, B_BENDIAN_TO_HOST_INT32(raw));
	EXPECT_EQ(raw, B_HOST_TO_BENDIAN_INT32(0x12345678));
	EXPECT_EQ(B_HOST_IS_LENDIAN, !B_HOST_IS_BENDIAN);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	EXPECT_EQ(1, B_HOST_IS_LENDIAN);
	EXPECT_EQ(0x1234u, B_LENDIAN_TO_HOST_INT16(0x1234));
	EXPECT_EQ(0x3412u, B_HOST_TO_BENDIAN_INT16(0x1234));
	EXPECT_EQ(5ull, B_HOST_TO_LENDIAN_INT64(5));
	EXPECT_EQ(0.5, B_LENDIAN_TO_HOST_DOUBLE(0.5));
	EXPECT_EQ(0.5f, B_HOST_TO_LENDIAN_FLOAT(0.5f));
#endif
	EXPECT_EQ(3.0f, B_BENDIAN_TO_HOST_FLOAT(B_HOST_TO_BENDIAN_FLOAT(3.0f)));
	EXPECT_EQ(7.0, B_BENDIAN_TO_HOST_DOUBLE(B_HOST_TO_BENDIAN_DOUBLE(7.0)));
	EXPECT_EQ(9u, B_BENDIAN_TO_HOST_INT64(B_HOST_TO_BENDIAN_INT64(9)));
}

struct SwapCase {
	type_code type;
	size_t unit; // 0: left as it is
};

class SwapData : public testing::TestWithParam<SwapCase> {};

TEST_P(SwapData, SwapsEachValueOfTheTypeAlways)
{
	const SwapCase& c = GetParam();
	std::vector<uint8> bytes(16);
	for (size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (uint8)i;
	std::vector<uint8> expected = bytes;
	if (c.unit != 0) {
		for (size_t at = 0; at < expected.size(); at += c.unit) {
			for (size_t i = 0; i < c.unit; i++)
				expected[at + i] = bytes[at + c.unit - 1 - i];
		}
	}
	ASSERT_EQ(B_OK, swap_data(c.type, bytes.data(), bytes.size(), B_SWAP_ALWAYS));
	EXPECT_EQ(expected, bytes);
	EXPECT_TRUE(is_type_swapped(c.type));

	// Toward the host's own order nothing moves.
	std::vector<uint8> same = bytes;
	swap_action toHost = B_HOST_IS_LENDIAN ? B_SWAP_LENDIAN_TO_HOST : B_SWAP_BENDIAN_TO_HOST;
	swap_action fromHost = B_HOST_IS_LENDIAN ? B_SWAP_HOST_TO_LENDIAN : B_SWAP_HOST_TO_BENDIAN;
	EXPECT_EQ(B_OK, swap_data(c.type, same.data(), same.size(), toHost));
	EXPECT_EQ(B_OK, swap_data(c.type, same.data(), same.size(), fromHost));
	EXPECT_EQ(bytes, same);
}

INSTANTIATE_TEST_SUITE_P(Types, SwapData,
                         testing::Values(SwapCase{B_INT16_TYPE, 2}, SwapCase{B_UINT16_TYPE, 2},
                                         SwapCase{B_INT32_TYPE, 4}, SwapCase{B_UINT32_TYPE, 4},
                                         SwapCase{B_FLOAT_TYPE, 4}, SwapCase{B_SIZE_T_TYPE, 4},
                                         SwapCase{B_SSIZE_T_TYPE, 4}, SwapCase{B_TIME_TYPE, 4},
                                         SwapCase{B_POINT_TYPE, 4}, SwapCase{B_RECT_TYPE, 4},
                                         SwapCase{B_INT64_TYPE, 8}, SwapCase{B_UINT64_TYPE, 8},
                                         SwapCase{B_DOUBLE_TYPE, 8}, SwapCase{B_OFF_T_TYPE, 8},
                                         SwapCase{B_POINTER_TYPE, sizeof(void*)},
                                         SwapCase{B_INT8_TYPE, 0}, SwapCase{B_CHAR_TYPE, 0},
                                         SwapCase{B_BOOL_TYPE, 0}, SwapCase{B_STRING_TYPE, 0},
                                         SwapCase{B_RGB_COLOR_TYPE, 0}, SwapCase{B_RAW_TYPE, 0}));

TEST(SwapData, RefusesWhatItCannotSwap)
{
	uint8 bytes[6] = {};
	// Not a whole number of values.
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_INT32_TYPE, bytes, 6, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_RECT_TYPE, bytes, 6, B_SWAP_ALWAYS));
	// A type of the program's own, and a structured type that has no single
	// unit.
	EXPECT_EQ(B_BAD_VALUE, swap_data('MYTP', bytes, 4, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_MESSAGE_TYPE, bytes, 4, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_INT32_TYPE, bytes, 4, (swap_action)99));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_INT32_TYPE, NULL, 4, B_SWAP_ALWAYS));
	EXPECT_EQ(B_OK, swap_data(B_INT32_TYPE, NULL, 0, B_SWAP_ALWAYS));

	EXPECT_FALSE(is_type_swapped('MYTP'));
	EXPECT_TRUE(is_type_swapped(B_MESSAGE_TYPE));
	EXPECT_TRUE(is_type_swapped(B_REF_TYPE));
}

} // namespace
