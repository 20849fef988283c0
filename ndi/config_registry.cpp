/*
 * Carries the driver's settings between a SKERRY_CONFIG record and text values under one registry
 * key. Reading lays each good value over what the record holds, so the defaults must be in it
 * first; a missing value keeps its default quietly, while a switch, number or mask with a bad text
 * is also reported. Writing turns the same fields back into text. Four name lists fix the order of
 * reports and of stored values; the bit or field behind each name comes from bool_setting and
 * number_setting, which both directions share.
 */
#include "config_registry.h"

#include "reg_text.h"
#include "report_error.h"
#include "setupx.h"

#include <cstdio>
#include <cstring>

namespace ndi {

namespace {

// Setup passes the root key as its number.
constexpr HKEY kLocalMachine = 0x80000002u;
// Values longer than this are taken as unreadable, as setup's buffer is.
constexpr DWORD kMaxValueBytes = 100;

// read_config dereferences what bool_setting returns for each name, so a name added here must be
// known there too. The order decides which bad switch is reported first.
constexpr const char* kBoolReadOrder[] = {
    "central-authentication", "rw-caching", "lookup-caching", "autotune", "locking", "map-lowercase",
    "hide-dotfiles", "symbolic-link", "keep-create-case",
    "try-lpr-first", "print-format", "print-banner-page", "send-control-file-first",
};
constexpr const char* kNumberReadOrder[] = {
    "directory-cache-buffers", "name-mappings", "lookup-cache-buffers", "file-lock-entries", "rw-cache-buffers",
    "rw-cache-buffer-size", "max-read-size", "max-write-size", "max-stream", "read-size", "write-size", "stream",
    "timeout", "lock-timeout", "cache-timeout", "number-of-copies",
};
// Not the reading order: hide-dotfiles comes before map-lowercase here.
constexpr const char* kBoolWriteOrder[] = {
    "central-authentication", "rw-caching", "lookup-caching", "autotune", "locking", "hide-dotfiles",
    "map-lowercase", "symbolic-link", "keep-create-case",
    "try-lpr-first", "print-format", "print-banner-page", "send-control-file-first",
};
// Not the reading order either: cache-timeout is fifth here but next to last when reading.
constexpr const char* kNumberWriteOrder[] = {
    "directory-cache-buffers", "name-mappings", "lookup-cache-buffers", "file-lock-entries", "cache-timeout",
    "rw-cache-buffers", "rw-cache-buffer-size", "max-read-size", "max-write-size", "max-stream", "read-size",
    "write-size", "stream", "timeout", "lock-timeout", "number-of-copies",
};

// A text value of at most `max` bytes into `out` (room for max + 1), ended
// at its first NUL; false when it is missing, longer, or no text.
bool read_text(HKEY key, const char* name, char* out, DWORD max) {
    DWORD type = 0;
    // The call is offered one byte less than the buffer has, which keeps room for the NUL added
    // below. A stored "45" without a NUL gives size 2, and out[2] ends it.
    DWORD size = max;
    if (SURegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(out), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ || size > max) return false;
    out[size] = '\0';
    return true;
}

void read_bool(HKEY key, SKERRY_CONFIG& c, const BoolSetting& s) {
    char text[kMaxValueBytes + 1];
    if (!read_text(key, s.name, text, kMaxValueBytes)) return;
    // The setting names its word through a member pointer, so one function serves both the flags
    // and the print flags.
    uint16_t& word = c.*s.word;
    long v = 0;
    const bool number = ParseRegNumber(text, v);
    if (number && v == 1) {
        word = static_cast<uint16_t>(word | s.bit);
    } else if (number && v == 0) {
        word = static_cast<uint16_t>(word & ~s.bit);
    } else {
        // The word is still untouched here, so its bit is the default that the message names.
        report_error("The registry entry for %s in the Skerryvane Configuration is set to an invalid value (%s).  "
                     "The default setting (%s) will be used instead.",
                     s.name, text, (word & s.bit) ? "on" : "off");
    }
}

void read_number(HKEY key, SKERRY_CONFIG& c, const NumberSetting& s) {
    char text[kMaxValueBytes + 1];
    if (!read_text(key, s.name, text, kMaxValueBytes)) return;
    long v = 0;
    // Negative numbers are refused before the cast to 16 bits, which would turn -40 into 65496.
    if (ParseRegNumber(text, v) && v >= 0 && v >= s.min && v <= s.max) {
        c.*s.field = static_cast<uint16_t>(v);
        return;
    }
    report_error("The registry entry for %s in the Skerryvane Configuration is set to an invalid value (%s).  "
                 "The default value (%u) will be used instead.",
                 s.name, text, static_cast<unsigned>(c.*s.field));
}

void read_pmask(HKEY key, SKERRY_CONFIG& c) {
    char text[kMaxValueBytes + 1];
    if (!read_text(key, "pmask", text, kMaxValueBytes)) return;
    // Parsed into a local, so that a bad text cannot disturb the mask that is kept and then shown
    // in the report.
    uint16_t mask = 0;
    if (parse_pmask(text, mask)) {
        c.pmask = mask;
        return;
    }
    char shown[kPmaskBytes];
    format_pmask(c.pmask, shown);
    report_error("The registry entry for %s in the Skerryvane Configuration is set to an invalid value (%s).  "
                 "The default value (%s) will be used instead.",
                 "pmask", text, shown);
}

// A text of at most `size` - 1 characters (`size` bytes of the value) into
// a field of `size` bytes; a missing or longer value leaves the field.
void read_field(HKEY key, const char* name, char* field, DWORD size) {
    char text[kServersSize + 1];
    if (size > kServersSize || !read_text(key, name, text, size)) return;
    // Matters for a value that fills the field without a NUL: its last character gives way to the
    // terminator.
    text[size - 1] = '\0';
    std::memcpy(field, text, size);
}

void write_text(HKEY key, const char* name, const char* text, size_t max) {
    // Stops at `max` even when no NUL comes sooner. `max` may be at most kServersSize, the room in
    // `copy`; the stored size is n + 1, so "1" goes out as two bytes.
    const size_t n = strnlen(text, max);
    char copy[kServersSize + 1];
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    (void)SURegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy), static_cast<DWORD>(n + 1));
}

}  // namespace

