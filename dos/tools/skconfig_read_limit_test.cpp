// The read limit of SKCONFIG -r, from its parts and from the stand-in
// kernel.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "kernel_calls.h"
#include "machine.h"
#include "mount.h"
#include "skconfig.h"
#include "temp_machine.h"

namespace {

// Leaves tcp, big_reads and the two items at their defaults; a case sets just the part it is
// about.
ReadLimitParts udp(uint16_t buffer, uint8_t header, uint16_t overhead, uint16_t max) {
    ReadLimitParts p;
    p.buffer_size = buffer;
    p.header_size = header;
    p.reply_overhead = overhead;
    p.max_transfer = max;
    return p;
}

TEST(ReadLimit, IsTheKernelBufferLessItsHeadersCappedByTheServer) {
    struct Case {
        const char* what;
        ReadLimitParts parts;
        int limit;
    };
    ReadLimitParts tcp = udp(1514, 14, 24, 8192);
    tcp.tcp = true;
    ReadLimitParts big = udp(1514, 14, 24, 8192);
    big.big_reads = true;
    ReadLimitParts tcp_small = tcp;
    tcp_small.max_transfer = 4096;
    // 4096 is more than the frame's 1514 and replaces it, which gives 4096 - 142 = 3954. The next
    // three variants each take away one condition of that replacement and fall back to 1514 - 142
    // = 1372.
    ReadLimitParts raised = udp(1514, 14, 24, 8192);
    raised.item_39 = 8;
    raised.item_3a = 4096;
    ReadLimitParts no_buffers = raised;
    no_buffers.item_39 = 0;  // 3Ah counts only with buffers of 39h
    ReadLimitParts smaller = raised;
    smaller.item_3a = 1000;  // never lowers the buffer
    ReadLimitParts no_3a = raised;
    no_3a.item_3a.reset();
    // The header size of 0 must be ignored along with the missing buffer size: the frame's own
    // 1514 and 14 stand in, and the limit is 1372 again.
    ReadLimitParts no_info = udp(0, 0, 24, 8192);
    no_info.buffer_size.reset();
    // The 142 is 14 + 24 + 104: kernel header, reply overhead and read reply header. A buffer of
    // 65535 would leave 65393 and is cut to the server's 8192. The last case stays at -42, as the
    // result is not raised to zero.
    const Case cases[] = {
        {"an Ethernet frame", udp(1514, 14, 24, 8192), 1514 - (14 + 24 + 104)},
        {"capped by the server", udp(65535, 14, 24, 8192), 8192},
        {"TCP", tcp, 8192},
        {"TCP, a smaller server", tcp_small, 4096},
        {"SK_INFO's big reads", big, 8192},
        {"large buffers", raised, 4096 - (14 + 24 + 104)},
        {"no large buffers", no_buffers, 1514 - 142},
        {"large buffers smaller", smaller, 1514 - 142},
        {"item 3Ah missing", no_3a, 1514 - 142},
        {"no information block", no_info, 1514 - 142},
        {"headers beyond the buffer", udp(100, 14, 24, 8192), 100 - 142},
    };
    for (const Case& c : cases) EXPECT_EQ(read_limit(c.parts), c.limit) << c.what;
}

TEST(ReadLimit, PartsComeFromTheKernelsBlockAndItems) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("stack.header_size", "18"));
    ASSERT_TRUE(machine::set_setting("stack.packet_buffers", "6"));
    ASSERT_TRUE(machine::set_setting("stack.packet_buffer_size", "3000"));
    kernel_forget_for_tests();
    // Both records start zeroed, with neither the big-reads flag nor the TCP bit set; otherwise
    // the parts would return before the kernel is asked.
    sk::SK_INFO info{};
    sk::MNT_ENTRY e{};
    e.mnt_reply_overhead.set(28);
    e.mnt_max_transfer.set(8192);
    ReadLimitParts p = read_limit_parts(e, info);
    // The expected buffer size is what a fresh UDP socket reports on this host, so it is measured,
    // not fixed. The block has 16 bits for it, hence the cap: 212992 would be seen as 65535.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    int rcvbuf = 0;
    socklen_t len = sizeof rcvbuf;
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, &len), 0);
    ::close(s);
    ASSERT_TRUE(p.buffer_size.has_value());
    EXPECT_EQ(*p.buffer_size, std::min(rcvbuf, 0xFFFF));
    EXPECT_EQ(p.header_size, 18);
    EXPECT_EQ(p.item_39, 6);
    EXPECT_EQ(p.item_3a, 3000);
    EXPECT_EQ(p.reply_overhead, 28);
    // Over TCP the kernel is not asked.
    e.mnt_state = sk::MNT_TCP;
    // A fresh set of parts, so the missing buffer size shows the early return. The limit is 8192
    // from both the stream limit and the transfer size set above.
    p = read_limit_parts(e, info);
    EXPECT_FALSE(p.buffer_size.has_value());
    EXPECT_EQ(read_limit(p), 8192);
    kernel_forget_for_tests();
}

}  // namespace
