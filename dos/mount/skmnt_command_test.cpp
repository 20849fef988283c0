// The command line of the built program: help, banner, argument checks and
// their exit statuses.
#include <gtest/gtest.h>

#include <fstream>

#include "skmnt_test_support.h"

using namespace mounttest;

namespace {

TEST(SkmntNoRedirector, HelpAndBanner) {
    machine::TempMachine m;
    for (const char* help : {"?", "x?"}) {
        RunResult r = run_skmnt({help}, {std::string("MORAVMSG=") + SK_BIN_DIR, "SKDEBUG=1"});
        EXPECT_EQ(r.status, 0) << help;
        std::vector<int> want{133, 134, 135, 136, 137, 138, 139, 141, 142, 143, 144, 145};
        EXPECT_EQ(message_numbers(r.out), want) << r.out;
    }
    // The banner needs no catalogue: none is found in an empty directory.
    RunResult v = run_skmnt({"-VERSION"}, {"MORAVMSG=" + m.dir().string()});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("Halcyra  SKMNT 4.00  08/10/95 02:50\n", 0), 0u) << v.out;
}

struct ArgCase {
    std::vector<std::string> args;
    int status;
    std::vector<int> messages;  // in order among those printed
    std::vector<int> never = {};  // not printed at all
};

TEST(SkmntArguments, ChecksAndExitStatuses) {
    MountMachine pc;
    ASSERT_TRUE(pc.loaded());
    std::string ini = pc.path("morav.ini");
    // A named section that an empty name must not reach.
    std::ofstream(ini) << "[morav general]\nhost-name = pc1\n"
                       << "[morav skerry home]\nhost = 127.0.0.1\npath = /x\ndrive = e:\n";
    const ArgCase cases[] = {
        {{""}, 255, {20019}, {343, 311}},
        {{"", "127.0.0.1", "/x", "e:", "pcnfs"}, 255, {20019, 311, 312}},
        {{"a", "b", "c", "d"}, 255, {102}},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, 255, {102}},
        {{"eeeee:", "\\\\h\\export"}, 255, {20015}},
        {{"ho:me"}, 255, {796, 797}},
        {{"nosuch"}, 255, {358, 359, 360}},
        {{"home", "127.0.0.1", "/x", "q:", "pcnfs"}, 255, {189, 190, 152, 311, 312}},
        {{"home", "127.0.0.1", "/x", "dme8", "pcnfs"}, 255, {187, 188, 311, 312}},
        {{"home", "127.0.0.1", "/x", "e:", "kerberos", "nobody"}, 255, {110, 311, 312}},
    };
    for (const ArgCase& c : cases) {
        RunResult r = run_skmnt(c.args, pc.env(ini));
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << r.out;
        EXPECT_TRUE(contains_in_order(message_numbers(r.out), c.messages)) << joined << r.out;
        for (int n : c.never) EXPECT_FALSE(contains_in_order(message_numbers(r.out), {n})) << joined << r.out;
    }
}

// Under a DOS task switcher the question comes first: each round prompts,
// takes one key and ends its line; only y or Y goes on.
TEST(SkmntArguments, TaskSwitcherQuestion) {
    MountMachine pc;
    ASSERT_TRUE(pc.loaded());
    machine::set_setting("task-switcher", "yes");
    std::string ini = pc.path("morav.ini");
    std::ofstream(ini) << "[morav general]\nhost-name = pc1\n";
    struct Case {
        const char* keys;
        std::vector<int> messages;
    } cases[] = {
        {"n", {148, 149, 150, 169, 170}},
        {"", {148, 149, 150, 169, 170}},
        {"xy", {148, 149, 150, 169, 170, 169, 170, 102}},
    };
    for (const Case& c : cases) {
        RunResult r = run_skmnt({"a", "b", "c", "d"}, pc.env(ini), c.keys);
        EXPECT_EQ(r.status, 255) << c.keys << r.out;
        EXPECT_EQ(message_numbers(r.out), c.messages) << c.keys << r.out;
    }
}

TEST(SkmntArguments, NoMountedDrives) {
    MountMachine pc;
    ASSERT_TRUE(pc.loaded());
    std::string ini = pc.path("morav.ini");
    std::ofstream(ini) << "[morav general]\nhost-name = pc1\n";
    RunResult r = run_skmnt({}, pc.env(ini));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{146})) << r.out;
}

// A PC whose own address is mistyped in machine.ini has no stack kernel:
// skmnt stops at its first kernel call, and the kernel names the setting.
TEST(SkmntArguments, AMistypedOwnAddressStopsWithTheSettingNamed) {
    MountMachine pc;
    ASSERT_TRUE(pc.loaded());
    std::string ini = pc.path("morav.ini");
    std::ofstream(ini) << "[morav general]\nhost-name = pc1\n";
    ASSERT_TRUE(machine::set_setting("stack.address", "999.1.1.1"));
    RunResult r = run_skmnt({}, pc.env(ini));
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_NE(r.out.find("stack.address = \"999.1.1.1\" is not an IPv4 address"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Morav resident module is not loaded"), std::string::npos) << r.out;
}

}  // namespace
