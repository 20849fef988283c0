// One bounds-checked cursor for every byte stream that comes from outside
// (DNS answers, XDR replies): a span and a position. Every fetch either
// succeeds whole or fails and leaves the position where it was, so a short
// or lying message can never make a reader step past the bytes received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> data, size_t position = 0)
        : data_(data), pos_(position <= data.size() ? position : data.size()) {}

    size_t size() const { return data_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    std::span<const uint8_t> data() const { return data_; }
    std::span<const uint8_t> rest() const { return data_.subspan(pos_); }

    [[nodiscard]] bool seek(size_t position);
    [[nodiscard]] bool skip(size_t count);
    [[nodiscard]] bool fetch_u8(uint8_t& out);
    [[nodiscard]] bool fetch_be16(uint16_t& out);
    [[nodiscard]] bool fetch_be32(uint32_t& out);
    // Exactly out.size() bytes.
    [[nodiscard]] bool fetch_bytes(std::span<uint8_t> out);
    // A view of the next count bytes, stepped over.
    [[nodiscard]] bool fetch_view(size_t count, std::span<const uint8_t>& out);
    // XDR variable-length opaque (RFC 4506 4.10): a 32-bit length of at most
    // max, the bytes, then zeros up to a multiple of 4.
    [[nodiscard]] bool fetch_opaque(size_t max, std::span<const uint8_t>& out);

private:
    std::span<const uint8_t> data_;
    size_t pos_;
};

// The writing half: fills a caller's buffer and refuses (sticky failure)
// anything that would not fit.
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> out, size_t position = 0)
        : out_(out), pos_(position <= out.size() ? position : out.size()) {}

    size_t position() const { return pos_; }
    bool ok() const { return ok_; }

    void put_u8(uint8_t v);
    void put_be16(uint16_t v);
    void put_be32(uint32_t v);
    void put_bytes(std::span<const uint8_t> bytes);
    void put_zeros(size_t count);

private:
    bool room(size_t n);
    std::span<uint8_t> out_;
    size_t pos_;
    bool ok_ = true;
};
