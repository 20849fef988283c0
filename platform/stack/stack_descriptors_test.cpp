// The kernel's descriptor functions beyond plain connect, read and write:
// opens without waiting, local UDP opens, status blocks, passive opens and
// attaching, the end of sending, events and their hold, options and poll.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "machine.h"
#include "stack_kernel.h"
#include "temp_machine.h"

namespace {

// Each test fills a register block, raises the interrupt as a program would, and checks the answer
// against real loopback sockets that the test owns. The helpers hand back the answered registers
// without judging the function's own result, so a test must look at carry or the error code
// itself. Handlers run only while the program is entering the kernel, so waiting for an event
// means calling the kernel repeatedly, within a bound. Descriptors belong to the process rather
// than to a test, so each test gives back what it opened.
constexpr int kVector = 0x61;
constexpr uint16_t kUdp = 3, kTcp = 4;

// Works on a copy of the registers and returns the answered copy. The expectation only covers that
// something answers the vector; a function that fails still passes here and reports through carry.
stack::Regs call(stack::Regs r) {
    EXPECT_TRUE(stack::raise_interrupt(kVector, r));
    return r;
}

// For functions that need no pointers: the number goes into the high byte of AX, so 0x29 becomes
// AX = 2900h.
stack::Regs fn(uint8_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    stack::Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return call(r);
}

// Drops the sub-code in AH. The result means an error only when carry is set, because a successful
// call returns its value in AX as well.
uint8_t error_of(const stack::Regs& r) { return uint8_t(r.ax & 0xFF); }

struct Block {
    uint8_t b[9] = {};
};

// Keeps the address bytes as inet_pton leaves them, in network order, but stores the ports low
// byte first: port 1234h becomes 34h, 12h. The flags byte at the end stays 0.
Block block(const char* ip, uint16_t port, uint16_t local = 0) {
    Block k;
    in_addr a{};
    ::inet_pton(AF_INET, ip, &a);
    std::memcpy(k.b, &a.s_addr, 4);
    k.b[4] = uint8_t(port);
    k.b[5] = uint8_t(port >> 8);
    k.b[6] = uint8_t(local);
    k.b[7] = uint8_t(local >> 8);
    return k;
}

// Listening (23h) takes the same registers and block as opening (13h), so the passive opens pass
// that number instead.
stack::Regs open_as(uint16_t d, uint16_t type, Block& k, uint8_t function = 0x13) {
    stack::Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = d;
    r.dx = type;
    r.ptr_si = k.b;
    return call(r);
}

// Splits the value over DX (low half) and DS (high half): 12345h gives DX = 2345h and DS = 1. CX
// carries the option's size, which the kernel checks for the time-out.
stack::Regs set_option(uint16_t d, uint16_t option, uint32_t value, uint16_t size) {
    stack::Regs r;
    r.ax = 0x2000;
    r.bx = d;
    r.di = option;
    r.dx = uint16_t(value);
    r.ds = uint16_t(value >> 16);
    r.cx = size;
    return call(r);
}

stack::Regs read(uint16_t d, void* buf, uint16_t len, uint16_t flags) {
    stack::Regs r;
    r.ax = 0x1B00;
    r.bx = d;
    r.ptr_si = buf;
    r.cx = len;
    r.dx = flags;
    return call(r);
}

// The pointer slot is not const because reads share it, hence the cast; callers pass string
// literals, so nothing may be written through it.
stack::Regs write(uint16_t d, const void* buf, uint16_t len, uint16_t flags = 0) {
    stack::Regs r;
    r.ax = 0x1A00;
    r.bx = d;
    r.ptr_si = const_cast<void*>(buf);
    r.cx = len;
    r.dx = flags;
    return call(r);
}

struct Status {
    uint8_t b[stack::kStatusSize] = {};
    uint16_t local_port() const { return uint16_t(b[8] | (b[9] << 8)); }
    uint16_t waiting() const { return uint16_t(b[10] | (b[11] << 8)); }
};

stack::Regs status(uint16_t d, Status& s) {
    stack::Regs r;
    r.ax = 0x1600;
    r.bx = d;
    r.ptr_dx = s.b;
    return call(r);
}

// A loopback TCP listener of the test's own.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    // Port 0 in the bind lets Linux pick a free port, and getsockname reads it back for the test
    // to aim at.
    explicit Listener(bool listening = true) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        // Without this step the socket owns a port number but accepts no connections.
        if (listening) ::listen(fd, 4);
    }
    ~Listener() { ::close(fd); }
};

