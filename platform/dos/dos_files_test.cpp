/*
 * Exercises the DOS file services against real host files: a test lays out files or directories
 * under the machine's drive roots with the standard library, then reaches them by DOS path. What
 * the services return or leave on the host is compared with exact bytes, paths and error codes.
 * The tests share process-wide state, namely the handle table, the current directories and the
 * context key function, so a test has to give back whatever it takes before the next one starts.
 */
#include "dos_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <string>

#include "dos_drives.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

// The machine is a member, so it exists before SetUp and is destroyed only after TearDown; both
// can still use the drive state that belongs to it.
class DosFiles : public ::testing::Test {
protected:
    void SetUp() override { dos::reset_drive_state(); }
    void TearDown() override {
        // The handle table is static, so a handle left open here would take a slot from later
        // tests. A non-fatal check lets the reset below run even when it fails.
        EXPECT_EQ(dos::open_handle_count(), 0);
        dos::reset_drive_state();
    }
    machine::TempMachine m_;
};

TEST_F(DosFiles, PathsMapOntoDriveDirectoriesWithoutRegardToCase) {
    std::filesystem::create_directories(machine::drive_root('c') / "Net");
    std::ofstream(machine::drive_root('c') / "Net" / "Morav.Ini") << "x";
    std::string host;
    ASSERT_EQ(dos::map_path("C:\\NET\\MORAV.INI", host), 0);
    EXPECT_EQ(host, (machine::drive_root('c') / "Net" / "Morav.Ini").string());
    // No drive and no leading backslash, so the current directory is put in front; ".." then takes
    // back the first "net" and "." adds nothing.
    ASSERT_EQ(dos::map_path("net\\..\\net\\.\\morav.ini", host), 0);
    EXPECT_EQ(host, (machine::drive_root('c') / "Net" / "Morav.Ini").string());
    // A drive letter without a root gives path not found; invalid drive is kept for a non-letter
    // before the colon.
    EXPECT_EQ(dos::map_path("q:\\x", host), dos::err_path_not_found);
    int h = -1;
    // Mapping succeeds for names that do not exist. It is open that looks at the parent directory
    // after a failure, to tell these two errors apart.
    EXPECT_EQ(dos::open("c:\\nodir\\file", dos::open_read, h), dos::err_path_not_found);
    EXPECT_EQ(dos::open("c:\\net\\nofile", dos::open_read, h), dos::err_file_not_found);
}

TEST_F(DosFiles, TextModeReadsCrLfAsLfAndStopsAtCtrlZ) {
    // The literal is split after \x1a because the "a" and "f" of "after" are hex digits and would
    // be taken into the escape. The bytes are 5 + 7 + 1 + 5 = 18, the count the binary read
    // expects.
    std::ofstream(machine::drive_root('c') / "t.txt", std::ios::binary) << "one\r\ntwo\rx\r\n\x1a" "after";
    int h = -1;
    ASSERT_EQ(dos::open("c:\\t.txt", dos::open_read | dos::open_text, h), 0);
    char line[16];
    bool got = false;
    ASSERT_EQ(dos::read_line(h, line, sizeof line, got), 0);
    EXPECT_STREQ(line, "one\n");
    int32_t pos = 0;
    // The read-ahead has already taken all 18 bytes, so the host offset is 18; seek subtracts the
    // 13 unread ones and reports 5.
    ASSERT_EQ(dos::seek(h, 0, dos::Seek::cur, pos), 0);
    EXPECT_EQ(pos, 5);  // the byte offset in the file
    ASSERT_EQ(dos::read_line(h, line, sizeof line, got), 0);
    EXPECT_STREQ(line, "two\rx\n");
    ASSERT_EQ(dos::read_line(h, line, sizeof line, got), 0);
    EXPECT_FALSE(got);
    // Seeking also clears the end mark set by Ctrl-Z; without that the next read would still
    // report the end.
    ASSERT_EQ(dos::seek(h, 5, dos::Seek::set, pos), 0);
    ASSERT_EQ(dos::read_line(h, line, 4, got), 0);
    EXPECT_STREQ(line, "two");  // cut to size - 1
    EXPECT_EQ(dos::close(h), 0);
    EXPECT_EQ(dos::close(h), dos::err_invalid_handle);

    ASSERT_EQ(dos::open("c:\\t.txt", dos::open_read, h), 0);  // binary: every byte
    char buf[64];
    size_t n = 0;
    ASSERT_EQ(dos::read(h, buf, sizeof buf, n), 0);
    EXPECT_EQ(n, 18u);
    EXPECT_EQ(dos::close(h), 0);
}

