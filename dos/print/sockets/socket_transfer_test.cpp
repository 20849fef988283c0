// Moving data through the layer: UDP and TCP exchanges with local peers,
// select, a reset during a receive, a receive time-out, shutdown, bytes
// waiting and broadcast sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "machine.h"
#include "socket_test_support.h"

using namespace socktest;
using nettest::Bytes;

namespace {

using SocketTransfer = Layer;

// A loopback TCP listener that accepts one connection.
struct TcpListener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    TcpListener() {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        // The port was left zero, so the kernel picked a free one at bind and getsockname read it
        // back. It is kept in host order, the form passed on to address().
        port = ntohs(sa.sin_port);
        ::listen(fd, 2);
    }
    ~TcpListener() { ::close(fd); }
    int accept_one() {
        // Waits at most five seconds, so a connection that never comes gives -1 instead of
        // blocking in accept. The caller owns the accepted descriptor; the destructor closes only
        // the listener.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return -1;
        return ::accept(fd, nullptr, nullptr);
    }
};

int tcp_connected_to(uint16_t port) {
    int s = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_sockaddr_in a = address("127.0.0.1", port);
    // ASSERT_EQ cannot be used in a function that returns a value, so after a failed connect the
    // caller still gets the descriptor and goes on with it.
    EXPECT_EQ(ks_connect(s, &a, sizeof a), 0) << ks_errno;
    return s;
}

