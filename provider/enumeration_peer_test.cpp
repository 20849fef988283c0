// Browsing end to end: the provider's enumeration entry points against the
// driver stand-in and a fake NFS host registered with the real rpcbind.
#include "np_entry_points.h"

#include "connect_test_support.h"
#include "enum_test_support.h"
#include "machine.h"
#include "scripted_boxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <new>
#include <thread>

using namespace connect_test;
using namespace enum_test;

// Allocation failure for the out-of-memory roads: while armed, the n-th
// allocation through the no-throw form of operator new (the one the
// provider's lists use) fails.
namespace {
// A positive value is the number of allocations still granted, and 0 refuses every further one. It
// is atomic because any thread of the test program may allocate through the operator below.
std::atomic<int> g_allocations_left{-1};  // -1: never fail
}  // namespace

// Replaces the operator for the whole test program. The array form is left alone, and its default
// goes to the plain array new, so the server buffer in EnumServers is not counted.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    int left = g_allocations_left.load();
    // Takes one from the count only while it is positive, so -1 stays as it is. A failed exchange
    // reloads `left`, so two threads cannot use up the same grant.
    while (left > 0 && !g_allocations_left.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) return nullptr;
    // The throwing form does the real work, so the memory goes back through the ordinary delete.
    // Its exception must be caught here, since leaving a noexcept function would end the program.
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Arms the counter for one scope. The destructor disarms it even when a failed ASSERT leaves the
// block early, but it sets -1 and not the former value, so guards must not be nested.
class FailAllocations {
public:
    // The first `succeed` allocations go through, the rest fail.
    explicit FailAllocations(int succeed) { g_allocations_left = succeed; }
    ~FailAllocations() { g_allocations_left = -1; }
};

// The address SetUp writes into "Servers", with the two leading backslashes a caller puts before a
// host.
constexpr const char* kListed = "\\\\127.0.0.1";

// Gives each test a machine whose "Servers" value names the fake host. The host itself is started
// by the test, which can change the configuration first. As the last member it is destroyed first,
// while the machine still stands.
class Enumeration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pc.started());
        export_dir = machine::root() / "export";
        std::filesystem::create_directories(export_dir);
        sknp32_test::reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, "127.0.0.1");
    }
    // Three exports and two printers. Their order matters: the lists come out in reverse, and
    // kExports and the printer tests spell that out. D:\DATA is there for the slash turn of a DOS
    // path.
    testservers::HostConfig config() {
        testservers::HostConfig cfg = host_config();
        cfg.exports.push_back({"/export", export_dir.string(), {}});
        cfg.exports.push_back({"/export/home", export_dir.string(), {"staff", "wheel"}});
        cfg.exports.push_back({"D:\\DATA", export_dir.string(), {"pc"}});
        cfg.printers.push_back({"laser", "lp0", "", "the laser", true, false});
        cfg.printers.push_back({"ink", "lp1", "", "", true, false});
        return cfg;
    }
    // Kept void because ASSERT_TRUE returns from the function it stands in.
    void start(const testservers::HostConfig& cfg) { ASSERT_TRUE(host.start(cfg)) << host.error(); }

    ProviderMachine pc;
    std::filesystem::path export_dir;
    testservers::FakeHost host;
};

// Checks every field of an export or printer item. The comment must be empty even for the printer
// "laser", whose description on the host is not passed on.
void expect_share(const Item& i, DWORD type, const std::string& remote) {
    EXPECT_EQ(i.scope, RESOURCE_GLOBALNET) << remote;
    EXPECT_EQ(i.type, type) << remote;
    EXPECT_EQ(i.display, RESOURCEDISPLAYTYPE_SHARE) << remote;
    EXPECT_EQ(i.usage, RESOURCEUSAGE_CONNECTABLE) << remote;
    EXPECT_EQ(i.local, "") << remote;
    EXPECT_EQ(i.remote, remote);
    EXPECT_EQ(i.comment, "") << remote;
    EXPECT_EQ(i.provider, "Skerryvane") << remote;
}

// The exports of config() from last to first. D:\DATA has its backslash turned, while /export
// keeps its own slash after the backslash that ends the host.
const std::vector<std::string> kExports = {"\\\\127.0.0.1\\D:/DATA", "\\\\127.0.0.1\\/export/home",
                                           "\\\\127.0.0.1\\/export"};

