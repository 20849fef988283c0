/*
 * Keeps a process-wide list of journal lines and also appends each one to a file when an
 * environment variable names it. journal_text and journal_find work on the copy journal_lines
 * takes under the mutex, so they build their results without holding it.
 */
#include "journal.h"

#include "wm_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace win {
namespace {

// A runaway loop of windows stops the journal growing here.
constexpr size_t kMaxLines = 20000;

std::mutex g_mutex;
std::vector<std::string>& lines() {
    // Never deleted, so it is still usable while other static objects are destroyed at exit.
    static auto* l = new std::vector<std::string>();
    return *l;
}

}  // namespace

// Backslashes are escaped too, so a real newline and a typed backslash followed by n stay
// distinct.
std::string journal_escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out;
}

void journal_add(const std::string& line) {
    {
        std::lock_guard lock(g_mutex);
        // The limit applies to the list in memory alone; the file below still gets the line.
        if (lines().size() < kMaxLines) lines().push_back(line);
    }
    const char* path = std::getenv("SK_UI_JOURNAL");
    if (!path || !*path) return;
    std::string text = line + "\n";
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t n = ::write(fd, text.data(), text.size());
    (void)n;
    ::close(fd);
}

std::vector<std::string> journal_lines() {
    std::lock_guard lock(g_mutex);
    return lines();
}

std::string journal_text() {
    std::string out;
    for (const auto& l : journal_lines()) out += l + "\n";
    return out;
}

void journal_clear() {
    std::lock_guard lock(g_mutex);
    lines().clear();
}

std::vector<std::string> journal_find(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : journal_lines())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

std::string describe_window(HWND hwnd) {
    char head[16];
    std::snprintf(head, sizeof head, "0x%04x", hwnd);
    // Held until the text is built, as w and its class belong to the shared window state.
    wm::Lock lock(wm::mutex());
    wm::Window* w = wm::get(hwnd);
    if (!w) return std::string(head) + " (gone)";
    return std::string(head) + " " + (w->cls ? w->cls->name : "?") + " \"" + journal_escape(w->text) + "\"";
}

}  // namespace win