TEST_F(DosFiles, DenyWriteKeepsWritersOut) {
    std::ofstream(machine::drive_root('c') / "s.ini") << "x";
    int reader = -1, writer = -1;
    ASSERT_EQ(dos::open("c:\\s.ini", dos::open_read | dos::open_deny_write, reader), 0);
    // The lock belongs to the open file, not the process, so two opens within this one test
    // conflict just as two programs would.
    EXPECT_EQ(dos::open("c:\\s.ini", dos::open_write, writer), dos::err_sharing_violation);
    EXPECT_EQ(dos::close(reader), 0);
    ASSERT_EQ(dos::open("c:\\s.ini", dos::open_write | dos::open_text, writer), 0);
    size_t put = 0;
    ASSERT_EQ(dos::write(writer, "a\nb", 3, put), 0);
    // The count is of the caller's bytes, although the added CR makes four in the file.
    EXPECT_EQ(put, 3u);
    EXPECT_EQ(dos::close(writer), 0);
    std::ifstream in(machine::drive_root('c') / "s.ini", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "a\r\nb");
}

TEST_F(DosFiles, HandleTableIsBounded) {
    std::ofstream(machine::drive_root('c') / "f") << "x";
    std::vector<int> hs;
    int h = -1, rc = 0;
    // The limit of 40 only ends the loop should the table fail to fill; rc keeps the result of the
    // open that stopped it.
    for (int i = 0; i < 40 && (rc = dos::open("c:\\f", dos::open_read, h)) == 0; ++i) hs.push_back(h);
    EXPECT_EQ(rc, dos::err_too_many_open);
    EXPECT_EQ(hs.size(), 20u);
    for (int x : hs) EXPECT_EQ(dos::close(x), 0);
}

}  // namespace

namespace {

TEST_F(DosFiles, TheWindowsDirectoryIsWhereTheMachineKeepsIt) {
    std::ofstream(machine::system_dir() / "Win.Ini") << "x";
    std::string host;
    ASSERT_EQ(dos::map_path("C:\\WINDOWS\\SYSTEM\\WIN.INI", host), 0);
    EXPECT_EQ(host, (machine::system_dir() / "Win.Ini").string());
    ASSERT_EQ(dos::change_dir("C:\\windows\\system"), 0);
    std::string cwd;
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "WINDOWS\\SYSTEM");
    ASSERT_EQ(dos::map_path("win.ini", host), 0);
    EXPECT_EQ(host, (machine::system_dir() / "Win.Ini").string());
    // The two ".." cancel WINDOWS and SYSTEM before the Windows directory is substituted, so the
    // result lies under the drive root and not above the host's Windows directory. The file does
    // not exist, so its name comes out in lower case.
    ASSERT_EQ(dos::map_path("..\\..\\autoexec.bat", host), 0);
    EXPECT_EQ(host, (machine::drive_root('c') / "autoexec.bat").string());
}

}  // namespace

namespace {

unsigned long g_key = 0;
unsigned long current_key() { return g_key; }

TEST_F(DosFiles, EachContextKeepsItsOwnCurrentDirectory) {
    std::filesystem::create_directories(machine::drive_root('c') / "one");
    std::filesystem::create_directories(machine::drive_root('c') / "two");
    ASSERT_EQ(dos::change_dir("c:\\one"), 0);
    // Set after the first change of directory, so ONE is already in place when key 7 is first
    // seen.
    dos::set_context_key(current_key);
    g_key = 7;
    std::string cwd;
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "ONE") << "a new context starts from the process's";
    ASSERT_EQ(dos::change_dir("c:\\two"), 0);
    g_key = 0;
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "ONE");
    g_key = 7;
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "TWO");
    // With its entry forgotten, key 7 falls back to ONE as if it were new.
    dos::forget_context(7);
    ASSERT_EQ(dos::get_current_dir(3, cwd), 0);
    EXPECT_EQ(cwd, "ONE");
    dos::set_context_key(nullptr);
    g_key = 0;
}

}  // namespace

