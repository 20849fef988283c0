// SKCONFIG's command line and its global settings: the permission mask,
// the cache, lock and reply time-outs and the stream setting.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "rpc_client.h"
#include "sk_request.h"
#include "skconfig.h"
#include "version_banner.h"

namespace {

constexpr int kCacheSecondsMax = 300;
constexpr int kLockSecondsMax = 15;
constexpr int kTimeoutSecondsMax = 13000;
// The time-outs are kept in fifths of a second, so 10 seconds is stored as 50. The largest value,
// 13000 seconds, becomes 65000 and still fits the 16-bit field.
constexpr int kFifths = 5;

void unknown_option(const char* option) {
    msg_print(791);
    std::printf("%s", option);
    msg_print(792);
    msg_print(794);
}

// Letters that took a value once and are refused now, with their texts.
bool retired_letter(char letter) {
    // A true result means the refusal has been printed and the caller has only to stop.
    switch (letter) {
        case 'c': msg_print(707); return true;
        case 'd': msg_print(704); return true;
        case 'e':
            msg_print(767);
            msg_print(768);
            return true;
        case 'i': msg_print(708); return true;
        case 'k': msg_print(777); return true;
        case 'n': msg_print(702); return true;
        case 's': msg_print(795); return true;
        case 'x': msg_print(800); return true;
        default: return false;
    }
}

// A time in whole seconds, 0 warned of (it switches the time-out off).
bool seconds_value(const char* text, int max, int16_t& seconds, void (*refuse)()) {
    if (!config_number(text, seconds)) return false;
    // The limit is checked in seconds, before the caller multiplies; refuse prints the text that
    // belongs to the option.
    if (seconds < 0 || seconds > max) {
        refuse();
        return false;
    }
    if (seconds == 0) msg_print(703);
    return true;
}

// Changes one field in the caller's copy of the settings, then sends the whole record back. Each
// refusal returns before write_settings, so a bad value leaves the resident redirector as it was.
int set_global(char letter, const char* value, sk::SK_INFO& info) {
    int16_t n = 0;
    switch (letter) {
        case 'l':
            if (!seconds_value(value, kCacheSecondsMax, n, [] { msg_print(764); })) return -1;
            info.cache_timeout.set(static_cast<uint16_t>(n * kFifths));
            break;
        case 'z':
            if (!seconds_value(value, kLockSecondsMax, n, [] {
                    msg_print(765);
                    std::printf("%d", kLockSecondsMax);
                    msg_print(766);
                }))
                return -1;
            info.lock_timeout.set(static_cast<uint16_t>(n * kFifths));
            break;
        case 't':
            if (!seconds_value(value, kTimeoutSecondsMax, n, [] { msg_print(706); })) return -1;
            info.timeout.set(static_cast<uint16_t>(n * kFifths));
            break;
        case 'p': {
            // The mask is read as octal digits, unlike the other values here, and a negative
            // result marks a text that is not accepted.
            const int mask = parse_octal(value);
            if (mask < 0) {
                msg_print(798);
                std::printf("%s", value);
                msg_print(799);
                return -1;
            }
            info.pmask.set(static_cast<uint16_t>(mask));
            break;
        }
        case 'q': {
            if (!config_number(value, n)) return -1;
            if (!stream_value_fits(n, info)) {
                msg_print(798);
                std::printf("%s", value);
                msg_print(799);
                return -1;
            }
            // Stored one higher than typed, so 0 is kept as 1 and the highest accepted value, 254,
            // as 255, the most a byte holds.
            info.stream = static_cast<uint8_t>(n + 1);
            break;
        }
        default: return -1;
    }
    return write_settings(info);
}

}  // namespace

bool stream_value_fits(int value, const sk::SK_INFO& info) {
    // The records keep the setting plus 1 in a byte: more than 254 would
    // wrap to a small setting.
    return value >= 0 && value < info.stream_limit.get() && value <= 254;
}

void print_config_usage() {
    for (unsigned n : {770u, 771u, 774u, 778u, 779u, 780u, 781u, 783u, 784u, 785u, 786u, 787u, 788u}) msg_print(n);
}

int write_settings(const sk::SK_INFO& info) {
    const uint16_t status = sk_set_info(info);
    if (status == 0) return 0;
    msg_print(789);
    std::printf("%u", status);
    msg_print(790);
    return -1;
}

bool config_number(const char* text, int16_t& value) {
    if (parse_signed_decimal(text, std::strlen(text), &value) == 0) return true;
    msg_print(798);
    std::printf("%s", text);
    msg_print(799);
    return false;
}

int config_main(int argc, char** argv) {
    if (argc == 2) {
        const char* a = argv[1];
        // Matches "?" alone or after any one character, as in "-?" and "/?". The test for an empty
        // word keeps a[1] from being read past its end.
        if (a[0] == '?' || (a[0] != '\0' && a[1] == '?')) {
            if (msg_open_catalogue() != 0) return -1;
            print_config_usage();
            return 0;
        }
        // Answered before the catalogue is opened and the redirector looked for, so the version
        // can be shown without either.
        if (strcasecmp(a, "-v") == 0 || strcasecmp(a, "-version") == 0) {
            print_version_banner("SKCONFIG");
            return 0;
        }
    }
    if (msg_open_catalogue() != 0) return -1;
    if (argc < 2) {
        msg_print(793);
        msg_print(794);
        return 0;
    }
    // From here on the redirector must be resident; usage and version were dealt with above.
    if (sk_check_present() != 0) return -1;
    // Read in full first, because a change is written back as a whole record and the fields not
    // named must keep their values.
    sk::SK_INFO info{};
    if (const uint16_t status = sk_get_info(info); status != 0) {
        msg_print(761);
        std::printf("%u", status);
        msg_print(762);
        return status;
    }
    const char* option = argv[1];
    // A word that is no option changes nothing, and the run says it failed.
    if (option[0] != '-' && option[0] != '/') {
        unknown_option(option);
        return -1;
    }
    // Only the first letter after the sign counts, in either case, so "-T" and "-time" both mean
    // 't'. A sign alone gives a NUL here and ends as an unknown option.
    const char letter = to_lower_char(option[1]);
    char** words = argv + 2;
    const int count = argc - 2;
    // Checked before the values are counted, so a retired letter gets its own text however many
    // words follow it.
    if (retired_letter(letter)) return -1;
    switch (letter) {
        case 'l':
        case 'z':
            if (count != 1) break;
            return set_global(letter, words[0], info);
        // The number of words picks the target: "-t 10" sets the whole redirector, "-t e: 10" one
        // drive.
        case 'p':
        case 'q':
        case 't':
            if (count == 1) return set_global(letter, words[0], info);
            if (count == 2) return config_drive(letter, words, count, info);
            break;
        // The group has no global form, so even a single word goes to the drive code.
        case 'g':
            if (count != 1 && count != 2) break;
            return config_drive(letter, words, count, info);
        case 'r':
        case 'w':
            if (count != 2) break;
            return config_drive(letter, words, count, info);
        default:
            unknown_option(option);
            return -1;
    }
    // Reached by the breaks above: the letter is known but came with the wrong number of values.
    msg_print(794);
    return -1;
}
