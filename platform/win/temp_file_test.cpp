/*
 * Checks the naming and creation of temporary files and the drive queries on a TempMachine, whose
 * drives are host directories reached through drive_root. TMP and TEMP are cleared before and
 * after each test, since values inherited from the shell would change the directory picked. The
 * tests then set the variables or machine settings they need.
 */
#include "temp_file.h"

#include "dos_drives.h"
#include "dos_path.h"
#include "drives16.h"
#include "dos_volumes.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class TempFile : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        ::unsetenv("TMP");
        ::unsetenv("TEMP");
    }
    void TearDown() override {
        ::unsetenv("TMP");
        ::unsetenv("TEMP");
    }
    machine::TempMachine m_;
};

TEST_F(TempFile, AZeroNumberMakesANewEmptyFile) {
    fs::create_directories(machine::drive_root('c') / "users1");
    ::setenv("TMP", "C:\\USERS1", 1);
    char a[144], b[144];
    UINT na = GetTempFileName('c', "PRF", 0, a);
    UINT nb = GetTempFileName('c', "PRF", 0, b);
    ASSERT_NE(na, 0u);
    ASSERT_NE(nb, 0u);
    // Both calls may start from the same second of the clock; the second still gets another number
    // because the first call's file now exists.
    EXPECT_NE(na, nb);
    EXPECT_EQ(std::string(a).substr(0, 13), "C:\\USERS1\\PRF");
    char want[32];
    // "C:\USERS1\PRF" is 13 characters long, so the number starts at offset 13.
    std::snprintf(want, sizeof want, "%04X.TMP", na);
    EXPECT_EQ(std::string(a).substr(13), want);
    fs::path made = win::find_case_blind(machine::drive_root('c') / "users1", std::string("PRF") + want);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::file_size(made), 0u);
}

TEST_F(TempFile, AGivenNumberOnlyFormsTheNameAndForceDriveIgnoresTmp) {
    ::setenv("TEMP", "C:\\NOWHERE", 1);  // not a directory: the drive's root
    char name[144];
    EXPECT_EQ(GetTempFileName('c', "Alpha", 0xBEEF, name), 0xBEEFu);
    EXPECT_STREQ(name, "C:\\ALPBEEF.TMP");
    EXPECT_FALSE(fs::exists(machine::drive_root('c') / "alpbeef.tmp"));
    fs::create_directories(machine::drive_root('c') / "t");
    ::setenv("TMP", "c:\\t", 1);
    // TMP names a real directory by now, so only the force bit can explain a name in the root.
    EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'c', "A", 1, name), 1u);
    EXPECT_STREQ(name, "C:\\A0001.TMP");
    EXPECT_EQ(GetTempDrive(0), 'C');
}

TEST_F(TempFile, DriveTypesComeFromTheMachine) {
    machine::set_setting("dos-removable", "a");
    machine::set_setting("dos-cdrom", "d");
    machine::set_setting("dos-ramdrive", "f");
    machine::set_setting("dos-label-c", "SYSTEM DISK");
    EXPECT_EQ(GetDriveType(0), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveType(1), 0u);
    EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(3), DRIVE_REMOTE);
    EXPECT_TRUE(dos::cdrom_drive_check(3));
    // The RAM disk has the same type as C:, so the test goes on to its boot sector, where it
    // expects a single FAT.
    EXPECT_EQ(GetDriveType(5), DRIVE_FIXED);
    unsigned media = 0, fats = 0;
    ASSERT_EQ(dos::boot_sector(5, media, fats), 0);
    EXPECT_EQ(media, 0xF8u);
    EXPECT_EQ(fats, 1u);
    std::string label;
    ASSERT_EQ(dos::volume_label(2, label), 0);
    EXPECT_EQ(label, "SYSTEM DISK");
    EXPECT_NE(dos::volume_label(0, label), 0);
}

}  // namespace
