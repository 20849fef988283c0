// Test helpers: small UDP and TCP responders on loopback that answer with
// whatever a test's handler returns, and a fixture that gives each test a
// fresh machine with the stack kernel loaded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel_calls.h"
#include "machine.h"
#include "resolver.h"
#include "rpc_client.h"
#include "stack_kernel.h"
#include "temp_machine.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

inline uint32_t ip(const char* dotted) {
    in_addr a{};
    ::inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Does not check the length: b must hold at least at + 4 bytes.
inline uint32_t be32_at(const Bytes& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
// Appends the high byte first, whatever the host's order: 0x01020304 becomes 01 02 03 04.
inline void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// Answers each datagram with the datagrams the handler returns (none: silence).
class UdpPeer {
public:
    using Handler = std::function<std::vector<Bytes>(const Bytes& request, int index)>;
    // Port 0 lets the system pick a free one, which getsockname then reports. A failed bind does
    // not throw, so a test that asks for a fixed address or port should check bound(). The thread
    // starts last, once the socket and the port are set.
    UdpPeer(const char* address, uint16_t port, Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &sa.sin_addr);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        socklen_t len = sizeof sa;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The join comes before the close, so that the thread never polls a descriptor already given
    // back. It waits for a handler that is still running.
    ~UdpPeer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    bool bound() const { return bound_; }
    uint16_t port() const { return port_; }
    int received() const { return received_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop notice stop_ even when no datagram arrives.
            if (::poll(&p, 1, 20) <= 0) continue;
            // Larger than any UDP payload, so no request is cut short.
            uint8_t buf[65536];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            Bytes req(buf, buf + n);
            // Counted before the handler runs: received() includes requests answered with silence,
            // and the first index is 0. The handler runs on this thread, so whatever it shares
            // with the test needs its own synchronization.
            int index = received_++;
            for (const Bytes& out : handler_(req, index))
                ::sendto(fd_, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    Handler handler_;
    int fd_ = -1;
    bool bound_ = false;
    uint16_t port_ = 0;
    // Atomic because the test's thread reads it while run() counts.
    std::atomic<int> received_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Accepts connections one after another; for each reads one record-marked
// request and writes the raw bytes the handler returns, then closes.
class TcpPeer {
public:
    using Handler = std::function<Bytes(const Bytes& request)>;
    // The port is left at 0, so the system chooses one on loopback; tests learn it from port().
    explicit TcpPeer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd_, 4);
        socklen_t len = sizeof sa;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~TcpPeer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

private:
    // TCP may deliver a request in pieces, so this reads until n bytes are in. It gives up on an
    // error, on end of stream or when a piece takes longer than 5 seconds.
    static bool read_all(int c, uint8_t* p, size_t n) {
        while (n) {
            pollfd pf{c, POLLIN, 0};
            if (::poll(&pf, 1, 5000) <= 0) return false;
            ssize_t got = ::read(c, p, n);
            if (got <= 0) return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            uint8_t mark[4];
            if (read_all(c, mark, 4)) {
                // The top bit of a record mark flags the last fragment and is masked off: 80 00 00
                // 28 means 40 bytes. Only this one fragment is read.
                uint32_t len = ((uint32_t(mark[0]) << 24) | (mark[1] << 16) | (mark[2] << 8) | mark[3]) & 0x7FFFFFFF;
                Bytes req(len);
                // A request that is too long or incomplete never reaches the handler; the
                // connection is closed without an answer.
                if (len < 65536 && read_all(c, req.data(), len)) {
                    // No record mark is added here. The handler supplies its own, which lets a
                    // test send a wrong or split one.
                    Bytes out = handler_(req);
                    (void)!::write(c, out.data(), out.size());
                }
            }
            ::shutdown(c, SHUT_WR);
            ::usleep(20000);
            ::close(c);
        }
    }
    Handler handler_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An accepted RPC reply (RFC 5531 9) to a request, with the results given.
inline Bytes accepted_reply(uint32_t xid, const Bytes& results, uint32_t accept_state = 0,
                            const Bytes& verifier_body = {}) {
    Bytes r;
    put32(r, xid);
    put32(r, 1);  // REPLY
    put32(r, 0);  // MSG_ACCEPTED
    put32(r, 0);  // verifier flavour
    // The length leaves out the padding that follows the body.
    put32(r, uint32_t(verifier_body.size()));
    r.insert(r.end(), verifier_body.begin(), verifier_body.end());
    while (r.size() % 4) r.push_back(0);
    // XDR pads the body to a multiple of four. With 3 verifier bytes the results start at 20 + 4 +
    // 4 = 28.
    put32(r, accept_state);
    r.insert(r.end(), results.begin(), results.end());
    return r;
}

// A fresh machine with the kernel loaded and every per-run state forgotten.
class NetMachine {
public:
    // State is forgotten here as well as in the destructor, so leftovers of a test that did not
    // use this class do no harm.
    NetMachine() {
        kernel_forget_for_tests();
        resolver_forget_for_tests();
        rpc_forget_for_tests();
        kernel_error = 0;
        kernel_suberror = 0;
    }
    // Runs before m_ is destroyed, so the machine's directory is still there while the state is
    // dropped.
    ~NetMachine() {
        kernel_forget_for_tests();
        resolver_forget_for_tests();
        rpc_forget_for_tests();
    }
    const std::filesystem::path& dir() const { return m_.dir(); }

private:
    machine::TempMachine m_;
};

}  // namespace nettest
