// Browsing a listed host that does not answer: its port mapper takes every
// datagram and never replies. The test moves itself into a network
// namespace of its own (root only), where such a port mapper can sit at
// port 111 on a loopback address; the driver stand-in is still reached
// through its socket on the file system.
#include "np_entry_points.h"

#include "connect_test_support.h"
#include "enum_test_support.h"
#include "handles.h"
#include "sync.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace connect_test;
using namespace enum_test;

namespace {

constexpr const char* kSilent = "127.0.0.2";
constexpr DWORD kTimeout = 2;  // seconds, in place of the provider's 15

// Loopback up, and a port mapper on UDP and TCP port 111 that reads nothing
// and answers nothing. False when this process may not make the namespace.
class SilentNetwork {
public:
    SilentNetwork() {
        if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) return;
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq ifr{};
        std::strcpy(ifr.ifr_name, "lo");
        const bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                        (ifr.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
        if (s >= 0) close(s);
        if (!up) return;
        ready_ = bind_silent(SOCK_DGRAM, udp_) && bind_silent(SOCK_STREAM, tcp_);
    }
    ~SilentNetwork() {
        if (udp_ >= 0) close(udp_);
        if (tcp_ >= 0) close(tcp_);
    }
    bool ready() const { return ready_; }

private:
    static bool bind_silent(int type, int& fd) {
        fd = socket(AF_INET, type, 0);
        sockaddr_in sin{};
        sin.sin_family = AF_INET;
        sin.sin_port = htons(111);
        sin.sin_addr.s_addr = htonl(INADDR_ANY);
        return fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0 &&
               (type != SOCK_STREAM || listen(fd, 16) == 0);
    }
    int udp_ = -1, tcp_ = -1;
    bool ready_ = false;
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(SilentHost, GivesAnEmptyListWithinTheTimeOutsAndFreesTheSemaphore) {
    SilentNetwork net;
    if (!net.ready()) GTEST_SKIP() << "needs root and a network namespace of its own";
    ProviderMachine pc;
    ASSERT_TRUE(pc.started());
    sknp32_test::reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, kSilent);
    sknp32::provider_state().rpc_timeout = kTimeout;

    // A second router thread asks for the container while the first waits
    // on the host: it waits for the semaphore, then goes through.
    std::atomic<bool> second_done{false};
    double second_took = 0;
    const auto t0 = std::chrono::steady_clock::now();
    std::thread second;
    DWORD end = 0;
    std::vector<Item> items;
    {
        HANDLE h = 0;
        std::thread first([&] { items = browse(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, "\\\\127.0.0.2", end); });
        // Wait (bounded) until the first holds the semaphore in the host's
        // time-outs, so that the second must wait for it however slow the
        // machine is to start the first.
        const HANDLE semaphore = sknp32::provider_state().enum_semaphore;
        bool held = false;
        for (int i = 0; i < 1000 && !held; ++i) {
            held = WaitForSingleObject(semaphore, 0) == WAIT_TIMEOUT;
            if (!held) {
                ReleaseSemaphore(semaphore, 1, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_TRUE(held);
        second = std::thread([&] {
            DWORD e = 0;
            const auto domain = browse(RESOURCE_GLOBALNET, 0, 0, nullptr, e);
            second_took = seconds_since(t0);
            second_done = domain.size() == 1 && e == WN_NO_MORE_ENTRIES;
        });
        first.join();
        (void)h;
    }
    const double took = seconds_since(t0);
    second.join();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    // Two port-mapper rounds for the exports, one PR_LIST for the printers,
    // each bounded by the time-out; a margin for a loaded machine.
    EXPECT_GE(took, 2.0 * kTimeout - 0.5);
    EXPECT_LT(took, 3.0 * kTimeout + 10.0);
    EXPECT_TRUE(second_done.load());
    EXPECT_GE(second_took, 2.0 * kTimeout - 0.5);  // it had to wait

    // Nothing is left held: another enumeration opens at once.
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(browse(RESOURCE_GLOBALNET, 0, 0, "NFS Servers", end).size(), 1u);
    EXPECT_LT(seconds_since(t1), 1.0);
    EXPECT_EQ(sknp32::provider_state().enum_count, 0u);
}

}  // namespace
