// A scripted line-printer daemon (RFC 1179) for the answers a real LPD
// will not give on demand: refusals with a text or with one byte, chosen
// answers to each subcommand, a daemon that stalls, one that closes early,
// a huge queue listing, a slow reader. It runs on a thread of the test's
// own process, serves one connection at a time and records every byte it
// was sent.
//
//   testservers::LpdScript script;
//   script.receive_answer = "queue disabled\n";
//   testservers::ScriptedLpd lpd;
//   ASSERT_TRUE(lpd.start(script)) << lpd.error();   // 127.0.0.1:515
//   ... the client prints ...
//   lpd.stop();
//   auto jobs = lpd.jobs();
//
// This header includes no socket headers, so that code which includes the
// WinSock stand-in's headers can use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testservers {

struct LpdScript {
    // The answer to receive job (02): a NUL takes the job; anything else is
    // a refusal, after which the daemon reads to the client's close.
    std::string receive_answer = std::string(1, '\0');
    // The bytes that answer the data-file (03) and control-file (02)
    // subcommands, and the byte after each file's contents.
    int data_command_answer = 0;
    int control_command_answer = 0;
    int data_done_answer = 0;
    int control_done_answer = 0;
    // Reads the first command line and closes without a word.
    bool close_after_command = false;
    // Reads the first command line and then says nothing, ever.
    bool stall_after_command = false;
    // Stops reading a data file after this many of its bytes (and keeps the
    // connection open); -1 reads it all.
    long long stall_after_data_bytes = -1;
    // A slow reader: a small receive buffer and this pause per 1 KiB read.
    int slow_read_ms = 0;
    // What the queue commands (03, 04) are answered with.
    std::string listing;
    // The answer to remove jobs (05), sent before the daemon closes.
    std::string remove_answer;
    // Called when a data-file subcommand has come, before it is answered
    // (a test changes the file being sent here).
    std::function<void()> on_data_command;
};

struct LpdJob {
    std::string receive_command;  // "\2queue\n"
    std::string data_command;     // "\3size dfA...\n"
    std::string data;             // the data file's bytes as received
    std::string control_command;  // "\2length cfA...\n"
    std::string control;          // the control file, its NUL removed
    std::vector<std::string> order;  // "data", "control" as they came
    bool aborted = false;         // an abort job (01) came
};

class ScriptedLpd {
public:
    ScriptedLpd();
    ~ScriptedLpd();
    ScriptedLpd(const ScriptedLpd&) = delete;
    ScriptedLpd& operator=(const ScriptedLpd&) = delete;

    // Listens on 127.0.0.1 at `port`; false with error() when it cannot.
    [[nodiscard]] bool start(const LpdScript& script, std::uint16_t port = 515);
    void stop();
    const std::string& error() const { return error_; }

    // The first line of every connection, in order.
    std::vector<std::string> commands() const;
    // Every receive-job connection, finished or not.
    std::vector<LpdJob> jobs() const;
    // The local ports the connections came from.
    std::vector<int> client_ports() const;
    // Connections accepted so far, and whether one is still open.
    int connections() const;
    bool serving() const;
    // Waits (bounded) until `n` connections have been accepted and served
    // to their end.
    bool wait_for_finished(int n, int timeout_ms) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

// Holds the TCP ports from `first` to `last` on every local address, so
// that nobody else can bind them, until it goes.
class PortHold {
public:
    PortHold(int first, int last);
    ~PortHold();
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;
    int held() const { return static_cast<int>(fds_.size()); }

private:
    std::vector<int> fds_;
};

// Moves the calling thread (and the threads and programs it starts later)
// into a network namespace of its own with loopback up, so that a test
// owns port 515 and every other port. Root only; false when it cannot.
[[nodiscard]] bool enter_own_network();

}  // namespace testservers
