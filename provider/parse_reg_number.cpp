#include "parse_reg_number.h"

namespace sknp32 {

namespace {

bool ends_number(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ParseRegNumber(const char* text, size_t length, LONG& result) {
    result = 0;
    if (!text) return false;
    size_t i = 0;
    auto at_end = [&] { return i >= length || text[i] == '\0'; };
    if (at_end()) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
        if (at_end()) return false;
    }
    // The magnitude stays at most 32769 while it is built, so it never
    // overflows however many digits follow.
    LONG magnitude = 0;
    for (; !at_end(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > 32768) return false;
            continue;
        }
        if (!ends_number(c)) return false;
        break;
    }
    if (magnitude == 32768 && !negative) return false;
    result = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace sknp32
