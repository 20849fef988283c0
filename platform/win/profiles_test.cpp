/*
 * Checks the profile calls from the API down to the bytes on disk. SetUp writes a test.ini that
 * holds the awkward cases: a key and a section that occur twice, a quoted value, a key without '='
 * and a section without entries. The tests read through the helpers read and list, or write and
 * compare the raw file by way of slurp. An interrupted write is made with fail_write, and another
 * program's write by changing the file directly.
 */
#include "profiles.h"

#include "machine.h"
#include "dos_drives.h"
#include "dos_path.h"
#include "profile_files.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opened as binary, so that the CR LF ends can be compared byte for byte.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        ini_ = machine::drive_root('c') / "test.ini";
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before a test reads it.
        std::ofstream(ini_, std::ios::binary) << "; settings\r\n"
                                                 "[Mail]\r\n"
                                                 "MAPI = 1\r\n"
                                                 "Spool=\"  quoted  \"\r\n"
                                                 "NoValue\r\n"
                                                 "mapi=second\r\n"
                                                 "\r\n"
                                                 "[Empty]\r\n"
                                                 "[mail]\r\n"
                                                 "Late=ignored\r\n";
    }
    std::string read(LPCSTR section, LPCSTR key, LPCSTR fallback = "dflt", int size = 64) {
        // size must not exceed these 256 bytes, since the call is told size and not the real
        // length.
        char buf[256];
        // Filled with a visible character, so that a missing NUL shows up as a wrong length or
        // stray '#' signs.
        std::memset(buf, '#', sizeof buf);
        int n = GetPrivateProfileString(section, key, fallback, buf, size, "c:\\TEST.INI");
        // The result counts the characters without the closing NUL, for cut values too.
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        return buf;
    }
    std::string list(LPCSTR section, int size, int& n) {
        char buf[256];
        std::memset(buf, '#', sizeof buf);
        n = GetPrivateProfileString(section, nullptr, "x", buf, size, "c:\\test.ini");
        // Gives back the whole buffer with its NULs and any untouched '#', since a plain C string
        // would end at the first name.
        return std::string(buf, static_cast<size_t>(size));
    }
    machine::TempMachine m_;
    fs::path ini_;
};

// Runs each row through read, which spells the file name in capitals though the file on disk is in
// small letters. The row with size 5 leaves room for 4 characters and the NUL, hence "  qu".
TEST_F(Profiles, ReadsByTable) {
    struct Case {
        LPCSTR section, key, fallback;
        int size;
        std::string want;
    } cases[] = {
        {"Mail", "MAPI", "d", 64, "1"},
        {"MAIL", "mapi", "d", 64, "1"},            // case-blind, the first key wins
        {"mail", "spool", "d", 64, "  quoted  "},  // one pair of quotes dropped
        {"Mail", "NoValue", "d", 64, ""},          // a key without '='
        {"Mail", "Late", "d", 64, "d"},            // the second [mail] does not answer
        {"Mail", "Absent", "fall  ", 64, "fall"},  // trailing blanks of the default go
        {"Mail", "Absent", nullptr, 64, ""},
        {"Nowhere", "MAPI", "d", 64, "d"},
        {"Mail", "Spool", "d", 5, "  qu"},         // cut to the buffer
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.section, c.key, c.fallback, c.size), c.want) << c.section << "/" << (c.key ? c.key : "");
    EXPECT_EQ(GetPrivateProfileInt("Mail", "MAPI", 7, "c:\\test.ini"), 1u);
    EXPECT_EQ(GetPrivateProfileInt("Mail", "NoValue", 7, "c:\\test.ini"), 0u) << "present but no digits";
    // A negative default comes back through the unsigned result as the same bits.
    EXPECT_EQ(GetPrivateProfileInt("Mail", "Absent", -1, "c:\\test.ini"), static_cast<UINT>(-1));
}

TEST_F(Profiles, ANullKeyListsTheKeysCutToTheBuffer) {
    int n = 0;
    EXPECT_EQ(list("Mail", 64, n).substr(0, 25), std::string("MAPI\0Spool\0NoValue\0mapi\0\0", 25));
    // Names with their NULs: 5 + 6 + 8 + 5 = 24. The list's own closing NUL is the 25th byte
    // compared above and is not counted.
    EXPECT_EQ(n, 24);
    // Room for "MAPI", "Spool" and part of "NoValue".
    EXPECT_EQ(list("Mail", 14, n), std::string("MAPI\0Spool\0N\0\0", 14));
    // A cut list answers size - 2, here 14 - 2.
    EXPECT_EQ(n, 12);
    // The section exists but has no entries, so the buffer starts with the two NULs of an empty
    // list.
    EXPECT_EQ(list("Empty", 8, n).substr(0, 2), std::string("\0\0", 2));
    EXPECT_EQ(n, 0);
    // Both spellings are listed, as the list does not merge sections of the same name: 5 + 6 + 5
    // bytes and the closing NUL make 17.
    EXPECT_EQ(list(nullptr, 64, n).substr(0, 17), std::string("Mail\0Empty\0mail\0\0", 17));
}

