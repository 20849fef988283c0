/*
 * Turns the letters of one option argument into bits, added to the word the caller already holds.
 */
#include <cstdio>

#include "attr_search.h"
#include "msg_catalogue.h"
#include "skls.h"

void parse_ls_options(const char* arg, int& word) {
    for (const char* p = arg + 1; *p; ++p) {
        switch (*p) {
            case 'm': case 'M': word |= LS_ALIAS; break;
            case 'a': case 'A': word |= LS_ALL; break;
            case 'l': case 'L': word |= LS_MODE; break;
            case 'g': case 'G': word |= LS_GROUP; break;
            case 'u': case 'U': word |= LS_OWNER; break;
            case '-': word |= LS_END; break;
            // Prints from the bad letter on, so -mz reports z; -1 replaces the bits gathered so
            // far.
            default:
                msg_print(791);
                std::printf("%s", p);
                msg_print(792);
                word = -1;
                return;
        }
    }
}
