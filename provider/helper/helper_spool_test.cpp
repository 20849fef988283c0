#include "helper_spool.h"

#include <gtest/gtest.h>

namespace {

using skhelper::spool_index;
using skhelper::spool_path;

TEST(SpoolName, TheTenthAndEleventhCharactersGiveTheIndex) {
    struct Case {
        const char* name;
        bool ok;
        unsigned index;
    } cases[] = {
        {"sk0000001bc.spl", true, 18},  // 16 x 1 + 2
        {"sk0000001aa.spl", true, 0},
        {"sk0000001pp", true, 255},
        {"123456789ak", true, 10},
        {"sk0000001a", false, 0},        // too short
        {"sk0000001qa.spl", false, 0},   // 'q' is past 'p'
        {"sk0000001aA.spl", false, 0},   // upper case is no index letter
        {"sk000000\\ak.spl", false, 0},  // path separators: the name must stay in the spool folder
        {"..\\..\\autoexec.bat", false, 0},
        {"sk0000001ak/../../x", false, 0},
        {"c:0000001ak.spl", false, 0},
    };
    for (const Case& c : cases) {
        unsigned index = 999;
        EXPECT_EQ(spool_index(c.name, index), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
    unsigned index = 0;
    EXPECT_TRUE(spool_index(std::string(79, 'a'), index));
    EXPECT_FALSE(spool_index(std::string(80, 'a'), index));  // no room for its NUL in the job block
}

TEST(SpoolName, ThePathJoinsTheWindowsDirectoryAndFitsItsBuffer) {
    EXPECT_EQ(spool_path("C:\\WINDOWS", "sk1ak.spl"), "C:\\WINDOWS\\spool\\sk1ak.spl");
    EXPECT_EQ(spool_path("C:\\", "x"), "C:\\spool\\x");
    EXPECT_EQ(spool_path("", "x"), "");
    const std::string dir = "C:\\" + std::string(245, 'd');  // 248 + 1 + 6 + 4 = 259: fits with its NUL
    EXPECT_EQ(spool_path(dir, "abcd").size(), 259u);
    EXPECT_EQ(spool_path(dir, "abcde"), "");
}

}  // namespace
