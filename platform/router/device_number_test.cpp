/*
 * Runs a table of names through the device lookup, covering both ends of the drive and printer
 * ranges and several names that must be refused. A refusal must also leave number and type at the
 * zeros they start with.
 */
#include "device_number.h"

#include "np_records.h"

#include <gtest/gtest.h>

namespace {

TEST(Router, DeviceNumbers) {
    struct Case { const char* name; DWORD result, number, type; };
    for (auto c : {Case{"A:", 0, 1, RESOURCETYPE_DISK}, Case{"z:", 0, 26, RESOURCETYPE_DISK},
                   Case{"LPT1", 0, 1, RESOURCETYPE_PRINT}, Case{"lpt9:", 0, 9, RESOURCETYPE_PRINT},
                   Case{"LPT0", 1200, 0, 0}, Case{"COM1", 1200, 0, 0}, Case{"AB:", 1200, 0, 0},
                   Case{"\\\\host\\path", 1200, 0, 0}, Case{"", 1200, 0, 0}}) {
        DWORD number = 0, type = 0;
        // The function takes a writable string, so the literal is copied first.
        std::string name = c.name;
        EXPECT_EQ(NPSDeviceGetNumberA(name.data(), &number, &type), c.result) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

}  // namespace
