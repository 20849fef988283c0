/*
 * Converts registry text to numbers and permission masks, and masks back to text, with no state
 * kept between calls. On failure ParseRegNumber leaves 0 in its result, while parse_pmask leaves
 * the caller's mask untouched.
 */
#include "reg_text.h"

#include <cstdio>
#include <cstring>

namespace ndi {

namespace {

bool ends_digits(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ParseRegNumber(const char* text, long& result) {
    result = 0;
    if (!text || !*text) return false;
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!*p) return false;
    // Stops as soon as the magnitude passes 32768, so no run of digits can
    // overflow it.
    long magnitude = 0;
    for (; *p && !ends_digits(*p); ++p) {
        if (*p < '0' || *p > '9') return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > 32768) return false;
    }
    // The loop lets 32768 through for the sake of "-32768"; without the minus it is out of range.
    if (magnitude == 32768 && !negative) return false;
    result = negative ? -magnitude : magnitude;
    return true;
}

bool parse_pmask(const char* text, uint16_t& mask) {
    const size_t n = std::strlen(text);
    if (n != 3 && n != 4) return false;
    uint16_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '7') return false;
        // Four octal digits reach 07777 at most, so 16 bits suffice: "775" goes 7, 63, 509.
        v = static_cast<uint16_t>(v * 8 + (text[i] - '0'));
    }
    mask = v;
    return true;
}

void format_pmask(uint16_t mask, char (&out)[kPmaskBytes]) {
    std::memset(out, 0, sizeof out);
    std::snprintf(out, sizeof out, "%03o", static_cast<unsigned>(mask & 07777));
}

}  // namespace ndi
