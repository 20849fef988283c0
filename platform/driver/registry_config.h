// The client's settings as the driver takes them at load: HKEY_LOCAL_MACHINE
// "System\CurrentControlSet\Services\HLCNFS\SkerryConfig", written by the
// network-setup pages as text values (booleans "1"/"0", numbers in decimal,
// the permission mask in octal, the mapping character as one character).
// SKNP32 reads the server list, the central-authentication switch and the
// pcnfsd host itself; the driver reads the settings that live in SK_INFO:
//
//   "symbolic-link" -> flags 0x0001   "hide-dotfiles" -> 0x0004
//   "autotune"      -> flags 0x0020   "locking"       -> 0x0400
//   "map-lowercase" -> flags 0x8000   "try-lpr-first" -> 0x0040
//   "map-character" -> map_char       "pmask" (3 or 4 octal digits) -> pmask
//   "timeout" 0..13000, "cache-timeout" 0..300, "lock-timeout" 0..15 s
//                   -> timeout, cache_timeout, lock_timeout in fifths (x5)
//   "stream" 0..8   -> stream = setting + 1
//
// and what every new LPR printer connection's mount entry takes (the
// setup pages' defaults where the registry says nothing: format 'v', a
// banner page, the data file first, one copy):
//   "print-format"            -> mnt_print_flags 0x01 (format 'v', else 'f')
//   "print-banner-page"       -> mnt_print_flags 0x02
//   "send-control-file-first" -> mnt_print_flags 0x04
//   "number-of-copies" 1..32767 -> mnt_copies
//
// The setup pages number their bits differently (try-lpr-first is print
// flag 0x08; central-authentication is their 0x1000 while SK_INFO's 0x1000
// is the transfer-size switch), so bits map by meaning, one by one, and
// central-authentication sets nothing here. The cache sizes and transfer
// sizes are the real driver's inner working and are not read.
//
// Precedence: the registry is what the real driver reads, while `pcdrv seed`
// values are the stand-in's own defaults, so a registry value that is
// present and valid wins over a seed naming the same field (flags bits,
// map-char), at load and when a loaded driver is seeded again. A missing or
// invalid value, or a missing key, leaves the seed or the default.
#pragma once

#include "mount.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

inline constexpr const char* kSkerryConfigKey = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";

struct RegistryConfig {
    uint16_t flags_given = 0;  // SK_INFO flag bits the registry gave a value for
    uint16_t flags_value = 0;  // their values (only bits within flags_given)
    std::optional<uint8_t> map_char;
    std::optional<uint16_t> pmask;
    std::optional<uint16_t> timeout;        // fifths of a second
    std::optional<uint16_t> cache_timeout;  // fifths of a second
    std::optional<uint16_t> lock_timeout;   // fifths of a second
    std::optional<uint8_t> stream;          // SK_INFO's stream: the setting plus 1
    uint32_t print_flags = sk::MNTP_FORMAT_V | sk::MNTP_BANNER;  // of new LPR printer entries
    uint16_t copies = 1;

    // The print settings into a new LPR printer entry.
    void apply_print(sk::MNT_ENTRY& e) const {
        e.mnt_print_flags.set(print_flags);
        e.mnt_copies.set(copies);
    }

    // The seeded flags with the registry's bits put over them.
    uint16_t flags_over(uint16_t seeded) const {
        return static_cast<uint16_t>((seeded & ~flags_given) | (flags_value & flags_given));
    }
    // Puts every value the registry gave into the record.
    void apply(sk::SK_INFO& info) const;
};

// The registry's number rule, shared with the setup pages so that both read
// a text alike: optional '+' or '-', decimal digits, ended by the end of the
// text or a blank, tab, CR or LF (which right after the sign or first gives
// 0); an empty text, a sign alone, any other character or a magnitude past
// 32768 (32768 only with '-') fails.
[[nodiscard]] bool parse_reg_number(std::string_view text, long& out);

// One text value by name: nullopt when it is missing or not text.
using ValueReader = std::function<std::optional<std::string>(const char* name)>;

// Builds the configuration from the values `read` gives; names of values
// that are present but invalid go into `ignored` (when given).
RegistryConfig parse_registry_config(const ValueReader& read, std::vector<std::string>* ignored = nullptr);

// Reads SkerryConfig from the machine's registry. A missing key gives an
// empty configuration (nothing changes); an invalid value is named on
// standard error and left out.
RegistryConfig read_registry_config();

}  // namespace driver
