#include <gtest/gtest.h>

#include "InventoryTestSupport.h"
#include "TestRun.h"

// Every inventory test binary has one application object of its own, in
// runtime and settings directories that only it and the hosts it starts see.
int main(int argc, char** argv)
{
	::testing::InitGoogleTest(&argc, argv);
	::testing::AddGlobalTestEnvironment(
	    new InventoryEnvironment("application/x-vnd.kesto-inventory-test"));
	return kesto::run_all_tests();
}
