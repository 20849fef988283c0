/*
 * Builds the byte strings that a print client sends to an LPD daemon and turns the daemon's
 * answers into text. next_job_number supplies the number from which file_stem makes the stem, and
 * the file commands put "d" or "c" before that stem. Only the job numbers are shared state, kept
 * behind one mutex. QueueListing works in a buffer of the caller's, with add for the bytes as they
 * arrive and finish after the last.
 */
#include "lpd_protocol.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace lpr {

// A null field passes, since it adds no bytes that could end a line.
bool line_safe(const char* field) { return !field || std::strpbrk(field, "\r\n") == nullptr; }

namespace {

struct Given {
    int number;
    std::int64_t when;
};

std::mutex g_numbers_mutex;
// Guarded by g_numbers_mutex. Entries are appended as they are given, so the first is the oldest.
std::vector<Given> g_given;

constexpr std::int64_t kClockCycle = 600;  // seconds before the clock gives a number again
constexpr int kNumbers = 1000;             // three digits

// The caller must hold g_numbers_mutex.
bool given(int number) {
    for (const Given& g : g_given)
        if (g.number == number) return true;
    return false;
}

const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

int next_job_number(int minute, int second, std::int64_t now_seconds) {
    std::lock_guard lock(g_numbers_mutex);
    // A number given at second 1000 is free again at 1600. Entries later than now appear when the
    // clock was set back; they are dropped too, or they would stay taken until the clock caught
    // up.
    std::erase_if(g_given, [&](const Given& g) { return now_seconds - g.when >= kClockCycle || g.when > now_seconds; });
    // Minute 12, second 34 gives 234; if that is taken, 235 is tried and so on, with 999 followed
    // by 0. The list is brought below 1000 entries before the search, so a free number exists and
    // the loop ends.
    int number = clock_job_number(minute, second);
    // More than a thousand jobs in ten minutes must share numbers; the
    // oldest is given again first.
    if (g_given.size() >= kNumbers) g_given.erase(g_given.begin());
    while (given(number)) number = (number + 1) % kNumbers;
    g_given.push_back({number, now_seconds});
    return number;
}

void reset_job_numbers() {
    std::lock_guard lock(g_numbers_mutex);
    g_given.clear();
}

std::string file_stem(int job_number, const char* local_host) {
    char digits[8];
    // Zeros fill up to three digits: job 7 on host "pc" gives "fA007pc".
    std::snprintf(digits, sizeof digits, "%03d", job_number % kNumbers);
    return std::string("fA") + digits + or_empty(local_host);
}

std::string receive_job_command(const char* printer) { return "\2" + std::string(or_empty(printer)) + "\n"; }
std::string abort_job_command() { return "\1\n"; }
std::string queue_state_command(const char* printer) { return "\3" + std::string(or_empty(printer)) + "\n"; }

std::string remove_job_command(const char* printer, const char* user, unsigned job) {
    return "\5" + std::string(or_empty(printer)) + " " + or_empty(user) + " " + std::to_string(job) + "\n";
}

std::string data_file_command(std::uint64_t size, const std::string& stem) {
    // The code is a single byte, the size decimal text: 120 bytes with stem "fA007pc" give byte 3,
    // then "120 dfA007pc" and a line feed.
    return "\3" + std::to_string(size) + " d" + stem + "\n";
}

std::string control_file_command(std::size_t length, const std::string& stem) {
    return "\2" + std::to_string(length) + " c" + stem + "\n";
}

std::string control_file_text(const ControlFields& f) {
    std::string t;
    auto line = [&](char key, std::string_view value) {
        t += key;
        t += value;
        t += '\n';
    };
    const char* path = or_empty(f.file_path);
    line('H', or_empty(f.local_host));
    line('P', or_empty(f.user));
    line('J', f.job_name && *f.job_name ? f.job_name : path);
    if (!f.no_banner) {
        if (f.job_class && *f.job_class) line('C', f.job_class);
        line('L', or_empty(f.user));
    }
    // Copies are made by repeating the print line for the same data file, so two copies in format
    // 'f' give two 'f' lines. With 0 copies only the other lines remain.
    for (unsigned i = 0; i < f.copies; ++i) {
        if (f.format == 'p') {
            line('T', path);
            line('p', f.data_file);
        } else {
            line(f.format, f.data_file);
        }
    }
    line('U', f.data_file);
    line('N', path);
    return t;
}

std::string refusal_text(std::string_view answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.remove_suffix(1);
    if (answer.empty()) return {};
    // Unsigned, because isalpha must not get a negative value and the number shown should be 0 to
    // 255. Byte 1 followed by "no queue" becomes "1 no queue".
    const auto first = static_cast<unsigned char>(answer.front());
    if (std::isalpha(first)) return std::string(answer);
    return std::to_string(first) + " " + std::string(answer.substr(1));
}

bool QueueListing::put(char c) {
    if (used_ >= kCut) {
        cut_ = true;
        return false;
    }
    buffer_[used_++] = c;
    return true;
}

bool QueueListing::add(std::string_view bytes) {
    if (cut_) return false;
    for (char c : bytes) {
        if (c == '\n') {
            if (!put(' ') || !put('\0')) break;
        } else if (!put(c)) {
            break;
        }
    }
    // A listing that fills exactly kCut bytes counts as cut too, even if nothing was dropped.
    if (used_ >= kCut) cut_ = true;
    if (cut_) {
        // Ended with a NUL right after the cut, within the buffer.
        buffer_[kCut] = '\0';
        used_ = kCut + 1;
        return false;
    }
    return true;
}

// Call it once, after the last add. An uncut listing has at most 8189 bytes, so the two NULs fit;
// a cut one already has its end.
std::size_t QueueListing::finish() {
    if (cut_) return used_;
    buffer_[used_++] = '\0';
    buffer_[used_++] = '\0';
    return used_;
}

}  // namespace lpr
