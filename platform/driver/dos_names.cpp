/*
 * Turns server names and DOS search patterns into one 11-character form, so that matching is a
 * comparison position by position. Both conversions split at the first '.' and fill with blanks to
 * eight and three characters. They cut what does not fit instead of refusing it, so
 * is_plain_dos_name is the check to make before a server name is converted. No state is kept
 * between calls.
 */
#include "dos_names.h"

#include <cctype>
#include <cstring>

namespace driver {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One part (name or extension) into width characters, blank-padded.
std::string padded(std::string_view part, size_t width) {
    std::string out;
    for (char c : part)
        if (out.size() < width) out += upper(c);
    out.resize(width, ' ');
    return out;
}

std::string pattern_part(std::string_view part, size_t width) {
    std::string out;
    for (char c : part) {
        if (out.size() >= width) break;
        if (c == '*') {
            out.resize(width, '?');
            break;
        }
        out += upper(c);
    }
    out.resize(width, ' ');
    return out;
}

}  // namespace

bool dos_name_char(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // strchr also finds the terminating zero of its string, so '\0' must be ruled out first.
    return std::isalnum(u) || (c != '\0' && std::strchr("_$#&@!%()-{}'`^~", c) != nullptr);
}

bool is_plain_dos_name(std::string_view name, bool upper_case_drive) {
    if (name == "." || name == "..") return true;
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;  // "name." is no DOS name
    for (std::string_view part : {base, ext})
        for (char c : part) {
            // A second '.' lands in ext and is refused here: "a.b.c" gives ext "b.c".
            if (!dos_name_char(c)) return false;
            const unsigned char u = static_cast<unsigned char>(c);
            if (std::isalpha(u) && (upper_case_drive ? std::islower(u) : std::isupper(u))) return false;
        }
    return true;
}

std::string dos_entry_form(std::string_view name) {
    // Split at the first '.', ".." would become an empty name with the extension ".".
    if (name == "." || name == "..") return padded(name, 11);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return padded(name, 8) + "   ";
    return padded(name.substr(0, dot), 8) + padded(name.substr(dot + 1), 3);
}

std::string pattern_form(std::string_view pattern) {
    if (pattern == "." || pattern == "..") return padded(pattern, 11);
    const size_t dot = pattern.find('.');
    // As DOS parses a pattern: no '.', no extension ("A*" finds "ABC", not "ABC.TXT").
    if (dot == std::string_view::npos) return pattern_part(pattern, 8) + "   ";
    return pattern_part(pattern.substr(0, dot), 8) + pattern_part(pattern.substr(dot + 1), 3);
}

bool pattern_matches(std::string_view templ, std::string_view entry) {
    if (templ.size() != 11 || entry.size() != 11) return false;
    for (size_t i = 0; i < 11; ++i)
        if (templ[i] != '?' && upper(templ[i]) != upper(entry[i])) return false;
    return true;
}

}  // namespace driver
