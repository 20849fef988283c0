// The redirector's file requests that SKLS and SKCHMOD send: attributes
// (11), find first and find next (12, 13) and set mode (14). Each returns
// the redirector's status (0 = success) or the DOS error of the channel.
#pragma once

#include <cstdint>
#include <string>

#include "dos_records.h"

uint16_t sk_get_attr(const std::string& path, uint16_t drive_id, ATTR_ENTRY& attr);

// One step of a search. The caller keeps the block, the request path and
// the search record unchanged from request 12 to the requests 13 that
// follow it.
struct SK_FIND {
    std::string path;                // ends in "????????.???"
    uint16_t drive_id = 0;
    ATTR_ENTRY attr{};
    char name_area[SK_NAME_AREA]{};  // the entry's full remote path
    SK_SEARCH record{};
};
uint16_t sk_find(SK_FIND& f, bool first);

uint16_t sk_set_mode(const std::string& path, uint16_t drive_id, uint16_t mode);