TEST_F(Enumeration, AListedHostsExportsComeOverTcpNewestFirst) {
    start(config());
    HANDLE h = 0;
    std::string after;
    ASSERT_EQ(open(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, kListed, h, &after), 0u);
    // The caller's name has lost its leading backslashes.
    EXPECT_EQ(after, "127.0.0.1");
    DWORD end = 0;
    const auto items = drain(h, end);
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    EXPECT_EQ(NPCloseEnum(h), 0u);
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) expect_share(items[i], RESOURCETYPE_DISK, kExports[i]);

    const auto calls = host.calls("mount", "EXPORT");
    // A single call shows that an answer over TCP ends the search, with no further round over UDP.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].transport, "tcp");
    EXPECT_EQ(calls[0].get("auth"), "none");
    EXPECT_TRUE(host.calls("pcnfsd", "PR_LIST").empty());
}

TEST_F(Enumeration, AHostWhoseMountDaemonAnswersOnlyOverUdpIsListedInTheSecondRound) {
    auto cfg = config();
    // With TCP off, the one EXPORT call the host records must be the UDP one, and the items must
    // match those of the TCP test.
    cfg.tcp = false;
    start(cfg);
    DWORD end = 0;
    const auto items = browse(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, kListed, end);
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    EXPECT_EQ(remotes(items), kExports);
    const auto calls = host.calls("mount", "EXPORT");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].transport, "udp");
}

TEST_F(Enumeration, PrintersComeFromPrListAskedAsNobody) {
    start(config());
    DWORD end = 0;
    const auto items = browse(RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, 0, kListed, end);
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    ASSERT_EQ(items.size(), 2u);
    expect_share(items[0], RESOURCETYPE_PRINT, "\\\\127.0.0.1\\/ink");
    expect_share(items[1], RESOURCETYPE_PRINT, "\\\\127.0.0.1\\/laser");
    const auto calls = host.calls("pcnfsd", "PR_LIST");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].version, 2);
    EXPECT_EQ(calls[0].get("auth"), "unix");
    // 4294967294 is 0xFFFFFFFE, the value of kNobody, which is -2 read as an unsigned number.
    EXPECT_EQ(calls[0].get("cred_uid"), "4294967294");
    EXPECT_EQ(calls[0].get("cred_gid"), "4294967294");
    EXPECT_EQ(calls[0].get("cred_gids"), "");
    // Type 2 has no disk bit, so the mount daemon must not be asked.
    EXPECT_TRUE(host.calls("mount", "EXPORT").empty());
}

TEST_F(Enumeration, AnyTypeListsTheExportsThenThePrinters) {
    start(config());
    // Type 0 and type 3 both become mask 3 in EnumTypeMask, so they must give the same list.
    for (DWORD type : {RESOURCETYPE_ANY, RESOURCETYPE_DISK | RESOURCETYPE_PRINT}) {
        DWORD end = 0;
        const auto items = browse(RESOURCE_GLOBALNET, type, 0, kListed, end);
        EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
        // Made last, the printers come out first.
        const std::vector<std::string> want = {"\\\\127.0.0.1\\/ink", "\\\\127.0.0.1\\/laser", kExports[0],
                                               kExports[1], kExports[2]};
        EXPECT_EQ(remotes(items), want) << type;
    }
    // A type with neither bit asks nothing of the host.
    DWORD end = 0;
    // EnumTypeMask turns 4 into 0, yet the open succeeds and the list is just empty.
    EXPECT_TRUE(browse(RESOURCE_GLOBALNET, 4, 0, kListed, end).empty());
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    // The two calls are those of the loop above; type 4 added none.
    EXPECT_EQ(host.calls("mount", "EXPORT").size(), 2u);
}

