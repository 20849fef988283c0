/*
 * Checks both converters against small models of the text-mode conversion, and checks what is left
 * on disk after success and after failure. Most tests call convert_main in this process through
 * the fixture, which captures its output; the last two run the built programs, where standard
 * input, a file size limit or a full device matter. Inputs are written and results read with host
 * file calls under c_, while the converters get DOS paths, so both routes have to reach the same
 * files.
 */
#include "crlf_convert.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "dos_files.h"
#include "machine.h"
#include "temp_machine.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// What the C run time's text mode makes of a file: CR LF read as LF and
// the first Ctrl-Z as the end (crlfcut); every LF written as CR LF
// (crlfput).
std::string cut_model(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        // The Ctrl-Z itself is dropped along with everything after it.
        if (in[i] == '\x1a') break;
        // Only the CR directly before an LF goes: CR CR LF becomes CR LF, and a CR that ends the
        // text stays because no byte follows it.
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out += in[i];
    }
    return out;
}

std::string put_model(const std::string& in) {
    std::string out;
    for (char c : in) {
        // An LF that already has a CR gets another, so CR LF becomes CR CR LF. Since cut_model
        // takes exactly one CR away again, the round trip restores the text. Ctrl-Z is copied like
        // any other byte.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A file that cannot be opened reads as empty, so for an empty expected text only a check of the
// directory's names can tell a missing file from an empty one.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a converter opens it.
void spill(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The member m_ is constructed before the constructor's body and destroyed after the destructor's,
// so the drive state is reset and the root of C looked up while the temporary machine exists.
class Converters : public ::testing::Test {
protected:
    Converters() {
        dos::reset_drive_state();
        c_ = machine::drive_root('c');
        fs::create_directories(c_ / "text");
    }
    ~Converters() override {
        // Every run in this process has to close what it opened, on its failure paths as well, or
        // the test that leaked a handle fails here.
        EXPECT_EQ(dos::open_handle_count(), 0);
        dos::reset_drive_state();
    }

    // convert_main in this process with argv; its status, standard output
    // and standard error.
    int run(const Converter& conv, std::vector<std::string> args, std::string* out = nullptr,
            std::string* err = nullptr) {
        args.insert(args.begin(), conv.program);
        std::vector<char*> av;
        // The pointers lead into the strings of args, so args must not change from here until
        // convert_main returns.
        for (auto& a : args) av.push_back(a.data());
        av.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = convert_main(conv, static_cast<int>(args.size()), av.data());
        // Text still in the stdio buffer has to reach the captured stream before the capture is
        // read.
        std::fflush(stdout);
        const std::string o = testing::internal::GetCapturedStdout();
        const std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return status;
    }

    // The names in C:\TEXT, so that a test sees nothing left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(c_ / "text")) n.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(n.begin(), n.end());
        return n;
    }

    machine::TempMachine m_;
    fs::path c_;
};

struct Sample {
    const char* what;
    std::string bytes;
};

std::vector<Sample> samples() {
    std::string all;
    // The counter is an int because a char could not reach 256. Byte 26 is Ctrl-Z, so crlfcut
    // keeps only bytes 0 to 25 of this sample, while crlfput has to carry all 256.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Line ends across the file services' blocks and the converters' own.
    std::mt19937 rng(27);
    // Two of the eight entries are CR and two are LF, so about one position in sixteen starts a CR
    // LF pair. The fixed seed gives the same bytes on every run.
    const char alphabet[] = {'\r', '\n', 'a', 'b', '\r', '\n', ' ', '\0'};
    std::string noisy;
    for (int i = 0; i < 300000; ++i) noisy += alphabet[rng() % sizeof alphabet];
    // A CR as the last byte of a 4, 32 and 64 KiB block, its LF the next
    // block's first; a bare CR as the last byte of the file.
    std::string edge;
    for (size_t boundary : {4096u, 32768u, 65536u}) {
        // The filler ends one byte short of the boundary. For 4096 it is 4095 bytes, which puts
        // the CR at offset 4095 and the LF at 4096; the size is then 4097, and the next filler is
        // 32768 - 1 - 4097 = 28670 bytes.
        edge += std::string(boundary - 1 - edge.size(), 'x');
        edge += "\r\n";
    }
    edge += "end\r";
    return {
        {"CR LF pairs", "one\r\ntwo\r\n"},
        {"bare CR", "a\rb\r"},
        {"bare LF", "a\nb\n"},
        {"Ctrl-Z in the middle", "before\r\n\x1a after\r\n"},
        {"empty file", ""},
        {"last line without an end", "first\r\nlast"},
        {"CR CR LF", "a\r\r\nb"},
        {"every byte value", all},
        {"300000 noisy bytes", noisy},
        {"CR LF across block boundaries", edge},
    };
}

TEST_F(Converters, FilesConvertAsTheTextModeOfTheRunTimeDoes) {
    // The files of one sample stay for the next, so the first sample creates its destinations and
    // the later ones replace them.
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.what);
        spill(c_ / "text" / "in.txt", s.bytes);
        ASSERT_EQ(run(CRLFCUT, {"c:\\text\\in.txt", "c:\\text\\cut.txt"}), 0);
        EXPECT_EQ(slurp(c_ / "text" / "cut.txt"), cut_model(s.bytes));
        ASSERT_EQ(run(CRLFPUT, {"c:\\text\\in.txt", "c:\\text\\put.txt"}), 0);
        EXPECT_EQ(slurp(c_ / "text" / "put.txt"), put_model(s.bytes));
        // Back again: a text without Ctrl-Z comes back byte for byte.
        ASSERT_EQ(run(CRLFCUT, {"c:\\text\\put.txt", "c:\\text\\back.txt"}), 0);
        // crlfput copies a Ctrl-Z through, but crlfcut then ends the text there, so such a sample
        // cannot come back whole.
        if (s.bytes.find('\x1a') == std::string::npos) {
            EXPECT_EQ(slurp(c_ / "text" / "back.txt"), s.bytes);
        }
        // An exact list also shows that no temporary file stayed beside the destinations.
        EXPECT_EQ(names(), (std::vector<std::string>{"back.txt", "cut.txt", "in.txt", "put.txt"}));
    }
}

