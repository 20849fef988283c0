/*
 * Exercises the reader through its public functions against real files on a temporary machine's
 * drive C. The usual path is put to write a file, ini_open, section to pick a header and value to
 * read keys. The reader has one context for the whole process, so the position left by one look-up
 * affects the next, and the order of the expectations inside a test matters. TearDown closes the
 * context, so no test sees another's, and checks that no handle is left.
 */
#include "ini_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dos_drives.h"
#include "dos_files.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

class Ini : public ::testing::Test {
protected:
    // With MORAV set, ini_open(nullptr) would open the file it names instead of morav.ini.
    void SetUp() override {
        dos::reset_drive_state();
        ::unsetenv("MORAV");
    }
    void TearDown() override {
        ini_close();
        ::unsetenv("MORAV");
        EXPECT_EQ(dos::open_handle_count(), 0);
    }
    // Writes a file under C:\ of the machine.
    void put(const std::string& name, const std::string& text) {
        // Binary, so that CR, LF and NUL bytes reach the file as the test wrote them.
        std::ofstream(machine::drive_root('c') / name, std::ios::binary) << text;
    }
    std::string value(const char* key, int index = -1, int flags = 0, int size = 64) {
        char k[ini_word_size];
        std::snprintf(k, sizeof k, "%s", key);
        std::string out(static_cast<size_t>(size), '\0');
        if (!ini_get_value(k, index, out.data(), size, flags)) return "<none>";
        return out.c_str();
    }
    // Null words are passed on as null, since null and "" ask for different things. The words
    // found are thrown away with the local buffers; a test that needs them calls ini_find_section
    // directly.
    bool section(const char* w1, const char* w2, const char* name, int flags = 0) {
        char a[ini_word_size], b[ini_word_size], c[ini_word_size];
        std::snprintf(a, sizeof a, "%s", w1);
        if (w2) std::snprintf(b, sizeof b, "%s", w2);
        if (name) std::snprintf(c, sizeof c, "%s", name);
        return ini_find_section(a, w2 ? b : nullptr, name ? c : nullptr, flags) == 1;
    }
    machine::TempMachine m_;
};

// Holds the odd cases: a key outside any section, a header with extra blanks, a repeated key with
// an '=' line and a comment between, a key without '=', and blanks after a quoted value.
const char kMorav[] =
    "; shared settings\r\n"
    "stray = before any section\r\n"
    "[morav general]\r\n"
    "host-name = pc1\r\n"
    "[ MORAV  Skerry ]\r\n"
    "nfs_port = 2049\r\n"
    "mapping = a\r\n"
    "  = b\r\n"
    "; a comment between\r\n"
    "mapping = c\r\n"
    "flag\r\n"
    "quoted = \"q v\"   \r\n"
    "[morav skerry home]\r\n"
    "host = server\r\n"
    "path = /export/home\r\n";

TEST_F(Ini, HeadersMatchWithAndWithoutNames) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    EXPECT_TRUE(section("morav", "skerry", nullptr));
    EXPECT_EQ(value("nfs-port"), "2049");
    EXPECT_TRUE(section("MORAV", "skerry", "HOME"));
    EXPECT_EQ(value("host"), "server");
    // " " also matches a missing name, so this stops at "[ MORAV  Skerry ]", before the header
    // with home.
    EXPECT_TRUE(section("morav", "skerry", " "));
    EXPECT_FALSE(section("morav", "skerry", "away"));
    EXPECT_EQ(ini_status(), ini_err_no_section);
    EXPECT_FALSE(section("morav", "nothere", nullptr));
    // A null second word compares the first with the whole header.
    EXPECT_TRUE(section("morav skerry home", nullptr, nullptr));
    EXPECT_EQ(value("path"), "/export/home");
}

TEST_F(Ini, EmptyWordsReceiveWhatWasFound) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    char a[ini_word_size] = "morav", b[ini_word_size] = "", c[ini_word_size] = "";
    ASSERT_EQ(ini_find_section(a, b, c, 0), 1);
    EXPECT_STREQ(b, "general");  // a header without a name matches "" too
    EXPECT_STREQ(c, "");
    b[0] = c[0] = '\0';
    ASSERT_EQ(ini_find_section(a, b, c, ini_section_next), 1);
    EXPECT_STREQ(b, "Skerry");
    b[0] = c[0] = '\0';
    ASSERT_EQ(ini_find_section(a, b, c, ini_section_next), 1);
    EXPECT_STREQ(b, "skerry");
    EXPECT_STREQ(c, "home");
    char key[ini_word_size] = "";
    char out[64];
    ASSERT_EQ(ini_get_value(key, -1, out, sizeof out, 0), 1);
    EXPECT_STREQ(key, "host");
    EXPECT_STREQ(out, "server");
}

