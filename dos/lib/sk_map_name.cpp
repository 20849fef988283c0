/*
 * Registers a long name under an 8.3-style alias with the resident redirector and charges the
 * mapping space for it. After local checks of the name, the alias and the space, one request
 * probes whether the name can be registered and a second registers it with the alias's suffix. The
 * space is first reduced in the caller's SK_INFO; sk_set_info writes the whole record back at the
 * end, and a failure before that restores the old figure.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "sk_request.h"

namespace {

// The cast matters: isalnum is undefined for negative values, which a signed char above 0x7F would
// give.
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// An alias: at least eight characters, the mapping character sixth, a
// letter or digit seventh and eighth.
bool alias_form(const char* a, char map_char) {
    // The length test comes first and keeps the three indexes inside the string. With '~' as
    // mapping character, "PROJE~Q7" passes.
    return std::strlen(a) >= 8 && a[5] == map_char && alnum(a[6]) && alnum(a[7]);
}

void print_s(const char* s) { std::printf("%s", s); }

// One request 15 with the alias area holding area on entry.
uint16_t map_request(const std::string& long_name, char (&area)[MAP_ALIAS_AREA], uint16_t drive_id,
                     uint16_t suffix, uint16_t& suffix_out) {
    // The name goes without its terminator, its length in word 0. Word 3 carries the suffix in
    // both directions, so it is read back even when the status is an error.
    SK_DOS_REQUEST b = sk_block();
    b.word[0].set(static_cast<uint16_t>(long_name.size()));
    b.word[1].set(MAP_ALIAS_AREA);
    b.word[2].set(drive_id);
    b.word[3].set(suffix);
    std::string name = long_name;
    uint16_t status = sk_send(b, sk::API_MAPNAME, {name.data(), name.size()}, {area, sizeof area});
    suffix_out = b.word[3].get();
    return status;
}

}  // namespace

int sk_map_name(const char* alias_in, const char* long_name_in, sk::SK_INFO& info, int mode,
                uint16_t drive_id) {
    const std::string long_name = long_name_in ? long_name_in : "";
    std::string alias = alias_in ? alias_in : "";
    const char map_char = static_cast<char>(info.map_char);

    if (long_name.size() > LONG_NAME_MAX) {
        msg_print(3100); print_s(long_name.c_str()); msg_print(3101);
        msg_print(3102); print_s(long_name.c_str()); msg_print(3103); print_s(alias.c_str());
        msg_print(3104);
        return -1;
    }
    if (!alias_form(alias.c_str(), map_char)) {
        msg_print(3105); print_s(alias.c_str()); msg_print(3106);
        msg_print(3107); print_s(long_name.c_str()); msg_print(3108); print_s(alias.c_str());
        msg_print(3109);
        return -1;
    }
    // Keeps the user's spelling for the mode 1 comparison; the requests use the lower-case form.
    const std::string asked = alias;
    for (char& c : alias) c = to_lower_char(c);

    // Reserve the mapping space; a registration must leave the floor free.
    const uint32_t before = info.map_space.get();
    const uint32_t need = static_cast<uint32_t>(long_name.size()) + MAP_OVERHEAD;
    // The first test keeps the unsigned subtraction from wrapping. With an overhead of 12 and a
    // floor of 150, a 22-character name needs 34: 184 drops to exactly 150 and passes, while 150
    // is refused.
    if (before < need || before - need < MAP_SPACE_FLOOR) {
        msg_print(3110); msg_print(3111); print_s(long_name.c_str()); msg_print(3112);
        return -1;
    }
    // Only the caller's copy changes here, so every failing return below must call give_back.
    info.map_space.set(before - need);
    auto give_back = [&] { info.map_space.set(before); };

    char area[MAP_ALIAS_AREA] = {};
    std::snprintf(area, sizeof area, "%s", alias.c_str());
    uint16_t suffix_out = 0;
    // Suffix 0xFFFF makes this the probe; the same value coming back means that the name is
    // refused.
    uint16_t status = map_request(long_name, area, drive_id, 0xFFFF, suffix_out);
    if (status != 0) {
        give_back();
        msg_print(3114); std::printf("%u", status); msg_print(3115);
        return -1;
    }
    if (suffix_out == 0xFFFF) {
        give_back();
        if (mode == 2) msg_print(3137);
        return -1;
    }

    // Filled again, because the probe may have written to the area.
    std::snprintf(area, sizeof area, "%s", alias.c_str());
    // Seventh character in the low byte, eighth in the high byte: "q7" gives 0x3771.
    const uint16_t suffix = static_cast<uint16_t>(static_cast<uint8_t>(alias[6]) |
                                                  (static_cast<uint8_t>(alias[7]) << 8));
    status = map_request(long_name, area, drive_id, suffix, suffix_out);
    if (status != 0) {
        give_back();
        msg_print(3114); std::printf("%u", status); msg_print(3115);
        return -1;
    }
    // The area comes back from the redirector and is read as a string next, so the end is forced.
    area[sizeof area - 1] = '\0';
    if (!(std::strlen(area) >= 8 && area[5] == map_char)) {
        give_back();
        if (mode == 2) {
            msg_print(3116); print_s(long_name.c_str()); msg_print(3117);
        }
        return -1;
    }

    if (mode == 1) {
        // The asked alias as the redirector shows names: upper case, and
        // blank-padded to 12 characters when it is longer than 8.
        std::string shown;
        for (char c : asked) shown += to_upper_char(c);
        if (shown.size() > 8 && shown.size() < 12) shown.append(12 - shown.size(), ' ');
        // Compares the five base characters and the mapping character, not the suffix. A
        // difference is only reported; the registration stands.
        if (std::strncmp(area, shown.c_str(), 6) != 0) {
            msg_print(3118); print_s(shown.c_str()); msg_print(3119);
            msg_print(3120); print_s(long_name.c_str()); msg_print(3121); print_s(area);
            msg_print(3122);
        }
    }

    // Writes every field of info, not just the space, so the caller should pass a record it has
    // read from the redirector.
    status = sk_set_info(info);
    if (status != 0) {
        give_back();
        msg_print(185); std::printf("%u", status); msg_print(132); msg_print(166);
        return -1;
    }
    return 0;
}
