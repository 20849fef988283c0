// The WinSock wrapper's seven calls as its callers bind them, and its
// result codes. Callers load either build of the wrapper (conduit.dll, the
// waiting one, or conduitasync.dll, the asynchronous one) and look the
// calls up by name; export names match without regard to case.
//
// Every call answers a 16-bit result: 0 on success, a code below, or (from
// a connect) a WinSock error number minus 6000 (asynchronous build, an
// asynchronous connect failed) or minus 5000 (waiting build, the service
// look-up failed); CONDUIT_GETHOSTNAME answers -6001 or -5001 when it
// fails. Callers take every value but 0 as a failure.
//
// A connection handle is an opaque 32-bit value, good from a successful
// CONDUIT_CONNECT until it is passed to CONDUIT_CLOSE; 0 is no connection.
#pragma once

#include <cstdint>

namespace conduit {

using Result = std::int16_t;
using Handle = std::uint32_t;

constexpr Result CONDUIT_OK = 0;
constexpr Result CONDUIT_ERR_INVALID_ARGUMENT = 4001;
constexpr Result CONDUIT_ERR_SEND = 4002;
constexpr Result CONDUIT_ERR_INIT = 4003;
constexpr Result CONDUIT_ERR_VERSION = 4004;
constexpr Result CONDUIT_ERR_STARTUP_ARGUMENT = 4005;
constexpr Result CONDUIT_ERR_NOT_READY = 4006;
constexpr Result CONDUIT_ERR_RESOLVE_HOST = 4007;
constexpr Result CONDUIT_ERR_SOCKET = 4008;
constexpr Result CONDUIT_ERR_READ = 4009;  // never answered; its text is kept
constexpr Result CONDUIT_ERR_NOT_A_SOCKET = 4010;
constexpr Result CONDUIT_ERR_BUSY = 4011;
constexpr Result CONDUIT_ERR_CLOSE = 4012;
constexpr Result CONDUIT_ERR_WAIT = 4013;
constexpr Result CONDUIT_ERR_RESOLVE_SERVICE = 4014;
constexpr Result CONDUIT_ERR_CONNECT = 4015;
constexpr Result CONDUIT_ERR_NOT_CONNECTED = 4016;
constexpr Result CONDUIT_ERR_REFUSED = 4017;

// What CONDUIT_GETHOSTNAME answers on failure, by build.
constexpr Result CONDUIT_HOSTNAME_FAILED_ASYNC = -6001;
constexpr Result CONDUIT_HOSTNAME_FAILED_WAITING = -5001;

// host: a name or a dotted address; service: a service name or a port
// number. The handle is set on success and set to 0 on failure.
using ConnectProc = Result (*)(const char* host, const char* service, Handle* handle);
// One character; with dont_wait non-zero a read that finds nothing answers
// CONDUIT_ERR_WAIT at once.
using GetcharProc = Result (*)(Handle handle, std::uint16_t dont_wait, char* character);
// Writes `length` bytes at once (CONDUIT_PUT_DATA) or through the
// connection's 512-byte send buffer (CONDUIT_PUT_DATA_BUFFERED); the data
// stays the caller's.
using PutDataProc = Result (*)(Handle handle, const char* data, std::uint32_t length);
// CONDUIT_CLOSE and CONDUIT_PUT_DATA_FLUSH.
using HandleProc = Result (*)(Handle handle);
using GetHostNameProc = Result (*)(char* buffer, std::uint16_t size);

// The names in the order a caller binds them.
constexpr const char* kEntryNames[7] = {
    "conduit_connect",  "conduit_getchar",           "conduit_put_data",      "conduit_close",
    "conduit_gethostname", "conduit_put_data_buffered", "conduit_put_data_flush"};

}  // namespace conduit
