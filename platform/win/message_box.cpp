#include "message_box.h"

#include "script_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>

namespace win {
namespace {

// A journal that a runaway loop of boxes fills stops growing here.
constexpr size_t kMaxJournal = 1000;

struct State {
    std::mutex mutex;
    bool scripted = false;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> journal;
    size_t unscripted = 0;
};

State& state() {
    static auto* s = new State();
    return *s;
}

std::vector<int> buttons_of(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

const char* button_name(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDABORT: return "ABORT";
    case IDRETRY: return "RETRY";
    case IDIGNORE: return "IGNORE";
    case IDYES: return "YES";
    case IDNO: return "NO";
    default: return "UNSCRIPTED";
    }
}

std::optional<int> parse_answer(std::string line) {
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::nullopt;
    line = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
    if (line.rfind("ID", 0) == 0 || line.rfind("id", 0) == 0) line = line.substr(2);
    for (int id = IDOK; id <= IDNO; ++id)
        if (strcasecmp(line.c_str(), button_name(id)) == 0) return id;
    char* end = nullptr;
    long n = std::strtol(line.c_str(), &end, 10);
    if (end && *end == '\0' && n > 0 && n < 100) return static_cast<int>(n);
    return std::nullopt;
}

// Takes the first answer of the shared script file; nullopt when it holds none.
std::optional<int> take_from_file(const std::string& path) {
    auto line = win::take_script_line(path, [](const std::string& l) { return parse_answer(l).has_value(); });
    if (!line) return std::nullopt;
    return parse_answer(*line);
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

std::string line_of(const MessageBoxRecord& r) {
    char head[64];
    std::snprintf(head, sizeof head, "owner=%u style=0x%x answer=%s", r.owner, r.style, button_name(r.answer));
    return std::string(head) + " caption=\"" + escape(r.caption) + "\" text=\"" + escape(r.text) + "\"";
}

void append_journal_file(const MessageBoxRecord& r) {
    const char* path = std::getenv("SK_MSGBOX_JOURNAL");
    if (!path || !*path) return;
    std::string line = line_of(r) + "\n";
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

}  // namespace

int msgbox_default_answer(UINT style) {
    auto buttons = buttons_of(style);
    size_t which = (style & MB_DEFMASK) >> 8;
    return which < buttons.size() ? buttons[which] : buttons[0];
}

void msgbox_script_install(std::vector<int> answers) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = true;
    s.answers.assign(answers.begin(), answers.end());
    s.journal.clear();
    s.unscripted = 0;
}

void msgbox_script_remove() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = false;
    s.answers.clear();
}

size_t msgbox_script_left() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.answers.size();
}

std::vector<MessageBoxRecord> msgbox_journal() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.journal;
}

size_t msgbox_unscripted() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.unscripted;
}

std::string msgbox_journal_text() {
    std::string out;
    for (const auto& r : msgbox_journal()) out += line_of(r) + "\n";
    return out;
}

}  // namespace win

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    using namespace win;
    MessageBoxRecord r;
    r.owner = owner;
    r.text = text ? text : "";
    // Windows shows "Error" when the caption is null.
    r.caption = caption ? caption : "Error";
    r.style = style;

    auto& s = state();
    std::unique_lock lock(s.mutex);
    bool unscripted = false;
    if (s.scripted) {
        if (s.answers.empty()) {
            unscripted = true;
        } else {
            r.answer = s.answers.front();
            s.answers.pop_front();
        }
    } else if (const char* file = std::getenv("SK_MSGBOX_SCRIPT"); file && *file) {
        auto a = take_from_file(file);
        if (a) r.answer = *a;
        else unscripted = true;
    } else {
        r.answer = msgbox_default_answer(style);
        std::fprintf(stderr, "[%s] %s\n(%s)\n", r.caption.c_str(), r.text.c_str(), button_name(r.answer));
    }
    if (s.journal.size() < kMaxJournal) s.journal.push_back(r);
    if (unscripted) {
        ++s.unscripted;
        std::string journal;
        for (const auto& j : s.journal) journal += "  " + line_of(j) + "\n";
        std::fprintf(stderr, "message box without a scripted answer:\n%s", journal.c_str());
    }
    lock.unlock();
    append_journal_file(r);
    return r.answer;
}
