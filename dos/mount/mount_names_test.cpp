/*
 * Exercises the name check, the target parser and the group exchange, judging them by result,
 * changed data and printed messages. Message debugging makes the numbers readable in the output,
 * which is captured from SetUp to TearDown. printed() takes what has gathered and starts a new
 * capture, so each check sees only the messages since the last one.
 */
#include "mount_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mount_drive.h"
#include "msg_catalogue.h"
#include "skmnt_test_support.h"

namespace {

class Names : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        msg_set_debug(true);
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        (void)testing::internal::GetCapturedStdout();
        msg_set_debug(false);
        msg_file_close();
        ::unsetenv("MORAVMSG");
    }
    std::vector<int> printed() {
        std::vector<int> n = mounttest::message_numbers(testing::internal::GetCapturedStdout());
        testing::internal::CaptureStdout();
        return n;
    }
};

TEST_F(Names, MountNameChecks) {
    char ok[32] = "home";
    EXPECT_EQ(check_mount_name(ok), 0);
    EXPECT_TRUE(printed().empty());
    // Twelve characters, one over the limit: the name is cut and still accepted.
    char longer[32] = "abcdefghijkl";
    EXPECT_EQ(check_mount_name(longer), 0);
    EXPECT_STREQ(longer, "abcdefghijk");
    EXPECT_EQ(printed(), (std::vector<int>{200, 201}));
    // One name for each kind of refused character; the tab stands for the control characters.
    for (const char* bad : {"ho:me", "a/b", "a\\b", "a b", "a\tb"}) {
        char name[32];
        std::strcpy(name, bad);
        EXPECT_EQ(check_mount_name(name), -1) << bad;
        EXPECT_EQ(printed(), (std::vector<int>{796, 797})) << bad;
    }
}

struct TargetCase {
    const char* text;
    int rc;
    std::vector<int> messages;
    const char* drive;
    const char* host;
    const char* path;
    const char* name;
};

TEST_F(Names, MountTargetForms) {
    const std::string host65(65, 'h');
    const std::string path81(81, 'p');
    // Host and path are each one character over their limits of 64 and 80. The strings are named
    // variables because the table keeps only pointers into them.
    const std::string long_host = "e: \\\\" + host65 + "\\x";
    const std::string long_path = "e: \\\\h\\" + path81;
    const TargetCase cases[] = {
        {"e: \\\\h\\export", 0, {}, "E:", "h", "export", ""},
        {"e: \\\\srv\\a/b [docs]", 0, {}, "E:", "srv", "a/b", "docs"},
        {"e: \\\\srv\\a [abcdefghijklm]", 0, {20018}, "E:", "srv", "a", "abcdefghijk"},
        {"eeee: \\\\h\\export", -1, {20015}, "", "", "", ""},
        {long_host.c_str(), -1, {20016}, "", "", "", ""},
        {long_path.c_str(), -1, {20017}, "", "", "", ""},
        {"e: \\\\h", -1, {223, 156}, "", "", "", ""},
        {"e:", -1, {223, 156}, "", "", "", ""},
    };
    for (const TargetCase& c : cases) {
        MountTarget s;
        EXPECT_EQ(parse_mount_target(c.text, s), c.rc) << c.text;
        EXPECT_EQ(printed(), c.messages) << c.text;
        // After a failure the parts are not compared, so the empty strings in those rows carry no
        // expectation.
        if (c.rc == 0) {
            EXPECT_STREQ(s.drive, c.drive);
            EXPECT_STREQ(s.host, c.host);
            EXPECT_STREQ(s.path, c.path);
            EXPECT_STREQ(s.name, c.name);
        }
    }
}

TEST_F(Names, PrimaryGroupExchangedWithTheExtraGroup) {
    sk::MNT_ENTRY e{};
    const uint32_t groups[] = {200, 300};
    sk::write_entry_credential(e, 1, "pc1", 1001, 100, groups);
    // From the uid's offset the gid is at +4, the group count at +8 and the extra groups at +12
    // and +16. Exchanging 100 with 300 leaves 200 in place and puts 100 where 300 was.
    const size_t at = e.mnt_uid_offset.get();
    ASSERT_EQ(update_gid_list(e, 300), 0);
    EXPECT_EQ(sk::get_be32(e.mnt_cred + at + 4), 300u);
    EXPECT_EQ(sk::get_be32(e.mnt_cred + at + 12), 200u);
    EXPECT_EQ(sk::get_be32(e.mnt_cred + at + 16), 100u);
    EXPECT_TRUE(printed().empty());
    // A copy of the whole entry shows that a refused gid changes no byte.
    sk::MNT_ENTRY before = e;
    EXPECT_EQ(update_gid_list(e, 555), -1);
    EXPECT_EQ(printed(), (std::vector<int>{801}));
    EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
}

}  // namespace
