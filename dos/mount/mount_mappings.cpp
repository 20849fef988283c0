/*
 * Reads the mapping values of one ini section and hands each to sk_map_name with the drive's id.
 * The section must be found first, since ini_get_value is given only a key; without the section
 * nothing is registered or printed.
 */
#include "mount_mappings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dos_records.h"
#include "ini_file.h"
#include "msg_catalogue.h"
#include "sk_request.h"

namespace {

// The mapping template with the redirector's mapping character sixth.
std::string template_alias(const sk::SK_INFO& info) {
    std::string alias = MAP_TEMPLATE;
    alias[5] = static_cast<char>(info.map_char);
    return alias;
}

}  // namespace

void add_mappings(uint16_t drive_id, sk::SK_INFO& info) {
    char w1[ini_word_size] = "morav";
    char w2[ini_word_size] = "skerry";
    if (!ini_find_section(w1, w2, nullptr, ini_section_rescan)) {
        if (ini_status() != ini_err_no_section) {
            msg_print(345);
            std::printf("%d", ini_status());
            msg_print(346);
        }
        return;
    }
    char key[ini_word_size] = "mapping";
    char value[ini_line_size];
    // Index 0 asks for the first mapping and -1 for each one after it.
    for (int index = 0; ini_get_value(key, index, value, sizeof value, 0); index = -1) {
        std::string v = value;
        size_t blank = v.find_first_of(" \t");
        if (blank == std::string::npos) {
            (void)sk_map_name(template_alias(info).c_str(), v.c_str(), info, 0, drive_id);
        } else {
            std::string alias = v.substr(0, blank);
            // For "annua~r1 annual-report.document" blank is 8 and start is 9. An alias followed
            // only by blanks gives an empty long name, still sent with mode 1.
            size_t start = v.find_first_not_of(" \t", blank);
            std::string long_name = start == std::string::npos ? std::string() : v.substr(start);
            (void)sk_map_name(alias.c_str(), long_name.c_str(), info, 1, drive_id);
        }
        std::strcpy(key, "mapping");
    }
}
