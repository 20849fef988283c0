// The mount procedure: one mount request becomes an entry of the
// redirector's mount table.
#pragma once

#include <cstdint>

#include "mount.h"

// Places in the argument list of mount_drive; the request type is the
// count of arguments with the program name (6, 7 or 8).
enum : int {
    MA_PROGRAM = 0,
    MA_NAME = 1,
    MA_HOST = 2,
    MA_PATH = 3,
    MA_DRIVE = 4,
    MA_AUTH = 5,
    MA_USER = 6,
    MA_PASSWORD = 7,
    MA_COUNT = 8,
};

// What one run of the program carries from mount to mount.
struct MountRun {
    bool named = false;                // the mount has a section of its own
    bool logon_password_first = true;  // SK_INFO's logon password before asking
};
MountRun& mount_run();

// 0 when the entry is installed, else -1 or the RPC client's result of the
// step that failed (its messages printed). The caller prints 311, the name
// and 312 after a failure.
int mount_drive(int type, const char* const* args);

// Makes gid the credential's primary group by exchanging it with the same
// id in the extra-group list; 0, or -1 after message 801 when gid is not
// one of the extra groups (nothing changes).
int update_gid_list(sk::MNT_ENTRY& entry, uint32_t gid);

// The two machine names of the credential from [morav general]: 0, or -1
// when host-name is missing or too long (messages printed).
int set_machine_names();
const char* machine_name_primary();
const char* machine_name_alternative();  // "" when there is none