// Makes six changes in a row and then compares the whole file, so that lines which should have
// stayed are checked along with the changed ones.
TEST_F(Profiles, WritesAndDeletes) {
    // Finds "MAPI = 1" without regard to case and rewrites it in the file's spelling, without the
    // blanks; the later "mapi=second" stays.
    EXPECT_TRUE(WritePrivateProfileString("MAIL", "mapi", "0", "c:\\test.ini"));
    // Goes in after "mapi=second", the section's last entry, and so before the blank line.
    EXPECT_TRUE(WritePrivateProfileString("Mail", "New", "v", "c:\\test.ini"));
    // The file ends in an entry, so a blank line is put before the new section.
    EXPECT_TRUE(WritePrivateProfileString("Other", "K", "1", "c:\\test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Mail", "Spool", nullptr, "c:\\test.ini"));
    // A null key takes out the section; here that is the header alone, as the next header follows
    // at once.
    EXPECT_TRUE(WritePrivateProfileString("Empty", nullptr, nullptr, "c:\\test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Gone", "x", nullptr, "c:\\test.ini")) << "nothing to delete";
    EXPECT_EQ(slurp(ini_), "; settings\r\n"
                           "[Mail]\r\n"
                           "MAPI=0\r\n"
                           "NoValue\r\n"
                           "mapi=second\r\n"
                           "New=v\r\n"
                           "\r\n"
                           "[mail]\r\n"
                           "Late=ignored\r\n"
                           "\r\n"
                           "[Other]\r\n"
                           "K=1\r\n");
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, "c:\\test.ini")) << "a flush";
    EXPECT_FALSE(WritePrivateProfileString("Mail", "a=b", "v", "c:\\test.ini"));
    // Let through, this value would add a section header of its own to the file.
    EXPECT_FALSE(WritePrivateProfileString("Mail", "k", "v\r\n[Injected]", "c:\\test.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Ma]il", "k", "v", "c:\\test.ini"));
}

TEST_F(Profiles, ANameWithoutAPathIsInTheWindowsDirectory) {
    EXPECT_TRUE(WriteProfileString("intl", "sDate", "/"));
    // The new section stands on the first line: an empty text gets no blank line before it.
    EXPECT_EQ(slurp(win::find_case_blind(machine::windows_dir(), "WIN.INI")), "[intl]\r\nsDate=/\r\n");
    char buf[8];
    EXPECT_EQ(GetProfileString("INTL", "SDATE", ".", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "/");
    // The full path reaches the same file as the bare name did.
    EXPECT_EQ(GetPrivateProfileString("intl", "sDate", ".", buf, sizeof buf, "c:\\windows\\win.ini"), 1);
    EXPECT_EQ(GetProfileInt("intl", "iDate", 1), 1u);
}

TEST_F(Profiles, ADirectoryOrAMissingFolderFailsQuietly) {
    char buf[8];
    EXPECT_EQ(GetPrivateProfileString("s", "k", "def", buf, sizeof buf, "C:\\"), 3);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 5, "C:\\"), 5u);
    // The path names a directory, which load reports as unreadable, so nothing is written over it.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "C:\\"));
    // Here the folder to lock cannot be opened, and update gives up without making it.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "C:\\NODIR\\X.INI"));
    EXPECT_FALSE(fs::exists(machine::drive_root('c') / "nodir"));
}

TEST_F(Profiles, AnInterruptedWriteLeavesTheOldFile) {
    std::string before = slurp(ini_);
    // Arms the next write in this process, which then stops after half of its bytes.
    win::profile::fail_write(1);
    EXPECT_FALSE(WritePrivateProfileString("Mail", "MAPI", "9", "c:\\test.ini"));
    EXPECT_EQ(slurp(ini_), before);
    size_t files = 0;
    // Adds 1 for each regular file in the root, so a temporary file left behind would make it 2.
    for (auto& e : fs::directory_iterator(machine::drive_root('c'))) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no half-written file is left beside it";
    EXPECT_EQ(read("Mail", "MAPI"), "1");
    // The countdown has reached 0 and is disarmed, so the same write now goes through.
    EXPECT_TRUE(WritePrivateProfileString("Mail", "MAPI", "9", "c:\\test.ini"));
    EXPECT_EQ(read("Mail", "MAPI"), "9");
}

TEST_F(Profiles, AnotherWritersChangeIsSeenAtOnce) {
    // Puts the parsed file in the cache; without this read the next one would have nothing stale
    // to return.
    EXPECT_EQ(read("Mail", "MAPI"), "1");
    // Written in place, so the inode stays the same and the changed size and time have to give it
    // away. The bare LF ends are accepted as well.
    std::ofstream(ini_, std::ios::binary) << "[Mail]\nMAPI=2\n";  // same size class, new content
    EXPECT_EQ(read("Mail", "MAPI"), "2");
}

}  // namespace