TEST_F(Enumeration, AHostNotInServersCannotBeOpenedEvenWhenItAnswers) {
    start(config());
    sknp32_test::reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, "nfs1 nfs2");
    HANDLE h = 0;
    EXPECT_EQ(open(RESOURCE_GLOBALNET, 0, 0, kListed, h), WN_NOT_SUPPORTED);
    // The host is running, so an empty call record shows that the name is turned down from
    // "Servers" alone, before anything goes over the network.
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(Enumeration, WhatCannotBeOpened) {
    struct Case {
        DWORD scope, usage;
        const char* remote;
        DWORD result;
        const char* box;
    } cases[] = {
        {RESOURCE_CONTEXT, 0, nullptr, WN_NOT_SUPPORTED, nullptr},
        {3, 0, nullptr, WN_BAD_VALUE, "   Invalid value for dwScope, returning WN_BAD_VALUE\n"},
        {RESOURCE_CONNECTED, 0, "", WN_BAD_VALUE,
         "   (lpNetResource != NULL) invalid for scope RESOURCE_CONNECTED, returning WN_BAD_VALUE\n"},
        {RESOURCE_GLOBALNET, RESOURCEUSAGE_CONNECTABLE, nullptr, WN_BAD_VALUE, nullptr},
        {RESOURCE_GLOBALNET, RESOURCEUSAGE_CONNECTABLE, "", WN_BAD_VALUE, nullptr},
        {RESOURCE_GLOBALNET, RESOURCEUSAGE_CONNECTABLE, "nfs SERVERS", WN_BAD_VALUE, nullptr},
        {RESOURCE_GLOBALNET, 0, "\\\\127.0.0.1\\export", WN_NOT_SUPPORTED, nullptr},  // a file system
        {RESOURCE_GLOBALNET, 0, "\\\\127.0.0.1\\", WN_NOT_SUPPORTED, nullptr},
        {RESOURCE_GLOBALNET, 0, "\\\\", WN_NOT_SUPPORTED, nullptr},
    };
    for (const auto& c : cases) {
        // The script holds one OK answer just for the rows that expect a message box.
        win::ScriptedBoxes boxes(c.box ? std::vector<int>{IDOK} : std::vector<int>{});
        HANDLE h = 0;
        EXPECT_EQ(open(c.scope, 0, c.usage, c.remote, h), c.result) << c.scope << " " << (c.remote ? c.remote : "-");
        if (c.box) {
            ASSERT_EQ(boxes.journal().size(), 1u);
            EXPECT_EQ(boxes.journal()[0].text, c.box);
            EXPECT_EQ(boxes.journal()[0].caption, "Skerryvane 95 Error");
        }
    }
    EXPECT_EQ(NPOpenEnum(RESOURCE_GLOBALNET, 0, 0, nullptr, nullptr), WN_BAD_VALUE);
    // Refused opens must not leave anything in the provider's count of open enumerations.
    EXPECT_EQ(sknp32::provider_state().enum_count, 0u);
}

TEST_F(Enumeration, TheContainerAndTheKnownServers) {
    sknp32_test::reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, "alpha beta  gamma");
    // The cast gives both elements the type const char*, without which the list has no common
    // type. No resource and an empty name must both lead to the container.
    for (const char* remote : {static_cast<const char*>(nullptr), ""}) {
        DWORD end = 0;
        const auto domain = browse(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_CONTAINER, remote, end);
        EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
        ASSERT_EQ(domain.size(), 1u);
        EXPECT_EQ(domain[0].scope, RESOURCE_GLOBALNET);
        EXPECT_EQ(domain[0].type, RESOURCETYPE_DISK);
        EXPECT_EQ(domain[0].display, RESOURCEDISPLAYTYPE_DOMAIN);
        EXPECT_EQ(domain[0].usage, RESOURCEUSAGE_CONTAINER);
        EXPECT_EQ(domain[0].remote, "NFS Servers");
        EXPECT_EQ(domain[0].provider, "Skerryvane");
    }
    DWORD end = 0;
    // The lower-case spelling shows that the container's name is matched without regard to case.
    const auto servers = browse(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, "nfs servers", end);
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    // Newest first, and the empty name between beta and gamma ends the list.
    ASSERT_EQ(remotes(servers), (std::vector<std::string>{"beta", "alpha"}));
    EXPECT_EQ(servers[0].display, RESOURCEDISPLAYTYPE_SERVER);
    EXPECT_EQ(servers[0].usage, RESOURCEUSAGE_CONTAINER);
    EXPECT_EQ(servers[0].type, RESOURCETYPE_DISK);
}

