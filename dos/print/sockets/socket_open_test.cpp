// socket, bind and connect: arguments, a full descriptor table, local ports,
// and the progress of a non-blocking connect.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "free_port.h"
#include "machine.h"
#include "socket_test_support.h"

using namespace socktest;

namespace {

using SocketOpen = Layer;

// A loopback TCP listener of the test's own (or only a bound port).
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    // With listening false the port is bound but takes no connections; its number then serves as
    // one that refuses.
    explicit Listener(bool listening = true) {
        // The port stays 0 in the zeroed address, so the system picks a free one, and getsockname
        // reads back which.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        if (listening) ::listen(fd, 4);
    }
    ~Listener() { ::close(fd); }
};

// Each case is wrong in one respect only, so its error number shows which check of ks_socket
// turned it down. All of these checks come before a descriptor is taken, hence the count of 0
// afterwards.
TEST_F(SocketOpen, ArgumentsThatMakeNoSocket) {
    struct Case {
        int family, type, protocol, error;
    } cases[] = {
        {1, KS_SOCK_STREAM, 0, KS_EAFNOSUPPORT},
        {KS_AF_INET, 4, 0, KS_ESOCKTNOSUPPORT},
        {KS_AF_INET, KS_SOCK_STREAM, 17, KS_EPROTOTYPE},
        {KS_AF_INET, KS_SOCK_DGRAM, 6, KS_EPROTOTYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "," << c.type << "," << c.protocol);
        EXPECT_EQ(ks_socket(c.family, c.type, c.protocol), -1);
        EXPECT_EQ(ks_errno, c.error);
    }
    EXPECT_EQ(stack::open_descriptors(), 0);
    // 17 is the protocol ks_socket pairs with KS_SOCK_DGRAM, so naming it is as good as passing 0.
    int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 17);
    ASSERT_GE(s, 0);
    EXPECT_LT(s, 32);
    EXPECT_EQ(stack::open_descriptors(), 1);
    EXPECT_EQ(ks_close(s), 0);
    EXPECT_EQ(stack::open_descriptors(), 0);
    char b[4];
    EXPECT_EQ(ks_recv(s, b, sizeof b, 0), -1) << "a closed socket is no socket";
    EXPECT_EQ(ks_errno, KS_ENOTSOCK);
}

