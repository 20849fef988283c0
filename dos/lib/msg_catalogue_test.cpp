/*
 * Checks the message catalogue from opening to printing, on files written into a fresh temporary
 * machine for each test. The fixture points MORAVMSG at a directory there; a test writes a
 * catalogue, opens it and looks numbers up through a helper that gives back both text and result.
 * The reader is one global whose scan position lasts from one look-up to the next, so the order of
 * calls inside a test is part of what it checks. Several texts are sized to the byte so that
 * entries meet the end of a 4096-byte block.
 */
#include "msg_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "dos_drives.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = m_.dir() / "msg";
        std::filesystem::create_directories(dir_);
        ::setenv("MORAVMSG", dir_.c_str(), 1);
    }
    // The reader, the environment and the program directory outlive a test. Without the close, a
    // test that expects no open catalogue would find the previous one's.
    void TearDown() override {
        msg_file_close();
        ::unsetenv("MORAVMSG");
        dos::set_program_directory("");
    }
    // The stream is a temporary, closed at the end of the statement, so an open that follows sees
    // the whole text.
    void write(const std::string& text, const std::filesystem::path& where = {}) {
        std::ofstream(where.empty() ? dir_ / "skerry.msg" : where, std::ios::binary) << text;
    }
    // A failed look-up leaves a NUL in the first byte and so reads as "", just like an empty
    // entry; only rc tells the two apart.
    std::string read(unsigned n, int& rc, size_t size = 512) {
        std::string buf(size, '\0');
        rc = msg_file_read(n, buf.data(), size);
        return buf.c_str();
    }
    machine::TempMachine m_;
    std::filesystem::path dir_;
};

TEST_F(Catalogue, RisingLookUpsWalkOnAndFallingOnesWrapOnce) {
    write("head\n$$3 \"three\"\n$$5 \"five\"\n");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(5, rc), "five");
    EXPECT_EQ(rc, 4);
    EXPECT_FALSE(msg_file_wrapped());
    // The newline after "five" matters: it leaves one byte unread, so the scan runs out and wraps.
    // With the position exactly at the block's end the reader would reload from the start without
    // setting the wrapped flag.
    EXPECT_EQ(read(3, rc), "three");
    EXPECT_EQ(rc, 5);
    EXPECT_TRUE(msg_file_wrapped());
    // 3 was found ahead of 5, so 5 is found without going back.
    EXPECT_EQ(read(5, rc), "five");
    EXPECT_FALSE(msg_file_wrapped());
}

TEST_F(Catalogue, MissingEntryGivesMinus3AndTheNextLookUpStartsAfresh) {
    write("$$3 \"three\"\n$$5 \"five\"\n");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    read(5, rc);
    EXPECT_EQ(read(7, rc), "");
    EXPECT_EQ(rc, msg_err_no_entry);
    // The failed search for 7 marked the position invalid, so this one loads the file's start at
    // once and needs no wrap.
    EXPECT_EQ(read(3, rc), "three");
    EXPECT_FALSE(msg_file_wrapped());
}

TEST_F(Catalogue, EntryFormats) {
    write("$$  12  \"blanks\" $$13x\"not an entry\" $$14 \"say \"\"hi\"\"\" $$15 \"\" "
          "$$16\"two\nlines\" $$ \"no number\"");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(12, rc), "blanks");
    // The 'x' between number and quote disqualifies the entry, and the scan for "$$" goes on
    // behind the digits.
    EXPECT_EQ(read(13, rc), "");
    EXPECT_EQ(rc, msg_err_no_entry);
    EXPECT_EQ(read(14, rc), "say \"hi\"");
    EXPECT_EQ(rc, 10);  // doubled quotes count two
    EXPECT_EQ(read(15, rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read(16, rc), "two\nlines");
}

TEST_F(Catalogue, TextIsCutToTheBuffer) {
    write("$$1 \"abcdefgh\"");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(1, rc, 4), "abc");
    // The result is cut along with the text: the smaller of 8 raw characters and size - 1 = 3.
    EXPECT_EQ(rc, 3);
}

TEST_F(Catalogue, EntryAcrossABlockBoundaryIsFoundWhole) {
    // Entry 2 begins 10 bytes before the end of the first 4096-byte block.
    std::string pad = "$$1 \"" + std::string(4096 - 10 - 6, 'x') + "\"";
    // The first block ends after "strad", so the reader loads again from offset 4086, where the
    // entry starts, and has it whole.
    std::string text = pad + "$$2 \"straddles the boundary\"";
    ASSERT_EQ(pad.size(), 4086u);
    write(text);
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(2, rc), "straddles the boundary");
    EXPECT_TRUE(read(1, rc, 8192) == std::string(4080, 'x'));
}

