// The records exchanged with the Skerryvane file-system driver (Windows 95)
// and the resident redirector (DOS). These are wire formats between
// separately built programs: every offset and width is fixed, integers are
// little-endian unless the field is network order, strings are 8-bit and
// NUL-terminated within their field. The caller allocates each record
// zero-filled, the driver fills it in place, the caller frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire.h"

namespace sk {

// Every request block begins with this signature; the driver leaves it in
// place on success, so a changed signature after a read means the driver
// speaks another version of these records.
inline constexpr uint32_t API_SIGNATURE = 22023;  // 0x5607

// Request codes. Under Windows the request is the device control code
// 100 + code; under DOS the code travels in the request block. Code 16 is
// never sent. 0-2 and 9-17 are DOS only, 32 is Windows only.
enum RequestCode : uint8_t {
    API_PRESENT = 0,
    API_UNLOAD = 1,
    API_GETDRIVE = 2,
    API32_CONNECT = 3,
    API32_DISCONNECT = 4,
    API32_GETMNT = 5,
    API32_SETMNT = 6,
    API32_GETSKINFO = 7,
    API32_SETSKINFO = 8,
    API_GETPRN = 9,
    API_SETPRN = 10,
    API_GETATTR = 11,
    API_FINDFIRST = 12,
    API_FINDNEXT = 13,
    API_SETMODE = 14,
    API_MAPNAME = 15,
    API_ENUMMAP = 17,
    API32_HELPER = 32,
};

inline constexpr uint32_t API_CONTROL_BASE = 100;
constexpr uint32_t control_code(RequestCode request) { return API_CONTROL_BASE + request; }

// Name of a request code, for logs and dumps ("?" for an unknown code).
const char* request_name(unsigned code);

// Driver statuses that callers tell apart.
inline constexpr uint16_t SK_OK = 0;
inline constexpr uint16_t SK_NOT_LOADED = 233;    // version mismatch or not loaded
inline constexpr uint16_t SK_TABLE_FULL = 238;    // mount table full or device taken
inline constexpr uint16_t SK_CANNOT_UNLOAD = 240;
inline constexpr uint16_t SK_NOT_REDIRECTED = 241;  // no redirector drive, empty slot

// ---------------------------------------------------------------------------
// API32_HEADER: the 8 bytes in front of every Windows request's payload.

// selector bits
inline constexpr uint16_t SEL_DEVICE = 0x0001;   // device holds a device number
inline constexpr uint16_t SEL_DISK = 0x0002;     // disk kind wanted
inline constexpr uint16_t SEL_PRINTER = 0x0004;  // printer kind wanted
inline constexpr uint16_t SEL_INDEX = 0x0008;    // select by mnt_index

// Connection types of request 3, carried in selector (ORed with SEL_DEVICE).
inline constexpr uint16_t CONNECT_DISK = 2;
inline constexpr uint16_t CONNECT_LPR_PRINTER = 16;
inline constexpr uint16_t CONNECT_NFS_PRINTER = 32;

struct API32_HEADER {
    le32 signature;   // API_SIGNATURE
    uint8_t device;   // device number from 0 (A: = 0, LPT1 = 0) with SEL_DEVICE
    uint8_t mnt_index;  // mount-table index with SEL_INDEX
    le16 selector;
};
static_assert(sizeof(API32_HEADER) == 8);
static_assert(offsetof(API32_HEADER, device) == 4);
static_assert(offsetof(API32_HEADER, mnt_index) == 5);
static_assert(offsetof(API32_HEADER, selector) == 6);

API32_HEADER make_header(uint16_t selector = 0, uint8_t device = 0, uint8_t mnt_index = 0);

// ---------------------------------------------------------------------------
// SK_INFO: the driver's 338-byte global record. Times are 16-bit counts of
// fifths of a second.

// flags bits
inline constexpr uint16_t SKF_SYMLINKS = 0x0001;
inline constexpr uint16_t SKF_WINDOWS_TCPIP = 0x0002;  // name servers from Windows; DOS: big reads
inline constexpr uint16_t SKF_HIDE_DOT_FILES = 0x0004;
inline constexpr uint16_t SKF_NO_MOUNT_TOOLS = 0x0008;  // DOS tools refuse to run
inline constexpr uint16_t SKF_HELPER_RUNNING = 0x0010;
inline constexpr uint16_t SKF_AUTOTUNE = 0x0020;
inline constexpr uint16_t SKF_LPR_FIRST = 0x0040;
inline constexpr uint16_t SKF_UNLOAD_UNDER_WINDOWS = 0x0080;
inline constexpr uint16_t SKF_LOCKING = 0x0400;
inline constexpr uint16_t SKF_DAYLIGHT = 0x0800;
inline constexpr uint16_t SKF_LARGE_AUX = 0x1000;  // unless set, aux size is capped at 1024
inline constexpr uint16_t SKF_DRIVE_DISCONNECT = 0x2000;
inline constexpr uint16_t SKF_CDROM = 0x4000;
inline constexpr uint16_t SKF_MAP_LOWERCASE = 0x8000;

inline constexpr size_t SK_LOCAL_NAME_SIZE = 33;
inline constexpr size_t SK_DOMAIN_NAME_SIZE = 65;
inline constexpr size_t SK_LOGON_USER_SIZE = 33;
inline constexpr size_t SK_LOGON_PASSWORD_SIZE = 21;
inline constexpr size_t SK_LOGON_USER_MAX = 31;      // the provider stores at most 31
inline constexpr size_t SK_LOGON_PASSWORD_MAX = 20;  // at most 20 characters

struct SK_INFO {
    le16 word_00;          // 0x00 no caller interprets it
    le16 flags;            // 0x02 SKF_* bits
    uint8_t map_char;      // 0x04 marks generated DOS aliases of long names
    le16 pmask;            // 0x05 Unix permission mask
    uint8_t byte_07;
    le16 lock_timeout;     // 0x08
    le16 cache_timeout;    // 0x0A
    le16 timeout;          // 0x0C copied into new drive entries
    le16 rpc_timeout;      // 0x0E the DOS tools' own RPC calls
    le32 map_space;        // 0x10 free bytes of the long-name mapping space
    uint8_t bytes_14[4];
    le16 drives_in_use;    // 0x18
    le16 tmoffset;         // 0x1A signed: minutes to add to local time for UTC
    le16 drive_entries;    // 0x1C
    le16 printer_entries;  // 0x1E
    le16 setting_20;       // 0x20 shown by the settings display
    le16 stream_limit;     // 0x22
    le16 setting_24;       // 0x24
    le16 setting_26;       // 0x26
    le16 word_28;
    le16 setting_2a;       // 0x2A
    le16 setting_2c;       // 0x2C signed
    le16 setting_2e;       // 0x2E signed, shown only when 0x2C is nonzero
    le16 word_30;
    le16 setting_32;       // 0x32 shown only when printer_entries is nonzero
    uint8_t stream;        // 0x34 the stream setting plus 1
    uint8_t bytes_35[9];
    le32 udp_value;        // 0x3E copied into new UDP drive entries
    char local_name[SK_LOCAL_NAME_SIZE];          // 0x42
    char domain_name[SK_DOMAIN_NAME_SIZE];        // 0x63 with a leading '.'
    char logon_user[SK_LOGON_USER_SIZE];          // 0xA4
    char logon_password[SK_LOGON_PASSWORD_SIZE];  // 0xC5
    be32 dns_server[3];    // 0xDA network order, 0 = none
    uint8_t bytes_e6[0x130 - 0xE6];
    be32 pcnfsd_addr;      // 0x130 central pcnfsd server, 0 = none
    le16 stat_status[3];   // 0x134 driver statistics from here on
    le32 stat_13a;
    le16 stat_13e;
    le16 stat_140;
    le32 stat_142;
    le16 stat_146;
    le16 stat_148;
    le16 stat_14a;
    le16 stat_14c;
    le16 word_14e;
    le16 stat_150;
};
static_assert(sizeof(SK_INFO) == 338);
static_assert(offsetof(SK_INFO, flags) == 0x02);
static_assert(offsetof(SK_INFO, map_char) == 0x04);
static_assert(offsetof(SK_INFO, pmask) == 0x05);
static_assert(offsetof(SK_INFO, lock_timeout) == 0x08);
static_assert(offsetof(SK_INFO, cache_timeout) == 0x0A);
static_assert(offsetof(SK_INFO, timeout) == 0x0C);
static_assert(offsetof(SK_INFO, rpc_timeout) == 0x0E);
static_assert(offsetof(SK_INFO, map_space) == 0x10);
static_assert(offsetof(SK_INFO, drives_in_use) == 0x18);
static_assert(offsetof(SK_INFO, tmoffset) == 0x1A);
static_assert(offsetof(SK_INFO, drive_entries) == 0x1C);
static_assert(offsetof(SK_INFO, printer_entries) == 0x1E);
static_assert(offsetof(SK_INFO, setting_20) == 0x20);
static_assert(offsetof(SK_INFO, stream_limit) == 0x22);
static_assert(offsetof(SK_INFO, setting_2a) == 0x2A);
static_assert(offsetof(SK_INFO, setting_2c) == 0x2C);
static_assert(offsetof(SK_INFO, setting_2e) == 0x2E);
static_assert(offsetof(SK_INFO, setting_32) == 0x32);
static_assert(offsetof(SK_INFO, stream) == 0x34);
static_assert(offsetof(SK_INFO, udp_value) == 0x3E);
static_assert(offsetof(SK_INFO, local_name) == 0x42);
static_assert(offsetof(SK_INFO, domain_name) == 0x63);
static_assert(offsetof(SK_INFO, logon_user) == 0xA4);
static_assert(offsetof(SK_INFO, logon_password) == 0xC5);
static_assert(offsetof(SK_INFO, dns_server) == 0xDA);
static_assert(offsetof(SK_INFO, pcnfsd_addr) == 0x130);
static_assert(offsetof(SK_INFO, stat_status) == 0x134);
static_assert(offsetof(SK_INFO, stat_13a) == 0x13A);
static_assert(offsetof(SK_INFO, stat_13e) == 0x13E);
static_assert(offsetof(SK_INFO, stat_140) == 0x140);
static_assert(offsetof(SK_INFO, stat_142) == 0x142);
static_assert(offsetof(SK_INFO, stat_146) == 0x146);
static_assert(offsetof(SK_INFO, stat_14c) == 0x14C);
static_assert(offsetof(SK_INFO, stat_150) == 0x150);

// The identity fields, each cut to what its field holds: a longer value
// never runs into the field after it (the logon password into dns_server).
void set_logon_user(SK_INFO& info, std::string_view user);          // at most 31
void set_logon_password(SK_INFO& info, std::string_view password);  // at most 20
void set_local_name(SK_INFO& info, std::string_view name);          // at most 32
void set_domain_name(SK_INFO& info, std::string_view domain);       // at most 64

// ---------------------------------------------------------------------------
// MNT_ENTRY: one entry of the driver's mount table. 646 bytes under Windows;
// under DOS the first 430 bytes travel as one buffer and the credential as a
// second.

inline constexpr size_t MNT_ENTRY_SIZE = 646;
inline constexpr size_t MNT_ENTRY_DOS_SIZE = 430;
inline constexpr size_t MNT_CRED_SIZE = 132;
inline constexpr size_t MNT_DIR_DOS_SIZE = 80;
inline constexpr size_t MNT_USER_SIZE = 32;
inline constexpr size_t MNT_FH_SIZE = 32;  // NFS version 2 file handle (RFC 1094 2.3.3)

inline constexpr uint16_t MNT_MARK = 0x4001;  // in every entry the DOS mount tool installs

// mnt_state bits
inline constexpr uint8_t MNT_IN_USE = 0x01;
inline constexpr uint8_t MNT_LOCKING = 0x02;
inline constexpr uint8_t MNT_TCP = 0x08;
inline constexpr uint8_t MNT_READ_ONLY = 0x20;
inline constexpr uint8_t MNT_MAP_LOWERCASE = 0x40;  // names kept in upper case
inline constexpr uint8_t MNT_CDROM = 0x80;

// mnt_options bits (DOS drive options)
inline constexpr uint8_t MNTO_DRIVE_DISCONNECT = 0x01;
inline constexpr uint8_t MNTO_CLEAR_HIGH_BIT = 0x04;
inline constexpr uint8_t MNTO_AUTOTUNE_OFF = 0x08;
inline constexpr uint8_t MNTO_SYMLINKS = 0x10;
inline constexpr uint8_t MNTO_HIDE_DOT_FILES = 0x20;

// mnt_kind bits
inline constexpr uint8_t MNTK_PRINTER = 0x08;       // spooled printer port
inline constexpr uint8_t MNTK_LOCAL_DEVICE = 0x40;  // else a UNC connection

// mnt_print_flags bits (Windows LPR printers)
inline constexpr uint32_t MNTP_FORMAT_V = 0x01;  // format 'v', else 'f'
inline constexpr uint32_t MNTP_BANNER = 0x02;
inline constexpr uint32_t MNTP_CONTROL_FIRST = 0x04;
inline constexpr uint16_t MNT_PRINT_LPR = 2;  // mnt_print_kind: printed by the helper

// Attributes of the mounted root as the DOS mount tool stores them.
struct MNT_ROOT_ATTR {
    le16 mode;      // 130 Unix mode bits
    le16 nlink;     // 132
    be32 uid;       // 134 network order
    be32 gid;       // 138 network order
    le32 size;      // 142 the low 16 bits of the server's value
    le32 atime;     // 146 Unix seconds
    le32 mtime;     // 150 Unix seconds
    uint8_t bytes_154[4];
};
static_assert(sizeof(MNT_ROOT_ATTR) == 28);

struct MNT_ENTRY {
    le16 mnt_mark;           // 0 DOS only
    uint8_t mnt_device;      // 2 from 0; DOS: a hidden spool drive holds minus its slot
    uint8_t mnt_state;       // 3 MNT_* bits
    uint8_t mnt_options;     // 4 MNTO_* bits
    uint8_t mnt_kind;        // 5 MNTK_* bits
    le16 mnt_pmask;          // 6 DOS: FF00h means the global mask
    be32 mnt_addr;           // 8 server (or LPD) IPv4, network order
    le32 mnt_udp_value;      // 12 DOS
    uint8_t bytes_16[2];
    le16 mnt_nfs_port;       // 18
    le16 mnt_mount_port;     // 20
    le16 mnt_nlm_port;       // 22 0 = none
    uint8_t bytes_24[2];
    le16 mnt_rtt;            // 26 twentieths of a second
    le16 mnt_rtt_base;       // 28
    le16 mnt_timeout;        // 30 fifths of a second
    le16 mnt_max_transfer;   // 32
    le16 mnt_read_size;      // 34
    le16 mnt_read_transfer;  // 36 the server's transfer size again
    le16 mnt_read_const[2];  // 38, 40: 4 and 4
    uint8_t mnt_read_stream; // 42
    uint8_t mnt_read_const3; // 43: 3
    uint8_t mnt_read_const0; // 44: 0
    le16 mnt_write_size;     // 45
    le16 mnt_write_transfer; // 47
    le16 mnt_write_const[2]; // 49, 51: 4 and 4
    uint8_t mnt_write_stream;  // 53
    uint8_t mnt_write_const3;  // 54: 3
    uint8_t mnt_write_const0;  // 55: 0
    le16 mnt_aux_size;       // 56
    le16 mnt_reply_overhead; // 58
    le16 mnt_open_files;     // 60 signed
    uint8_t bytes_62[4];
    char mnt_user[MNT_USER_SIZE];  // 66 Windows: connection's user; DOS: mount name
    uint8_t mnt_root_fh[MNT_FH_SIZE];  // 98
    MNT_ROOT_ATTR mnt_root_attr;  // 130
    // 158: the remote name //host/path. Under DOS an 80-byte field followed
    // by the 172-byte current-directory record; under Windows the name runs
    // up to offset 422.
    union {
        char mnt_dir[422 - 158];
        struct {
            char dir[MNT_DIR_DOS_SIZE];
            uint8_t cwd[172];  // 238 copy of bytes 66..237 taken when the root was read
        } dos;
    };
    le16 mnt_cred_len;       // 422 bytes of mnt_cred in use
    le16 mnt_ngroups;        // 424 extra group ids in the credential
    le32 mnt_uid_offset;     // 426 offset of the uid within mnt_cred
    // Windows only from here on.
    char mnt_printer[32];    // 430 LPD queue
    char mnt_class[42];      // 462 banner class ("C" line); empty = none
    le16 mnt_print_kind;     // 504 MNT_PRINT_LPR
    le32 mnt_print_flags;    // 506 MNTP_* bits
    uint8_t bytes_510[2];
    le16 mnt_copies;         // 512 0 counts as 1
    uint8_t mnt_cred[MNT_CRED_SIZE];  // 514 AUTH_UNIX credential and null verifier
};
static_assert(sizeof(MNT_ENTRY) == MNT_ENTRY_SIZE);
static_assert(offsetof(MNT_ENTRY, mnt_device) == 2);
static_assert(offsetof(MNT_ENTRY, mnt_state) == 3);
static_assert(offsetof(MNT_ENTRY, mnt_options) == 4);
static_assert(offsetof(MNT_ENTRY, mnt_kind) == 5);
static_assert(offsetof(MNT_ENTRY, mnt_pmask) == 6);
static_assert(offsetof(MNT_ENTRY, mnt_addr) == 8);
static_assert(offsetof(MNT_ENTRY, mnt_udp_value) == 12);
static_assert(offsetof(MNT_ENTRY, mnt_nfs_port) == 18);
static_assert(offsetof(MNT_ENTRY, mnt_mount_port) == 20);
static_assert(offsetof(MNT_ENTRY, mnt_nlm_port) == 22);
static_assert(offsetof(MNT_ENTRY, mnt_rtt) == 26);
static_assert(offsetof(MNT_ENTRY, mnt_rtt_base) == 28);
static_assert(offsetof(MNT_ENTRY, mnt_timeout) == 30);
static_assert(offsetof(MNT_ENTRY, mnt_max_transfer) == 32);
static_assert(offsetof(MNT_ENTRY, mnt_read_size) == 34);
static_assert(offsetof(MNT_ENTRY, mnt_read_stream) == 42);
static_assert(offsetof(MNT_ENTRY, mnt_write_size) == 45);
static_assert(offsetof(MNT_ENTRY, mnt_write_stream) == 53);
static_assert(offsetof(MNT_ENTRY, mnt_aux_size) == 56);
static_assert(offsetof(MNT_ENTRY, mnt_reply_overhead) == 58);
static_assert(offsetof(MNT_ENTRY, mnt_open_files) == 60);
static_assert(offsetof(MNT_ENTRY, mnt_user) == 66);
static_assert(offsetof(MNT_ENTRY, mnt_root_fh) == 98);
static_assert(offsetof(MNT_ENTRY, mnt_root_attr) == 130);
static_assert(offsetof(MNT_ENTRY, mnt_dir) == 158);
static_assert(offsetof(MNT_ENTRY, dos) == 158);
static_assert(offsetof(MNT_ENTRY, mnt_cred_len) == 422);
static_assert(offsetof(MNT_ENTRY, mnt_ngroups) == 424);
static_assert(offsetof(MNT_ENTRY, mnt_uid_offset) == 426);
static_assert(offsetof(MNT_ENTRY, mnt_printer) == 430);
static_assert(offsetof(MNT_ENTRY, mnt_class) == 462);
static_assert(offsetof(MNT_ENTRY, mnt_print_kind) == 504);
static_assert(offsetof(MNT_ENTRY, mnt_print_flags) == 506);
static_assert(offsetof(MNT_ENTRY, mnt_copies) == 512);
static_assert(offsetof(MNT_ENTRY, mnt_cred) == 514);

// The DOS mount table's credential buffer rides behind the 430-byte part.
inline constexpr size_t MNT_ENTRY_DOS_WITH_CRED = MNT_ENTRY_DOS_SIZE + MNT_CRED_SIZE;  // 562

// ---------------------------------------------------------------------------
// AUTH_UNIX credential (RFC 5531 section 14, formerly RFC 1057 9.2) in the
// entry's 132 bytes, followed by the null verifier.

inline constexpr uint32_t AUTH_UNIX_FLAVOUR = 1;
inline constexpr uint32_t PROVIDER_CRED_STAMP = 12345;
// A padded machine name longer than this would leave no room for the fixed
// words in 132 bytes; longer names are cut to it.
inline constexpr size_t AUTH_MACHINE_NAME_MAX = 96;
inline constexpr size_t AUTH_GROUPS_MAX = 16;

struct AuthUnixResult {
    uint16_t cred_len = 0;    // up to the end of the verifier
    uint16_t ngroups = 0;     // groups kept
    uint32_t uid_offset = 0;  // from the start of the credential to the uid
};

// Writes flavour, body length, stamp, machine name, uid, gid and groups and
// the null verifier into cred (132 bytes, zero-filled first). The machine
// name is cut to AUTH_MACHINE_NAME_MAX bytes and the group list to 16, and
// then to (96 - padded name length) / 4 so that the whole fits.
AuthUnixResult write_auth_unix(uint8_t (&cred)[MNT_CRED_SIZE], uint32_t stamp,
                               std::string_view machine_name, uint32_t uid, uint32_t gid,
                               std::span<const uint32_t> groups);

// The same into an entry, setting mnt_cred_len, mnt_ngroups, mnt_uid_offset.
AuthUnixResult write_entry_credential(MNT_ENTRY& entry, uint32_t stamp,
                                      std::string_view machine_name, uint32_t uid,
                                      uint32_t gid, std::span<const uint32_t> groups);

// ---------------------------------------------------------------------------
// Request 3 (Windows): CONNECT_REQUEST in its API_Buffer.

inline constexpr size_t CONNECT_GROUPS_MAX = 16;

struct ConnectParams {
    uint16_t type = CONNECT_DISK;  // CONNECT_DISK, CONNECT_LPR_PRINTER, CONNECT_NFS_PRINTER
    bool has_device = false;       // a local device is given
    uint8_t device = 0;            // device number from 0
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::vector<uint32_t> groups;  // at most 16 are sent
    std::string user;
    std::string remote;  // \\host\path or \\host\printer as the router gave it
};

// Builds the whole API_Buffer: header, uid and gid in network order, the
// group count in host order, the groups in network order, user and remote
// name each with its NUL. Its size is 8 + 12 + 4 x groups + names + 2.
std::vector<uint8_t> build_connect_request(const ConnectParams& params);

// Request 4 (Windows): the payload is the entry's mnt_dir with its first two
// characters made "\\" and the first '/' after them made '\':
// //host/a/b becomes \\host\a/b.
std::string disconnect_name(std::string_view mnt_dir);

// The whole API_Buffer of request 4 for an entry: header (device, SEL_DISK
// or SEL_PRINTER, SEL_DEVICE when the entry sits on a local device) and the
// name with its NUL; 9 + name length bytes.
std::vector<uint8_t> build_disconnect_request(const MNT_ENTRY& entry);

// Sizes of the fixed Windows buffers.
inline constexpr size_t API_MNT_BUFFER_SIZE = sizeof(API32_HEADER) + MNT_ENTRY_SIZE;  // 654
inline constexpr size_t API_SKINFO_BUFFER_SIZE = sizeof(API32_HEADER) + sizeof(SK_INFO);  // 346
inline constexpr size_t MNT_NAME_MAX = MNT_ENTRY_SIZE - 1;  // request 5 by name

// ---------------------------------------------------------------------------
// HELPER_REQUEST: the helper's waiting block (request 32, no header).

inline constexpr uint32_t HELPER_FIRST_CALL = 1;
inline constexpr uint32_t HELPER_JOB_RESOLVE = 2;  // data: host name; out: IPv4 or 0
inline constexpr uint32_t HELPER_JOB_PROBE = 3;    // data: LPD IPv4, printer: queue
inline constexpr uint32_t HELPER_JOB_PRINT = 4;    // data: spool file name
inline constexpr size_t HELPER_DATA_SIZE = 80;
inline constexpr size_t HELPER_PRINTER_SIZE = 76;

struct HELPER_REQUEST {
    uint8_t unused_0[4];
    le32 request;  // job code
    uint8_t unused_8[4];
    union {
        uint8_t data[HELPER_DATA_SIZE];
        struct {
            be32 lpd_addr;  // job 3: the LPD's IPv4 address
            char printer[HELPER_PRINTER_SIZE];  // job 3: the queue; overlaps data
        } probe;
    };
};
static_assert(sizeof(HELPER_REQUEST) == 92);
static_assert(offsetof(HELPER_REQUEST, request) == 4);
static_assert(offsetof(HELPER_REQUEST, data) == 12);
static_assert(offsetof(HELPER_REQUEST, probe) == 12);
static_assert(offsetof(HELPER_REQUEST, probe.printer) == 16);

// The PRINTER_ENTRY of requests 9 and 10 is the DOS print tool's record;
// the driver keeps it as these many bytes.
inline constexpr size_t PRINTER_ENTRY_SIZE = 788;
inline constexpr int PRINTER_SLOTS = 7;  // LPT1-LPT3, COM1-COM4

}  // namespace sk
