// The LPD protocol as this library speaks it (RFC 1179): the command lines,
// the control file, the job number and the readers of what the daemon
// answers. Plain functions of their inputs, so that every byte on the wire
// can be checked without a server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lpr {

// RFC 1179 has no escaping: a CR or LF in a field would start a new command
// or control line. Fields with one are refused before anything is sent.
[[nodiscard]] bool line_safe(const char* field);

// The job number of a job printed at `minute`:`second` local time: 0 to 959.
constexpr int clock_job_number(int minute, int second) { return ((minute % 10) * 100 + second) % 999; }

// Gives each job of the process its number from the clock, stepping past
// numbers given in the last ten minutes (the clock's own cycle), so that
// two jobs never share their file names on one daemon. Thread-safe.
int next_job_number(int minute, int second, std::int64_t now_seconds);
// Forgets what was given (for tests).
void reset_job_numbers();

// "fA" + three digits + local host.
std::string file_stem(int job_number, const char* local_host);

// Receive job (02), abort job (01), short queue state (03), remove jobs (05).
std::string receive_job_command(const char* printer);
std::string abort_job_command();
std::string queue_state_command(const char* printer);
std::string remove_job_command(const char* printer, const char* user, unsigned job);
// The receive-job subcommands: receive data file (03), control file (02).
std::string data_file_command(std::uint64_t size, const std::string& stem);
std::string control_file_command(std::size_t length, const std::string& stem);

struct ControlFields {
    const char* local_host;
    const char* user;
    const char* job_name;  // null or empty: the file path
    const char* job_class; // null or empty: no "C" line
    bool no_banner;
    unsigned copies;
    char format;
    const char* file_path;
    std::string data_file;  // "d" + stem
};
// The control file's text, each line ended by a line feed (no NUL).
std::string control_file_text(const ControlFields& f);

// The last-error text for a refusal of the receive-job command whose answer
// is `answer` (its first byte nonzero, more than one byte): the answer
// itself when it begins with a letter, else the first byte in decimal, a
// blank and the rest; line ends removed.
std::string refusal_text(std::string_view answer);

// The queue listing as the caller gets it: every line feed becomes a blank
// and a NUL, so that each line is a text of its own; cut at 8190 bytes.
class QueueListing {
public:
    static constexpr std::size_t kSize = 8192;
    static constexpr std::size_t kCut = 8190;

    // `buffer` holds kSize bytes, zeroed.
    explicit QueueListing(char* buffer) : buffer_(buffer) {}
    // Takes bytes as they come; false once the listing reached its cut (the
    // rest is dropped and the listing is ended with a NUL).
    bool add(std::string_view bytes);
    // At the daemon's close: two NULs end the listing. The bytes in use.
    std::size_t finish();
    std::size_t used() const { return used_; }
    bool cut() const { return cut_; }

private:
    bool put(char c);
    char* buffer_;
    std::size_t used_ = 0;
    bool cut_ = false;
};

}  // namespace lpr