TEST_F(SocketOpen, FullKernelTableIsEmfileAndLeavesNothingOpen) {
    std::vector<int> held;
    // Takes descriptors straight from the kernel, without socket records. The layer's own table
    // stays empty, so the failure below comes from the kernel (KS_EMFILE) and not from the table
    // (KS_ENFILE).
    for (int d; (d = net_get_descriptor()) >= 0;) held.push_back(d);
    ASSERT_EQ(held.size(), 32u);
    EXPECT_EQ(ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0), -1);
    EXPECT_EQ(ks_errno, KS_EMFILE);
    EXPECT_EQ(kernel_error, 23);
    // These descriptors have no socket record, so they go back through the kernel call and not
    // ks_close.
    for (int d : held) net_release(d);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketOpen, ADescriptorPastTheTableIsGivenBackWithEnfile) {
    // With 40 descriptors the kernel can hand out number 32, for which the layer's table has no
    // place; ks_socket must then give it back.
    ASSERT_TRUE(machine::set_setting("stack.descriptors", "40"));
    std::vector<int> sockets;
    for (int i = 0; i < 32; ++i) {
        int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
        // The numbers have to come in order from 0, or the 33rd descriptor would not be number 32.
        ASSERT_EQ(s, i);
        sockets.push_back(s);
    }
    EXPECT_EQ(ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0), -1);
    EXPECT_EQ(ks_errno, KS_ENFILE);
    EXPECT_EQ(stack::open_descriptors(), 32) << "descriptor 32 was given back";
    for (int s : sockets) ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketOpen, BindPortsAndTheirErrors) {
    int u1 = bound_udp();
    ASSERT_GE(u1, 0);
    EXPECT_NE(local_port(u1), 0) << "a UDP bind opens the descriptor locally";
    ks_sockaddr_in any = address("0.0.0.0", 0);
    EXPECT_EQ(ks_bind(u1, &any, sizeof any), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL) << "already bound";

    int u2 = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    // 15 is not the size of the address structure. This failure and the next one happen before
    // ks_bind touches the record, so u2 stays unbound and is used again below.
    EXPECT_EQ(ks_bind(u2, &any, 15), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ks_sockaddr_in other = any;
    other.sin_family = 1;
    EXPECT_EQ(ks_bind(u2, &other, sizeof other), -1);
    EXPECT_EQ(ks_errno, KS_EAFNOSUPPORT);

    const uint16_t port = testservers::pick_free_port();
    ASSERT_NE(port, 0);
    ks_sockaddr_in fixed = address("0.0.0.0", port);
    int u3 = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    ASSERT_EQ(ks_bind(u3, &fixed, sizeof fixed), 0);
    EXPECT_EQ(local_port(u3), port);
    // ks_bind finds u3 with the same type and port in its own records and refuses before it asks
    // the kernel.
    EXPECT_EQ(ks_bind(u2, &fixed, sizeof fixed), -1);
    EXPECT_EQ(ks_errno, KS_EADDRINUSE);
    // No value means on, so the null pointer sets the option.
    ASSERT_EQ(ks_setsockopt(u2, KS_SOL_SOCKET, KS_SO_REUSEADDR, nullptr, 0), 0);
    EXPECT_EQ(ks_bind(u2, &fixed, sizeof fixed), 0) << "SO_REUSEADDR shares the port";

    // TCP port 0: a port the kernel chose for a throw-away UDP descriptor.
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ASSERT_EQ(ks_bind(t, &any, sizeof any), 0);
    EXPECT_EQ(stack::open_descriptors(), 4) << "the throw-away descriptor is released";
    for (int s : {u1, u2, u3, t}) ks_close(s);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketOpen, ConnectArguments) {
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_sockaddr_in a = address("127.0.0.1", 0);
    EXPECT_EQ(ks_connect(t, nullptr, 16), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
    // The address also has port 0, but the length is checked first, so the error is KS_EFAULT;
    // with the right length the port is what fails.
    EXPECT_EQ(ks_connect(t, &a, 8), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
    EXPECT_EQ(ks_connect(t, &a, sizeof a), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL) << "a TCP connect needs a port";
    // Port 80 gets past the port check, so the zero address is what fails. None of these refusals
    // changes the socket's state, and t can go on to the next try.
    a = address("0.0.0.0", 80);
    EXPECT_EQ(ks_connect(t, &a, sizeof a), -1);
    EXPECT_EQ(ks_errno, KS_EADDRNOTAVAIL);
    // The listener only binds and is gone at the end of the inner block, so nothing accepts at
    // this port when the connect arrives.
    uint16_t closed;
    { Listener gone(false); closed = gone.port; }
    a = address("127.0.0.1", closed);
    EXPECT_EQ(ks_connect(t, &a, sizeof a), -1);
    EXPECT_EQ(ks_errno, KS_ECONNREFUSED);
    // ks_connect turns the kernel's 12 into KS_ECONNREFUSED but leaves the kernel's number to be
    // read.
    EXPECT_EQ(kernel_error, 12);
    ks_close(t);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// Connects s without waiting and asks again (select between) until the
// connect is no longer under way; the last connect's error number.
int finish_connect(int s, const ks_sockaddr_in& a) {
    int rc = ks_connect(s, &a, sizeof a);
    // At most 100 rounds, each waiting up to 50 ms, so a connect that never ends gives up after
    // about 5 seconds.
    for (int i = 0; i < 100 && rc < 0 && ks_errno == KS_EINPROGRESS; ++i) {
        // Each descriptor is one bit of the set: s = 2 gives 4.
        ks_fd_set w = 1u << s, e = 1u << s;
        ks_timeval tv{0, 50000};
        (void)ks_select(s + 1, nullptr, &w, &e, &tv);
        rc = ks_connect(s, &a, sizeof a);
    }
    // On a non-blocking TCP socket the good end is KS_EISCONN and not 0, because it is a repeated
    // connect that finds the connection made.
    return rc == 0 ? 0 : ks_errno;
}

TEST_F(SocketOpen, NonBlockingConnectToAClosedPortEndsRefused) {
    uint16_t closed;
    { Listener gone(false); closed = gone.port; }
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    uint8_t on = 1;
    ASSERT_EQ(ks_ioctl(t, KS_FIONBIO, &on), 0);
    EXPECT_EQ(finish_connect(t, address("127.0.0.1", closed)), KS_ECONNREFUSED);
    EXPECT_EQ(kernel_error, 12) << "the kernel's own refused code";
    EXPECT_EQ(ks_close(t), 0);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(SocketOpen, NonBlockingConnectGoesOnToConnected) {
    Listener l;
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    uint8_t on = 1;
    ASSERT_EQ(ks_ioctl(t, KS_FIONBIO, &on), 0);
    ks_sockaddr_in a = address("127.0.0.1", l.port);
    // ks_connect answers KS_EINPROGRESS for every non-blocking TCP connect it starts, even if the
    // loopback connection is made at once.
    EXPECT_EQ(ks_connect(t, &a, sizeof a), -1);
    EXPECT_EQ(ks_errno, KS_EINPROGRESS);
    EXPECT_EQ(finish_connect(t, a), KS_EISCONN);
    EXPECT_EQ(ks_send(t, "abc", 3, 0), 3);
    // The connection is complete before this accept, since the system finishes it for a listening
    // socket on its own.
    int peer = ::accept(l.fd, nullptr, nullptr);
    char b[4] = {};
    EXPECT_EQ(::read(peer, b, 3), 3);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(ks_recv(t, b, sizeof b, 0), -1) << "nothing waits on a non-blocking socket";
    EXPECT_EQ(ks_errno, KS_EWOULDBLOCK);
    ::close(peer);
    ks_close(t);
    EXPECT_TRUE(no_descriptor_open());
}

TEST_F(SocketOpen, ABoundNonBlockingSocketStillConnects) {
    // bind opens sending and receiving, which alone must not read as a
    // connect under way: the first connect really starts one.
    Listener l;
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_sockaddr_in any = address("0.0.0.0", 0);
    // What tells this socket from one with a connect under way is the record's remote address,
    // which stays 0 until a connect is tried.
    ASSERT_EQ(ks_bind(t, &any, sizeof any), 0);
    uint8_t on = 1;
    ASSERT_EQ(ks_ioctl(t, KS_FIONBIO, &on), 0);
    EXPECT_EQ(finish_connect(t, address("127.0.0.1", l.port)), KS_EISCONN);
    int peer = ::accept(l.fd, nullptr, nullptr);
    EXPECT_GE(peer, 0);
    ::close(peer);
    ks_close(t);
    EXPECT_TRUE(no_descriptor_open());
}

TEST_F(SocketOpen, BoundUdpSocketConnectsToItsPeer) {
    // Sends each datagram back unchanged, so the reply also shows that the socket's reopened
    // descriptor receives from its peer.
    nettest::UdpPeer echo("127.0.0.1", 0, [](const nettest::Bytes& r, int) -> std::vector<nettest::Bytes> { return {r}; });
    int u = bound_udp();
    ks_sockaddr_in a = address("127.0.0.1", echo.port());
    ASSERT_EQ(ks_connect(u, &a, sizeof a), 0);
    EXPECT_EQ(stack::open_descriptors(), 1) << "the fresh descriptor of the attach is given back";
    EXPECT_EQ(ks_send(u, "ping", 4, 0), 4);
    char b[8] = {};
    EXPECT_EQ(ks_recv(u, b, sizeof b, 0), 4);
    EXPECT_STREQ(b, "ping");
    // Only a non-blocking TCP socket may ask again how its connect goes; this one is marked
    // connected and is refused.
    EXPECT_EQ(ks_connect(u, &a, sizeof a), -1);
    EXPECT_EQ(ks_errno, KS_EISCONN);
    ks_close(u);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

}  // namespace
