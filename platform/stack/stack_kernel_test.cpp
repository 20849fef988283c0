#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <net/if.h>

#include "machine.h"
#include "stack_internal.h"
#include "stack_kernel.h"
#include "temp_machine.h"

namespace {

constexpr int kVector = 0x61;

stack::Regs call(uint8_t fn, uint16_t bx = 0) {
    stack::Regs r;
    r.ax = uint16_t(fn << 8);
    r.bx = bx;
    EXPECT_TRUE(stack::raise_interrupt(kVector, r));
    return r;
}

uint8_t error_of(const stack::Regs& r) { return uint8_t(r.ax & 0xFF); }

// The 9-byte address block: IPv4 in network order, ports little-endian.
void address_block(uint8_t b[9], const char* ip, uint16_t port) {
    in_addr a{};
    ::inet_pton(AF_INET, ip, &a);
    std::memcpy(b, &a.s_addr, 4);
    b[4] = uint8_t(port);
    b[5] = uint8_t(port >> 8);
    b[6] = b[7] = b[8] = 0;
}

TEST(StackKernel, SignatureSitsAtTheConfiguredVectorOnly) {
    machine::TempMachine m;
    char sig[6];
    ASSERT_TRUE(stack::read_vector_signature(kVector, sig));
    EXPECT_EQ(std::string(sig, 6), "TCPTSR");
    EXPECT_FALSE(stack::read_vector_signature(0x60, sig));
    ASSERT_TRUE(machine::set_setting("stack.loaded", "no"));
    EXPECT_FALSE(stack::read_vector_signature(kVector, sig));
    stack::Regs r;
    EXPECT_FALSE(stack::raise_interrupt(kVector, r));
}

TEST(StackKernel, ThirtyTwoDescriptorsThenCantAllocate) {
    machine::TempMachine m;
    for (int i = 0; i < stack::kDescriptors; ++i) {
        stack::Regs r = call(0x29);
        ASSERT_FALSE(r.carry);
        EXPECT_EQ(r.ax, i);
    }
    stack::Regs r = call(0x22);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(error_of(r), 23);
    call(0x09);  // exit clean-up releases them all
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST(StackKernel, TcpRefusedResetAndEndOfReceive) {
    machine::TempMachine m;
    int l = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    socklen_t len = sizeof sa;
    ::getsockname(l, reinterpret_cast<sockaddr*>(&sa), &len);
    const uint16_t port = ntohs(sa.sin_port);

    // Bound but not listening: refused.
    uint8_t block[9];
    address_block(block, "127.0.0.1", port);
    stack::Regs d = call(0x29);
    stack::Regs c;
    c.ax = 0x1300;
    c.bx = d.ax;
    c.dx = 4;
    c.ptr_si = block;
    ASSERT_TRUE(stack::raise_interrupt(kVector, c));
    EXPECT_TRUE(c.carry);
    EXPECT_EQ(error_of(c), 12);

    // Listening: connect, the peer closes (end of receive), then resets.
    ASSERT_EQ(::listen(l, 1), 0);
    c = stack::Regs{};
    c.ax = 0x1300;
    c.bx = d.ax;
    c.dx = 4;
    c.ptr_si = block;
    ASSERT_TRUE(stack::raise_interrupt(kVector, c));
    ASSERT_FALSE(c.carry);
    int a = ::accept(l, nullptr, nullptr);
    ::shutdown(a, SHUT_WR);
    uint8_t buf[8];
    stack::Regs rd;
    rd.ax = 0x1B00;
    rd.bx = d.ax;
    rd.ptr_si = buf;
    rd.cx = sizeof buf;
    ASSERT_TRUE(stack::raise_interrupt(kVector, rd));
    EXPECT_TRUE(rd.carry);
    EXPECT_EQ(error_of(rd), 19);
    linger lg{1, 0};
    ::setsockopt(a, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(a);
    // The reset reaches our socket when the loopback gets to it: a write
    // before that is still accepted, so write again (bounded) until one
    // fails, and that failure must be the reset.
    stack::Regs wr;
    for (int i = 0; i < 250; ++i) {
        wr = stack::Regs{};
        wr.ax = 0x1A00;
        wr.bx = d.ax;
        wr.ptr_si = buf;
        wr.cx = 1;
        ASSERT_TRUE(stack::raise_interrupt(kVector, wr));
        if (wr.carry) break;
        ::usleep(20000);
    }
    EXPECT_TRUE(wr.carry);
    EXPECT_EQ(error_of(wr), 20);
    call(0x08, d.ax);
    ::close(l);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST(StackKernel, ConfigurationItems) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("stack.nameservers", "10.0.0.1, 10.0.0.2 10.0.0.3 10.0.0.4"));
    ASSERT_TRUE(machine::set_setting("stack.search", "one.test two.test"));
    ASSERT_TRUE(machine::set_setting("stack.address", "192.168.5.9"));
    uint8_t buf[100] = {};
    uint16_t len = sizeof buf;
    stack::Regs r;
    r.ax = 0x0200;
    r.dx = 0x0900;
    r.ptr_si = buf;
    r.ptr_di = &len;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(len, 12);
    EXPECT_EQ(buf[0], 10);
    EXPECT_EQ(buf[11], 3);
    len = 96;
    r = stack::Regs{};
    r.ax = 0x0200;
    r.dx = 0x3100;
    r.ptr_si = buf;
    r.ptr_di = &len;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    EXPECT_EQ(len, 96);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "one.test");
    EXPECT_STREQ(reinterpret_cast<char*>(buf + 32), "two.test");
    EXPECT_EQ(buf[64], 0);
    len = 2;  // room smaller than the item: cut to the room
    r = stack::Regs{};
    r.ax = 0x0200;
    r.dx = 0x8200;
    r.ptr_si = buf;
    r.ptr_di = &len;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    EXPECT_EQ(len, 2);
    EXPECT_EQ(buf[0], 192);
    EXPECT_EQ(buf[1], 168);
    len = 4;
    r = stack::Regs{};
    r.ax = 0x0200;
    r.dx = 0x0700;  // no domain configured
    r.ptr_si = buf;
    r.ptr_di = &len;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    EXPECT_TRUE(r.carry);
}

TEST(StackKernel, InjectedFailureHitsOnlyItsFunction) {
    machine::TempMachine m;
    stack::fail_next(0x22, 1, 3, 7);
    stack::Regs v = call(0x0F);
    EXPECT_FALSE(v.carry);
    EXPECT_EQ(v.ax, 0x0400);
    stack::Regs r = call(0x22);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x0703);
    r = call(0x22);
    EXPECT_FALSE(r.carry);
    call(0x08, r.ax);
}