TEST_F(Ini, UnderscoreAndDashAreOne) {
    put("morav.ini", "[morav skerry]\nread-size = 1024\nnfs_port=2049\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    // Folding works on both sides: here the dash is in the file and the underscore in the
    // question, below it is the other way round.
    EXPECT_EQ(value("read_size"), "1024");
    EXPECT_EQ(value("nfs-port"), "2049");
    EXPECT_EQ(value("nfs-port", -1, ini_literal_underscore), "<none>");
}

TEST_F(Ini, EqualsLinesAreFurtherOccurrencesInFileOrder) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    EXPECT_EQ(value("mapping"), "a");
    EXPECT_EQ(value("mapping"), "b");
    EXPECT_EQ(value("mapping"), "c");
    // c was the last one; the miss leaves the position after it, and the indexed reads below start
    // from the section's first line anyway.
    EXPECT_EQ(value("mapping"), "<none>");
    EXPECT_EQ(ini_status(), ini_err_no_key);
    EXPECT_EQ(value("mapping", 1), "b");
    EXPECT_EQ(value("mapping", 0), "a");
    EXPECT_EQ(value("mapping", 3), "<none>");
}

TEST_F(Ini, ValuesAndTheirFlags) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    EXPECT_EQ(value("flag"), "");
    EXPECT_EQ(value("quoted"), "\"q v\"");
    // Index 0, because -1 would look for a second "quoted" after the one just read.
    EXPECT_EQ(value("quoted", 0, ini_strip_quotes), "q v");
    EXPECT_EQ(value("quoted", 0, ini_keep_leading | ini_keep_trailing), " \"q v\"   ");
    EXPECT_EQ(value("host"), "<none>");  // the next header ends the section
    EXPECT_EQ(value("stray"), "<none>");
}

