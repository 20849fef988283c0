#include "memory_faults.h"

#include "global_memory.h"
#include "local_memory.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The setting is read at a program's first allocation, so the check runs
// in a fresh process.
TEST(MemoryFaults, TheMachineSettingArmsAProgramsNthAllocation) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("memory.fail_allocation", "3"));
    EXPECT_EXIT(
        {
            HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 8);
            HLOCAL b = LocalAlloc(LMEM_FIXED, 8);
            HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 8);
            HGLOBAL d = GlobalAlloc(GMEM_MOVEABLE, 8);
            std::exit(a && b && !c && d && win::allocation_count() == 4 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