TEST_F(Converters, TheSameFileUnderAnyNameIsRefusedBeforeAnythingIsWritten) {
    const std::string text = "keep\r\nme\r\n";
    spill(c_ / "text" / "same.txt", text);
    ASSERT_EQ(::link((c_ / "text" / "same.txt").c_str(), (c_ / "text" / "hard.txt").c_str()), 0);
    // The cases with a bare or drive-relative name depend on this current directory.
    ASSERT_EQ(dos::change_dir("c:\\text"), 0);
    const std::vector<std::vector<std::string>> cases = {
        {"c:\\text\\same.txt", "c:\\text\\same.txt"},
        {"same.txt", "C:\\TEXT\\SAME.TXT"},
        {"c:same.txt", "..\\text\\.\\same.txt"},
        {"same.txt", (c_ / "text" / "same.txt").string()},  // the host's own name
        {"same.txt", "hard.txt"},                           // a second link
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        // The refusal comes before either stream's mode is set, so both converters must behave
        // alike.
        for (const Converter* conv : {&CRLFCUT, &CRLFPUT}) {
            std::string out, err;
            EXPECT_EQ(run(*conv, args, &out, &err), 1);
            EXPECT_NE(err.find("same file"), std::string::npos) << err;
            EXPECT_EQ(slurp(c_ / "text" / "same.txt"), text);
            EXPECT_EQ(names(), (std::vector<std::string>{"hard.txt", "same.txt"}));
        }
    }
}

