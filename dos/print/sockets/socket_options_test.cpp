// setsockopt and getsockopt, and listen with its pool.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "machine.h"
#include "socket_test_support.h"

using namespace socktest;

namespace {

using SocketOptions = Layer;

// Copies the two bytes out instead of casting the pointer, because a char buffer need not be
// aligned for int16_t. The caller must have at least two bytes there.
int16_t word(const void* p) {
    int16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

// For a bit option the result of getsockopt is itself the answer: success with the word 1 when the
// bit is set, -1 with KS_ENOPROTOOPT when it is clear.
TEST_F(SocketOptions, BitOptionsReportOnlyWhenSet) {
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    char value[8] = {};
    int length = sizeof value;
    EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_DONTLINGER, value, &length), 0) << "set at creation";
    EXPECT_EQ(word(value), 1);
    EXPECT_EQ(length, 2);
    for (int option : {KS_SO_DEBUG, KS_SO_REUSEADDR, KS_SO_KEEPALIVE, KS_SO_DONTROUTE, KS_SO_OOBINLINE}) {
        SCOPED_TRACE(option);
        // length goes in as the room in value and comes back as the size of the answer, 2 after
        // the query above, so the full 8 is put back before each round.
        length = sizeof value;
        EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, option, value, &length), -1);
        EXPECT_EQ(ks_errno, KS_ENOPROTOOPT);
        // On the first round value still holds the 1 from KS_SO_DONTLINGER, so the 0 shows that a
        // failing query writes the buffer too.
        EXPECT_EQ(word(value), 0);
        // No value at all turns the option on; turning it off takes an explicit two-byte zero, as
        // below.
        ASSERT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, option, nullptr, 0), 0);
        EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, option, value, &length), 0);
        EXPECT_EQ(word(value), 1);
        const char off[2] = {0, 0};
        ASSERT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, option, off, 2), 0);
        EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, option, value, &length), -1);
    }
    EXPECT_EQ(ks_setsockopt(t, KS_IPPROTO_TCP, KS_TCP_PUSH, nullptr, 0), 0);
    EXPECT_EQ(ks_getsockopt(t, KS_IPPROTO_TCP, KS_TCP_PUSH, value, &length), 0);
    EXPECT_EQ(ks_setsockopt(t, KS_IPPROTO_TCP, 1, nullptr, 0), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    EXPECT_EQ(ks_setsockopt(t, 17, 1, nullptr, 0), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_DEBUG, nullptr, &length), -1);
    EXPECT_EQ(ks_errno, KS_EFAULT);
    ks_close(t);
}

// An option that exists but belongs to the other kind of socket fails with KS_EOPNOTSUPP, while an
// unknown option number gives KS_EINVAL.
TEST_F(SocketOptions, OptionsOfOneKindOfSocketOnly) {
    int u = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0), t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_linger lg{1, 7};
    struct Case {
        int s, level, option;
    } refused[] = {
        {u, KS_SOL_SOCKET, KS_SO_KEEPALIVE}, {u, KS_SOL_SOCKET, KS_SO_LINGER},
        {u, KS_SOL_SOCKET, KS_SO_DONTLINGER}, {t, KS_SOL_SOCKET, KS_SO_BROADCAST},
        {u, KS_IPPROTO_TCP, KS_TCP_PUSH},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.option);
        // A complete ks_linger goes with every row, so the refusal comes from the kind of socket
        // and not from a missing or short argument.
        EXPECT_EQ(ks_setsockopt(c.s, c.level, c.option, &lg, sizeof lg), -1);
        EXPECT_EQ(ks_errno, KS_EOPNOTSUPP);
    }
    EXPECT_EQ(ks_setsockopt(u, KS_SOL_SOCKET, 0x0400, nullptr, 0), -1) << "no such option";
    EXPECT_EQ(ks_errno, KS_EINVAL);
    EXPECT_EQ(ks_setsockopt(u, KS_SOL_SOCKET, KS_SO_SNDBUF, &lg, 4), 0) << "accepted without effect";
    char value[4];
    int length = sizeof value;
    // Success with a length of 0 means that the query is accepted but yields no value.
    EXPECT_EQ(ks_getsockopt(u, KS_SOL_SOCKET, 0x1005, value, &length), 0);
    EXPECT_EQ(length, 0);
    // length enters as the 0 left by the query before, and the type is still written to value.
    EXPECT_EQ(ks_getsockopt(u, KS_SOL_SOCKET, KS_SO_TYPE, value, &length), 0);
    EXPECT_EQ(word(value), KS_SOCK_DGRAM);
    EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_TYPE, value, &length), 0);
    EXPECT_EQ(word(value), KS_SOCK_STREAM);
    ks_close(u);
    ks_close(t);
}