void read_config(SKERRY_CONFIG& c) {
    HKEY key = 0;
    if (SURegOpenKey(kLocalMachine, kConfigKey, &key) != ERROR_SUCCESS) return;
    for (const char* name : kBoolReadOrder) read_bool(key, c, *bool_setting(name));
    char text[kMaxValueBytes + 1];
    // An empty text has no character to take; the default stays rather
    // than a NUL that no name could be mapped with.
    if (read_text(key, "map-character", text, kMaxValueBytes) && text[0]) c.map_char = static_cast<uint8_t>(text[0]);
    for (const char* name : kNumberReadOrder) read_number(key, c, *number_setting(name));
    read_pmask(key, c);
    read_field(key, "pcnfsd", c.pcnfsd, kPcnfsdSize);
    // At most 1024 bytes of the list: 1023 characters and the NUL.
    read_field(key, "servers", c.servers, kServersSize - 1);
    (void)SURegCloseKey(key);
}

LONG write_config(const SKERRY_CONFIG& c) {
    HKEY key = 0;
    const LONG rc = SURegCreateKey(kLocalMachine, kConfigKey, &key);
    if (rc != ERROR_SUCCESS) return rc;
    for (const char* name : kBoolWriteOrder) {
        const BoolSetting& s = *bool_setting(name);
        write_text(key, s.name, (c.*s.word & s.bit) ? "1" : "0", 1);
    }
    const char map[2] = {static_cast<char>(c.map_char), '\0'};
    write_text(key, "map-character", map, 1);
    for (const char* name : kNumberWriteOrder) {
        const NumberSetting& s = *number_setting(name);
        // A 16-bit field needs at most five digits ("65535") and a NUL.
        char text[8];
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(c.*s.field));
        write_text(key, s.name, text, sizeof text - 1);
    }
    // The whole buffer is stored, not just the digits, so the value has the same size for a
    // three-digit mask as for a four-digit one; the reader stops at the first NUL.
    char mask[kPmaskBytes];
    format_pmask(c.pmask, mask);
    (void)SURegSetValueEx(key, "pmask", 0, REG_SZ, reinterpret_cast<const BYTE*>(mask), sizeof mask);
    write_text(key, "pcnfsd", c.pcnfsd, kPcnfsdSize - 1);
    write_text(key, "servers", c.servers, kServersSize - 1);
    (void)SURegCloseKey(key);
    return ERROR_SUCCESS;
}

}  // namespace ndi