TEST_F(Converters, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    spill(c_ / "text" / "in.txt", "a\r\n");
    spill(c_ / "text" / "private.txt", "old");
    ASSERT_EQ(::chmod((c_ / "text" / "private.txt").c_str(), 0600), 0);
    ASSERT_EQ(run(CRLFCUT, {"c:\\text\\in.txt", "c:\\text\\private.txt"}), 0);
    EXPECT_EQ(slurp(c_ / "text" / "private.txt"), "a\n");
    struct stat st{};
    ASSERT_EQ(::stat((c_ / "text" / "private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // With mask 022 the usual 0666 becomes 0644, whatever mask the test run was started with.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(run(CRLFCUT, {"c:\\text\\in.txt", "c:\\text\\new.txt"}), 0);
    ::umask(mask);
    ASSERT_EQ(::stat((c_ / "text" / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A link on the host: the file it names gets the text, the link stays.
    ASSERT_EQ(::symlink("private.txt", (c_ / "text" / "link.txt").c_str()), 0);
    // The input differs from the first run's, so the old "a" in private.txt cannot pass for a new
    // conversion.
    spill(c_ / "text" / "in.txt", "b\r\n");
    ASSERT_EQ(run(CRLFCUT, {"c:\\text\\in.txt", "c:\\text\\link.txt"}), 0);
    EXPECT_TRUE(fs::is_symlink(c_ / "text" / "link.txt"));
    EXPECT_EQ(slurp(c_ / "text" / "private.txt"), "b\n");
}

TEST_F(Converters, FilesThatCannotBeOpenedEndWithTheirMessage) {
    spill(c_ / "text" / "in.txt", "a\r\n");
    std::string out;
    EXPECT_EQ(run(CRLFCUT, {"c:\\text\\none.txt"}, &out), 1);
    EXPECT_EQ(out, "ERROR: Can't open input file c:\\text\\none.txt\n");
    // A single argument /x is a source file's name, not an option.
    EXPECT_EQ(run(CRLFPUT, {"/x"}, &out), 1);
    EXPECT_EQ(out, "ERROR: Can't open input file /x\n");
    // A missing directory, a name that is itself a directory, and a drive this test puts nothing
    // on. Whether the probe of the destination or the creation of the temporary file fails, the
    // message is the same and goes to standard output.
    for (const char* dest : {"c:\\nodir\\out.txt", "c:\\text", "q:\\out.txt"}) {
        SCOPED_TRACE(dest);
        EXPECT_EQ(run(CRLFCUT, {"c:\\text\\in.txt", dest}, &out), 1);
        EXPECT_EQ(out, std::string("ERROR: Can't open output file ") + dest + "\n");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt"}));
}

TEST_F(Converters, AReadErrorLeavesTheOldDestinationWhole) {
    // Reading a process's memory at offset 0 fails with an I/O error.
    spill(c_ / "text" / "out.txt", "old text\r\n");
    std::string out, err;
    // The source opens and the temporary destination exists before the first read fails, so this
    // also covers the removal of that file.
    EXPECT_EQ(run(CRLFPUT, {"/proc/self/mem", "c:\\text\\out.txt"}, &out, &err), 1);
    EXPECT_EQ(err, "ERROR: Can't read input file /proc/self/mem\n");
    EXPECT_EQ(slurp(c_ / "text" / "out.txt"), "old text\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"out.txt"}));
}

struct CommandLine {
    std::vector<std::string> args;
    int status;
    const char* begins;  // what standard output begins with
};

TEST_F(Converters, TheCommandLineTable) {
    const std::vector<CommandLine> table = {
        {{"?"}, 0, "Usage: crlfput [source [destination]]\n"},
        {{"-?"}, 0, "Usage: crlfput"},
        {{"/?"}, 0, "Usage: crlfput"},
        {{"-version"}, 0, "Halcyra  CRLFPUT 4.00  08/10/95 02:50\n"},
        {{"/version"}, 0, "Halcyra  CRLFPUT 4.00  08/10/95 02:50\n"},
        {{"-VERSION"}, 1, "ERROR: Bad command line option '-VERSION'\nUsage: crlfput"},
        {{"-x"}, 1, "ERROR: Bad command line option '-x'\nUsage: crlfput"},
        {{"a", "b", "c"}, 1, "Usage: crlfput"},
        {{"-?", "-?"}, 1, "ERROR: Can't open input file -?\n"},  // two arguments are names
    };
    for (const CommandLine& t : table) {
        SCOPED_TRACE(t.args[0]);
        std::string out;
        EXPECT_EQ(run(CRLFPUT, t.args, &out), t.status);
        // Only the beginning is compared; output shorter than expected makes a shorter substring
        // and a plain mismatch.
        EXPECT_EQ(out.substr(0, std::strlen(t.begins)), t.begins);
    }
    std::string usage;
    ASSERT_EQ(run(CRLFPUT, {"?"}, &usage), 0);
    EXPECT_EQ(usage,
              "Usage: crlfput [source [destination]]\n"
              "       crlfput -? | -version\n"
              "\n"
              "Options:\n"
              "   source        Reads a UNIX-style input file.  Defaults to the keyboard.\n"
              "   destination   Writes a DOS-style output file.  Defaults to the screen.\n"
              "   -?            Displays this usage message\n"
              "   -version      Displays version number\n");
    ASSERT_EQ(run(CRLFCUT, {"?"}, &usage), 0);
    // Apart from the program's name, these two lines are what differs between the usages.
    EXPECT_NE(usage.find("   source        Reads a DOS-style input file.  Defaults to the keyboard.\n"
                         "   destination   Writes a UNIX-style output file.  Defaults to the screen.\n"),
              std::string::npos);
}

// The built programs, with their standard streams.

TEST_F(Converters, FromTheKeyboardThePromptGoesToStandardErrorAndTheTextAlone) {
    // The literal is split because a hex escape takes every hex digit that follows, and "c" would
    // become part of it.
    const std::string text = "a\r\nb\r\n\x1a" "c";
    tooltest::RunOptions keyboard;
    keyboard.input = text;
    tooltest::Run r = tooltest::run_tool("crlfcut", {}, keyboard);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a\nb\n");
    EXPECT_EQ(r.err, "Reading from standard input.  Use CTRL-Z ENTER to end.\n");
    r = tooltest::run_tool("crlfput", {}, keyboard);
    EXPECT_EQ(r.status, 0);
    // crlfput reads its input in binary, so the Ctrl-Z and the "c" after it come through, unlike
    // with crlfcut above.
    EXPECT_EQ(r.out, put_model(text));

    spill(c_ / "text" / "in.txt", text);
    r = tooltest::run_tool("crlfput", {"c:\\text\\in.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, put_model(text));
    EXPECT_EQ(r.err, "") << "no prompt for a file";
}

TEST_F(Converters, AWriteErrorEndsWithAFailureAndNoTruncatedTarget) {
    std::string big;
    // This makes 208890 bytes, and 228890 once each LF has its CR, well past the limit of 65536.
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
    spill(c_ / "text" / "in.txt", big);
    spill(c_ / "text" / "out.txt", "old\r\n");
    // Files of the child may not grow past 64 KiB: its writes fail there.
    tooltest::RunOptions limited;
    limited.file_size_limit = 65536;
    tooltest::Run r = tooltest::run_tool("crlfput", {"c:\\text\\in.txt", "c:\\text\\out.txt"}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: Can't write output file c:\\text\\out.txt\n");
    EXPECT_EQ(slurp(c_ / "text" / "out.txt"), "old\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));

    // Standard output that cannot be written is a failure too.
    tooltest::RunOptions full;
    // This device opens normally and fails each write for lack of space, so the error arises in
    // the copy or the close, not at the open.
    full.stdout_file = "/dev/full";
    r = tooltest::run_tool("crlfcut", {"c:\\text\\in.txt"}, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: Can't write output file standard output\n");
}

}  // namespace