TEST_F(Catalogue, QuoteAsLastByteOfABlockIsToldApart) {
    // The closing quote of entry 1 is byte 4095, the last of the first
    // block: whether it is half of a doubled quote only the next block tells.
    std::string body(4089, 'y');
    // The leading 'x' puts the entry at offset 1. From offset 0 a reload would not advance, and
    // the reader would answer msg_err_too_long instead.
    std::string text = "x$$1 \"" + body + "\" $$2 \"next\"";
    ASSERT_EQ(text[4095], '"');
    write(text);
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_TRUE(read(1, rc, 8192) == body);
    EXPECT_EQ(read(2, rc), "next");
    EXPECT_FALSE(msg_file_wrapped());
}

TEST_F(Catalogue, DoubledQuoteAcrossABlockBoundary) {
    std::string body(3990, 'y');
    // 100 + 5 + 3990 bytes come first, so the pair sits at 4095 and 4096, split between blocks.
    // Taking the first quote as the closing one would lose the "z".
    std::string text = std::string(100, 'x') + "$$1 \"" + body + "\"\"z\" $$2 \"next\"";
    ASSERT_EQ(text.substr(4095, 2), "\"\"");
    write(text);
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_TRUE(read(1, rc, 8192) == body + "\"z");
    EXPECT_EQ(read(2, rc), "next");
}

TEST_F(Catalogue, EntryLongerThanABlockGivesMinus2) {
    // The entry starts at offset 0 and its closing quote lies beyond the block, so there is no
    // later offset to reload from.
    write("$$9 \"" + std::string(5000, 'z') + "\"");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    read(9, rc, 8192);
    EXPECT_EQ(rc, msg_err_too_long);
}

TEST_F(Catalogue, FirstMetFromThePositionWins) {
    write("$$1 \"first\" $$2 \"two\" $$1 \"second\"");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(1, rc), "first");
    EXPECT_EQ(read(2, rc), "two");
    // The position is behind entry 2 by now, so the later duplicate is met before the scan could
    // wrap to "first".
    EXPECT_EQ(read(1, rc), "second");
}

TEST_F(Catalogue, NotOpenGivesMinus1) {
    int rc;
    read(1, rc);
    EXPECT_EQ(rc, msg_err_dos);
}

TEST_F(Catalogue, DirectoryWithAndWithoutTrailingBackslash) {
    write("$$1 \"here\"");
    for (std::string dir : {dir_.string(), dir_.string() + "\\", dir_.string() + "/"}) {
        ::setenv("MORAVMSG", dir.c_str(), 1);
        // Opening again needs no close in between, since msg_file_open closes the catalogue it
        // held.
        EXPECT_EQ(msg_file_open("skerry.msg"), 0) << dir;
        int rc;
        EXPECT_EQ(read(1, rc), "here") << dir;
    }
}

TEST_F(Catalogue, FallsBackToTheProgramDirectory) {
    auto prog = m_.dir() / "prog";
    std::filesystem::create_directories(prog);
    write("$$1 \"beside the program\"", prog / "skerry.msg");
    dos::set_program_directory(prog.string());
    // Nothing was written here in this test; remove just returns false for a missing file.
    std::filesystem::remove(dir_ / "skerry.msg");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(1, rc), "beside the program");
    // With no catalogue anywhere the open fails with the DOS error.
    std::filesystem::remove(prog / "skerry.msg");
    // 2 is DOS's "file not found", from the attempt in the program directory, which is the last
    // one made.
    EXPECT_EQ(msg_file_open("skerry.msg"), 2);
}

TEST_F(Catalogue, DosPathInMoravmsgNamesADriveDirectory) {
    auto c = machine::drive_root('c') / "net";
    std::filesystem::create_directories(c);
    // The case differs on purpose, in the directory (net against NET) as in the file name: DOS
    // names match regardless of case.
    write("$$1 \"on drive c\"", c / "SKERRY.MSG");
    ::setenv("MORAVMSG", "C:\\NET", 1);
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    EXPECT_EQ(read(1, rc), "on drive c");
}

TEST_F(Catalogue, OpenFailurePrintsTheFixedText) {
    // This directory holds no catalogue either, so both places fail.
    dos::set_program_directory(m_.dir().string());
    testing::internal::CaptureStdout();
    int rc = msg_open_catalogue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Can't open message file \"skerry.msg\"\n");
    EXPECT_EQ(rc, 2);
}

