/*
 * Holds the state that calls on different threads share and turns failures into texts. Each
 * set_error function loads its text from the string table, fills in an argument where it has one,
 * and passes it to set_error_text(), which stores the text, records the code and writes a trace
 * line. The instance must be set before texts of the library can be found. The last text sits
 * behind a mutex and is handed out as a copy; instance and flags are atomics.
 */
#include "lpr_state.h"

#include "debug.h"
#include "string_table.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace lpr {

namespace {

std::atomic<HINSTANCE> g_instance{0};
std::atomic<std::uint16_t> g_debug_flags{0};

struct LastError {
    std::mutex mutex;
    std::string text;
};

LastError& last_error() {
    static LastError e;
    return e;
}

// `numeric` must match the placeholder of the pattern: %d takes the number, %s the string. A null
// string prints as empty, and a missing pattern gives an empty text.
std::string format_text(int id, const char* format_arg, bool numeric, int number) {
    std::string pattern = load_text(id);
    if (pattern.empty()) return pattern;
    char buffer[512];
    if (numeric)
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
    else
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), format_arg ? format_arg : "");
    return buffer;
}

}  // namespace

void set_instance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE instance() { return g_instance; }

std::string load_text(int id) {
    char buffer[256];
    int n = LoadStringA(instance(), static_cast<UINT>(id), buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void set_last_error_text(const std::string& text) {
    LastError& e = last_error();
    std::lock_guard lock(e.mutex);
    e.text = text.substr(0, kLastErrorMax);
}

std::string last_error_text() {
    LastError& e = last_error();
    std::lock_guard lock(e.mutex);
    return e.text;
}

void set_error_code(sk::commonarg& common, int code) {
    // The caller's record belongs to one call, but the wait dialog's Cancel
    // writes it from the dialog's procedure: one store either way.
    std::atomic_ref<std::int32_t> slot(common.errorcode);
    std::int32_t expected = 0;
    // Stores only over 0: after 4913, a later 5005 fails the exchange and 4913 stays.
    slot.compare_exchange_strong(expected, code);
}

void set_error_text(sk::commonarg& common, int code, const std::string& text) {
    set_last_error_text(text);
    set_error_code(common, code);
    trace("error %d: %s", code, text.c_str());
}

void set_error(sk::commonarg& common, int id) { set_error_text(common, id, load_text(id)); }
void set_error_s(sk::commonarg& common, int id, const char* arg) {
    set_error_text(common, id, format_text(id, arg, false, 0));
}
void set_error_d(sk::commonarg& common, int id, int arg) {
    set_error_text(common, id, format_text(id, nullptr, true, arg));
}

void set_debug_flags(std::uint16_t flags) { g_debug_flags = flags; }

void trace(const char* format, ...) {
    if ((g_debug_flags.load() & sk::LPR_DEBUG_TRACE) == 0) return;
    char line[256];
    int head = std::snprintf(line, sizeof line, "MORAVLPR ");
    va_list args;
    va_start(args, format);
    // The prefix takes 9 of the 256 bytes, which leaves 246 characters and the NUL; longer
    // messages are cut.
    std::vsnprintf(line + head, sizeof line - head, format, args);
    va_end(args);
    // At most 255 characters before the line end.
    std::string text(line);
    text.resize(std::min<std::size_t>(text.size(), 255));
    text += "\r\n";
    OutputDebugStringA(text.c_str());
}

}  // namespace lpr