TEST_F(Ini, ValueCutToTheBuffer) {
    put("morav.ini", "[morav general]\nhost-name = averyveryverylongname\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    char out[8];
    EXPECT_EQ(ini_get("general", "host-name", out, sizeof out), 1);
    EXPECT_STREQ(out, "averyve");
    EXPECT_EQ(ini_status(), ini_err_cut);
}

TEST_F(Ini, ContinuationFileTakesThePlaceOfTheRest) {
    put("morav.ini",
        "[morav general]\nhost-name = pc1\n[--> C:\\net\\other.ini]\n[morav skerry]\nlost = yes\n");
    std::filesystem::create_directories(machine::drive_root('c') / "NET");
    // This file names the main one in turn, which could go round in circles if a continuation
    // file's own continuation headers were followed.
    put("NET/OTHER.INI",
        "[morav skerry]\nmapping = x\n= y\n[continuation-file c:\\morav.ini]\n[morav skprint lp]\n"
        "printer = lp\n");
    ASSERT_EQ(ini_open("C:\\MORAV.INI"), 1);
    ASSERT_TRUE(section("morav", "general", nullptr));
    EXPECT_EQ(value("host-name"), "pc1");
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    // The section found is the one in OTHER.INI; the one with "lost" stands after the continuation
    // header in the main file and is not reached.
    EXPECT_EQ(value("lost"), "<none>");
    EXPECT_EQ(value("mapping"), "x");
    EXPECT_EQ(value("mapping"), "y");
    ASSERT_TRUE(section("morav", "skprint", "lp"));
    EXPECT_EQ(value("printer"), "lp");
    // Searched again from the start, the open continuation file is reused.
    ASSERT_TRUE(section("morav", "skerry", nullptr, ini_section_rescan));
    EXPECT_EQ(value("mapping", 1), "y");
}

TEST_F(Ini, MissingKeyDoesNotHideTheKeysAfterIt) {
    put("morav.ini", "[morav skerry]\ntcp = yes\ngid = 10\n[morav general]\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    // The miss returns to the section's start, so gid is found. The second miss returns to just
    // after gid, and tcp, being another key than gid, is sought from the section's start.
    EXPECT_EQ(value("absent"), "<none>");
    EXPECT_EQ(value("gid"), "10");
    EXPECT_EQ(value("absent"), "<none>");
    EXPECT_EQ(value("tcp"), "yes");
}

TEST_F(Ini, MissingContinuationFileIsIgnored) {
    put("morav.ini", "[--> c:\\nofile.ini]\n[morav skerry]\nkey = v\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    EXPECT_EQ(value("key"), "v");
}

// The first continuation header names a file that is not there, the second
// one that is: the section between them is found by every search, before
// and after the continuation file was opened.
TEST_F(Ini, AMissingContinuationFileIsIgnoredOnEverySearch) {
    put("morav.ini", "[--> c:\\nofile.ini]\n[morav skerry home]\nkey = v\n[--> c:\\cont.ini]\n[morav skerry]\n");
    put("CONT.INI", "[morav general]\nuser = u\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "general", nullptr));
    EXPECT_EQ(value("user"), "u");
    // CONT.INI is open by now; the first header must still not switch to it, or this section would
    // be lost.
    ASSERT_TRUE(section("morav", "skerry", "home", ini_section_rescan));
    EXPECT_EQ(value("key"), "v");
    EXPECT_FALSE(section("morav", "skerry", nullptr, ini_section_rescan));
}

TEST_F(Ini, RepeatedSearchesUseTheCache) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", "home"));
    EXPECT_FALSE(section("morav", "absent", nullptr));
    // Change the file behind the reader's back: cached answers do not look.
    put("morav.ini", "[morav absent]\n");
    // Same words and a remembered miss: answered from the cache, though the header now exists.
    EXPECT_FALSE(section("morav", "absent", nullptr));
    EXPECT_EQ(ini_status(), ini_err_no_section);
    EXPECT_TRUE(section("morav", "absent", nullptr, ini_section_rescan));
}

TEST_F(Ini, SameSectionAgainIsFoundWithoutRescan) {
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", "home"));
    EXPECT_EQ(value("host"), "server");
    // The cached hit moves back to the section's start; otherwise the next read of host would go
    // on after the first and find nothing.
    ASSERT_TRUE(section("morav", "skerry", "home"));
    EXPECT_EQ(value("host"), "server");
    ASSERT_TRUE(section("morav", "skerry", "home", ini_section_restart));
    EXPECT_EQ(value("path"), "/export/home");
}

TEST_F(Ini, ReopeningTheSameFileKeepsIt) {
    put("morav.ini", kMorav);
    ::setenv("MORAV", "c:\\MORAV.ini", 1);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_EQ(ini_open("C:\\morav.INI"), 1);
    EXPECT_EQ(dos::open_handle_count(), 1);
    char key[ini_word_size] = "host";
    char out[16];
    // No section has been searched since the open, so even an existing key is refused.
    EXPECT_EQ(ini_get_value(key, -1, out, sizeof out, 0), 0);
    EXPECT_EQ(ini_status(), ini_err_no_section_selected);
}

TEST_F(Ini, Statuses) {
    char w1[ini_word_size] = "morav";
    EXPECT_EQ(ini_status(), 0);
    EXPECT_EQ(ini_find_section(w1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(ini_status(), ini_err_no_file);
    EXPECT_EQ(ini_open("c:\\missing.ini"), 0);
    EXPECT_EQ(ini_status(), ini_err_open);
    EXPECT_EQ(ini_is_open(), 0);
    put("morav.ini", kMorav);
    ASSERT_EQ(ini_open(nullptr), 1);
    EXPECT_EQ(ini_is_open(), 1);
    EXPECT_EQ(ini_find_section(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(ini_status(), ini_err_argument);
    char key[ini_word_size] = "host";
    char out[4];
    EXPECT_EQ(ini_get_value(key, -1, out, 0, 0), 0);
    EXPECT_EQ(ini_status(), ini_err_argument);
}

TEST_F(Ini, LongLinesReadAsSeveral) {
    std::string longv(300, 'v');
    put("morav.ini", "[morav skerry]\nk = " + longv + "\nnext = 1\n");
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    std::string got = value("k", -1, 0, 400);
    EXPECT_EQ(got.size(), 251u);  // 255 characters of line, "k = " before
    // The other 49 v's and the newline read as a line of their own, a key without a value, and do
    // not disturb the search.
    EXPECT_EQ(value("next"), "1");
}

TEST_F(Ini, GetNamedKeepsTheDefault) {
    put("morav.ini", kMorav);
    char out[32];
    EXPECT_EQ(ini_get_named("c:\\morav.ini", "morav", "skerry", "home", "host", "dflt", out,
                            sizeof out), 1);
    EXPECT_STREQ(out, "server");
    EXPECT_EQ(ini_get_named("c:\\morav.ini", "morav", "skerry", "home", "nokey", "dflt", out,
                            sizeof out), 0);
    EXPECT_STREQ(out, "dflt");
}

TEST_F(Ini, BrokenBytesAreReadSafely) {
    // The lengths are given because the texts hold NUL bytes, at which a string built from a plain
    // literal would end.
    std::string text = std::string("[morav skerry]\nkey = v\0alue\n[", 29) + std::string(1000, 'w') + "\n";
    text += std::string("\0\0=\0\n[morav\0 x]\n= dangling\n", 27);
    text += "[morav last]\n" + std::string(600, '=') + "\nk=1\n";
    put("morav.ini", text);
    ASSERT_EQ(ini_open(nullptr), 1);
    ASSERT_TRUE(section("morav", "skerry", nullptr));
    EXPECT_EQ(value("key"), "v");  // the text stops at the NUL byte
    ASSERT_TRUE(section("morav", "last", nullptr));
    // The 600 '=' signs read as lines of 255, 255 and 90, each beginning with '='. No key stands
    // above them in the section, so they are passed over.
    EXPECT_EQ(value("k"), "1");
    // The long header is cut to "[" and 254 w's; a whole-header search needs equal text, not a
    // common beginning.
    EXPECT_FALSE(section("w", nullptr, nullptr));
}

}  // namespace
