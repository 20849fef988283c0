// Records of the DOS channel to the resident redirector that only the DOS
// tools use. The records shared with the Windows side (SK_INFO, MNT_ENTRY,
// the AUTH_UNIX credential, the request codes and API_SIGNATURE) live in
// records/mount.h.
//
// Under DOS a mount entry travels as two buffers: the first 430 bytes of
// sk::MNT_ENTRY (the drive part) and its 132-byte credential. The tools keep
// a whole sk::MNT_ENTRY; the DOS builders send its drive part and mnt_cred.
#pragma once

#include <cstddef>
#include <cstdint>

#include "attr.h"
#include "mount.h"
#include "wire.h"

// The request block handed to the redirector's entry point (28 bytes).
struct SK_DOS_REQUEST {
    sk::le16 signature;  // 0 API_SIGNATURE
    uint8_t request;     // 2 request code
    uint8_t unused;      // 3
    sk::le16 word[4];    // 4, 6, 8, 10: lengths, drive letter, slot, id, mode, cursor
    sk::le32 buffer[4];  // 12, 16, 20, 24: far pointers (offset low, segment high)
};
static_assert(sizeof(SK_DOS_REQUEST) == 28);
static_assert(offsetof(SK_DOS_REQUEST, word) == 4);
static_assert(offsetof(SK_DOS_REQUEST, buffer) == 12);

// The drive part of a mount entry ends where the Windows-only fields begin.
inline constexpr size_t DOS_MNT_PART = sk::MNT_ENTRY_DOS_SIZE;  // 430
static_assert(offsetof(sk::MNT_ENTRY, mnt_printer) == DOS_MNT_PART);
static_assert(sizeof(sk::MNT_ENTRY::mnt_cred) == 132);
static_assert(offsetof(sk::MNT_ENTRY, dos) == 158);

// ATTR_ENTRY and the search record of requests 11 to 13 are shared with
// the redirector (records/attr.h).
using sk::ATTR_ENTRY;
using SK_SEARCH = sk::SEARCH_RECORD;
inline constexpr size_t SK_NAME_AREA = sk::SEARCH_NAME_AREA;

// Long-name mappings: request 15 takes the long name and an 81-byte alias
// area; request 17 returns one mapping into a 30-byte alias area and an
// 82-byte long-name area.
inline constexpr size_t LONG_NAME_MAX = 80;
inline constexpr size_t MAP_ALIAS_AREA = 81;
inline constexpr uint32_t MAP_OVERHEAD = 12;  // mapping space a mapping uses beyond its name
inline constexpr uint32_t MAP_SPACE_FLOOR = 150;  // never leave less free
inline constexpr const char* MAP_TEMPLATE = "AAAAA~00";

struct NAME_MAPPING {
    char alias[30];
    char long_name[82];
};
static_assert(sizeof(NAME_MAPPING) == 112);
