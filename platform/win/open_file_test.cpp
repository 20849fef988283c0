/*
 * Exercises OpenFile and the handle calls beside it against the C: drive of a temporary machine.
 * Each test starts from reset drive state with a news.ini under News and an Only.Sys in the system
 * directory. A test has to close what it opens, because the teardown expects no open handle. One
 * OFSTRUCT often serves several calls in a row, so an expectation on it reads what the latest call
 * left there.
 */
#include "open_file.h"

#include "dos_drives.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class OpenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        // The names on disk are in mixed case while the tests ask for news, NEWS.ini and only.sys,
        // so a lookup that minded case would fail.
        fs::create_directories(machine::drive_root('c') / "News");
        std::ofstream(machine::drive_root('c') / "News" / "news.ini") << "[x]\r\n";
        std::ofstream(machine::system_dir() / "Only.Sys") << "sys";
    }
    void TearDown() override {
        EXPECT_EQ(win::lfile_open_count(), 0);
        dos::reset_drive_state();
    }
    // Constructed before SetUp and destroyed after TearDown, so the machine exists for as long as
    // either of them uses its directories.
    machine::TempMachine m_;
};

TEST_F(OpenFileTest, ExistenceFillsTheStructureWithTheFullPath) {
    OFSTRUCT of{};
    ASSERT_EQ(dos::change_dir("C:\\news"), 0);
    // From C:\NEWS, ".." leads to the root, "news" back down and "." nowhere, which leaves
    // C:\NEWS\NEWS.INI. The handle returned is already closed, so it gets no _lclose.
    HFILE h = OpenFile("..\\news\\.\\NEWS.ini", &of, OF_EXIST);
    EXPECT_GE(h, 5);
    EXPECT_EQ(of.cBytes, 136);
    EXPECT_STREQ(of.szPathName, "C:\\NEWS\\NEWS.INI");
    EXPECT_TRUE(of.fFixedDisk);
    EXPECT_NE(of.Reserved1, 0) << "the file's date";
    EXPECT_EQ(OpenFile("missing.ini", &of, OF_EXIST), HFILE_ERROR);
    // DOS tells the failures apart: 2 is a file not found, 3 a path not found, 15 an invalid
    // drive.
    EXPECT_EQ(of.nErrCode, 2);
    EXPECT_EQ(OpenFile("C:\\NODIR\\x.ini", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 3);
    EXPECT_EQ(OpenFile("Q:\\x.ini", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 15);
}

TEST_F(OpenFileTest, ABareNameIsSearchedInTheWindowsAndSystemDirectories) {
    OFSTRUCT of{};
    HFILE h = OpenFile("only.sys", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\SYSTEM\\ONLY.SYS");
    char buf[8] = {};
    // Eight bytes are asked for and three exist; the zeroed buffer ends the string after them.
    EXPECT_EQ(_lread(h, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "sys");
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    // Created where the name says (the current directory), not searched for.
    h = OpenFile("only.sys", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\ONLY.SYS");
    _lclose(h);
    // No file x exists: parsing only completes the name from the current directory, the root here.
    EXPECT_EQ(OpenFile("x", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\X");
    // The full path keeps the search out of it, so the copy just created in the root goes and not
    // the one in the system directory.
    EXPECT_EQ(OpenFile("c:\\only.sys", &of, OF_DELETE), 1);
    EXPECT_FALSE(fs::exists(machine::drive_root('c') / "only.sys"));
}

TEST_F(OpenFileTest, ReadWriteSeekAndTruncate) {
    HFILE h = _lcreat("c:\\news\\data.bin", 0);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "hello world", 11), 11u);
    EXPECT_EQ(_llseek(h, 5, 0), 5);
    // Writing zero bytes ends the file at the current position: 11 bytes become 5, which the seek
    // to the end then reports.
    EXPECT_EQ(_lwrite(h, "", 0), 0u) << "cuts the file here";
    EXPECT_EQ(_llseek(h, 0, 2), 5);
    // Origin 1 counts from the current position, and 5 - 10 lies before the start of the file.
    EXPECT_EQ(_llseek(h, -10, 1), HFILE_ERROR);
    EXPECT_EQ(_lclose(h), 0);
    h = _lopen("C:\\NEWS\\DATA.BIN", OF_READ);
    char buf[16] = {};
    EXPECT_EQ(_hread(h, buf, 16), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading";
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lopen("c:\\news", OF_READ), HFILE_ERROR) << "a directory";
}

TEST_F(OpenFileTest, ShareModesHoldBetweenOpeners) {
    // The share bits of the first opener are set against the access and share bits of the second.
    // In the last row the first opener gives no share bits, and that does not keep an exclusive
    // second one out.
    struct Case {
        UINT first, second;
        bool second_opens;
    } cases[] = {
        {OF_READ | OF_SHARE_DENY_WRITE, OF_READ, true},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, false},
        {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
        {OF_READWRITE | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_NONE, true},
        {OF_READ, OF_READ | OF_SHARE_EXCLUSIVE, true},
    };
    for (const Case& c : cases) {
        HFILE a = _lopen("c:\\news\\news.ini", static_cast<int>(c.first));
        ASSERT_NE(a, HFILE_ERROR);
        HFILE b = _lopen("c:\\news\\news.ini", static_cast<int>(c.second));
        EXPECT_EQ(b != HFILE_ERROR, c.second_opens) << c.first << " then " << c.second;
        // Both handles are closed before the next row, or their share modes would decide its
        // result too.
        if (b != HFILE_ERROR) _lclose(b);
        _lclose(a);
    }
    OFSTRUCT of{};
    HFILE a = OpenFile("c:\\news\\news.ini", &of, OF_READ | OF_SHARE_EXCLUSIVE);
    EXPECT_EQ(OpenFile("c:\\news\\news.ini", &of, OF_READ), HFILE_ERROR);
    // 32 is the DOS sharing violation.
    EXPECT_EQ(of.nErrCode, 32);
    _lclose(a);
}

TEST_F(OpenFileTest, TheHandleCountLimitsOpenFiles) {
    std::vector<HFILE> open;
    for (HFILE h; (h = _lopen("c:\\news\\news.ini", OF_READ)) != HFILE_ERROR;) open.push_back(h);
    EXPECT_EQ(open.size(), 15u) << "handles 5 to 19";
    EXPECT_EQ(SetHandleCount(255), 255u);
    HFILE more = _lopen("c:\\news\\news.ini", OF_READ);
    EXPECT_EQ(more, 20);
    open.push_back(more);
    // The 16 open files hold handles 5 to 20, so 21 is the smallest limit that still covers them.
    EXPECT_EQ(SetHandleCount(5), 21u) << "never below the files open";
    for (HFILE h : open) _lclose(h);
    EXPECT_EQ(SetHandleCount(20), 20u);
}

TEST_F(OpenFileTest, ReopenWithVerifyNoticesAChangedFile) {
    OFSTRUCT of{};
    HFILE h = OpenFile("c:\\news\\news.ini", &of, OF_READ);
    _lclose(h);
    // With no name given, the path comes from the structure that the first open filled.
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    // The lowest bit of a DOS time is worth two seconds, so the recorded time no longer agrees
    // with the file's.
    of.Reserved2 ^= 1;
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ), HFILE_ERROR);
}

}  // namespace
