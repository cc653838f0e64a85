// The main of every test binary that has none of its own.

#include "TestRun.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
	::testing::InitGoogleTest(&argc, argv);
	return kesto::run_all_tests();
}
