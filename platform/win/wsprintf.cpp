/*
 * Expands a printf-like format into a std::string and copies the result, cut to the output limit,
 * into the caller's buffer. The four public functions differ only in how they get their va_list
 * and in the flag that picks 16-bit or 32-bit integers. The parser fills a fresh Field for each
 * '%', fetches the argument its type letter calls for, and hands both to the number or the text
 * writer, which append to the same string. Nothing reaches the caller's buffer until the whole
 * format has been read.
 */
#include "wsprintf.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxOutput = 1024;  // bytes, the NUL included

struct Field {
    bool left = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    char size = 0;  // 'l', 'h' or 0
};

void pad(std::string& out, size_t n, char c) { out.append(n, c); }

// The body always has at least one digit, so 0 prints as "0" even with precision 0. Left alignment
// wins over the zero flag, and a precision turns zero fill off.
void put_number(std::string& out, const Field& f, std::uint32_t magnitude, bool negative, int base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string body;
    do {
        body.insert(body.begin(), digits[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    if (f.precision >= 0 && body.size() < static_cast<size_t>(f.precision))
        body.insert(0, static_cast<size_t>(f.precision) - body.size(), '0');
    std::string prefix = negative ? "-" : "";
    if (f.alt && base == 16) prefix += upper ? "0X" : "0x";
    size_t len = prefix.size() + body.size();
    size_t fill = f.width > 0 && static_cast<size_t>(f.width) > len ? static_cast<size_t>(f.width) - len : 0;
    if (f.left) {
        out += prefix + body;
        pad(out, fill, ' ');
    } else if (f.zero && f.precision < 0) {
        // The sign or 0x goes before the zeros: -42 with "%05d" has length 3 and fill 2, which
        // gives "-0042".
        out += prefix;
        pad(out, fill, '0');
        out += body;
    } else {
        pad(out, fill, ' ');
        out += prefix + body;
    }
}

void put_text(std::string& out, const Field& f, const char* s, size_t n) {
    if (f.precision >= 0 && n > static_cast<size_t>(f.precision)) n = static_cast<size_t>(f.precision);
    size_t fill = f.width > 0 && static_cast<size_t>(f.width) > n ? static_cast<size_t>(f.width) - n : 0;
    if (!f.left) pad(out, fill, ' ');
    out.append(s, n);
    if (f.left) pad(out, fill, ' ');
}

int format(LPSTR out, LPCSTR fmt, va_list ap, bool sixteen) {
    std::string text;
    // The size is tested only between items, so one long field can pass the limit; the cut after
    // the loop deals with that.
    for (const char* p = fmt; *p && text.size() < kMaxOutput; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        const char* start = p++;
        Field f;
        for (;; ++p) {
            // A '0' is a flag only before the first width digit: "%05d" is zero fill with width 5,
            // while "%10d" is width 10.
            if (*p == '-') f.left = true;
            else if (*p == '#') f.alt = true;
            else if (*p == '0') f.zero = true;
            else break;
        }
        while (*p >= '0' && *p <= '9') f.width = f.width * 10 + (*p++ - '0');
        if (*p == '.') {
            f.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) f.precision = f.precision * 10 + (*p - '0');
        }
        for (; *p == 'F' || *p == 'N' || *p == 'l' || *p == 'h'; ++p)
            if (*p == 'l' || *p == 'h') f.size = *p;
        bool wide = sixteen ? f.size == 'l' : f.size != 'h';
        switch (*p) {
            case 'd':
            case 'i': {
                int v = va_arg(ap, int);
                std::int32_t n = wide ? static_cast<std::int32_t>(v) : static_cast<std::int16_t>(v);
                // Negating in unsigned arithmetic keeps the lowest value exact: -2147483648
                // becomes 2147483648, which an int32 cannot hold.
                std::uint32_t mag = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
                put_number(text, f, mag, n < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned v = va_arg(ap, unsigned);
                std::uint32_t n = wide ? static_cast<std::uint32_t>(v) : static_cast<std::uint16_t>(v);
                put_number(text, f, n, false, *p == 'u' ? 10 : 16, *p == 'X');
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(ap, int));
                put_text(text, f, &c, 1);
                break;
            }
            case 's': {
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                // With a precision the search for the NUL stops there, so a string of at least
                // that many characters needs no terminator.
                size_t n = f.precision >= 0 ? strnlen(s, static_cast<size_t>(f.precision)) : std::strlen(s);
                put_text(text, f, s, n);
                break;
            }
            case '%':
                text += '%';
                break;
            case '\0':
                // The format ended inside a field, so its text is copied as it stands. Stepping
                // back lets the loop's ++p land on the NUL again instead of passing it.
                text.append(start, p);
                --p;
                break;
            default:
                text += *p;  // no such field: the character itself
                break;
        }
    }
    if (text.size() > kMaxOutput - 1) text.resize(kMaxOutput - 1);
    // The length comes from the string, so a NUL printed by %c is copied and counted like other
    // characters.
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

}  // namespace

int wvsprintf(LPSTR out, LPCSTR format_text, va_list args) { return format(out, format_text, args, true); }
int wvsprintfA(LPSTR out, LPCSTR format_text, va_list args) { return format(out, format_text, args, false); }

int wsprintf(LPSTR out, LPCSTR format_text, ...) {
    va_list ap;
    va_start(ap, format_text);
    int n = format(out, format_text, ap, true);
    va_end(ap);
    return n;
}

int wsprintfA(LPSTR out, LPCSTR format_text, ...) {
    va_list ap;
    va_start(ap, format_text);
    int n = format(out, format_text, ap, false);
    va_end(ap);
    return n;
}
