/*
 * Prints the messages for refused configuration values and for a full drive table, and turns
 * yes/no words into numbers. Both value reports start with the text from key_context and end with
 * the setting in force, which the caller passes in. Nothing here changes a setting. One flag holds
 * back the drive table advice after its first print until it is reset.
 */
#include "config_messages.h"

#include <strings.h>

#include <cstdio>

#include "msg_catalogue.h"

namespace {

bool g_no_free_entry_shown = false;

void key_context(const char* key, const char* value) {
    msg_print(385);
    // The text goes through "%s" because a '%' in a configuration value would otherwise be read as
    // a format.
    std::printf("%s", key);
    msg_print(386);
    std::printf("%s", value);
    msg_print(387);
    std::printf("%s", kConfigFileName);
    msg_print(388);
}

}  // namespace

int parse_yes_no(const char* v) {
    if (!v) return -1;
    if (!strcasecmp(v, "y") || !strcasecmp(v, "yes")) return 1;
    if (!strcasecmp(v, "n") || !strcasecmp(v, "no")) return 0;
    return -1;
}

void report_bad_yes_no(const char* key, const char* value, const char* current) {
    key_context(key, value);
    msg_print(171);
    msg_print(389);
    std::printf("%s", current);
    msg_print(390);
}

void report_bad_range(const char* key, const char* value, int minimum, int maximum, int current) {
    key_context(key, value);
    msg_print(391);
    std::printf("%d", minimum);
    msg_print(392);
    std::printf("%d", maximum);
    msg_print(393);
    msg_print(394);
    std::printf("%d", current);
    msg_print(395);
}

void report_no_free_entry(int n) {
    if (g_no_free_entry_shown) return;
    g_no_free_entry_shown = true;
    msg_print(172);
    msg_print(173);
    std::printf("%d", n);
    msg_print(174);
    std::printf("%d", n);
    msg_print(175);
    // With 8 entries the advice names 9; from 16 entries on it is left out.
    if (n < 16) {
        msg_print(176);
        msg_print(177);
        std::printf("%d", n + 1);
        msg_print(178);
        std::printf("%d", n + 1);
        msg_print(179);
        msg_print(180);
    }
}

void report_no_free_entry_reset() { g_no_free_entry_shown = false; }
