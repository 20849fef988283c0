/*
 * Carries driver requests and replies over a stream socket as binary frames: a fixed header that
 * begins with MAGIC, then the buffers, each after its 32-bit length. Numbers travel low byte
 * first. The caller pairs send_request with recv_reply, the daemon recv_request with send_reply. A
 * reply names no request, so order alone matches them. A failed read can leave the stream in the
 * middle of a frame, and nothing here finds the next one, so that connection should be closed.
 */
#include "driver_frame.h"

#include <sys/socket.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace driver {

namespace {

constexpr uint8_t MAGIC[4] = {'S', 'K', 'D', 'R'};

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
// error here instead of a SIGPIPE that could end the process.
bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// A frame may arrive in pieces. End of stream before `n` bytes counts as failure, just like an
// error.
bool read_all(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::recv(fd, p, n, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void put_buffers(std::vector<uint8_t>& b, const DriverRequest& r) {
    for (const auto& buf : r.buffers) {
        put32(b, static_cast<uint32_t>(buf.size()));
        b.insert(b.end(), buf.begin(), buf.end());
    }
}

bool get_buffers(int fd, uint8_t nbuf, DriverRequest& r) {
    if (nbuf != DOS_BUFFERS) return false;
    for (auto& buf : r.buffers) {
        uint8_t l[4];
        if (!read_all(fd, l, 4)) return false;
        uint32_t n = get32(l);
        // The length comes from the peer, so it is checked before memory is set aside for it.
        if (n > MAX_BUFFER) return false;
        buf.assign(n, 0);
        if (n && !read_all(fd, buf.data(), n)) return false;
    }
    return true;
}

}  // namespace

bool send_request(int fd, const Frame& f) {
    const DriverRequest& r = f.request;
    // Checked before a byte goes out, since the receiver would give up on such a frame halfway.
    for (const auto& buf : r.buffers)
        if (buf.size() > MAX_BUFFER) return false;
    std::vector<uint8_t> b(MAGIC, MAGIC + 4);
    b.push_back(static_cast<uint8_t>(f.kind));
    b.push_back(static_cast<uint8_t>(r.transport));
    b.push_back(r.code);
    b.push_back(DOS_BUFFERS);
    put16(b, r.dos_signature);
    for (uint16_t w : r.words) put16(b, w);
    // Bit i stands for buffer i: the first two present give 3. Absent buffers are still sent with
    // their length, so the mask is what tells absent from empty.
    uint8_t mask = 0;
    for (int i = 0; i < DOS_BUFFERS; ++i)
        if (r.present[i]) mask |= static_cast<uint8_t>(1 << i);
    b.push_back(mask);
    put_buffers(b, r);
    return write_all(fd, b.data(), b.size());
}

bool recv_request(int fd, Frame& f) {
    // Byte offsets: magic 0, kind 4, transport 5, code 6, buffer count 7, signature 8, words 10 to
    // 17, presence mask 18. A change here must be matched in send_request.
    uint8_t h[4 + 4 + 2 + 8 + 1];
    if (!read_all(fd, h, sizeof h)) return false;
    if (std::memcmp(h, MAGIC, 4) != 0) return false;
    if (h[4] != static_cast<uint8_t>(FrameKind::request) && h[4] != static_cast<uint8_t>(FrameKind::control))
        return false;
    // Checked before the cast to the enum; a transport numbered above dos would need this bound
    // raised.
    if (h[5] > static_cast<uint8_t>(Transport::dos)) return false;
    f.kind = static_cast<FrameKind>(h[4]);
    DriverRequest& r = f.request;
    r.transport = static_cast<Transport>(h[5]);
    r.code = h[6];
    r.dos_signature = get16(h + 8);
    for (int i = 0; i < 4; ++i) r.words[i] = get16(h + 10 + 2 * i);
    for (int i = 0; i < DOS_BUFFERS; ++i) r.present[i] = (h[18] >> i) & 1;
    return get_buffers(fd, h[7], r);
}

bool send_reply(int fd, uint16_t status, const DriverRequest& r) {
    std::vector<uint8_t> b(MAGIC, MAGIC + 4);
    put16(b, status);
    for (uint16_t w : r.words) put16(b, w);
    b.push_back(DOS_BUFFERS);
    put_buffers(b, r);
    return write_all(fd, b.data(), b.size());
}

bool recv_reply(int fd, uint16_t& status, DriverRequest& r, bool same_sizes) {
    // Four bytes shorter than a request header: the status is at 4, the words at 6 to 13 and the
    // buffer count at 14.
    uint8_t h[4 + 2 + 8 + 1];
    if (!read_all(fd, h, sizeof h)) return false;
    if (std::memcmp(h, MAGIC, 4) != 0) return false;
    status = get16(h + 4);
    // Read into a separate request so that `r` stays as it was when the reply is cut short or
    // refused. `status` may already have been overwritten by then.
    DriverRequest got;
    for (int i = 0; i < 4; ++i) got.words[i] = get16(h + 6 + 2 * i);
    if (!get_buffers(fd, h[14], got)) return false;
    // The driver changes buffers in place: their sizes must stay as sent.
    if (same_sizes)
        for (int i = 0; i < DOS_BUFFERS; ++i)
            if (got.buffers[i].size() != r.buffers[i].size()) return false;
    r.words = got.words;
    r.buffers = std::move(got.buffers);
    return true;
}

}  // namespace driver
