// Statuses of the driver stand-in beyond the ones its callers tell apart
// (those are in mount.h: 0, 233, 238, 240, 241). Bad input of every kind
// gets one of these and leaves the driver's state as it was. The values are
// the published Win32/DOS error numbers, so that both transports can hand
// them on unchanged.
#pragma once

#include <cstdint>

namespace driver {

inline constexpr uint16_t ST_INVALID_FUNCTION = 1;  // request code not served on this transport
inline constexpr uint16_t ST_FILE_NOT_FOUND = 2;    // open: the driver is not loaded
inline constexpr uint16_t ST_ACCESS_DENIED = 5;     // open: the socket is not this user's; connect: the server refused the mount
inline constexpr uint16_t ST_BAD_NET_PATH = 53;     // connect: the host has no address
inline constexpr uint16_t ST_INVALID_PARAMETER = 87;  // a length, field or index out of range
inline constexpr uint16_t ST_NO_ANSWER = 121;       // the daemon did not answer in time (a time-out)
inline constexpr uint16_t ST_BUSY = 170;            // request 32: another helper serves the driver
inline constexpr uint16_t ST_NAME_TOO_LONG = 206;   // open: the socket's path is too long
inline constexpr uint16_t ST_BAD_NET_NAME = 67;     // connect: the server exports no such path

// Statuses of the file requests 11 to 14, as the DOS attribute tools tell
// them apart. NFS statuses (RFC 1094 2.3.1) map onto them; a server that
// does not answer, or answers what is not NFS, gives SK_NET_FAILED.
inline constexpr uint16_t SK_NOT_PERMITTED = 1;      // NFSERR_PERM: not the owner
inline constexpr uint16_t SK_NOT_FOUND = 2;          // no such entry
inline constexpr uint16_t SK_STALE = 70;             // NFSERR_STALE: the server forgot the handle
inline constexpr uint16_t SK_NO_MATCH = 236;         // request 12: nothing matches
inline constexpr uint16_t SK_PATH_NOT_FOUND = 237;   // a directory of the path is missing
inline constexpr uint16_t SK_READ_ONLY = 238;        // read-only drive or file system
inline constexpr uint16_t SK_ACCESS = 239;           // NFSERR_ACCES
inline constexpr uint16_t SK_NO_MORE = 248;          // request 13: the search is over
inline constexpr uint16_t SK_NET_FAILED = 251;       // no answer, or no NFS answer

}  // namespace driver
