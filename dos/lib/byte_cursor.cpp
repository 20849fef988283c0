/*
 * Reads and writes big-endian integers, raw bytes and padded XDR opaques over a span it doesn't
 * own. Both halves test the room left before they touch a byte, and pos_ stays within the size, so
 * size minus pos_ can't wrap. The reader reports a failure at once; the writer records it, so a
 * caller can chain puts and test ok() at the end.
 */
#include "byte_cursor.h"

#include <cstring>

bool ByteCursor::seek(size_t position) {
    if (position > data_.size()) return false;
    pos_ = position;
    return true;
}

bool ByteCursor::skip(size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
}

bool ByteCursor::fetch_u8(uint8_t& out) {
    if (remaining() < 1) return false;
    out = data_[pos_++];
    return true;
}

bool ByteCursor::fetch_be16(uint16_t& out) {
    if (remaining() < 2) return false;
    out = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return true;
}

bool ByteCursor::fetch_be32(uint32_t& out) {
    if (remaining() < 4) return false;
    // Widened before the shift: a byte of 0x80 or more shifted by 24 as an int would reach the
    // sign bit.
    out = (static_cast<uint32_t>(data_[pos_]) << 24) | (static_cast<uint32_t>(data_[pos_ + 1]) << 16) |
          (static_cast<uint32_t>(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
    pos_ += 4;
    return true;
}

bool ByteCursor::fetch_bytes(std::span<uint8_t> out) {
    if (out.size() > remaining()) return false;
    if (!out.empty()) std::memcpy(out.data(), data_.data() + pos_, out.size());
    pos_ += out.size();
    return true;
}

bool ByteCursor::fetch_view(size_t count, std::span<const uint8_t>& out) {
    if (count > remaining()) return false;
    out = data_.subspan(pos_, count);
    pos_ += count;
    return true;
}

bool ByteCursor::fetch_opaque(size_t max, std::span<const uint8_t>& out) {
    // fetch_be32 moves pos_ past the length, so a later refusal has to put it back.
    const size_t start = pos_;
    uint32_t len = 0;
    if (!fetch_be32(len)) return false;
    // A length of 5 takes 8 bytes, but the view handed out covers only the 5.
    const size_t padded = (static_cast<size_t>(len) + 3) & ~size_t{3};
    if (len > max || padded > remaining()) {
        pos_ = start;
        return false;
    }
    out = data_.subspan(pos_, len);
    pos_ += padded;
    return true;
}

bool ByteWriter::room(size_t n) {
    // ok_ is tested first, so after one refused put a smaller one can't slip in and leave a gap.
    if (!ok_ || n > out_.size() - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

void ByteWriter::put_u8(uint8_t v) {
    if (room(1)) out_[pos_++] = v;
}

void ByteWriter::put_be16(uint16_t v) {
    if (!room(2)) return;
    out_[pos_++] = static_cast<uint8_t>(v >> 8);
    out_[pos_++] = static_cast<uint8_t>(v);
}

void ByteWriter::put_be32(uint32_t v) {
    if (!room(4)) return;
    for (int shift = 24; shift >= 0; shift -= 8) out_[pos_++] = static_cast<uint8_t>(v >> shift);
}

void ByteWriter::put_bytes(std::span<const uint8_t> bytes) {
    if (!room(bytes.size())) return;
    if (!bytes.empty()) std::memcpy(out_.data() + pos_, bytes.data(), bytes.size());
    pos_ += bytes.size();
}

void ByteWriter::put_zeros(size_t count) {
    if (!room(count)) return;
    std::memset(out_.data() + pos_, 0, count);
    pos_ += count;
}