TEST_F(Enumeration, TheConnectionsOfTheDriversTable) {
    start(config());
    struct Connection {
        DWORD type;
        std::string local, remote;
    } drive{RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export"},
        unc{RESOURCETYPE_DISK, "", "\\\\127.0.0.1\\export\\home"};
    // One connection with a drive letter and one without, so both the F: and the empty local name
    // of local_name_of are seen.
    for (Connection* r : {&drive, &unc}) {
        NETRESOURCEA n{};
        n.dwType = r->type;
        n.lpLocalName = r->local.empty() ? nullptr : r->local.data();
        n.lpRemoteName = r->remote.data();
        ASSERT_EQ(NPAddConnection(0, &n, const_cast<LPSTR>("secret"), const_cast<LPSTR>("alice"), 0, nullptr,
                                  nullptr, nullptr),
                  0u);
    }
    DWORD end = 0;
    const auto items = browse(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, end);
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    ASSERT_EQ(items.size(), 2u);
    // Read from index 0 up, so the last entry comes out first.
    const Item& f = items[1].local == "F:" ? items[1] : items[0];
    // Picks the two items by local name, so the test does not depend on which index the driver
    // gave each connection.
    const Item& u = items[1].local == "F:" ? items[0] : items[1];
    EXPECT_EQ(f.scope, RESOURCE_CONNECTED);
    EXPECT_EQ(f.type, RESOURCETYPE_DISK);
    EXPECT_EQ(f.display, RESOURCEDISPLAYTYPE_SHARE);
    EXPECT_EQ(f.usage, RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_CONTAINER);
    EXPECT_EQ(f.remote, "\\\\127.0.0.1\\export");
    EXPECT_EQ(u.local, "");
    // The name was connected as \export\home; the backslash after the host stays and the later one
    // comes back as a slash.
    EXPECT_EQ(u.remote, "\\\\127.0.0.1\\export/home");  // as NPGetConnection gives it
    // No disk connection is a printer.
    EXPECT_TRUE(browse(RESOURCE_CONNECTED, RESOURCETYPE_PRINT, 0, nullptr, end).empty());
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
}

TEST_F(Enumeration, ABufferTooSmallLosesNothingAndTheEndIsTheEnd) {
    start(config());
    HANDLE h = 0;
    ASSERT_EQ(open(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, kListed, h), 0u);
    // The size of one item: the record, 19 characters of remote name with a terminator, one
    // terminator each for the empty local name and comment, and 10 characters of provider with a
    // terminator. That is 33 bytes after the record.
    const size_t need = sizeof(NETRESOURCEA) + kExports[0].size() + 1 + 1 + 1 + std::strlen("Skerryvane") + 1;
    std::vector<char> buf(4096);
    DWORD count = 0xFFFFFFFFu, free_bytes = 0;
    // One byte short: no item is handed out, and free_bytes tells the size needed instead of the
    // space left.
    ASSERT_EQ(NPEnumResource(h, &count, buf.data(), static_cast<DWORD>(need - 1), &free_bytes), WN_MORE_DATA);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(free_bytes, need);
    count = 1;
    // The size just reported must be enough for the same item, which was not used up by the failed
    // read, and must leave 0 bytes over.
    ASSERT_EQ(NPEnumResource(h, &count, buf.data(), free_bytes, &free_bytes), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(free_bytes, 0u);
    EXPECT_EQ(item_at(buf.data(), 0).remote, kExports[0]);
    DWORD end = 0;
    EXPECT_EQ(remotes(drain(h, end)), (std::vector<std::string>{kExports[1], kExports[2]}));
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
    count = 0xFFFFFFFFu;
    // Reading past the end repeats the end code for as long as the handle is open.
    EXPECT_EQ(NPEnumResource(h, &count, buf.data(), 4096, &free_bytes), WN_NO_MORE_ENTRIES);
    EXPECT_EQ(NPCloseEnum(h), 0u);
    EXPECT_EQ(NPEnumResource(h, &count, buf.data(), 4096, &free_bytes), WN_BAD_HANDLE);
    EXPECT_EQ(NPCloseEnum(h), WN_BAD_HANDLE);
    // The handle is closed by now, yet the answer is WN_BAD_VALUE: a null count is turned down
    // before the handle is looked at.
    EXPECT_EQ(NPEnumResource(h, nullptr, buf.data(), 4096, &free_bytes), WN_BAD_VALUE);
}

TEST_F(Enumeration, TwoEnumerationsOpenAtOnceDoNotDisturbEachOther) {
    start(config());
    sknp32_test::reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, "127.0.0.1 nfs2");
    HANDLE exports = 0, servers = 0;
    ASSERT_EQ(open(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, kListed, exports), 0u);
    ASSERT_EQ(open(RESOURCE_GLOBALNET, 0, 0, "NFS Servers", servers), 0u);
    EXPECT_NE(exports, servers);
    std::vector<std::string> a, b;
    std::vector<char> buf(4096);
    // Reads one item at a time from each list in turn. Four rounds are one more than the three
    // exports, so both lists are also read past their end between reads of the other.
    for (int round = 0; round < 4; ++round) {
        for (auto [h, out] : {std::pair{exports, &a}, std::pair{servers, &b}}) {
            DWORD count = 1, free_bytes = 0;
            if (NPEnumResource(h, &count, buf.data(), 4096, &free_bytes) == 0) out->push_back(item_at(buf.data(), 0).remote);
        }
    }
    EXPECT_EQ(a, kExports);
    EXPECT_EQ(b, (std::vector<std::string>{"nfs2", "127.0.0.1"}));
    EXPECT_EQ(NPCloseEnum(servers), 0u);
    EXPECT_EQ(NPCloseEnum(exports), 0u);

    // Router threads at once, each with lists of its own.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&bad, t] {
            for (int i = 0; i < 10; ++i) {
                DWORD end = 0;
                const auto items = (t % 2) ? browse(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, kListed, end)
                                           : browse(RESOURCE_GLOBALNET, 0, 0, "NFS Servers", end);
                const auto want = (t % 2) ? kExports : std::vector<std::string>{"nfs2", "127.0.0.1"};
                // The threads only count mismatches; the check on the total waits until all are
                // joined.
                if (remotes(items) != want || end != WN_NO_MORE_ENTRIES) ++bad;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(sknp32::provider_state().enum_count, 0u);
}

TEST_F(Enumeration, MemoryThatRunsOutKeepsTheItemsMadeAndEndsWithEight) {
    start(config());
    HANDLE h = 0;
    {
        // The list and two exports, then nothing: the printers are not asked.
        FailAllocations fail(3);
        // The open succeeds because the list holds two items; the memory status is kept back until
        // they have been read.
        ASSERT_EQ(open(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, kListed, h), 0u);
    }
    DWORD end = 0;
    // The host sends /export, /export/home, then D:\DATA. The third is the one that found no
    // memory, so kExports[0] is missing.
    EXPECT_EQ(remotes(drain(h, end)), (std::vector<std::string>{kExports[1], kExports[2]}));
    EXPECT_EQ(end, WN_OUT_OF_MEMORY);
    EXPECT_EQ(NPCloseEnum(h), 0u);
    EXPECT_TRUE(host.calls("pcnfsd", "PR_LIST").empty());
    {
        // The list but no item: nothing is opened.
        FailAllocations fail(1);
        // The one grant goes to the list, so the first server has no memory and the open itself
        // reports the failure.
        EXPECT_EQ(open(RESOURCE_GLOBALNET, 0, 0, "NFS Servers", h), WN_OUT_OF_MEMORY);
    }
    {
        // Here not even the list can be made.
        FailAllocations fail(0);
        EXPECT_EQ(open(RESOURCE_GLOBALNET, 0, 0, nullptr, h), WN_OUT_OF_MEMORY);
    }
    // Neither the closed enumeration nor the two failed opens may stay in the count.
    EXPECT_EQ(sknp32::provider_state().enum_count, 0u);
}

TEST_F(Enumeration, AHostThatExportsNothingGivesAnEmptyList) {
    auto cfg = host_config();
    start(cfg);
    DWORD end = 0;
    // The configuration lacks the exports and printers that config() adds. An empty list still
    // opens and ends with the normal code, unlike one left empty by lack of memory.
    EXPECT_TRUE(browse(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, kListed, end).empty());
    EXPECT_EQ(end, WN_NO_MORE_ENTRIES);
}

}  // namespace