TEST_F(SocketOptions, LingerTimeAndItsOpposite) {
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_linger lg{1, 300};
    // Two bytes are too few for a ks_linger, which gives KS_ENOBUFS; a null pointer with a nonzero
    // length gives KS_EINVAL instead.
    EXPECT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, &lg, 2), -1);
    EXPECT_EQ(ks_errno, KS_ENOBUFS);
    EXPECT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, nullptr, 4), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ASSERT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, &lg, sizeof lg), 0);
    ks_linger got{};
    int length = sizeof got;
    ASSERT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, &got, &length), 0);
    EXPECT_EQ(got.l_onoff, 1);
    // The record keeps the time in one byte, so 300 has to be capped; plain truncation would give
    // 300 - 256 = 44.
    EXPECT_EQ(got.l_linger, 255) << "at most 255 seconds";
    char value[2];
    length = sizeof value;
    EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_DONTLINGER, value, &length), -1) << "lingering clears it";
    // l_linger stays at 300 here: l_onoff alone switches lingering off, after which the query
    // fails like that of a cleared bit option.
    lg.l_onoff = 0;
    ASSERT_EQ(ks_setsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, &lg, sizeof lg), 0);
    length = sizeof got;
    EXPECT_EQ(ks_getsockopt(t, KS_SOL_SOCKET, KS_SO_LINGER, &got, &length), -1);
    EXPECT_EQ(ks_errno, KS_ENOPROTOOPT);
    ks_close(t);
}

TEST_F(SocketOptions, UdpReceiveBufferCountsKernelPackets) {
    // The run state keeps the buffer size once it has been asked for, so the setting must be in
    // place before the first buffer query. A size of 1000 leaves 992 bytes for each packet.
    ASSERT_TRUE(machine::set_setting("stack.buffer_size", "1000"));
    int u = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    uint32_t value = 0;
    int length = sizeof value;
    ASSERT_EQ(ks_getsockopt(u, KS_SOL_SOCKET, KS_SO_RCVBUF, &value, &length), 0);
    EXPECT_EQ(value, 4u * 992) << "no count set counts as 4 packets of the buffer size less 8";
    uint32_t bytes = 2000;  // 3 packets of 992
    ASSERT_EQ(ks_setsockopt(u, KS_SOL_SOCKET, KS_SO_RCVBUF, &bytes, sizeof bytes), 0);
    // Asks the kernel directly for option 4, kOptReceiveBuffers, to show that the count reached
    // it. 2000 / 992 is a little over 2 and is rounded up to 3.
    EXPECT_EQ(net_get_option(u, 3, 4, 0, nullptr, 2), 3u);
    ASSERT_EQ(ks_getsockopt(u, KS_SOL_SOCKET, KS_SO_RCVBUF, &value, &length), 0);
    // The answer is computed from the packet count, so 2976 comes back and not the 2000 that was
    // asked for.
    EXPECT_EQ(value, 3u * 992);
    EXPECT_EQ(ks_setsockopt(u, KS_SOL_SOCKET, KS_SO_RCVBUF, nullptr, 4), -1);
    EXPECT_EQ(ks_errno, KS_EINVAL);
    ks_close(u);
}

TEST_F(SocketOptions, ListenPoolReportsAWaitingConnection) {
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ks_sockaddr_in any = address("0.0.0.0", 0);
    ASSERT_EQ(ks_bind(t, &any, sizeof any), 0);
    // A backlog of 9 is cut to kPoolMax, 5, which with the listening descriptor makes the 6
    // checked next.
    ASSERT_EQ(ks_listen(t, 9), 0) << ks_errno;
    EXPECT_EQ(stack::open_descriptors(), 6) << "the listening descriptor and a pool of 5";
    const uint16_t port = local_port(t);
    ASSERT_NE(port, 0);
    ks_fd_set rd = 1u << t;
    // With a zero timeout select makes one pass over the sockets and returns, here with nothing
    // waiting.
    ks_timeval zero{0, 0};
    EXPECT_EQ(ks_select(t + 1, &rd, nullptr, nullptr, &zero), 0);

    // The client is a socket of the host system, outside the layer, so it uses no kernel
    // descriptor and does not disturb the counts.
    int c = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // The select before wrote its empty result into rd, so the bit must be set again.
    rd = 1u << t;
    // A listening socket is readable once its record counts a waiting connection, which may take
    // several polling passes; select returns as soon as it does.
    ks_timeval tv{5, 0};
    EXPECT_EQ(ks_select(t + 1, &rd, nullptr, nullptr, &tv), 1);
    EXPECT_EQ(rd, 1u << t);

    int u = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    EXPECT_EQ(ks_listen(u, 1), -1);
    EXPECT_EQ(ks_errno, KS_EOPNOTSUPP);
    ks_close(u);
    EXPECT_EQ(ks_close(t), 0);
    EXPECT_EQ(stack::open_descriptors(), 0) << "the pool is given back";
    char b;
    // Both 0, the end of the stream, and -1, an error, pass; only received data would fail the
    // test.
    EXPECT_LE(::read(c, &b, 1), 0) << "the waiting connection was reset";
    ::close(c);
}

TEST_F(SocketOptions, ListenWithoutDescriptorsLeavesNoPool) {
    // The socket itself takes one of the 3 descriptors, leaving two for a pool that wants 5, so
    // listen has to fail.
    ASSERT_TRUE(machine::set_setting("stack.descriptors", "3"));
    int t = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    EXPECT_EQ(ks_listen(t, 5), -1);
    EXPECT_EQ(ks_errno, KS_EMFILE);
    // The one still open is t itself: a failed listen leaves the socket in place, and the caller
    // must close it.
    EXPECT_EQ(stack::open_descriptors(), 1) << "the pool's descriptors were given back";
    ks_close(t);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

}  // namespace
