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
inline constexpr uint16_t ST_ACCESS_DENIED = 5;     // open: the socket is not this user's to use
inline constexpr uint16_t ST_BAD_NET_PATH = 53;     // connect: the host has no address
inline constexpr uint16_t ST_INVALID_PARAMETER = 87;  // a length, field or index out of range
inline constexpr uint16_t ST_NO_ANSWER = 121;       // the daemon did not answer in time (a time-out)
inline constexpr uint16_t ST_BUSY = 170;            // request 32: another helper serves the driver
inline constexpr uint16_t ST_NAME_TOO_LONG = 206;   // open: the socket's path is too long

}  // namespace driver
