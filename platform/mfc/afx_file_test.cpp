/*
 * Exercises CFile and the mapping of DOS errors on a temporary drive C: whose MAIL directory holds
 * NOTE.TXT with the text hello. The fixture writes that file anew for each of its tests and checks
 * afterwards that no handle is left open, so a test may leave closing to the destructors. Failures
 * are checked by their recorded cause as well as by the return value.
 */
#include "afx_file.h"

#include "dos_drives.h"
#include "lfile.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        fs::create_directories(machine::drive_root('c') / "MAIL");
        std::ofstream(machine::drive_root('c') / "MAIL" / "NOTE.TXT") << "hello";
    }
    void TearDown() override {
        // The CFile objects local to a test are gone by now, so a count above 0 means that a
        // handle outlived its object.
        EXPECT_EQ(win::lfile_open_count(), 0) << "a file was left open";
        dos::reset_drive_state();
    }
    machine::TempMachine m_;
};

// A missing file (2) and a missing directory (3) must stay apart. The drive that is not there and
// the empty path also give 3, while opening a directory gives 5.
TEST_F(CFileTest, OpenFailuresNameTheirCause) {
    struct Case {
        const char* path;
        UINT flags;
        int cause;
        LONG dos;
    } cases[] = {
        {"C:\\MAIL\\NONE.TXT", CFile::modeRead, CFileException::fileNotFound, 2},
        {"C:\\NODIR\\NOTE.TXT", CFile::modeRead, CFileException::badPath, 3},
        {"Q:\\NOTE.TXT", CFile::modeRead, CFileException::badPath, 3},
        {"C:\\MAIL", CFile::modeRead, CFileException::accessDenied, 5},
        {"", CFile::modeRead, CFileException::badPath, 3},
    };
    for (const auto& c : cases) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        EXPECT_EQ(e.m_lOsError, c.dos) << c.path;
        EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    }
}

TEST_F(CFileTest, ExclusiveSharingRefusesASecondOpener) {
    CFile a, b;
    CFileException e;
    ASSERT_TRUE(a.Open("C:\\MAIL\\TMP.OUT", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &e));
    // Plain read access is refused only because the other object holds the file exclusively; the
    // same call succeeds once that one is closed.
    EXPECT_FALSE(b.Open("C:\\MAIL\\TMP.OUT", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e.m_lOsError, 32);
    EXPECT_TRUE(a.Close(&e));
    EXPECT_TRUE(b.Open("C:\\MAIL\\TMP.OUT", CFile::modeRead, &e));
}

TEST_F(CFileTest, WritesReadsSeeksAndCuts) {
    CFile f;
    ASSERT_TRUE(f.Open("C:\\MAIL\\DATA.BIN", CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_TRUE(f.Write("0123456789", 10));
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.Seek(3, CFile::begin), 3);
    // Zeroed and longer than the four bytes read, so that it ends as a string for the comparison.
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "3456");
    EXPECT_EQ(f.GetPosition(), 7u);
    EXPECT_TRUE(f.SetLength(5));
    EXPECT_EQ(f.GetLength(), 5u);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u) << "the end of the file reads nothing";
    CFileException e;
    // The position is 5 after reading to the end of the shortened file, so going back 20 would
    // land before its start.
    EXPECT_EQ(f.Seek(-20, CFile::current, &e), -1);
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
    EXPECT_STREQ(f.GetFileName(), "DATA.BIN");
    EXPECT_TRUE(f.Close());
}

TEST_F(CFileTest, ReadingAWriteOnlyFileIsRefusedAndAClosedFileIsInvalid) {
    CFile f;
    CFileException e;
    ASSERT_TRUE(f.Open("C:\\MAIL\\W.OUT", CFile::modeCreate | CFile::modeWrite));
    char c;
    EXPECT_EQ(f.Read(&c, 1, &e), 0u);
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_TRUE(f.Close());
    // One byte and not none, since a write of 0 bytes returns TRUE before the handle is looked at.
    EXPECT_FALSE(f.Write("x", 1, &e));
    EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    EXPECT_FALSE(f.Close(&e));
    EXPECT_EQ(e.m_cause, CFileException::invalidFile);
}

TEST_F(CFileTest, AnOpenFileClosesWithItsObject) {
    {
        // Opened exclusively and not closed by hand: if the destructor kept the handle, the second
        // open below would be refused.
        CFile f;
        ASSERT_TRUE(f.Open("C:\\MAIL\\NOTE.TXT", CFile::modeRead | CFile::shareExclusive));
    }
    CFile again;
    EXPECT_TRUE(again.Open("C:\\MAIL\\NOTE.TXT", CFile::modeRead | CFile::shareExclusive));
}

TEST_F(CFileTest, RemovesAndRenamesOnlyWhatCanBe) {
    CFileException e;
    EXPECT_TRUE(CFile::Rename("C:\\MAIL\\NOTE.TXT", "C:\\MAIL\\OLD.TXT", &e));
    {
        // Both objects end with this block, so OLD.TXT is closed again before it is renamed and
        // removed below.
        CFile moved, gone;
        // The lower-case name must find OLD.TXT, as DOS names ignore case.
        EXPECT_TRUE(moved.Open("C:\\MAIL\\old.txt", CFile::modeRead));
        EXPECT_FALSE(gone.Open("C:\\MAIL\\NOTE.TXT", CFile::modeRead));
    }
    // Gives the later rename a target that already exists.
    std::ofstream(machine::drive_root('c') / "MAIL" / "NEW.TXT") << "x";
    EXPECT_FALSE(CFile::Rename("C:\\MAIL\\NONE.TXT", "C:\\MAIL\\ANY.TXT", &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(CFile::Rename("C:\\MAIL\\OLD.TXT", "C:\\MAIL\\NEW.TXT", &e)) << "DOS renames over nothing";
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_TRUE(CFile::Remove("C:\\MAIL\\OLD.TXT", &e));
    EXPECT_FALSE(CFile::Remove("C:\\MAIL\\OLD.TXT", &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(CFile::Remove("C:\\MAIL", &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
}

// The causes are written as plain numbers, which pins the values of the enum as well as the
// mapping. The numbers 1, 99 and -1 have no case of their own and must come out as generic.
TEST(CFileException, DosErrorsMapToTheFifteenCauses) {
    struct Case {
        LONG dos;
        int cause;
    } cases[] = {{0, 0},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {16, 7},  {18, 8}, {25, 9},
                 {29, 10}, {32, 11}, {33, 12}, {39, 13}, {38, 14}, {1, 1},   {99, 1},  {-1, 1}};
    for (const auto& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.dos), c.cause) << c.dos;
}

}  // namespace
