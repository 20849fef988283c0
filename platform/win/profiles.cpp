/*
 * Implements the Windows profile calls on top of the parsed text. A name goes through
 * profile_host_path to a host path, then read or update fetches the Text, and the result is copied
 * into the caller's buffer under Windows' rules for cutting. The WIN.INI calls pass a bare file
 * name to the private ones, which places it in the Windows directory. Arguments are checked before
 * update is called, so a refused write touches no file.
 */
#include "profiles.h"

#include "dos_files.h"
#include "last_error.h"
#include "profile_files.h"

#include <cstring>
#include <string_view>

namespace {

using win::profile::Text;

// A colon counts as well, so "C:X.INI" is taken as a path and gets no directory put before it.
bool has_path(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

// Copies `text` cut to the buffer; the characters copied.
DWORD copy_out(std::string_view text, LPSTR buffer, DWORD size) {
    // size must not be 0, or size - 1 wraps round to a huge limit; GetPrivateProfileStringA
    // returns early in that case.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names, each ended by a NUL and the list by another, cut as Windows cuts
// a list that does not fit.
DWORD copy_list(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    DWORD at = 0;
    for (const std::string& n : names) {
        // The 2 is room for this name's NUL and the list's. With size 14 and "MAPI", "Spool",
        // "NoValue", at is 11 when the third name needs 20 bytes: one character, "N", fits before
        // the two NULs at 12 and 13, and the result is 12.
        if (at + n.size() + 2 > size) {
            // After a name that just fitted, at can be size - 1; the test keeps the subtraction
            // from wrapping.
            size_t room = at < size - 2 ? size - 2 - at : 0;
            std::memcpy(buffer + at, n.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + at, n.data(), n.size());
        at += static_cast<DWORD>(n.size());
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    // An empty list still ends in two NULs, for callers that look for the double end.
    if (at == 0 && size > 1) buffer[1] = '\0';
    return at;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool breaks_lines(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string win::profile_host_path(LPCSTR file) {
    if (!file) return {};
    std::string name = file;
    if (!has_path(name)) name = "C:\\WINDOWS\\" + name;
    std::string host;
    // An empty path makes the reads give their default and the writes return FALSE.
    if (dos::map_path(name, host) != 0) return {};
    return host;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                               LPCSTR file) {
    if (!buffer || size == 0) return 0;
    Text text;
    bool readable = win::profile::read(win::profile_host_path(file), text);
    // Tested before the key, so that a null section lists the sections whatever the key is.
    if (!section) return copy_list(readable ? text.sections() : std::vector<std::string>{}, buffer, size);
    if (!key) return copy_list(readable ? text.keys(section) : std::vector<std::string>{}, buffer, size);
    if (readable)
        if (auto v = text.value(section, key)) return copy_out(*v, buffer, size);
    return copy_out(trim_right(fallback ? fallback : ""), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int fallback, LPCSTR file) {
    if (!section || !key) return static_cast<UINT>(fallback);
    Text text;
    if (!win::profile::read(win::profile_host_path(file), text)) return static_cast<UINT>(fallback);
    auto v = text.value(section, key);
    if (!v) return static_cast<UINT>(fallback);
    const char* p = v->c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    unsigned long long n = 0;
    // Kept to 32 bits at each digit, so a long number wraps instead of overflowing: "4294967297"
    // gives 1. Reading stops at the first character that is no digit, so "12ab" gives 12.
    for (; *p >= '0' && *p <= '9'; ++p) n = (n * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFFFFFFull;
    auto u = static_cast<UINT>(n);
    // Unsigned negation is well defined: "-1" gives 0xFFFFFFFF, which a caller can cast back to
    // -1.
    return negative ? 0u - u : u;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // Every change is on disk when its call returns, so a flush has nothing
    // left to do; Windows 95 answers it with FALSE all the same.
    if (!section && !key && !value) return FALSE;
    if (!section) return FALSE;
    std::string_view s = section;
    // Such names would read back as something else: key "a=b" with value "v" would be written
    // "a=b=v", which is key "a" with value "b=v".
    if (breaks_lines(s) || s.find(']') != std::string_view::npos ||
        (key && (breaks_lines(key) || std::strchr(key, '='))) || (value && breaks_lines(value))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host = win::profile_host_path(file);
    if (host.empty()) return FALSE;
    // The edit reports whether the text changed, not whether it succeeded. Deleting a key that is
    // not there returns false here, yet update and this call still succeed.
    bool ok = win::profile::update(host, [&](Text& t) {
        if (!key) return t.erase_section(section);
        if (!value) return t.erase_key(section, key);
        return t.set(section, key, value);
    });
    return ok ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size) {
    return GetPrivateProfileStringA(section, key, fallback, buffer, size, "WIN.INI");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, int fallback) {
    return GetPrivateProfileIntA(section, key, fallback, "WIN.INI");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileStringA(section, key, value, "WIN.INI");
}