uint32_t dotted(const char* text) {
    in_addr a{};
    EXPECT_EQ(::inet_pton(AF_INET, text, &a), 1) << text;
    return a.s_addr;
}

// Item 82h of a kernel without a stack.address setting.
uint32_t own_address_item() {
    uint8_t buf[4] = {};
    uint16_t len = sizeof buf;
    stack::Regs r;
    r.ax = 0x0200;
    r.dx = 0x8200;
    r.ptr_si = buf;
    r.ptr_di = &len;
    EXPECT_TRUE(stack::raise_interrupt(kVector, r));
    EXPECT_FALSE(r.carry);
    uint32_t a = 0;
    std::memcpy(&a, buf, 4);
    return a;
}

// A mistyped address must not pass for the default: the kernel does not
// load, and standard error says which setting is bad.
TEST(StackKernel, AnAddressSettingThatIsNoAddressStopsTheKernel) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {{"stack.address", "garbage"},
                 {"stack.address", "999.1.1.1"},
                 {"stack.address", "10.0.0"},
                 {"stack.netmask", "255.255.0.x"},
                 {"stack.broadcast", "10.255.255"}};
    for (const auto& k : cases) {
        machine::TempMachine m;
        ASSERT_TRUE(machine::set_setting(k.name, k.value));
        char sig[6];
        testing::internal::CaptureStderr();
        const bool located = stack::read_vector_signature(kVector, sig);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(located) << k.value;
        EXPECT_NE(err.find(std::string(k.name) + " = \"" + k.value + "\" is not an IPv4 address"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("machine.ini"), std::string::npos) << err;
        stack::Regs r;
        EXPECT_FALSE(stack::raise_interrupt(kVector, r));
        // Mended, the kernel is there again.
        ASSERT_TRUE(machine::set_setting(k.name, "10.9.8.7"));
        EXPECT_TRUE(stack::read_vector_signature(kVector, sig)) << k.value;
    }
}

TEST(StackKernel, TheOwnAddressIsTheFirstInterfaceUpThatIsNoLoopback) {
    using stack::detail::Interface;
    const unsigned up = IFF_UP, lo = IFF_UP | IFF_LOOPBACK;
    const struct {
        std::vector<Interface> interfaces;
        const char* chosen;
    } cases[] = {
        {{{lo, dotted("127.0.0.1")}, {0, dotted("10.0.0.5")}, {up, dotted("192.168.1.9")}, {up, dotted("10.1.1.1")}},
         "192.168.1.9"},
        {{{lo, dotted("127.0.0.1")}}, "127.0.0.2"},  // a machine with loopback only
        {{}, "127.0.0.2"},
        {{{0, dotted("10.0.0.5")}}, "127.0.0.2"},  // down
    };
    for (const auto& k : cases)
        EXPECT_EQ(stack::detail::choose_own_address(k.interfaces), dotted(k.chosen)) << k.chosen;

    // Without the setting the kernel answers the machine's own choice, never
    // 127.0.0.1 (a host on this Linux machine must not be the PC itself);
    // the setting still wins.
    machine::TempMachine m;
    EXPECT_EQ(own_address_item(), stack::detail::default_own_address());
    EXPECT_NE(own_address_item(), dotted("127.0.0.1"));
    ASSERT_TRUE(machine::set_setting("stack.address", "127.0.0.1"));
    EXPECT_EQ(own_address_item(), dotted("127.0.0.1"));
}

