/*
 * Describes the settings in two tables that tie each registry name to a member of SKERRY_CONFIG,
 * and builds lookup, defaults and comparison on them. The number table drives all three, so a new
 * row there is found by name, given its default and compared without further code. Members outside
 * the tables, such as the mapping character and the mask, are handled by hand.
 */
#include "skerry_config.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace ndi {

namespace {

using C = SKERRY_CONFIG;

// Numbers with no upper bound of their own stop where a registry number
// does (it never reads past 32768).
constexpr uint16_t kNoMax = 0xFFFF;

// The word matters as much as the bit: 0x0001 is symbolic-link in flags but print-format in
// print_flags.
constexpr BoolSetting kBools[] = {
    {"symbolic-link", &C::flags, kSymbolicLink},
    {"keep-create-case", &C::flags, kKeepCreateCase},
    {"hide-dotfiles", &C::flags, kHideDotfiles},
    {"autotune", &C::flags, kAutotune},
    {"locking", &C::flags, kLocking},
    {"central-authentication", &C::flags, kCentralAuthentication},
    {"lookup-caching", &C::flags, kLookupCaching},
    {"rw-caching", &C::flags, kRwCaching},
    {"map-lowercase", &C::flags, kMapLowercase},
    {"print-format", &C::print_flags, kPrintFormat},
    {"print-banner-page", &C::print_flags, kPrintBannerPage},
    {"send-control-file-first", &C::print_flags, kSendControlFileFirst},
    {"try-lpr-first", &C::print_flags, kTryLprFirst},
};

// Each row gives the default, then the minimum and maximum: directory-cache-buffers starts at 200
// within 30 to 1000. Keep the default inside the range, since fill_defaults stores it unchecked.
constexpr NumberSetting kNumbers[] = {
    {"directory-cache-buffers", &C::dir_cache_buffers, 200, 30, 1000},
    {"name-mappings", &C::name_mappings, 2048, 2048, kNoMax},
    {"lookup-cache-buffers", &C::lookup_cache_buffers, 1024, 512, kNoMax},
    {"file-lock-entries", &C::file_lock_entries, 5000, 50, kNoMax},
    {"rw-cache-buffers", &C::rw_cache_buffers, 20, 0, 254},
    {"rw-cache-buffer-size", &C::rw_cache_buffer_size, 2048, 1024, 8192},
    {"read-size", &C::read_size, 1024, 512, 8192},
    {"write-size", &C::write_size, 1024, 512, 8192},
    {"stream", &C::stream, 4, 0, 8},
    {"max-read-size", &C::max_read_size, 8192, 512, 8192},
    {"max-write-size", &C::max_write_size, 8192, 512, 8192},
    {"max-stream", &C::max_stream, 4, 0, 8},
    {"timeout", &C::timeout, 30, 0, 13000},
    {"cache-timeout", &C::cache_timeout, 15, 0, 300},
    {"lock-timeout", &C::lock_timeout, 7, 0, 15},
    {"number-of-copies", &C::copies, 1, 1, 32767},
};

}  // namespace

const BoolSetting* bool_setting(const char* name) {
    for (const BoolSetting& b : kBools)
        if (strcasecmp(b.name, name) == 0) return &b;
    // An unknown name gives null, so callers must test the result before using it.
    return nullptr;
}

const NumberSetting* number_setting(const char* name) {
    for (const NumberSetting& n : kNumbers)
        if (strcasecmp(n.name, name) == 0) return &n;
    return nullptr;
}

void fill_defaults(SKERRY_CONFIG& c) {
    // Clearing the whole record first leaves both texts empty and the pad byte zero, so it must
    // come before the defaults are stored.
    std::memset(&c, 0, sizeof c);
    c.flags = kDefaultFlags;
    c.print_flags = kDefaultPrintFlags;
    c.map_char = '~';
    c.pmask = kDefaultPmask;
    for (const NumberSetting& n : kNumbers) c.*n.field = n.default_value;
}

bool restart_needed(const SKERRY_CONFIG& a, const SKERRY_CONFIG& b) {
    if (a.flags != b.flags || a.print_flags != b.print_flags || a.map_char != b.map_char || a.pmask != b.pmask)
        return true;
    for (const NumberSetting& n : kNumbers)
        if (a.*n.field != b.*n.field) return true;
    // Compares only up to the NUL, so leftover bytes behind a shorter name do not count as a
    // change.
    return std::strncmp(a.pcnfsd, b.pcnfsd, kPcnfsdSize) != 0;
}

}  // namespace ndi
