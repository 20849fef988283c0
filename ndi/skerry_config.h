// SKERRY_CONFIG: every setting of the client in one record, as the setup
// pages edit it and the registry keeps it (HKEY_LOCAL_MACHINE
// System\CurrentControlSet\Services\HLCNFS\SkerryConfig, all values text).
// The layout is the 16-bit compiler's, fields word-aligned: one pad byte
// after the mapping character brings it to 1098 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ndi {

inline constexpr const char* kConfigKey = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";
inline constexpr size_t kPcnfsdSize = 33;
inline constexpr size_t kServersSize = 1025;

struct SKERRY_CONFIG {
    uint16_t flags;
    uint8_t map_char;
    uint16_t dir_cache_buffers;
    uint16_t name_mappings;
    uint16_t lookup_cache_buffers;
    uint16_t file_lock_entries;
    uint16_t rw_cache_buffers;
    uint16_t rw_cache_buffer_size;
    uint16_t read_size;
    uint16_t write_size;
    uint16_t stream;
    uint16_t max_read_size;
    uint16_t max_write_size;
    uint16_t max_stream;
    uint16_t timeout;        // seconds
    uint16_t cache_timeout;  // seconds
    uint16_t lock_timeout;   // seconds
    uint16_t pmask;
    char pcnfsd[kPcnfsdSize];
    char servers[kServersSize];
    uint16_t print_flags;
    uint16_t copies;
};
static_assert(sizeof(SKERRY_CONFIG) == 1098);
static_assert(offsetof(SKERRY_CONFIG, dir_cache_buffers) == 4);
static_assert(offsetof(SKERRY_CONFIG, pcnfsd) == 36);
static_assert(offsetof(SKERRY_CONFIG, servers) == 69);
static_assert(offsetof(SKERRY_CONFIG, print_flags) == 1094);

// flags
inline constexpr uint16_t kSymbolicLink = 0x0001;
inline constexpr uint16_t kKeepCreateCase = 0x0002;
inline constexpr uint16_t kHideDotfiles = 0x0004;
inline constexpr uint16_t kAutotune = 0x0020;
inline constexpr uint16_t kLocking = 0x0400;
inline constexpr uint16_t kCentralAuthentication = 0x1000;
inline constexpr uint16_t kLookupCaching = 0x2000;
inline constexpr uint16_t kRwCaching = 0x4000;
inline constexpr uint16_t kMapLowercase = 0x8000;
inline constexpr uint16_t kDefaultFlags = 0x6425;
// print_flags
inline constexpr uint16_t kPrintFormat = 0x01;
inline constexpr uint16_t kPrintBannerPage = 0x02;
inline constexpr uint16_t kSendControlFileFirst = 0x04;
inline constexpr uint16_t kTryLprFirst = 0x08;
inline constexpr uint16_t kDefaultPrintFlags = 11;

inline constexpr uint16_t kDefaultPmask = 0775;

// One boolean setting: its value name and its bit in flags or print_flags.
struct BoolSetting {
    const char* name;
    uint16_t SKERRY_CONFIG::*word;
    uint16_t bit;
};

// One number setting with its default and accepted range.
struct NumberSetting {
    const char* name;
    uint16_t SKERRY_CONFIG::*field;
    uint16_t default_value;
    uint16_t min;
    uint16_t max;
};

// The settings by name (case as the registry holds them).
const BoolSetting* bool_setting(const char* name);
const NumberSetting* number_setting(const char* name);

// The record with every default.
void fill_defaults(SKERRY_CONFIG& c);

// Whether a setting changed that needs the system restarted: every field
// but the server list, which the provider reads at each use.
[[nodiscard]] bool restart_needed(const SKERRY_CONFIG& original, const SKERRY_CONFIG& current);

}  // namespace ndi
