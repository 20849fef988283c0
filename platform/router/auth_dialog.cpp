/*
 * Answers a provider's request for a user name and password from one of several sources, tried in
 * a fixed order: an installed script, a script file, the terminal, and otherwise cancelling. The
 * dialog call first copies what the record holds, then gets an answer, notes the outcome in the
 * journal and last writes the answer into the caller's buffers. The script, its position and the
 * journal are shared by the whole process under one mutex, which is let go while a person is
 * typing.
 */
#include "auth_dialog.h"

#include "np_records.h"
#include "script_file.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace router {
namespace {

// Past this many dialogs the journal stops growing; later ones are still answered but not
// recorded.
constexpr size_t kMaxJournal = 256;

struct State {
    std::mutex mutex;
    bool installed = false;
    std::vector<AuthDialogAnswer> answers;
    // Index of the next answer to give, at most answers.size(); authdlg_script_left() relies on
    // that when it subtracts.
    size_t next = 0;
    std::vector<AuthDialogRecord> journal;
};

State& state() {
    static State s;
    return s;
}

std::string text_of(LPCSTR s) { return s ? std::string(s) : std::string(); }

// Text of a buffer of `size` bytes up to its NUL (or its end).
std::string buffer_text(LPCSTR s, DWORD size) {
    // strnlen stops at `size`, so a buffer without a NUL is not read past its end.
    if (!s || size == 0) return {};
    return std::string(s, strnlen(s, size));
}

// "cancel", or a user name and an optional password separated by blanks;
// blank lines and lines beginning with '#' are skipped.
std::optional<AuthDialogAnswer> parse_line(const std::string& line) {
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos || line[b] == '#') return std::nullopt;
    size_t e = line.find_last_not_of(" \t\r");
    std::string t = line.substr(b, e - b + 1);
    if (t == "cancel") return authdlg_cancel();
    size_t sp = t.find_first_of(" \t");
    if (sp == std::string::npos) return authdlg_answer(t, "");
    // Just the first run of blanks separates, so "bob hunter 2" gives the password "hunter 2". The
    // trimmed text ends in a non-blank, so p is always found.
    size_t p = t.find_first_not_of(" \t", sp);
    return authdlg_answer(t.substr(0, sp), t.substr(p));
}

// Takes the first answer of the shared script file; nullopt when it holds none.
std::optional<AuthDialogAnswer> take_from_file(const std::string& path) {
    // The test passed in tells answers from blank lines and comments, so the line that comes back
    // parses again.
    auto line = win::take_script_line(path, [](const std::string& l) { return parse_line(l).has_value(); });
    if (!line) return std::nullopt;
    return parse_line(*line);
}

// True once a byte has been read, so a bare Enter is an empty line while end of input gives false.
// Reading byte by byte leaves what follows the newline for the next call.
bool read_terminal_line(std::string& out, bool echo) {
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (!echo && tty) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    out.clear();
    bool ok = false;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        ok = true;
        if (c == '\n') break;
        // Characters beyond 1024 are dropped but still read, so they do not spill into the next
        // prompt.
        if (c != '\r' && out.size() < 1024) out.push_back(c);
    }
    if (!echo && tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // With echo off the user's Enter was not shown, so the line is ended here.
        std::fputc('\n', stderr);
    }
    return ok;
}

// A person at the terminal: an empty user name keeps the one shown; end of
// input cancels.
std::optional<AuthDialogAnswer> ask_terminal(const AuthDialogRecord& r) {
    if (!r.explain.empty()) std::fprintf(stderr, "%s\n", r.explain.c_str());
    std::fprintf(stderr, "User name [%s]: ", r.user_before.c_str());
    std::fflush(stderr);
    std::string user, password;
    if (!read_terminal_line(user, true)) return std::nullopt;
    if (user.empty()) user = r.user_before;
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    if (!read_terminal_line(password, false)) return std::nullopt;
    return authdlg_answer(user, password);
}

void copy_bounded(LPSTR buffer, DWORD size, const std::string& text) {
    if (!buffer || size == 0) return;
    // One byte is kept for the NUL: "averylongname" in 8 bytes becomes "averylo". The check for
    // zero above keeps size - 1 from wrapping round.
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

void authdlg_script_install(std::vector<AuthDialogAnswer> answers) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.installed = true;
    s.answers = std::move(answers);
    s.next = 0;
    s.journal.clear();
}

// The journal is left alone, so it can still be read after the script is gone.
void authdlg_script_remove() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.installed = false;
    s.answers.clear();
    s.next = 0;
}

size_t authdlg_script_left() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.installed ? s.answers.size() - s.next : 0;
}

std::vector<AuthDialogRecord> authdlg_journal() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.journal;
}

}  // namespace router

using namespace router;

extern "C" DWORD NPSAuthenticationDialogA(AUTHDLGSTRUCTA* record) {
    // Checked before an answer is taken, so a refused record uses up no script entry and leaves no
    // journal entry.
    if (!record || record->cbStructure < AUTHDLG_RECORD_SIZE || !record->lpUsername || !record->lpPassword ||
        record->cbUsername == 0 || record->cbPassword == 0)
        return ERROR_INVALID_PARAMETER;
    AuthDialogRecord r;
    r.owner = record->hwndOwner;
    r.resource = text_of(record->lpResource);
    r.user_before = buffer_text(record->lpUsername, record->cbUsername);
    r.password_before = buffer_text(record->lpPassword, record->cbPassword);
    r.ou_title = text_of(record->lpOUTitle);
    r.explain = text_of(record->lpExplainText);
    r.user_size = record->cbUsername;
    r.password_size = record->cbPassword;
    r.flags = record->dwFlags;

    std::optional<AuthDialogAnswer> answer;
    State& s = state();
    std::unique_lock lock(s.mutex);
    bool exhausted = false;
    // An installed script shuts out the other sources even when it has run out or was empty from
    // the start.
    if (s.installed) {
        if (s.next < s.answers.size()) answer = s.answers[s.next++];
        else exhausted = true;
    } else if (const char* file = std::getenv("SK_AUTHDLG_SCRIPT"); file && *file) {
        answer = take_from_file(file);
        exhausted = !answer;
    } else if (::isatty(STDIN_FILENO)) {
        // Unlocked while the person types, so that other threads can use the script and journal
        // functions meanwhile; the journal entry below needs the lock again.
        lock.unlock();
        answer = ask_terminal(r);
        lock.lock();
    }
    r.answered = !exhausted;
    r.cancelled = !answer || answer->cancel;
    if (s.journal.size() < kMaxJournal) s.journal.push_back(r);
    if (exhausted) {
        std::fprintf(stderr, "password dialog without a scripted answer:\n");
        for (const auto& j : s.journal)
            std::fprintf(stderr, "  user=%s explain=%s%s\n", j.user_before.c_str(), j.explain.c_str(),
                         j.answered ? (j.cancelled ? " -> cancel" : " -> answered") : " -> unscripted");
    }
    lock.unlock();
    // Returning here leaves the caller's buffers as they were, and as a missing answer counts as
    // cancelled, `answer` holds a value below.
    if (r.cancelled) return WN_CANCEL;
    copy_bounded(record->lpUsername, record->cbUsername, answer->user);
    copy_bounded(record->lpPassword, record->cbPassword, answer->password);
    return WN_SUCCESS;
}
