/*
 * Decides whether an entry's own name or its DOS alias matches a pattern; hidden ones are refused
 * unless LS_ALL is set.
 */
#include <cstring>

#include "attr_search.h"

std::string own_name(const char* name_area) {
    // The scan stops one byte short of the area, so a name without a NUL is still bounded.
    const size_t n = strnlen(name_area, SK_NAME_AREA - 1);
    const std::string all(name_area, n);
    const size_t slash = all.rfind('/');
    return slash == std::string::npos ? all : all.substr(slash + 1);
}

int entry_filter(uint16_t word, const char* name_area, const char* pattern, uint16_t mode) {
    const bool all = (word & LS_ALL) != 0;
    if ((mode & MODE_HIDDEN) && !all) return 0;
    return wildcard_match(pattern, own_name(name_area).c_str(), all ? 0 : 1);
}

int alias_filter(uint16_t word, const char* dos_name11, const char* pattern, uint16_t mode) {
    if ((mode & MODE_HIDDEN) && !(word & LS_ALL)) return 0;
    // A copy is upper-cased, leaving the caller's pattern as it was.
    std::string upper(pattern);
    for (char& c : upper) c = to_upper_char(c);
    return wildcard_match(upper.c_str(), format_dos_name(dos_name11).c_str(), 0);
}