// The connect completes through the listener's backlog, before anyone accepts it. The caller owns
// the returned socket and must close it.
int connect_to(uint16_t port) {
    int c = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return c;
}

// Enters the kernel (a version call) until pred holds, for at most 5 s.
template <class Pred>
bool until(Pred pred) {
    for (int i = 0; i < 500; ++i) {
        // The call matters for its side effect: the kernel runs due handlers before it answers the
        // version.
        fn(0x0F);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(StackDescriptors, OpenWithoutWaitingThenRefusedOrEstablished) {
    machine::TempMachine m;
    uint16_t closed;
    { Listener gone(false); closed = gone.port; }
    Listener l;
    for (uint16_t port : {closed, l.port}) {
        uint16_t d = fn(0x29).ax;
        // Must come before the open, which otherwise waits for the connection to settle.
        ASSERT_FALSE(set_option(d, 1, 1, 2).carry);
        Block k = block("127.0.0.1", port);
        stack::Regs o = open_as(d, kTcp, k);
        ASSERT_FALSE(o.carry) << "an open without waiting returns at once";
        // Under way (26), then settled: refused (12) or established (would block, 21).
        uint8_t last = 26;
        for (int i = 0; i < 500 && last == 26; ++i) {
            // 42h is peek (02h) plus do not wait (40h), so the probe neither consumes data nor
            // blocks once the connection is established.
            last = error_of(read(d, nullptr, 1, 0x42));
            if (last == 26) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Status s;
        if (port == closed) {
            EXPECT_EQ(last, 12);
            // The read reports why the open failed, while the status block only answers that there
            // is no connection.
            EXPECT_EQ(error_of(status(d, s)), 22);
        } else {
            EXPECT_EQ(last, 21);
            ASSERT_FALSE(status(d, s).carry);
            EXPECT_EQ(s.b[1], 3);
            EXPECT_NE(s.local_port(), 0);
        }
        // Needed on both paths: a refused open still occupies its descriptor until it is released.
        EXPECT_FALSE(fn(0x19, d).carry);
    }
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST(StackDescriptors, LocalUdpOpenAndAFreshDescriptorOfTheKernelsChoice) {
    machine::TempMachine m;
    // Remote address 0 makes this a local open, and local port 0 leaves the port to the kernel.
    Block none = block("0.0.0.0", 0);
    stack::Regs o = open_as(0xFFFF, kUdp, none);
    ASSERT_FALSE(o.carry);
    const uint16_t d = o.ax;
    Status s;
    ASSERT_FALSE(status(d, s).carry);
    EXPECT_EQ(s.b[1], 1);
    EXPECT_NE(s.local_port(), 0) << "the kernel chose a port";
    // A plain write has nowhere to go; a write with an address has.
    EXPECT_EQ(error_of(write(d, "x", 1)), 26);
    int peer = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(peer, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(peer, reinterpret_cast<sockaddr*>(&sa), &len);
    Block to = block("127.0.0.1", ntohs(sa.sin_port));
    stack::Regs w;
    w.ax = 0x1C00;
    w.bx = d;
    w.ptr_si = const_cast<char*>("hello");
    w.cx = 5;
    // Function 1Ch takes the destination block at DI, beside the data at SI.
    w.ptr_di = to.b;
    ASSERT_FALSE(call(w).carry);
    char got[8] = {};
    sockaddr_in from{};
    len = sizeof from;
    ASSERT_EQ(::recvfrom(peer, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &len), 5);
    EXPECT_EQ(ntohs(from.sin_port), s.local_port());
    // Bytes waiting: a peek without a buffer answers the datagram's size.
    ASSERT_EQ(::sendto(peer, "abc", 3, 0, reinterpret_cast<sockaddr*>(&from), len), 3);
    // Asking for 100 bytes keeps the answer of 3 distinct from a CX that came back unchanged.
    ASSERT_TRUE(until([&] { return read(d, nullptr, 100, 0x42).cx == 3; }));
    ::close(peer);
    EXPECT_FALSE(fn(0x08, d).carry);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// Indexed by event number, 1 to 7, so slot 0 stays unused. The tests share it, and those that arm
// handlers clear it first.
int g_events[8];
int g_event_descriptor = -1;
void count_event(int descriptor, int event, void*) {
    ++g_events[event];
    g_event_descriptor = descriptor;
}

// Calls the kernel from inside a handler. That works because delivery lets go of the table's mutex
// before running a handler, and the nested call delivers no further events.
void release_on_event(int descriptor, int event, void*) {
    ++g_events[event];
    stack::Regs r;
    r.ax = event == stack::kEventReset ? 0x1900 : 0x0800;
    r.bx = uint16_t(descriptor);
    stack::raise_interrupt(kVector, r);
}

// Leaves DI null, so the handler receives a null data pointer.
stack::Regs handler(uint16_t d, uint16_t event, stack::EventHandler h) {
    stack::Regs r;
    r.ax = 0x1F00;
    r.bx = d;
    r.cx = event;
    r.ptr_dx = reinterpret_cast<void*>(h);
    return call(r);
}

TEST(StackDescriptors, PassiveOpenEventAndAttachHeldUntilResumed) {
    machine::TempMachine m;
    std::memset(g_events, 0, sizeof g_events);
    uint16_t l = fn(0x29).ax, conn = fn(0x29).ax;
    // Makes the listen return at once instead of waiting up to the time-out for a connection.
    ASSERT_FALSE(set_option(l, 1, 1, 2).carry);
    Block any = block("0.0.0.0", 0);
    ASSERT_FALSE(open_as(l, kTcp, any, 0x23).carry);
    Status s;
    ASSERT_FALSE(status(l, s).carry);
    EXPECT_EQ(s.b[1], 4);
    ASSERT_FALSE(handler(l, stack::kEventConnection, count_event).carry);
    EXPECT_EQ(error_of(fn(0x28, l, conn)), 21) << "nothing waits yet";

    // Must precede the connect, or the next kernel call could deliver the event before the test
    // checks that it is held.
    fn(0x11);  // hold delivery
    int peer = connect_to(s.local_port());
    // Wait (bounded) until the connection waits on the listener: the
    // readiness masks (0Eh) show it without delivering the held event.
    uint32_t readable = 0, writable = 0;
    for (int i = 0; i < 500 && !(readable & (1u << l)); ++i) {
        stack::Regs p;
        p.ax = 0x0E00;
        // Covers descriptors 0 to 31, one bit each in a 32-bit mask; the listener has to be among
        // them for its bit to show.
        p.bx = 31;
        p.ptr_dx = &readable;
        p.ptr_di = &writable;
        ASSERT_FALSE(call(p).carry);
        if (!(readable & (1u << l))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(readable & (1u << l));
    fn(0x0F);
    fn(0x0F);
    EXPECT_EQ(g_events[1], 0) << "held";
    fn(0x12);
    EXPECT_EQ(g_events[1], 1) << "resuming runs it";
    EXPECT_EQ(g_event_descriptor, l);
    // The connection is still waiting on the listener here, so only the emptied handler slot keeps
    // the event from running again.
    fn(0x0F);
    EXPECT_EQ(g_events[1], 1) << "a handler runs once";

    // Moves the waiting connection to conn; the listener stays open, which is why both are
    // released at the end.
    ASSERT_FALSE(fn(0x28, l, conn).carry);
    ASSERT_EQ(::write(peer, "ping", 4), 4);
    char buf[8] = {};
    stack::Regs rd = read(conn, buf, sizeof buf, 0);
    ASSERT_FALSE(rd.carry);
    EXPECT_EQ(rd.cx, 4);
    EXPECT_STREQ(buf, "ping");
    ::close(peer);
    fn(0x19, conn);
    fn(0x19, l);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST(StackDescriptors, EndOfSendingThenTheHandlerReleases) {
    machine::TempMachine m;
    std::memset(g_events, 0, sizeof g_events);
    Listener l;
    uint16_t d = fn(0x29).ax;
    Block k = block("127.0.0.1", l.port);
    ASSERT_FALSE(open_as(d, kTcp, k).carry);
    int a = ::accept(l.fd, nullptr, nullptr);
    for (uint16_t e : {6, 5, 7}) ASSERT_FALSE(handler(d, e, release_on_event).carry);
    ASSERT_FALSE(write(d, "bye", 3).carry);
    ASSERT_FALSE(fn(0x18, d).carry);
    EXPECT_EQ(error_of(write(d, "x", 1)), 19) << "no sending after the end";
    ASSERT_TRUE(until([] { return stack::open_descriptors() == 0; }));
    // Whichever event comes first releases the descriptor, and that empties its entry with the
    // remaining handlers, so the sum cannot pass 1.
    EXPECT_EQ(g_events[5] + g_events[6] + g_events[7], 1);
    EXPECT_EQ(g_events[7], 0);
    char buf[8] = {};
    EXPECT_EQ(::read(a, buf, sizeof buf), 3);
    EXPECT_EQ(::read(a, buf, sizeof buf), 0) << "the peer saw the end";
    ::close(a);
}

TEST(StackDescriptors, PollMasksStopAtBx) {
    machine::TempMachine m;
    uint16_t d0 = fn(0x29).ax, d1 = fn(0x29).ax;
    Block none = block("0.0.0.0", 0);
    ASSERT_FALSE(open_as(d0, kUdp, none).carry);
    ASSERT_FALSE(open_as(d1, kUdp, none).carry);
    uint32_t rd = 0, wr = 0;
    stack::Regs p;
    p.ax = 0x0E00;
    p.bx = d0;
    p.ptr_dx = &rd;
    p.ptr_di = &wr;
    ASSERT_FALSE(call(p).carry);
    // The second descriptor is just as writable, but BX ends the scan before it. With descriptors
    // 0 and 1 the mask is 1 here and 3 once BX is 31.
    EXPECT_EQ(wr, 1u << d0);
    p.bx = 31;
    ASSERT_FALSE(call(p).carry);
    EXPECT_EQ(wr, (1u << d0) | (1u << d1));
    EXPECT_EQ(rd, 0u);
    fn(0x08, d0);
    fn(0x08, d1);
}

TEST(StackDescriptors, OptionsReadBack) {
    machine::TempMachine m;
    uint16_t d = fn(0x29).ax;
    // The first element names std::pair so that the type of the list can be deduced for the plain
    // braces after it.
    for (auto [option, value] : {std::pair{1, 1}, {2, 250}, {4, 6}, {6, 1}, {8, 1}, {11, 1}}) {
        ASSERT_FALSE(set_option(d, uint16_t(option), uint32_t(value), option == 2 ? 4 : 2).carry);
        stack::Regs g;
        g.ax = 0x2100;
        g.bx = d;
        g.di = uint16_t(option);
        g = call(g);
        ASSERT_FALSE(g.carry);
        // Joins the halves again, DX low and DS high, the reverse of set_option.
        EXPECT_EQ(g.dx | (g.ds << 16), value) << "option " << option;
    }
    EXPECT_EQ(error_of(set_option(d, 2, 1, 2)), 18) << "a time-out takes 4 bytes";
    fn(0x08, d);
}

TEST(StackDescriptors, TableSizeTraceAndCallCounts) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("stack.descriptors", "40"));
    auto trace = m.dir() / "trace.txt";
    ASSERT_TRUE(machine::set_setting("stack.trace", trace.string()));
    ASSERT_TRUE(machine::set_setting("stack.trace-calls", "yes"));
    // The counter runs for the whole process, so only the difference from here is meaningful.
    const uint64_t before = stack::calls_of(0x29);
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        stack::Regs r = fn(0x29);
        ASSERT_FALSE(r.carry);
        last = r.ax;
    }
    // Numbers start at 0, so the fortieth descriptor is 39.
    EXPECT_EQ(last, 39);
    EXPECT_EQ(error_of(fn(0x29)), 23);
    // Forty successful calls plus the refused one: a call is counted on entry, before its outcome
    // is known.
    EXPECT_EQ(stack::calls_of(0x29), before + 41);
    // Releases all forty descriptors in one call, and adds its own line to the trace.
    fn(0x09);
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    // Six characters are exactly one trace line, so this checks that the first call traced was
    // 29h.
    EXPECT_EQ(text.str().substr(0, 6), "fn 29\n");
    EXPECT_NE(text.str().find("fn 09\n"), std::string::npos);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

}  // namespace
