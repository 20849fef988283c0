/*
 * Maps and classifies single bytes of code page 1252, and builds the string and buffer functions
 * on top of that. Plain ranges handle the letters that lie 32 apart, and kHighPairs handles the
 * rest. AnsiUpper and AnsiLower share one conversion loop that takes the mapping as a function
 * pointer, while the buffer forms run their own loop by length. No state is kept, and the process
 * locale plays no part.
 */
#include "ansi_case.h"

#include <cstdint>

namespace {

// Code page 1252 pairs its letters 32 apart from 0xC0 on (0xD7 and 0xF7
// are the multiplication and division signs, 0xDF the sharp s that has no
// capital); the few letters below 0xC0 pair by table.
struct Pair {
    unsigned char lower, upper;
};
// 0xFF belongs here although it lies above 0xC0: its capital is 0x9F, not 0xDF.
constexpr Pair kHighPairs[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

bool is_upper(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
    for (const Pair& p : kHighPairs)
        if (c == p.upper) return true;
    return false;
}

bool is_lower(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    // Starts at 0xDF, so the sharp s counts as lower case although ansi_upper leaves it unchanged.
    if (c >= 0xDF && c != 0xF7) return true;  // 0xDF..0xFF
    for (const Pair& p : kHighPairs)
        if (c == p.lower) return true;
    return c == 0x83 || c == 0xAA || c == 0xB5 || c == 0xBA;  // letters without a pair
}

// Null passes this test too, so convert returns null for it instead of reading through it.
bool is_char_pointer(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }

LPSTR convert(LPSTR text, unsigned char (*f)(unsigned char)) {
    if (is_char_pointer(text)) {
        // Only the low byte is used: 0xE0 goes through ansi_upper and comes back as the pointer
        // value 0xC0.
        auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(f(c)));
    }
    for (char* p = text; *p; ++p) *p = static_cast<char>(f(static_cast<unsigned char>(*p)));
    return text;
}

}  // namespace

unsigned char win::ansi_upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Stops at 0xFE because 0xFF - 32 would be 0xDF, the sharp s; 0xFF is left to the table.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    for (const Pair& p : kHighPairs)
        if (c == p.lower) return p.upper;
    return c;
}

unsigned char win::ansi_lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    for (const Pair& p : kHighPairs)
        if (c == p.upper) return p.lower;
    return c;
}

// Both sides are folded to capitals, so 0xE9 equals 0xC9, while the sharp s equals only itself.
bool win::ansi_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ansi_upper(static_cast<unsigned char>(a[i])) != ansi_upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

LPSTR AnsiUpper(LPSTR text) { return convert(text, win::ansi_upper); }
LPSTR AnsiLower(LPSTR text) { return convert(text, win::ansi_lower); }

UINT AnsiUpperBuff(LPSTR text, UINT length) {
    for (UINT i = 0; i < length; ++i) text[i] = static_cast<char>(win::ansi_upper(static_cast<unsigned char>(text[i])));
    return length;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
    for (UINT i = 0; i < length; ++i) text[i] = static_cast<char>(win::ansi_lower(static_cast<unsigned char>(text[i])));
    return length;
}

LPSTR AnsiNext(LPCSTR current) { return const_cast<LPSTR>(*current ? current + 1 : current); }
LPSTR AnsiPrev(LPCSTR start, LPCSTR current) { return const_cast<LPSTR>(current > start ? current - 1 : start); }

// The cast matters where char is signed: 0xE9 would otherwise arrive as a negative number and miss
// the ranges.
BOOL IsCharUpper(char c) { return is_upper(static_cast<unsigned char>(c)); }
BOOL IsCharLower(char c) { return is_lower(static_cast<unsigned char>(c)); }
BOOL IsCharAlpha(char c) { return IsCharUpper(c) || IsCharLower(c); }
BOOL IsCharAlphaNumeric(char c) { return IsCharAlpha(c) || (c >= '0' && c <= '9'); }