TEST_F(SocketTransfer, UdpSendtoAndRecvfromGiveTheSender) {
    nettest::UdpPeer echo("127.0.0.1", 0, [](const Bytes& r, int) -> std::vector<Bytes> { return {r}; });
    int s = bound_udp();
    ASSERT_GE(s, 0);
    ks_sockaddr_in to = address("127.0.0.1", echo.port());
    ASSERT_EQ(ks_sendto(s, "hello", 5, 0, &to, sizeof to), 5);
    // A descriptor set is a plain bit mask: descriptor 3 is bit 3, value 8.
    ks_fd_set rd = 1u << s;
    ks_timeval tv{5, 0};
    ASSERT_EQ(ks_select(s + 1, &rd, nullptr, nullptr, &tv), 1);
    char b[16] = {};
    ks_sockaddr_in from{};
    // Zero on entry, yet the sender's address is filled in and 16 comes back: the length is purely
    // a result, unlike the host's recvfrom, which reads it as the buffer's capacity.
    int from_length = 0;
    ASSERT_EQ(ks_recvfrom(s, b, sizeof b, 0, &from, &from_length), 5);
    EXPECT_STREQ(b, "hello");
    EXPECT_EQ(from_length, 16);
    EXPECT_EQ(from.sin_family, KS_AF_INET);
    EXPECT_EQ(swap16(from.sin_port), echo.port());
    EXPECT_EQ(from.sin_addr, nettest::ip("127.0.0.1"));
    // Length 8 covers only part of the address that was accepted above at its full size.
    EXPECT_EQ(ks_sendto(s, "x", 1, 0, &to, 8), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
    int unbound = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    // With no local port there is nothing to receive on, so the call must fail at once and not
    // wait.
    EXPECT_EQ(ks_recvfrom(unbound, b, sizeof b, 0, &from, &from_length), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ks_close(unbound);
    ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketTransfer, SelectOverTwoDescriptorsReportsTheReadyOne) {
    int a = bound_udp(), b = bound_udp();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ks_fd_set rd = (1u << a) | (1u << b);
    ks_timeval zero{0, 0};
    EXPECT_EQ(ks_select(32, &rd, nullptr, nullptr, &zero), 0) << "one pass, nothing ready";
    // The call overwrites the set with the ready descriptors, so rd has to be filled again before
    // each further select.
    EXPECT_EQ(rd, 0u);

    int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(local_port(b));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::sendto(sender, "z", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
    rd = (1u << a) | (1u << b);
    ks_fd_set wr = 0;
    ks_timeval tv{5, 0};
    EXPECT_EQ(ks_select(32, &rd, &wr, nullptr, &tv), 1);
    EXPECT_EQ(rd, 1u << b);
    // Both are writable; asking for that counts each once.
    rd = (1u << a) | (1u << b);
    wr = (1u << a) | (1u << b);
    // The datagram is still unread, so b is both readable and writable. Counting bits would give 3
    // (b in rd, a and b in wr); the result counts descriptors and is 2.
    EXPECT_EQ(ks_select(32, &rd, &wr, nullptr, &tv), 2);
    EXPECT_EQ(ks_select(0, &rd, nullptr, nullptr, &tv), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ::close(sender);
    ks_close(a);
    ks_close(b);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketTransfer, TcpExchangeThenAGracefulClose) {
    TcpListener l;
    int s = tcp_connected_to(l.port);
    int peer = l.accept_one();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(ks_write(s, "request", 7), 7) << "write on a socket is a send";
    char b[16] = {};
    ASSERT_EQ(::read(peer, b, sizeof b), 7);
    ASSERT_EQ(::write(peer, "reply", 5), 5);
    // Without this the last two bytes of "request" would follow the five of "reply", and the
    // string compare would see "replyst".
    std::memset(b, 0, sizeof b);
    EXPECT_EQ(ks_read(s, b, sizeof b), 5);
    EXPECT_STREQ(b, "reply");
    EXPECT_EQ(ks_close(s), 0);
    EXPECT_EQ(::read(peer, b, sizeof b), 0) << "the peer sees the end of the stream";
    // The peer's descriptor is still open here, so the release must not depend on the peer closing
    // its own side.
    EXPECT_TRUE(no_descriptor_open()) << "released once the end is acknowledged";
    ::close(peer);
}

TEST_F(SocketTransfer, PeerResetDuringAReceiveIsEnetreset) {
    TcpListener l;
    int s = tcp_connected_to(l.port);
    int peer = l.accept_one();
    ASSERT_GE(peer, 0);
    // The delay gives ks_recv time to be waiting when the reset arrives. The thread takes over
    // peer and closes it, so the test body must not.
    std::thread reset([peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Linger on with zero seconds makes close send a reset instead of an orderly end of
        // stream, which the receive would report as 0 bytes.
        linger lg{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        ::close(peer);
    });
    char b[8];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ks_recv(s, b, sizeof b, 0), -1);
    // A std::thread destroyed unjoined ends the process, so the check before this line is an
    // EXPECT, which does not leave the test early.
    reset.join();
    EXPECT_EQ(ks_errno, KS_ENETRESET);
    EXPECT_EQ(kernel_error, 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "not the time-out";
    EXPECT_EQ(ks_close(s), 0);
    EXPECT_TRUE(no_descriptor_open());
}

// The hook is a lambda without captures, so it hands its code to the test through this global.
std::atomic<int> g_hook_code{0};

TEST_F(SocketTransfer, ReceiveTimeOutIsEintrAfterTheHook) {
    // The peer answers with no datagrams, so only the time-out can end the receive.
    nettest::UdpPeer silent("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    ks_sockaddr_in a = address("127.0.0.1", silent.port());
    ASSERT_EQ(ks_connect(s, &a, sizeof a), 0);
    // The kernel's receive time-out of the descriptor (the layer sets none).
    ASSERT_EQ(net_set_option(s, 3, 2, 200, 4), 0);
    ASSERT_EQ(ks_send(s, "q", 1, 0), 1);
    ks_set_timeout_hook([](int code) { g_hook_code = code; });
    char b[8];
    EXPECT_EQ(ks_recv(s, b, sizeof b, 0), -1);
    EXPECT_EQ(ks_errno, KS_EINTR);
    EXPECT_EQ(kernel_error, KERR_TIMEOUT);
    EXPECT_EQ(g_hook_code, 99);
    // The hook is not tied to a descriptor, so it is removed here to keep it out of later
    // time-outs.
    ks_set_timeout_hook(nullptr);
    ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketTransfer, ShutdownBytesWaitingAndPeek) {
    nettest::UdpPeer echo("127.0.0.1", 0, [](const Bytes& r, int) -> std::vector<Bytes> { return {r}; });
    int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    ks_sockaddr_in a = address("127.0.0.1", echo.port());
    ASSERT_EQ(ks_connect(s, &a, sizeof a), 0);
    // Starts at a value other than 0, so that the 0 below proves the call wrote its result.
    uint32_t waiting = 77;
    ASSERT_EQ(ks_ioctl(s, KS_FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0u) << "nothing waiting";
    ASSERT_EQ(ks_send(s, "twelve bytes", 12, 0), 12);
    // The echo comes from another socket at its own pace, so the count is polled until all 12
    // bytes are there.
    ASSERT_TRUE(until([&] { return ks_ioctl(s, KS_FIONREAD, &waiting) == 0 && waiting == 12; }));
    char b[16] = {};
    // A plain receive into 3 bytes would lose the rest of the datagram; the full 12 read next show
    // that a peek takes nothing away.
    EXPECT_EQ(ks_recv(s, b, 3, KS_MSG_PEEK), 3);
    EXPECT_EQ(ks_recv(s, b, sizeof b, 0), 12) << "the peek left the datagram";
    EXPECT_EQ(ks_ioctl(s, KS_FIONREAD, nullptr), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
    EXPECT_EQ(ks_ioctl(s, 99, &waiting), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    EXPECT_EQ(ks_recv(s, b, sizeof b, KS_MSG_OOB), -1);
    EXPECT_EQ(ks_errno, KS_EOPNOTSUPP);

    // 0 ends receiving and 1 ends sending. The first leaves sending alone and turns receives into
    // an end of stream, not an error; the second makes sends fail.
    ASSERT_EQ(ks_shutdown(s, 0), 0);
    EXPECT_EQ(ks_recv(s, b, sizeof b, 0), 0) << "receiving is shut down";
    ASSERT_EQ(ks_shutdown(s, 1), 0);
    EXPECT_EQ(ks_send(s, "x", 1, 0), -1);
    EXPECT_EQ(ks_errno, KS_ESHUTDOWN);
    EXPECT_EQ(ks_shutdown(s, 3), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketTransfer, SendsBeforeConnectAndToNoSocket) {
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    EXPECT_EQ(ks_send(t, "x", 1, 0), -1);
    EXPECT_EQ(ks_errno, KS_ENOTCONN);
    char b[2];
    EXPECT_EQ(ks_recv(t, b, 1, 0), -1);
    EXPECT_EQ(ks_errno, KS_ENOTCONN);
    // An unopened number within a 32-bit descriptor set and a negative one must give the same
    // error, distinct from the unconnected socket's.
    EXPECT_EQ(ks_send(30, "x", 1, 0), -1);
    EXPECT_EQ(ks_errno, KS_ENOTSOCK);
    EXPECT_EQ(ks_send(-1, "x", 1, 0), -1);
    EXPECT_EQ(ks_errno, KS_ENOTSOCK);
    ks_close(t);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketTransfer, BroadcastNeedsTheOption) {
    // The loopback network's directed broadcast, from the kernel's own
    // address and netmask.
    ASSERT_TRUE(machine::set_setting("stack.address", "127.0.0.1"));
    ASSERT_TRUE(machine::set_setting("stack.netmask", "255.0.0.0"));
    int s = bound_udp();
    ks_sockaddr_in to = address("127.255.255.255", 9);
    EXPECT_EQ(ks_sendto(s, "b", 1, 0, &to, sizeof to), -1) << "Linux refuses a broadcast the sender did not ask for";
    // The option carries no value: a null pointer with length 0 is enough to switch it on.
    ASSERT_EQ(ks_setsockopt(s, KS_SOL_SOCKET, KS_SO_BROADCAST, nullptr, 0), 0);
    EXPECT_EQ(ks_sendto(s, "b", 1, 0, &to, sizeof to), 1);
    ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

}  // namespace
