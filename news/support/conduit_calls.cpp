// The reading and writing calls, and the local host's name.
#include "conduit_exports.h"
#include "conduit_io.h"

using namespace conduit;

extern "C" Result CONDUIT_GETCHAR(Handle handle, std::uint16_t dont_wait, char* character) {
    Connection* c = find_connection(handle);
    if (!c) return CONDUIT_ERR_NOT_A_SOCKET;
    if (!character) return CONDUIT_ERR_INVALID_ARGUMENT;
    if (c->received.take(*character)) return CONDUIT_OK;
    if (Result r = get_buffer(c, dont_wait != 0)) return r;
    return c->received.take(*character) ? CONDUIT_OK : CONDUIT_ERR_NOT_CONNECTED;
}

extern "C" Result CONDUIT_PUT_DATA(Handle handle, const char* data, std::uint32_t length) {
    Connection* c = find_connection(handle);
    if (!c) return CONDUIT_ERR_NOT_A_SOCKET;
    if (!data && length) return CONDUIT_ERR_INVALID_ARGUMENT;
    return put_data(c, data, length);
}

extern "C" Result CONDUIT_PUT_DATA_BUFFERED(Handle handle, const char* data, std::uint32_t length) {
    Connection* c = find_connection(handle);
    if (!c) return CONDUIT_ERR_NOT_A_SOCKET;
    if (!data && length) return CONDUIT_ERR_INVALID_ARGUMENT;
    // A write that cannot begin (the connection busy with another call)
    // fails before any of the data is taken, so that the caller may give
    // the same data again.
    if (c->to_send.count + static_cast<std::uint64_t>(length) >= kBufferSize) {
        if (Result r = ready_to_write(c)) return r;
    }
    return put_buffered(c->to_send, data, length,
                        [c](const char* p, std::uint32_t n) { return put_data(c, p, n); });
}

extern "C" Result CONDUIT_PUT_DATA_FLUSH(Handle handle) {
    Connection* c = find_connection(handle);
    if (!c) return CONDUIT_ERR_NOT_A_SOCKET;
    return flush_buffer(c->to_send, [c](const char* p, std::uint32_t n) { return put_data(c, p, n); });
}

extern "C" Result CONDUIT_GETHOSTNAME(char* buffer, std::uint16_t size) {
    constexpr Result failed = kBuild == Build::kAsync ? CONDUIT_HOSTNAME_FAILED_ASYNC : CONDUIT_HOSTNAME_FAILED_WAITING;
    if (!buffer) return failed;
    return winsock16::gethostname(buffer, size) == 0 ? CONDUIT_OK : failed;
}
