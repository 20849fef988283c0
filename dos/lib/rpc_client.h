// The DOS tools' own ONC RPC version 2 client (RFC 5531, XDR RFC 4506) on
// the stack kernel's descriptors: one call at a time, UDP with resends or
// TCP with record marking (RFC 5531 11), and reply checks that turn every
// failure into one of the system's status numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "mount.h"
#include "net_limits.h"

// Status numbers the client sets (and, 233, 245 and 252, returns).
inline constexpr uint16_t ST_VERSION_MISMATCH = 233;
inline constexpr uint16_t ST_NOT_REGISTERED = 244;
inline constexpr uint16_t ST_LOGIN_FAILED = 245;
inline constexpr uint16_t ST_NOT_ACCEPTED = 250;
inline constexpr uint16_t ST_CRED_REJECTED = 251;
inline constexpr uint16_t ST_NO_PORT = 252;
inline constexpr uint16_t ST_TIMEOUT = 253;
inline constexpr uint16_t ST_NET_ERROR = 254;

// Programs and procedures this library calls.
enum : uint32_t {
    PMAP_PROGRAM = 100000,
    PMAP_VERSION = 2,
    PMAP_GETPORT = 3,
    PMAP_PORT = 111,
    NLM_PROGRAM = 100021,
    NLM_VERSION = 3,
    NLM_FREE_ALL = 23,
    PCNFSD_PROGRAM = 150001,
    PCNFSD_V1_AUTH = 1,
    PCNFSD_V2_AUTH = 13,
};

// One call, filled by the caller, read and partly written by the client.
struct RPC_CALL {
    uint32_t program = 0;
    uint16_t version = 0;
    uint16_t procedure = 0;
    uint16_t msg_len = 0;        // whole call: 24 + credential + arguments
    uint32_t server = 0;         // IPv4, network order in memory
    uint16_t port = 0;           // 0: ask the server's port mapper first
    const uint8_t* cred = nullptr;  // credential and verifier, copied as they are
    uint16_t cred_len = 0;
    uint16_t status = 0;         // out: 0 or an ST_* number
    // out: the procedure's results inside the caller's reply buffer and how
    // many bytes of the reply follow them (read them through a ByteCursor).
    const uint8_t* results = nullptr;
    size_t results_len = 0;
};

// The caller lays its arguments out at offset 24 + cred_len of send and
// passes the whole buffer (msg_len bytes of it are sent); the client writes
// the header and copies the credential in front of the arguments.
//
// 0 on success; 252 when the port look-up failed (status: the look-up's);
// 233 when the server answered PROG_MISMATCH (status 250); else -1 with the
// status set.
[[nodiscard]] int rpc_call_udp(RPC_CALL& call, std::span<uint8_t> send, std::span<uint8_t> reply);
[[nodiscard]] int rpc_call_tcp(RPC_CALL& call, std::span<uint8_t> send, std::span<uint8_t> reply);

// Port mapper GETPORT (RFC 1833 3.2) for the call's program and version
// with protocol 17 (UDP) or 6 (TCP): 0 with call.port set; -1 with status
// 244 when the program is not registered, else the mapper call's status.
[[nodiscard]] int pmap_getport_udp(RPC_CALL& call);
[[nodiscard]] int pmap_getport_tcp(RPC_CALL& call);

// Reads until exactly len bytes have come; -1 on the first failed read.
int net_read_fully(int d, uint8_t* buf, size_t len, int flags);

// Library settings of the run.
int rpc_timeout();               // seconds, 30 until a tool changes it
void set_rpc_timeout(int seconds);
size_t rpc_results_offset();     // results offset of the last successful UDP call
void set_pcnfsd_server(uint32_t address);
uint32_t pcnfsd_server();

// The reply checks (both transports) on a reply of the current call:
// 0 with results set, 233 (PROG_MISMATCH) or -1, status set.
int rpc_check_reply(RPC_CALL& call, std::span<const uint8_t> reply, size_t* results_offset);

// Writes the 24-byte call header with the next transaction id and copies the
// credential behind it; false (status 250) when the message does not fit.
bool rpc_write_header(RPC_CALL& call, std::span<uint8_t> send);
uint32_t rpc_current_xid();

// Lock manager FREE_ALL (NLM version 3) for an entry: nothing (0) when its
// lock-manager port is 0. A failure clears the port and returns the client's
// result; 233 also prints message 3136. *status, when given, gets the
// call's status (0 when it was answered or not sent).
int nlm_free_all(sk::MNT_ENTRY& entry, uint16_t* status = nullptr);

// XDR counted string of at most max characters (stopping early at a NUL):
// the padded byte count without the length word, or -1 when out has no room.
int xdr_put_string(const char* text, std::span<uint8_t> out, size_t max);
// The XDR counted string of text scrambled as pcnfsd prescribes for user
// names and passwords: the padded byte count plus 4, or -1 without room.
int pcnfsd_scramble(const char* text, std::span<uint8_t> out);
// Optional sign, decimal digits, then the end of len, a NUL, tab, LF, CR or
// blank. 0 with the value (-32768..32767), or 1 with 0.
int parse_signed_decimal(const char* text, size_t len, int16_t* out);

// The login results of the run (build_auth_unix reads the groups).
struct PcnfsdIdentity {
    uint32_t uid = 0, gid = 0;
    uint16_t ngroups = 0;
    uint32_t groups[net_limits::kGroupsMax] = {};
};
const PcnfsdIdentity& pcnfsd_identity();

// pcnfsd AUTH: version 2 (procedure 13) with system name and comment, or
// version 1 (procedure 1). 0 with the identity kept; 245 when pcnfsd refused
// the user; else the client's result.
int pcnfsd_login_v2(const char* user, const char* password);
int pcnfsd_login_v1(const char* user, const char* password);

// Writes the AUTH_UNIX credential and null verifier into the entry with the
// library's own stamp, the identity's extra groups, uid and gid. Returns 0.
int build_auth_unix(sk::MNT_ENTRY& entry, uint32_t uid, uint32_t gid, const char* machine_name);
inline constexpr uint32_t DOS_CRED_STAMP = 0x56688700;  // the bytes 56h 68h 87h 00h

// The user name to use: an argument other than "", "?" and "*" as given;
// else the logon user, [morav skerry] user or [morav general] user, asking
// on the console when "" or "?" was given or the default is "nobody". The
// name lives in a 65-byte buffer of the library. SK_INFO comes from the
// redirector (request 7); get_username_with takes the reader as an argument.
const char* get_username(const char* argument);
const char* get_username_with(const char* argument, int (*read_info)(sk::SK_INFO& info));

// Forgets the run's state (transaction id, time-out, identity): tests.
void rpc_forget_for_tests();
