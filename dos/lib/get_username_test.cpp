/*
 * Checks where the user name comes from and when the prompt appears. Small reader functions supply
 * the redirector's logon, an ini file supplies the configured users, and a file put in place of
 * stdin supplies the typed answer. Stdout is captured, so an empty output proves that nobody was
 * asked. The last test calls get_username itself and so goes through the real settings read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ini_file.h"
#include "net_test_peer.h"
#include "rpc_client.h"

namespace {

int logon_alice(sk::SK_INFO& info) {
    sk::set_logon_user(info, "alice");
    return 0;
}
// Succeeds but leaves the logon user empty, which sends the lookup on to the ini file.
int logon_none(sk::SK_INFO&) { return 0; }
// The status 2 reappears in the expected error message.
int redirector_absent(sk::SK_INFO&) { return 2; }

class GetUsername : public ::testing::Test {
protected:
    void config(const std::string& text) {
        const auto p = machine.dir() / "morav.ini";
        std::ofstream(p) << text;
        ASSERT_EQ(ini_open(p.c_str()), 1);
    }
    void answer(const std::string& line) {
        const auto p = machine.dir() / "stdin.txt";
        std::ofstream(p) << line;
        // Each call reopens stdin at the start of a new file, so one test can answer several
        // prompts in turn.
        ASSERT_NE(std::freopen(p.c_str(), "r", stdin), nullptr);
    }
    std::string run(const char* arg, int (*reader)(sk::SK_INFO&)) {
        testing::internal::CaptureStdout();
        // Copies the name out of the shared result buffer, so a later run cannot change it.
        name = get_username_with(arg, reader);
        return testing::internal::GetCapturedStdout();
    }
    // The destructor body runs before the members are destroyed, so the ini file is closed while
    // machine still exists.
    ~GetUsername() override { ini_close(); }
    nettest::NetMachine machine;
    std::string name;
};

TEST_F(GetUsername, GivenNameIsUsedCutTo64) {
    EXPECT_EQ(run("bob", logon_alice), "");
    EXPECT_EQ(name, "bob");
    std::string long_name(80, 'x');
    run(long_name.c_str(), logon_alice);
    EXPECT_EQ(name, std::string(64, 'x'));
}

TEST_F(GetUsername, StarTakesTheLogonUserWithoutAsking) {
    EXPECT_EQ(run("*", logon_alice), "");
    EXPECT_EQ(name, "alice");
}

TEST_F(GetUsername, QuestionMarkAsksShowingTheLogonUser) {
    answer("\n");
    EXPECT_EQ(run("?", logon_alice), "Username (default is alice)? ");
    EXPECT_EQ(name, "alice");
    answer("bob\n");
    run("?", logon_alice);
    EXPECT_EQ(name, "bob");
}

TEST_F(GetUsername, NothingConfiguredAsksShowingNobody) {
    answer("\n");
    // "*" asks for no prompt, but the fallback name nobody forces one.
    EXPECT_EQ(run("*", logon_none), "Username (default is nobody)? ");
    EXPECT_EQ(name, "nobody");
}

TEST_F(GetUsername, ConfiguredUsers) {
    config("[morav skerry]\nuser = carol\n[morav general]\nuser = dave\n");
    EXPECT_EQ(run("*", logon_none), "");
    EXPECT_EQ(name, "carol");
    // A "*" in the skerry section hands the choice to the general section without asking.
    config("[morav skerry]\nuser = *\n[morav general]\nuser = dave\n");
    EXPECT_EQ(run("*", logon_none), "");
    EXPECT_EQ(name, "dave");
    // A "?" in the skerry section prompts even though the argument is "*", and offers the general
    // user as default.
    config("[morav skerry]\nuser = ?\n[morav general]\nuser = dave\n");
    answer("\n");
    EXPECT_EQ(run("*", logon_none), "Username (default is dave)? ");
    EXPECT_EQ(name, "dave");
}

TEST_F(GetUsername, UnreadableSettingsAreReportedAndIgnored) {
    answer("\n");
    EXPECT_EQ(run("", redirector_absent),
              "get_username: sk_get_info() returned error 2\n"
              "get_username: ignoring any in-memory username\n"
              "Username (default is nobody)? ");
}

TEST_F(GetUsername, WithoutARedirectorTheSettingsReadFails) {
    answer("erin\n");
    testing::internal::CaptureStdout();
    name = get_username("");
    std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 tests for a prefix, so the actual error number is left
    // open.
    EXPECT_EQ(out.rfind("get_username: sk_get_info() returned error ", 0), 0u) << out;
    EXPECT_EQ(name, "erin");
}

}  // namespace
