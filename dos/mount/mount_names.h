// Mount names, drive letters and the UNC-style text of the two-argument
// command line.
#pragma once

inline constexpr int kMountNameMax = 11;
inline constexpr int kTargetDriveMax = 4;
inline constexpr int kHostMax = 64;
inline constexpr int kTargetPathMax = 80;

// Cuts a name longer than 11 characters in place (warning 200, 201); a ':',
// '/', '\', blank or control character gives 796, the character, 797 and -1,
// an empty name 20019 and -1. 0 when the name is usable.
int check_mount_name(char* name);

// The first unused drive letter from `from` to the last drive (lower case),
// or 0 when there is none.
char pick_free_drive(char from);

struct MountTarget {
    char drive[kTargetDriveMax + 1] = {};
    char host[kHostMax + 1] = {};
    char path[kTargetPathMax + 1] = {};
    char name[kMountNameMax + 1] = {};  // empty: no name given
};
// "x: \\host\path [name]": 0 with the parts, or -1 after 20015, 20016,
// 20017 or 223 and 156. A name longer than 11 characters is cut (20018).
int parse_mount_target(const char* text, MountTarget& out);
