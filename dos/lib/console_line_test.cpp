#include "console_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "msg_catalogue.h"
#include "temp_machine.h"

namespace {

struct Result {
    int rc = -99;
    std::string text;
    std::string output;  // what the program wrote to the terminal
    bool restored = false;
};

// Reads what is there on fd, waiting at most ms for each piece.
std::string drain(int fd, int ms) {
    std::string out;
    char buf[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// Runs console_read_line in a child whose console is a pseudo-terminal, and
// types keys once the child has switched the terminal to key-at-a-time mode.
// With hang_up the terminal is closed after typing, which the child reads as
// the end of input.
Result run_on_pty(const std::string& keys, int size, bool echo, bool hang_up = false) {
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::close(pipefd[0]);
        ::signal(SIGHUP, SIG_IGN);  // a hung-up terminal reads as the end
        termios before{};
        ::tcgetattr(0, &before);
        std::string buf(static_cast<size_t>(size) + 8, 'Q');
        int rc = console_read_line(buf.data(), size, echo);
        termios after{};
        ::tcgetattr(0, &after);
        int restored = std::memcmp(&before.c_lflag, &after.c_lflag, sizeof before.c_lflag) == 0;
        std::string msg = std::to_string(rc) + "\n" + std::to_string(restored) + "\n" + buf.c_str();
        (void)!::write(pipefd[1], msg.data(), msg.size());
        ::_exit(0);
    }
    ::close(pipefd[1]);
    Result r;
    if (pid < 0) return r;
    // Wait (bounded) until the child has turned the terminal's echo off.
    for (int i = 0; i < 500; ++i) {
        termios t{};
        if (::tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::string msg;
    if (!hang_up) msg = drain(pipefd[0], 5000);
    if (hang_up && echo) {
        // The keys must have been read before the terminal goes: wait
        // (bounded) for their echo rather than for a fixed time.
        for (int i = 0; i < 100 && r.output.find(keys) == std::string::npos; ++i) r.output += drain(master, 100);
    }
    r.output += drain(master, 300);
    // Closing the terminal ends any read the child is still blocked in, so
    // the wait below is bounded whatever the child did.
    ::close(master);
    if (hang_up) msg = drain(pipefd[0], 5000);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipefd[0]);
    size_t a = msg.find('\n');
    size_t b = msg.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos) return r;
    r.rc = std::stoi(msg.substr(0, a));
    r.restored = msg.substr(a + 1, b - a - 1) == "1";
    r.text = msg.substr(b + 1);
    return r;
}

TEST(ConsoleLine, EchoedLine) {
    Result r = run_on_pty("user\r", 20, true);
    EXPECT_EQ(r.rc, 4);
    EXPECT_EQ(r.text, "user");
    EXPECT_EQ(r.output, "user\r\n");
    EXPECT_TRUE(r.restored);
}

TEST(ConsoleLine, FullBufferRingsTheBellAndKeepsTheFirstCharacters) {
    Result r = run_on_pty("abcdef\r", 4, true);
    EXPECT_EQ(r.rc, 3);
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.output, "abc\a\a\a\r\n");
}

TEST(ConsoleLine, BackspaceAndCtrlU) {
    Result r = run_on_pty("ab\x7f" "c\r", 20, true);
    EXPECT_EQ(r.text, "ac");
    EXPECT_EQ(r.output, "ab\b \bc\r\n");
    r = run_on_pty("xy\x15\r", 20, true);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.output, "xy\b \b\b \b\r\n");
}

TEST(ConsoleLine, PasswordShowsNothingButTheBell) {
    Result r = run_on_pty("secret\r", 5, false);
    EXPECT_EQ(r.rc, 4);
    EXPECT_EQ(r.text, "secr");
    EXPECT_EQ(r.output, "\a\a\r\n");
    EXPECT_TRUE(r.restored);
}

TEST(ConsoleLine, EndOfInputEndsTheLine) {
    Result r = run_on_pty("ab", 20, true, true);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.text, "ab");
}

TEST(ConsoleLine, NotAConsoleReadsALineAndPrints147) {
    machine::TempMachine m;
    auto dir = m.dir() / "msg";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "skerry.msg") << "$$147 \"Input is not from the console.\"\n";
    ::setenv("MORAVMSG", dir.c_str(), 1);
    ASSERT_EQ(msg_file_open("skerry.msg"), 0);
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    const char line[] = "typed name\nmore\n";
    ASSERT_EQ(::write(in[1], line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
    ::close(in[1]);
    int saved = ::dup(0);
    ::dup2(in[0], 0);
    ::close(in[0]);
    std::clearerr(stdin);
    char buf[64];
    testing::internal::CaptureStdout();
    int rc = console_read_line(buf, sizeof buf, true);
    std::string out = testing::internal::GetCapturedStdout();
    ::dup2(saved, 0);
    ::close(saved);
    std::clearerr(stdin);
    msg_file_close();
    ::unsetenv("MORAVMSG");
    EXPECT_EQ(rc, -1);
    EXPECT_STREQ(buf, "typed name");
    EXPECT_EQ(out, "Input is not from the console.");
}

}  // namespace
