/*
 * Applies the keys of one mount's own section to its new drive entry. Each helper asks named_value
 * for a key and returns at once when it is absent, so the entry keeps what the global settings
 * gave it. The caller must therefore fill in those defaults first. Flags go through one table,
 * while numbers share a range check whose limits come from the server's transfer size and the
 * redirector's settings.
 */
#include "drive_options.h"

#include <strings.h>

#include <cstdio>

#include "config_messages.h"
#include "dos_helpers.h"
#include "ini_file.h"
#include "mount_config.h"
#include "msg_catalogue.h"

namespace {

constexpr int kMinTransfer = 256;
constexpr int kTimeoutMax = 13000;

// A yes/no option on one bit of a byte of the entry.
struct BitOption {
    const char* key;
    // A second spelling of the key, or null; printed is the form shown in messages.
    const char* alt;
    const char* printed;
    bool in_state;  // mnt_state, else mnt_options
    uint8_t bit;
};

constexpr BitOption kBitOptions[] = {
    {"sym-link", "symbolic-link", "symbolic-link (or sym-link)", false, sk::MNTO_SYMLINKS},
    {"hide-dotfiles", nullptr, "hide-dotfiles", false, sk::MNTO_HIDE_DOT_FILES},
    {"lock", nullptr, "lock", true, sk::MNT_LOCKING},
    {"drive-disconnect", "drive-tmo", "drive-disconnect (or drive-tmo)", false, sk::MNTO_DRIVE_DISCONNECT},
    {"map-lowercase", "fat", "map-lowercase (or fat)", true, sk::MNT_MAP_LOWERCASE},
    {"cd-rom", nullptr, "cd-rom", true, sk::MNT_CDROM},
    {"clear-high-bit", nullptr, "clear-high-bit", false, sk::MNTO_CLEAR_HIGH_BIT},
};

void set_bit(uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

void autotune(const char* name, sk::MNT_ENTRY& e) {
    char v[ini_line_size];
    if (!named_value(name, "autotune", nullptr, v, sizeof v)) return;
    int yes = parse_yes_no(v);
    // "off" is accepted for this key besides the yes/no words.
    if (yes < 0 && !strcasecmp(v, "off")) yes = 0;
    if (yes < 0) {
        report_bad_yes_no("autotune", v, (e.mnt_options & sk::MNTO_AUTOTUNE_OFF) ? "no" : "yes");
        return;
    }
    // The bit means "off", so a yes clears it and a no sets it.
    set_bit(e.mnt_options, sk::MNTO_AUTOTUNE_OFF, yes == 0);
}

void bit_option(const char* name, const BitOption& o, sk::MNT_ENTRY& e) {
    char v[ini_line_size];
    if (!named_value(name, o.key, o.alt, v, sizeof v)) return;
    // A reference to the chosen byte lets the same lines report the current setting and change it.
    uint8_t& byte = o.in_state ? e.mnt_state : e.mnt_options;
    int yes = parse_yes_no(v);
    if (yes < 0) report_bad_yes_no(o.printed, v, (byte & o.bit) ? "yes" : "no");
    else set_bit(byte, o.bit, yes == 1);
}

// A number key: true with the value when it lies in range; a bad value is
// reported with the current setting.
bool number_option(const char* name, const char* key, const char* alt, const char* printed,
                   int minimum, int maximum, int current, int& value) {
    char v[ini_line_size];
    if (!named_value(name, key, alt, v, sizeof v)) return false;
    // parse_number may already have stored an out-of-range number in value, so callers may use
    // value only after true.
    if (parse_number(v, value) && value >= minimum && value <= maximum) return true;
    report_bad_range(printed, v, minimum, maximum, current);
    return false;
}

void umask_option(const char* name, sk::MNT_ENTRY& e, const sk::SK_INFO& info) {
    char v[ini_line_size];
    if (!named_value(name, "umask", nullptr, v, sizeof v)) return;
    int mask = parse_octal(v);
    if (mask >= 0) {
        e.mnt_pmask.set(static_cast<uint16_t>(mask));
        return;
    }
    msg_print(352);
    std::printf("%s", v);
    msg_print(353);
    std::printf("%s", kConfigFileName);
    msg_print(354);
    std::printf("%s", name);
    msg_print(355);
    msg_print(160);
    msg_print(356);
    std::printf("%o", info.pmask.get());
    msg_print(357);
    // A bad mask falls back to the redirector's mask, the one just printed.
    e.mnt_pmask = info.pmask;
}

}  // namespace

void read_drive_options(const char* name, sk::MNT_ENTRY& e, const sk::SK_INFO& info,
                        uint16_t tsize, int read_limit) {
    autotune(name, e);
    for (const BitOption& o : kBitOptions) bit_option(name, o, e);
    int v = 0;
    if (number_option(name, "read-size", "reads", "read-size (or reads)", kMinTransfer, read_limit,
                      e.mnt_read_size.get(), v))
        e.mnt_read_size.set(static_cast<uint16_t>(v));
    if (number_option(name, "write-size", "writes", "write-size (or writes)", kMinTransfer, tsize,
                      e.mnt_write_size.get(), v))
        e.mnt_write_size.set(static_cast<uint16_t>(v));
    // The entry stores one more than the number in the file: "stream = 0" is kept as 1, and a
    // limit of 4 allows 0 to 3.
    if (number_option(name, "stream", nullptr, "stream", 0, info.stream_limit.get() - 1,
                      info.stream - 1, v)) {
        e.mnt_read_stream = static_cast<uint8_t>(v + 1);
        e.mnt_write_stream = static_cast<uint8_t>(v + 1);
    }
    // The entry holds five times the configured number. The maximum of 13000 gives 65000, which
    // still fits the 16-bit field.
    if (number_option(name, "timeout", nullptr, "timeout", 0, kTimeoutMax, e.mnt_timeout.get() / 5, v))
        e.mnt_timeout.set(static_cast<uint16_t>(v * 5));
    umask_option(name, e, info);
}