TEST_F(Catalogue, PrintIsLiteralWithDebugNumbers) {
    write("$$147 \"100%% sure, %s %n %d\" $$148 \"\"");
    ::setenv("SKDEBUG", "", 1);
    ASSERT_EQ(msg_open_catalogue(), 0);
    ::unsetenv("SKDEBUG");
    EXPECT_TRUE(msg_debug_enabled());
    testing::internal::CaptureStdout();
    // The result counts the raw text, where "%%" is two characters: 20, although 19 are printed.
    EXPECT_EQ(msg_print(147), 20);
    EXPECT_EQ(msg_print(148), 0);
    EXPECT_EQ(msg_print(149), msg_err_no_entry);
    // The number is printed before the look-up, so the empty entry 148 and the missing 149 still
    // leave theirs.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[147]100% sure, %s %n %d[148][149]");
    msg_set_debug(false);
    testing::internal::CaptureStdout();
    msg_print(147);
    msg_print(149);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% sure, %s %n %d");
}

TEST_F(Catalogue, LowerCaseDebugVariableCounts) {
    write("$$1 \"x\"");
    ::setenv("skdebug", "1", 1);
    ASSERT_EQ(msg_open_catalogue(), 0);
    ::unsetenv("skdebug");
    EXPECT_TRUE(msg_debug_enabled());
    // Each open reads the environment afresh, so the switch goes off again once the variable is
    // gone.
    ASSERT_EQ(msg_open_catalogue(), 0);
    EXPECT_FALSE(msg_debug_enabled());
}

}  // namespace

namespace {

TEST_F(Catalogue, UnterminatedEntryAtTheEndIsNoEntry) {
    // In the file's last block a cut entry cannot be completed by reading on, so the reader wraps
    // once, meets it again and reports no entry rather than one too long.
    write("$$1 \"one\" $$2 \"never closed");
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int rc;
    read(2, rc);
    EXPECT_EQ(rc, msg_err_no_entry);
    EXPECT_EQ(read(1, rc), "one");
}

TEST_F(Catalogue, BrokenBytesNeverOverrunOrHang) {
    // Random bytes rich in the format's own characters, over several blocks.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const char alphabet[] = "$$\"\" 0123456789x\n";
    for (int round = 0; round < 20; ++round) {
        std::string text;
        // The shift drops the generator's low bits, which repeat in short cycles, and the - 1
        // keeps the string's closing NUL out of the text.
        for (int i = 0; i < 9000; ++i) text += alphabet[(next() >> 16) % (sizeof alphabet - 1)];
        write(text);
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        for (unsigned n : {0u, 1u, 5u, 12u, 99u, 65535u}) {
            char buf[16];
            int rc = msg_file_read(n, buf, sizeof buf);
            // The range runs from -3, the lowest failure code, to 15, the longest length a 16-byte
            // buffer allows.
            EXPECT_TRUE(rc >= msg_err_no_entry && rc < 16) << rc;
            EXPECT_LT(std::strlen(buf), sizeof buf);
        }
        msg_file_close();
    }
}

}  // namespace

// The reader's offsets are 32 bits: a catalogue of more than 2 GiB (here a
// sparse one, its entry at the start) is refused at open instead of being
// scanned until an offset overflows.
TEST_F(Catalogue, CatalogueTooLargeToAddressIsRefused) {
    const std::filesystem::path file = dir_ / "skerry.msg";
    struct Case {
        const char* what;
        uintmax_t size;
        bool opens;
    } cases[] = {
        {"small", 0, true},
        {"just over 2 GiB", (uintmax_t{1} << 31) + 100, false},
        {"over 4 GiB, whose low 32 bits are small", (uintmax_t{1} << 32) + 100, false},
    };
    // Each round rewrites the file at its small size before stretching it; size 0 means leave it
    // as written.
    for (const Case& c : cases) {
        write("$$7 \"seven\"\n");
        if (c.size) std::filesystem::resize_file(file, c.size);
        const int rc = msg_file_open("skerry.msg");
        // Only zero or non-zero is compared: after a refusal the open goes on to the program
        // directory, and the code is that attempt's.
        EXPECT_EQ(rc == 0, c.opens) << c.what << ": " << rc;
        if (rc == 0) {
            int got = 0;
            EXPECT_EQ(read(7, got), "seven") << c.what;
        }
        msg_file_close();
    }
}
