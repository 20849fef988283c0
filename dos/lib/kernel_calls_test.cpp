/*
 * Checks the kernel library from the outside: a test changes settings of a simulated machine,
 * calls the public functions and compares return values, kernel_error and kernel_suberror. The
 * located vector, the saved break state and the error codes are process-wide, so some tests reset
 * or set them before checking. Paths that end the process run inside EXPECT_EXIT, whose child
 * process leaves its evidence in an exit code or in files the parent reads afterwards. The
 * descriptor tests exchange real datagrams with peers on the loopback address.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "dos_break.h"
#include "kernel_calls.h"
#include "machine.h"
#include "net_test_peer.h"

using namespace nettest;

namespace {

// Googletest builds a new fixture object for each test, so each one gets its own NetMachine, built
// before the body and destroyed after it.
class KernelCalls : public ::testing::Test {
protected:
    NetMachine machine;
};

TEST_F(KernelCalls, SignatureIsFoundFrom20hUpToDFh) {
    // Both ends of the scanned range are tried together with their outer neighbours: 0xDF is still
    // found, while a kernel at 0xE0 or 0x1F is never probed and gives 0.
    const struct { const char* vector; int found; } cases[] = {
        {"0x20", 0x20}, {"0xDF", 0xDF}, {"0x61", 0x61}, {"0xE0", 0}, {"0x1F", 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.vector);
        // kernel_locate returns the vector it already knows without scanning, so without this call
        // the 0xDF case would still answer 0x20.
        kernel_forget_for_tests();
        ASSERT_TRUE(machine::set_setting("stack.vector", k.vector));
        EXPECT_EQ(kernel_locate(), k.found);
    }
}

TEST_F(KernelCalls, NoKernelEndsTheProgramWith255) {
    ASSERT_TRUE(machine::set_setting("stack.loaded", "no"));
    EXPECT_EQ(kernel_locate(), 0);
    // A failed look-up is not remembered, so the gate searches again here, finds nothing and
    // leaves through kernel_require.
    EXPECT_EXIT(net_new_descriptor(), ::testing::ExitedWithCode(255), "");
}

TEST_F(KernelCalls, NoKernelMessageGoesToStandardOutput) {
    ASSERT_TRUE(machine::set_setting("stack.loaded", "no"));
    // EXPECT_EXIT matches only the child's standard error, so the child sends its standard output
    // to a file and the parent reads that.
    EXPECT_EXIT(
        {
            std::freopen((machine.dir() / "out.txt").c_str(), "w", stdout);
            kernel_require();
        },
        ::testing::ExitedWithCode(255), "");
    std::ifstream in(machine.dir() / "out.txt");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "Morav resident module is not loaded; aborting program...\n");
}

TEST_F(KernelCalls, ExitHandlerWithoutALocatedKernelLooksNothingUp) {
    ASSERT_NE(kernel_locate(), 0);  // registers the handlers
    // Only the remembered vector and break state are cleared; the handlers stay registered, which
    // is the situation under test.
    kernel_forget_for_tests();
    ASSERT_TRUE(machine::set_setting("stack.loaded", "no"));
    // Looking the kernel up again would print the "not loaded" message and
    // call exit() from inside the at-exit list.
    EXPECT_EXIT(
        {
            kernel_exit_handler();
            ::_exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(KernelCalls, ErrorTexts) {
    // The rows sit on the edges of both tables: 42 is the last known code and 43 the first unknown
    // one. Code 3 drops its sub-code, and sub-codes 0 and 14 add nothing because only 1 to 13 have
    // a printable text.
    const struct { int code, sub; const char* text; } cases[] = {
        {42, 0, "p: ARP entry is the wrong size\n"},
        {43, 0, "p: unknown err (43)\n"},
        {-2, 0, "p: unknown err (-2)\n"},
        {3, 5, "p: Out of resources (memory/connections)\n"},
        {28, 13, "p: got ICMP error: Communication Prohibited\n"},
        {28, 0, "p: got ICMP error\n"},
        {28, 14, "p: got ICMP error\n"},
        {13, 1, "p: Timeout: Dest. Unreachable\n"},
    };
    for (const auto& k : cases) {
        kernel_error = int16_t(k.code);
        kernel_suberror = int16_t(k.sub);
        testing::internal::CaptureStderr();
        print_net_error("p");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.text);
    }
    EXPECT_STREQ(kernel_error_texts[43], "");
    EXPECT_STREQ(icmp_error_texts[14], "");
}

// The lambda must convert to a plain function pointer and so cannot capture; a global receives the
// text. Assigning to a std::string copies it before the formatter's local buffer disappears.
std::string g_formatted;
TEST_F(KernelCalls, FormatNetErrorHandsTheLineWithoutNewline) {
    kernel_error = 10;
    kernel_suberror = 5;
    format_net_error("connect", [](const char* t) { g_formatted = t; });
    EXPECT_EQ(g_formatted, "connect: Host unreachable: No route");
    // 200 characters of prefix overflow the 128-byte buffer, leaving 127 characters and the
    // terminating NUL.
    std::string long_prefix(200, 'x');
    format_net_error(long_prefix.c_str(), [](const char* t) { g_formatted = t; });
    EXPECT_EQ(g_formatted.size(), 127u);
}

TEST_F(KernelCalls, FailedCallKeepsBothErrorBytesAndSuccessLeavesThem) {
    // Function 29h fails once with error 28 and sub-code 5; the second call succeeds, and the 28
    // must still be there afterwards.
    stack::fail_next(0x29, 1, 28, 5);
    EXPECT_EQ(net_new_descriptor(), -1);
    EXPECT_EQ(kernel_error, 28);
    EXPECT_EQ(kernel_suberror, 5);
    int d = net_new_descriptor();
    EXPECT_GE(d, 0);
    EXPECT_EQ(kernel_error, 28);
    EXPECT_EQ(net_release(d), 0);
}

TEST_F(KernelCalls, CtrlBreakCheckIsOffWhileRunningAndRestoredAtExit) {
    ASSERT_TRUE(machine::set_setting("break", "on"));
    EXPECT_TRUE(dos_get_break_check());
    ASSERT_NE(kernel_locate(), 0);
    EXPECT_FALSE(dos_get_break_check());
    // Called directly, the handler's effect on the break check can be seen while the process goes
    // on.
    kernel_exit_handler();
    EXPECT_TRUE(dos_get_break_check());
}

TEST_F(KernelCalls, CtrlBreakCheckOffAtStartStaysOff) {
    ASSERT_NE(kernel_locate(), 0);
    // With the check already off, kernel_locate saves nothing, so the exit handler has no reason
    // to switch it on.
    EXPECT_FALSE(kernel_saved_break_state());
    kernel_exit_handler();
    EXPECT_FALSE(dos_get_break_check());
}

TEST_F(KernelCalls, ProgramWithoutKernelCallsLeavesBreakAlone) {
    ASSERT_TRUE(machine::set_setting("break", "on"));
    ASSERT_TRUE(machine::set_setting("stack.loaded", "no"));
    // swap16 never reaches the gate. A look-up here would end the process with 255, as no kernel
    // is loaded.
    EXPECT_EQ(swap16(0x1234), 0x3412);
    EXPECT_TRUE(dos_get_break_check());
}

// A file that does not exist yields an empty string, so a missing trace shows up as a failed
// comparison.
std::string trace_of(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(KernelCalls, ExitRunsCleanup09AndBreakRuns24Only) {
    const auto trace = machine.dir() / "trace.txt";
    ASSERT_TRUE(machine::set_setting("stack.trace", trace.string()));
    // std::exit runs the at-exit list and with it function 09h. The two descriptor calls are not
    // expected in the trace.
    EXPECT_EXIT({ net_release(net_new_descriptor()); std::exit(0); }, ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(trace_of(trace), "fn 09\n");
    // Removing the file keeps one child's lines out of the next comparison.
    std::filesystem::remove(trace);
    // The signal handler calls 24h and leaves through _exit, which skips the at-exit list, so no
    // "fn 09" may follow.
    EXPECT_EXIT({ kernel_locate(); std::raise(SIGINT); }, ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(trace_of(trace), "fn 24\n");
    std::filesystem::remove(trace);
    EXPECT_EXIT({ kernel_locate(); std::raise(SIGABRT); }, ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(trace_of(trace), "fn 24\n");
}

TEST_F(KernelCalls, VersionWordAndConfigurationItemsComeFromTheMachine) {
    ASSERT_TRUE(machine::set_setting("stack.version", "0x0213"));
    ASSERT_TRUE(machine::set_setting("stack.domain", "example.test"));
    ASSERT_TRUE(machine::set_setting("stack.buffer_size", "4096"));
    EXPECT_EQ(kernel_get_version(), 0x0213);
    char domain[128] = {};
    // The length is room on the way in and bytes returned on the way out, so it is set again
    // before each request.
    uint16_t len = sizeof domain;
    ASSERT_EQ(kernel_get_config(KCFG_DOMAIN, 0, domain, &len), 0);
    EXPECT_STREQ(domain, "example.test");
    uint8_t item[10] = {};
    len = sizeof item;
    ASSERT_EQ(kernel_get_config(KCFG_BUFFER_SIZE, 0, item, &len), 0);
    // The item is stored low byte first: 4096 is 0x1000, so the bytes are 0x00 and 0x10.
    EXPECT_EQ(item[0] | (item[1] << 8), 4096);
    len = sizeof item;
    EXPECT_EQ(kernel_get_config(KCFG_LARGE_BUFFER_SIZE, 0, item, &len), -1);
    // The information block's buffer size is the Linux stack's (a fresh
    // socket's receive buffer), not the configuration item's.
    uint8_t info[32] = {};
    ASSERT_EQ(kernel_get_info(info), 0);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    int rcvbuf = 0;
    socklen_t rlen = sizeof rcvbuf;
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, &rlen), 0);
    ::close(s);
    // The block has only 16 bits for the size, so a larger socket buffer is expected as 0xFFFF.
    EXPECT_EQ(info[14] | (info[15] << 8), std::min(rcvbuf, 0xFFFF));
    EXPECT_EQ(info[12], 14);
}

TEST_F(KernelCalls, UdpDescriptorTimesOutWith13) {
    UdpPeer silent("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    int d = net_new_descriptor();
    NET_ADDR a{ip("127.0.0.1"), silent.port(), 0, 0};
    ASSERT_EQ(net_connect(d, NET_UDP, &a), d);
    ASSERT_EQ(net_set_option(d, 0, NET_OPT_RECEIVE_TIMEOUT, 100, 4), 0);
    uint8_t b[8];
    EXPECT_EQ(net_write(d, "x", 1, 0), 1);
    EXPECT_EQ(net_read(d, b, sizeof b, nullptr, NET_READ_WAIT), -1);
    EXPECT_EQ(kernel_error, KERR_TIMEOUT);
    // A peek does not wait: with nothing queued it fails at once with 21, "Operation would block",
    // instead of 13.
    EXPECT_EQ(net_read(d, b, sizeof b, nullptr, NET_READ_PEEK), -1);
    EXPECT_EQ(kernel_error, 21);
    EXPECT_EQ(net_release(d), 0);
    // The descriptor is gone after the first release, so the second fails with 4, "Not a network
    // descriptor".
    EXPECT_EQ(net_release(d), -1);
    EXPECT_EQ(kernel_error, 4);
}

TEST_F(KernelCalls, ReadGivesTheSenderAddress) {
    UdpPeer echo("127.0.0.1", 0, [](const Bytes& r, int) -> std::vector<Bytes> { return {r}; });
    int d = net_get_descriptor();
    NET_ADDR a{ip("127.0.0.1"), echo.port(), 0, 3};
    ASSERT_EQ(net_connect(d, NET_UDP, &a), d);
    EXPECT_EQ(net_write_to(d, "hello", 5, &a, 0), 5);
    NET_ADDR from{};
    // The zeroed array supplies the NUL after the five received bytes that the string comparison
    // needs.
    char b[16] = {};
    EXPECT_EQ(net_read(d, b, sizeof b, &from, 0), 5);
    EXPECT_STREQ(b, "hello");
    EXPECT_EQ(from.remote_port, echo.port());
    EXPECT_EQ(from.remote_addr, ip("127.0.0.1"));
    EXPECT_EQ(net_abort(d), 0);
}

TEST_F(KernelCalls, ClosedUdpPortIsAnIcmpUnreachable) {
    // The peer lives only inside the inner braces. Its port number outlasts it, giving a port on
    // which nobody listens any more.
    uint16_t port;
    { UdpPeer gone("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; }); port = gone.port(); }
    int d = net_new_descriptor();
    NET_ADDR a{ip("127.0.0.1"), port, 0, 0};
    ASSERT_EQ(net_connect(d, NET_UDP, &a), d);
    ASSERT_EQ(net_set_option(d, 0, NET_OPT_RECEIVE_TIMEOUT, 2000, 4), 0);
    EXPECT_EQ(net_write(d, "x", 1, 0), 1);
    uint8_t b[4];
    // The write itself succeeds; the unreachable report comes back later and is delivered by the
    // read.
    EXPECT_EQ(net_read(d, b, sizeof b, nullptr, NET_READ_WAIT), -1);
    EXPECT_EQ(kernel_error, KERR_ICMP);
    EXPECT_EQ(kernel_suberror, 1);
    testing::internal::CaptureStderr();
    print_net_error("read");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "read: got ICMP error: Dest. Unreachable\n");
    EXPECT_EQ(net_release(d), 0);
}

TEST_F(KernelCalls, UnknownFunctionIsABadSystemCall) {
    // 57h has no service here, so the call fails with 24 and the null buffer does not matter.
    EXPECT_EQ(kernel_fn_57(nullptr), -1);
    EXPECT_EQ(kernel_error, 24);
}

}  // namespace