// The kernel does not look at machine.ini on every call: a change made
// through machine::set_setting shows at once, one written by anyone else
// (another process, an editor) within a short while.
TEST(StackKernel, SettingsChangesAreSeenAtOnceOrSoon) {
    machine::TempMachine m;
    char sig[6];
    ASSERT_TRUE(stack::read_vector_signature(kVector, sig));
    ASSERT_TRUE(machine::set_setting("stack.vector", "0x62"));
    EXPECT_FALSE(stack::read_vector_signature(kVector, sig));
    EXPECT_TRUE(stack::read_vector_signature(0x62, sig));

    {
        std::ofstream(m.dir() / "machine.ini", std::ios::app) << "stack.vector = 0x63\n";
    }
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
        seen = stack::read_vector_signature(0x63, sig);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
}

}  // namespace

namespace {

// Connections and sockets of this test that stay open while it asks.
struct OpenSockets {
    std::vector<int> fds;
    ~OpenSockets() {
        for (int fd : fds) ::close(fd);
    }
    int add(int fd) {
        fds.push_back(fd);
        return fd;
    }
};

uint16_t word_at(const uint8_t* b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

}  // namespace

TEST(StackKernel, InformationBlockCountsTheLinuxStacksConnectionsAndTakesTheRestFromSettings) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("stack.descriptors", "20"));
    ASSERT_TRUE(machine::set_setting("stack.header_size", "18"));
    ASSERT_TRUE(machine::set_setting("stack.address", "192.168.5.9"));
    ASSERT_TRUE(machine::set_setting("stack.netmask", "255.255.255.0"));
    ASSERT_TRUE(machine::set_setting("stack.buffer_size", "999"));  // item 18h only
    OpenSockets s;
    const int l = s.add(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t alen = sizeof a;
    ASSERT_EQ(::getsockname(l, reinterpret_cast<sockaddr*>(&a), &alen), 0);
    ASSERT_EQ(::listen(l, 8), 0);
    for (int i = 0; i < 3; ++i) {
        const int c = s.add(::socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_GE(s.add(::accept(l, nullptr, nullptr)), 0);
    }
    for (int i = 0; i < 4; ++i) {  // Linux counts a UDP socket once it is bound
        const int u = s.add(::socket(AF_INET, SOCK_DGRAM, 0));
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(u, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    }
    const stack::Regs d = call(0x29);  // one descriptor of this kernel
    ASSERT_FALSE(d.carry);

    uint8_t info[stack::kKernelInfoSize + 4];
    std::memset(info, 0xAB, sizeof info);
    stack::Regs r;
    r.ax = 0x2A00;
    r.ptr_si = info;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(info[stack::kKernelInfoSize], 0xAB);  // the block's size and no more

    EXPECT_EQ(info[0], 20);
    EXPECT_EQ(info[1], 20);
    EXPECT_EQ(info[2], 20);
    // Both ends of each loopback connection are established; other tests
    // on the machine can only add to what this one holds open.
    EXPECT_GE(info[4], 6);
    EXPECT_GE(info[5], 4);
    EXPECT_EQ(word_at(info, 8), stack::open_descriptors());
    EXPECT_GE(word_at(info, 10), 3 * 2 + 1 + 4);
    EXPECT_EQ(info[12], 18);
    // The receive buffer a fresh socket gets, as Linux gives it to us.
    const int probe = s.add(::socket(AF_INET, SOCK_DGRAM, 0));
    int rcvbuf = 0;
    socklen_t len = sizeof rcvbuf;
    ASSERT_EQ(::getsockopt(probe, SOL_SOCKET, SO_RCVBUF, &rcvbuf, &len), 0);
    EXPECT_EQ(word_at(info, 14), std::min(rcvbuf, 0xFFFF));
    double up = 0;
    std::ifstream("/proc/uptime") >> up;
    uint32_t ms = 0;
    std::memcpy(&ms, info + 18, 4);
    EXPECT_NEAR(double(ms), up * 1000.0, 60000.0);
    EXPECT_EQ(info[22], 192);
    EXPECT_EQ(info[24], 5);
    EXPECT_EQ(info[25], 255);
    call(0x08, d.ax);
}

TEST(StackKernel, InformationBlockNeedsABuffer) {
    machine::TempMachine m;
    stack::Regs r;
    r.ax = 0x2A00;
    ASSERT_TRUE(stack::raise_interrupt(kVector, r));
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(error_of(r), 18);
}
