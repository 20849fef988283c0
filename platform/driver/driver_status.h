// Statuses of the driver stand-in beyond the ones its callers tell apart
// (those are in mount.h: 0, 233, 238, 240, 241). Bad input of every kind
// gets one of these and leaves the driver's state as it was. The values are
// the published Win32/DOS error numbers, so that both transports can hand
// them on unchanged.
#pragma once

#include <cstdint>

namespace driver {

inline constexpr uint16_t ST_INVALID_FUNCTION = 1;  // request code not served on this transport
inline constexpr uint16_t ST_BAD_NET_PATH = 53;     // connect: the host has no address
inline constexpr uint16_t ST_INVALID_PARAMETER = 87;  // a length, field or index out of range
inline constexpr uint16_t ST_BUSY = 170;            // request 32: another helper serves the driver

}  // namespace driver
