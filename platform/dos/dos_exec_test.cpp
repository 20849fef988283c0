/*
 * Checks exec_program and path_directories against real child processes on a temporary machine.
 * The fixture writes a small shell script that records what it was started with, and the tests
 * compare those records byte for byte with what they passed in. The last test changes the PATH of
 * the test process itself and puts it back at the end.
 */
#include "dos_exec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dos_files.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DosExec : public ::testing::Test {
protected:
    // A program that writes its arguments and the environment it was
    // started with (as the kernel handed it over) beside itself.
    std::filesystem::path recorder(int exit_code) {
        auto prog = m_.dir() / "recorder";
        // printf repeats its format for each argument, so an empty argument still leaves a blank
        // line. The kernel separates environment entries with NUL bytes, which tr turns into line
        // ends.
        std::ofstream(prog) << "#!/bin/sh\n"
                            << "printf '%s\\n' \"$0\" \"$@\" > " << (m_.dir() / "args").string() << "\n"
                            << "tr '\\0' '\\n' < /proc/$$/environ > " << (m_.dir() / "env").string() << "\n"
                            << "exit " << exit_code << "\n";
        ::chmod(prog.c_str(), 0700);
        return prog;
    }
    machine::TempMachine m_;
};

TEST_F(DosExec, TheChildGetsExactlyItsArgumentsAndEnvironmentAndThePc) {
    auto prog = recorder(7);
    int code = -1;
    ASSERT_EQ(dos::exec_program(prog.string(), {"skmnt", "p2", "a b", ""}, {"MORAVMSG=C:\\BIN\\", "MORAV="}, code), 0);
    // The recorder's own exit status must come through, replacing the -1 set above.
    EXPECT_EQ(code, 7);
    // /bin/sh names itself by the script's path; the rest are as given.
    EXPECT_EQ(slurp(m_.dir() / "args"), prog.string() + "\np2\na b\n\n");
    // PC_ROOT comes last because exec_program appends it to the caller's entries; an exact match
    // also shows that nothing from the test's own environment leaked in.
    EXPECT_EQ(slurp(m_.dir() / "env"), "MORAVMSG=C:\\BIN\\\nMORAV=\nPC_ROOT=" + m_.dir().string() + "\n");
}

TEST_F(DosExec, AMissingOrUnrunnableProgramIsADosError) {
    int code = -1;
    EXPECT_EQ(dos::exec_program((m_.dir() / "none").string(), {"none"}, {}, code), dos::err_file_not_found);
    EXPECT_EQ(dos::exec_program("q:\\none", {"none"}, {}, code), dos::err_file_not_found);
    std::ofstream(m_.dir() / "plain") << "text";
    // The file exists but was created without execute permission, so it is refused rather than
    // reported missing.
    EXPECT_EQ(dos::exec_program((m_.dir() / "plain").string(), {"plain"}, {}, code), dos::err_access_denied);
    // A directory passes stat and may have its execute bit set, but it is not a regular file.
    EXPECT_EQ(dos::exec_program(m_.dir().string(), {"dir"}, {}, code), dos::err_access_denied);
    // The program could run here; the empty argument list alone makes the call fail, since it is
    // tested first.
    EXPECT_EQ(dos::exec_program(recorder(0).string(), {}, {}, code), dos::err_invalid_function);
}

TEST_F(DosExec, PathSplitsAtSemicolonsAndHostListsAtColons) {
    const char* old = std::getenv("PATH");
    // Copied because the pointer from getenv may not survive the setenv calls below.
    std::string saved = old ? old : "";
    struct Case { const char* path; std::vector<std::string> dirs; };
    // The third case mixes both kinds: ';' gives C:\DOS, an empty piece, /opt/a:/opt/b and an
    // empty end; the empty ones go, and the host list splits again at ':'.
    for (const auto& k : {Case{"C:\\DOS;C:\\NET", {"C:\\DOS", "C:\\NET"}},
                          Case{"/usr/bin:/bin", {"/usr/bin", "/bin"}},
                          Case{"C:\\DOS;;/opt/a:/opt/b;", {"C:\\DOS", "/opt/a", "/opt/b"}},
                          Case{"", {}}}) {
        ::setenv("PATH", k.path, 1);
        EXPECT_EQ(dos::path_directories(), k.dirs) << k.path;
    }
    ::unsetenv("PATH");
    // An unset PATH gives the same empty list as the empty one above.
    EXPECT_TRUE(dos::path_directories().empty());
    if (old) ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