namespace {

// An error ends the loop just as the end of the file does, so a failed read shows up as text
// shorter than expected.
std::string read_all(int h, size_t chunk) {
    std::string all;
    std::vector<char> buf(chunk);
    size_t got = 0;
    while (dos::read(h, buf.data(), chunk, got) == 0 && got > 0) all.append(buf.data(), got);
    return all;
}

TEST_F(DosFiles, TextModeReadsTheSameInAnyChunkSize) {
    // CR LF pairs with the CR last in a block of the read-ahead (of 4 or
    // 32 KiB) and its LF first in the next, bare CRs, then a Ctrl-Z that
    // ends the text.
    std::string raw, want;
    for (size_t boundary : {4096u, 32768u, 65536u}) {
        // Must come before raw grows, since both lines measure the padding from raw's size. For
        // 32768, raw holds 4097 bytes, so 28670 letters put the CR at offset 32767, the last byte
        // of a 32 KiB block.
        want += std::string(boundary - 1 - raw.size(), 'a') + "\n";
        raw += std::string(boundary - 1 - raw.size(), 'a') + "\r\n";
    }
    raw += "b\r\rx\r\n\x1a" "tail\r\n";
    want += "b\r\rx\n";
    std::ofstream(machine::drive_root('c') / "c.txt", std::ios::binary) << raw;
    // Size 1 returns to the caller between neighbouring bytes, while 200000 exceeds the whole file
    // and has one call cross every block edge.
    for (size_t chunk : {1u, 2u, 3u, 7u, 4095u, 4096u, 65536u, 200000u}) {
        SCOPED_TRACE(chunk);
        int h = -1;
        ASSERT_EQ(dos::open("c:\\c.txt", dos::open_read | dos::open_text, h), 0);
        EXPECT_EQ(read_all(h, chunk), want);
        EXPECT_EQ(dos::close(h), 0);
    }
}

TEST_F(DosFiles, ATempFileTakesTheOldFilesPlaceWhole) {
    const auto dir = machine::drive_root('c') / "d";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "old.txt") << "old";
    int h = -1;
    std::string temp;
    ASSERT_EQ(dos::create_temp("c:\\d", dos::open_text, h, temp), 0);
    EXPECT_EQ(temp.rfind("c:\\d\\", 0), 0u) << temp;
    size_t put = 0;
    ASSERT_EQ(dos::write(h, "new\n", 4, put), 0);
    ASSERT_EQ(dos::close(h), 0);

    dos::FileIdentity a, b;
    ASSERT_EQ(dos::file_identity("c:\\d\\old.txt", a), 0);
    ASSERT_EQ(dos::file_identity("C:\\D\\.\\OLD.TXT", b), 0);
    EXPECT_EQ(a, b);
    // Compared while both files exist, because a file system may reuse the index of a deleted
    // file.
    ASSERT_EQ(dos::file_identity(temp, b), 0);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(dos::file_identity("c:\\d", b), dos::err_invalid_function) << "a directory has none";

    ASSERT_EQ(dos::replace(temp, "c:\\d\\old.txt"), 0);
    std::ifstream in(dir / "old.txt", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "new\r\n");
    // The temporary file was renamed, not copied, so its old name is gone.
    EXPECT_EQ(dos::remove(temp), dos::err_file_not_found);
    EXPECT_EQ(dos::remove("c:\\d"), dos::err_access_denied);
    EXPECT_EQ(dos::remove("c:\\d\\old.txt"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(dos::create_temp("c:\\nodir", 0, h, temp), dos::err_path_not_found);
}

}  // namespace
