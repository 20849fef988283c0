/*
 * Reads values from the configuration file for the mount tool. Each lookup first positions the
 * reader on a section through find_section, which opens the file if needed, and then fetches a
 * key. Outputs are emptied before the search, so a miss leaves an empty string.
 */
#include "mount_config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config_messages.h"
#include "ini_file.h"
#include "msg_catalogue.h"
#include "rpc_client.h"

namespace {

void copy_word(char (&w)[ini_word_size], const char* text) {
    copy_cut(w, sizeof w, text ? text : "");
}

// Positions the reader on [morav second name] (name null: a header without
// a name).
bool find_section(const char* second, const char* name) {
    if (!ini_is_open() && !ini_open(nullptr)) return false;
    char w1[ini_word_size], w2[ini_word_size], n[ini_word_size];
    copy_word(w1, "morav");
    copy_word(w2, second);
    copy_word(n, name);
    // name selects the kind of header: null searches for one without a third word, which an empty
    // name would not do.
    return ini_find_section(w1, w2, name ? n : nullptr, ini_section_rescan) != 0;
}

int key_value(const char* key, char* out, int size) {
    char k[ini_word_size];
    copy_word(k, key);
    return ini_get_value(k, 0, out, size, 0);
}

}  // namespace

int section_value(const char* section, const char* key, char* out, int size) {
    if (size > 0) out[0] = '\0';
    if (!find_section(section, nullptr)) return 0;
    if (key_value(key, out, size)) return 1;
    out[0] = '\0';
    return 0;
}

int section_value_or(const char* section, const char* key, const char* alt, char* out, int size) {
    if (section_value(section, key, out, size)) return 1;
    return alt ? section_value(section, alt, out, size) : 0;
}

bool ini_section_exists(const char* name) { return find_section("skerry", name); }

int named_value(const char* name, const char* key, const char* alt, char* out, int size) {
    if (size > 0) out[0] = '\0';
    if (!find_section("skerry", name)) {
        msg_print(358);
        std::printf("%s", name);
        msg_print(359);
        std::printf("%s", kConfigFileName);
        msg_print(360);
        ini_close();
        // The messages are flushed before the exit. Callers get no return from this path, so a 0
        // means only that the key is absent.
        std::fflush(stdout);
        std::exit(1);
    }
    if (key_value(key, out, size)) return 1;
    if (alt && key_value(alt, out, size)) return 1;
    out[0] = '\0';
    return 0;
}

bool parse_number(const char* text, int& value) {
    int16_t v = 0;
    // The number must fit 16 bits signed: "32767" is taken, "32768" refused. value stays untouched
    // on failure.
    if (!text || !*text || parse_signed_decimal(text, std::strlen(text), &v) != 0) return false;
    value = v;
    return true;
}

void copy_cut(char* out, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    // A size of 4 turns "abcdef" into "abc". Null text gives an empty string, and text must not
    // overlap out.
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
}
