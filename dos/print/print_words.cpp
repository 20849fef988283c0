/*
 * Finds a typed word in a blank-separated table by plain substring search: the word is lowered,
 * the table is not, so entries must be lower case, and "l" in the server words gives "list".
 */
#include "print_words.h"

#include <cstring>

#include "dos_helpers.h"

std::string lower_text(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s) c = to_lower_char(c);
    return s;
}

std::string table_word(const char* table, const char* word) {
    const std::string w = lower_text(word);
    // A blank inside the word could match across two neighbouring entries.
    if (w.empty() || w.find(' ') != std::string::npos) return {};
    const std::string needle = " " + w;
    const char* at = std::strstr(table, needle.c_str());
    if (!at) return {};
    const char* start = at + 1;
    const char* end = std::strchr(start, ' ');
    return end ? std::string(start, end) : std::string(start);
}
