// The connection's two 512-byte buffers and the rules by which writes go
// out: a direct write in pieces of at most 1024 bytes, a buffered write
// that sends whenever 512 bytes are gathered, and the flush of what is
// left. Plain logic: the piece writer is the build's own (conduit_io.h).
#pragma once

#include "conduit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace conduit {

constexpr std::uint16_t kBufferSize = 512;
constexpr std::uint32_t kPieceSize = 1024;

// What was received and not yet handed out.
struct ReceiveBuffer {
    char* bytes = nullptr;  // kBufferSize bytes
    std::uint16_t next = 0;
    std::uint16_t count = 0;

    bool take(char& c) {
        if (next >= count) return false;
        c = bytes[next++];
        return true;
    }
    void filled(std::uint16_t n) {
        next = 0;
        count = n;
    }
};

// What the buffered write has gathered: fewer than kBufferSize bytes
// between calls, or exactly kBufferSize when its send failed (it goes out
// with the next write or the flush).
struct SendBuffer {
    char* bytes = nullptr;  // kBufferSize bytes
    std::uint16_t count = 0;
};

// Sends `length` bytes as pieces of at most kPieceSize through
// `piece(data, n)`, which sends all n bytes or answers a code; the first
// failure ends it.
template <class Piece>
[[nodiscard]] Result put_in_pieces(const char* data, std::uint32_t length, Piece&& piece) {
    while (length > 0) {
        std::uint32_t n = std::min(length, kPieceSize);
        if (Result r = piece(data, n)) return r;
        data += n;
        length -= n;
    }
    return CONDUIT_OK;
}

// Appends while the buffer stays below kBufferSize; otherwise fills it to
// exactly kBufferSize, sends it through `write(data, n)` and empties it,
// and goes on with the rest. A failed send answers its code with the
// buffer full and the data after it not taken.
template <class Write>
[[nodiscard]] Result put_buffered(SendBuffer& buffer, const char* data, std::uint32_t length, Write&& write) {
    for (;;) {
        if (buffer.count + static_cast<std::uint64_t>(length) < kBufferSize) {
            if (length) std::memcpy(buffer.bytes + buffer.count, data, length);
            buffer.count = static_cast<std::uint16_t>(buffer.count + length);
            return CONDUIT_OK;
        }
        std::uint32_t take = kBufferSize - buffer.count;
        if (take) std::memcpy(buffer.bytes + buffer.count, data, take);
        buffer.count = kBufferSize;
        if (Result r = write(buffer.bytes, static_cast<std::uint32_t>(kBufferSize))) return r;
        buffer.count = 0;
        data += take;
        length -= take;
    }
}

// Sends what the buffer holds (also nothing) and empties it on success.
template <class Write>
[[nodiscard]] Result flush_buffer(SendBuffer& buffer, Write&& write) {
    if (Result r = write(buffer.bytes, static_cast<std::uint32_t>(buffer.count))) return r;
    buffer.count = 0;
    return CONDUIT_OK;
}

}  // namespace conduit
