#include "machine.h"

#include <gtest/gtest.h>

#include "temp_machine.h"

TEST(Machine, RootFollowsPcRootAndPathsLiveBelowIt) {
    machine::TempMachine m;
    EXPECT_EQ(machine::root(), m.dir());
    EXPECT_EQ(machine::windows_dir(), m.dir() / "WINDOWS");
    EXPECT_TRUE(std::filesystem::is_directory(machine::system_dir()));
    EXPECT_EQ(machine::drive_root('C'), m.dir() / "drives" / "c");
}

TEST(Machine, SettingsAreCaseBlindAndReplaced) {
    machine::TempMachine m;
    EXPECT_FALSE(machine::setting("dos.windows").has_value());
    EXPECT_EQ(machine::setting_number("dos.windows", 7), 7);
    ASSERT_TRUE(machine::set_setting("DOS.Windows", "1"));
    ASSERT_TRUE(machine::set_setting("other", "x y"));
    ASSERT_TRUE(machine::set_setting("dos.windows", "0x10"));
    EXPECT_EQ(machine::setting_number("Dos.WINDOWS", 0), 16);
    EXPECT_EQ(machine::setting("OTHER").value(), "x y");
    EXPECT_EQ(machine::setting_number("other", -1), -1);  // not a number
}
