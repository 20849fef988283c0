/*
 * Turns DOS answers and short texts into plain values for the tools. The drive functions ask the
 * dos:: layer on each call and keep nothing here. get_last_drive supplies the upper bound that
 * drive_letter_unused checks before it asks drive_is_remote about the letter. The text functions
 * depend on their arguments alone. Wildcard matching does not normalize its pattern first, so a
 * caller who wants that runs normalize_wildcard beforehand.
 */
#include "dos_helpers.h"

#include <cctype>
#include <cstring>

#include "dos_drives.h"
#include "dos_multiplex.h"
#include "dos_timer.h"

// Both conversions cover ASCII letters only and ignore the locale; other bytes pass unchanged.
char to_upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char to_lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
void str_lower(char* s) {
    for (; s && *s; ++s) *s = to_lower_char(*s);
}

char get_last_drive() {
    int count = dos::list_of_lists_lastdrive();
    if (count == 0xFF || count <= 0) {
        // No LASTDRIVE byte: a disk select reports the logical drives.
        count = dos::select_drive(dos::current_drive());
        // A count of 32 is not taken at face value: drives 31 down to 2 are probed and the highest
        // one DOS accepts wins. If D: is the highest, count becomes 4 and the result is 'd'. If
        // none answers, count stays 1, which means 'a'.
        if (count == 32) {
            count = 1;
            for (int d = 31; d >= 2; --d) {
                unsigned attr = 0;
                if (dos::ioctl_drive_attributes(d, attr) == 0) {
                    count = d;
                    break;
                }
            }
        }
    }
    if (count < 1) count = 1;
    // Keeps the result within 'a' to 'z', since the probe can return numbers up to 31.
    if (count > 26) count = 26;
    return static_cast<char>('a' + count - 1);
}

int drive_is_remote(int drive) {
    unsigned attr = 0;
    if (dos::ioctl_drive_attributes(drive, attr) != 0) return -1;
    return (attr & 0x1000) ? 1 : 0;
}

int drive_letter_unused(char letter) {
    char l = to_lower_char(letter);
    if (l < 'a' || l > get_last_drive()) return 0;
    // DOS numbers drives from 1 here, so 'c' becomes 3.
    return drive_is_remote(l - 'a' + 1) == -1 ? 1 : 0;
}

int check_drive_argument(const char* text) {
    // The cast matters where char is signed: isalpha is undefined for negative values other than
    // EOF.
    if (!text || !std::isalpha(static_cast<unsigned char>(text[0]))) return 1;
    if (text[1] == '\0') return 0;
    if ((text[1] == ':' || text[1] == '*') && text[2] == '\0') return 0;
    return 1;
}

int get_current_directory(std::string& dir, int drive) { return dos::get_current_dir(drive, dir); }

namespace {

// Glob match that backtracks only to the last '*' met: each '*' takes one
// more character of the name when what follows it fails, so the work stays
// proportional to pattern times name however many '*' the pattern holds
// (trying every split for every '*' grows exponentially with them).
bool match_from(const char* p, const char* n) {
    const char* star_p = nullptr;  // pattern just after the last '*'
    const char* star_n = nullptr;  // where that '*' stopped taking the name
    while (*n) {
        if (*p == '*') {
            while (*p == '*') ++p;
            // A star at the end of the pattern takes whatever is left of the name.
            if (!*p) return true;
            star_p = p;
            star_n = n;
            continue;
        }
        const char* q = p;
        bool literal = false;
        // Before the first star a backslash is an ordinary character, so a\b matches itself. After
        // a star, \* and \? stand for the plain character.
        if (star_p && *q == '\\' && (q[1] == '?' || q[1] == '*')) {  // after a '*'
            ++q;
            literal = true;
        }
        if (*q && ((*q == '?' && !literal) || *q == *n)) {
            p = q + 1;
            ++n;
            continue;
        }
        if (!star_p) return false;
        // The last star swallows one more character and the rest is tried again. For *ab against
        // aab, 'b' fails on the second 'a', star_n moves on to that 'a', and ab then matches.
        p = star_p;
        n = ++star_n;
    }
    while (*p == '*') ++p;
    // With the name used up, only stars may remain: a* matches "a", but *? does not match an empty
    // name.
    return *p == '\0';
}

}  // namespace

int wildcard_match(const char* pattern, const char* name, int hide_dot) {
    if (!pattern || !name) return 0;
    if (hide_dot && name[0] == '.' && (pattern[0] == '?' || pattern[0] == '*')) return 0;
    return match_from(pattern, name) ? 1 : 0;
}

void normalize_wildcard(char* pattern, char escape) {
    if (!pattern) return;
    std::string out;
    for (size_t i = 0; pattern[i];) {
        char c = pattern[i];
        if (c == escape && escape != '\0') {
            out += c;
            ++i;
            // The check keeps an escape at the very end of the pattern from stepping past the
            // terminator.
            if (pattern[i]) out += pattern[i++];
            continue;
        }
        if (c == '*') {
            size_t queries = 0;
            while (pattern[i] == '*' || pattern[i] == '?') {
                if (pattern[i] == '?') ++queries;
                ++i;
            }
            out.append(queries, '?');
            out += '*';
            continue;
        }
        out += c;
        ++i;
    }
    std::memcpy(pattern, out.c_str(), out.size() + 1);  // never longer than the input
}

void split_path(const std::string& path, std::string& dir, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir.clear();
        name = path;
    } else {
        // path is read again for the name, so dir must not be the same string as path. For "/file"
        // dir comes out empty, exactly as for "file".
        dir = path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

std::string format_dos_name(const char* name11) {
    // Reads exactly 11 bytes, so name11 must be that long but needs no terminator.
    std::string base(name11, 8), ext(name11 + 8, 3);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

int parse_octal(const char* text) {
    if (!text || !*text) return -1;
    const char* p = text;
    // Drops one leading zero, and only if something follows it. "0755" leaves three digits and
    // gives 493, "00755" leaves four and is refused, and "0" stays as it is.
    if (p[0] == '0' && p[1] != '\0') ++p;
    size_t n = std::strlen(p);
    if (n == 0 || n > 3) return -1;
    int v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '7') return -1;
        v = v * 8 + (*p - '0');
    }
    return v;
}

// The cast wraps modulo 65536: a count of 1 gives 65535, and 0 stays 0.
uint16_t read_timer_count() { return static_cast<uint16_t>(-dos::timer0_count()); }

int windows_running() { return (dos::mux_1600_al() != 0 || dos::mux_4680_ax() == 0) ? 1 : 0; }

int task_switcher_active() { return dos::mux_4b02_switcher() ? 1 : 0; }
