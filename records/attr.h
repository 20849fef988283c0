// The file records of the redirector's requests 11 to 13 (DOS only):
// ATTR_ENTRY, the Unix attributes of one entry, and the 310-byte search
// record that carries a search from request 12 to the requests 13 that
// follow it. Shared by the redirector and the DOS attribute tools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire.h"

namespace sk {

// ATTR_ENTRY (28 bytes), laid out as the root attributes a mount entry
// keeps (MNT_ROOT_ATTR): the tools read mode, uid, gid, size and mtime.
struct ATTR_ENTRY {
    le16 mode;   // 0 Unix mode with its file-type bits (ATTR_*)
    le16 nlink;  // 2
    be32 uid;    // 4 network order
    be32 gid;    // 8 network order
    le32 size;   // 12
    le32 atime;  // 16 Unix seconds, UTC
    le32 mtime;  // 20 Unix seconds, UTC
    uint8_t bytes_24[4];
};
static_assert(sizeof(ATTR_ENTRY) == 28);
static_assert(offsetof(ATTR_ENTRY, mode) == 0);
static_assert(offsetof(ATTR_ENTRY, nlink) == 2);
static_assert(offsetof(ATTR_ENTRY, uid) == 4);
static_assert(offsetof(ATTR_ENTRY, gid) == 8);
static_assert(offsetof(ATTR_ENTRY, size) == 12);
static_assert(offsetof(ATTR_ENTRY, atime) == 16);
static_assert(offsetof(ATTR_ENTRY, mtime) == 20);

// Bits of ATTR_ENTRY mode.
inline constexpr uint16_t ATTR_TYPE_MASK = 0xF000;
inline constexpr uint16_t ATTR_REGULAR = 0x8000;
inline constexpr uint16_t ATTR_SYMLINK = 0xA000;
inline constexpr uint16_t ATTR_DIRECTORY = 0x4000;
// The tools also take this bit as "hidden"; it is the set-user-id bit
// (04000 octal), so a set-user-id file shows as hidden too.
inline constexpr uint16_t ATTR_HIDDEN = 0x0800;

// The search record of requests 12 and 13 (310 bytes). The caller keeps it
// unchanged from request 12 to the requests 13 that follow; the first 21
// bytes are the redirector's own state.
inline constexpr size_t SEARCH_STATE_SIZE = 21;
inline constexpr size_t DOS_NAME_SIZE = 11;  // 8 + 3, blank-padded

struct SEARCH_RECORD {
    uint8_t state[SEARCH_STATE_SIZE];  // 0 the redirector's search state
    char dos_name[DOS_NAME_SIZE];      // 21 the entry's DOS name, directory-entry form
    uint8_t rest[278];
};
static_assert(sizeof(SEARCH_RECORD) == 310);
static_assert(offsetof(SEARCH_RECORD, state) == 0);
static_assert(offsetof(SEARCH_RECORD, dos_name) == 21);
static_assert(offsetof(SEARCH_RECORD, rest) == 32);

inline constexpr size_t SEARCH_RECORD_SIZE = sizeof(SEARCH_RECORD);
inline constexpr size_t SEARCH_NAME_AREA = 256;  // the found entry's full remote path

}  // namespace sk
