/*
 * Checks and splits the words of a queue request without copying them. Each check is a pure test
 * of the whole word, so a caller can refuse it before anything is queued.
 */
#include "queue_words.h"

#include "mount.h"

#include <charconv>

namespace driver {

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool parse_decimal(std::string_view text, uint64_t max, uint64_t& out) {
    // Twenty digits is the length of the largest 64-bit value; leading zeros count towards it.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Twenty digits can still overflow, which from_chars reports; out keeps its old value on every
    // failure.
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
    out = v;
    return true;
}

bool is_host_name(std::string_view text) {
    if (text.empty() || text.size() >= sk::HELPER_DATA_SIZE) return false;
    for (unsigned char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

bool is_queue_name(std::string_view text) {
    if (text.empty() || text.size() >= sk::HELPER_PRINTER_SIZE) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7F) return false;
    return true;
}

std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && blank(text[b])) ++b;
    size_t e = b;
    while (e < text.size() && !blank(text[e])) ++e;
    size_t r = e;
    while (r < text.size() && blank(text[r])) ++r;
    // "  print 3 a b" gives "print" and "3 a b"; both views point into the caller's text.
    return {text.substr(b, e - b), text.substr(r)};
}

}  // namespace driver
