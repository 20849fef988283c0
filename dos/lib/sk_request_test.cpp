// The DOS builders over the driver stand-in (pcdrv) on a fresh machine.
#include "sk_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos_drives.h"
#include "dos_helpers.h"
#include "machine.h"
#include "msg_catalogue.h"
#include "temp_machine.h"
#include "test_driver.h"

namespace {

// Gives each test a fresh machine with debug numbering on. No driver is loaded here: a test
// creates its own TestDriver, which allows the absent case to be tested too.
class Redirector : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        // With the catalogue open, the text follows each number in the output. Most checks
        // therefore compare only the leading part, such as the first six characters for "[3100]".
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        msg_set_debug(true);  // the numbers show which messages were printed
    }
    void TearDown() override {
        msg_set_debug(false);
        msg_file_close();
        ::unsetenv("MORAVMSG");
        dos::reset_drive_state();
    }
    // Installs a drive through request 3.
    uint16_t connect(char letter, uint8_t state = 0) {
        sk::MNT_ENTRY e{};
        e.mnt_mark.set(sk::MNT_MARK);
        // Drive numbers count from 0 for a, so 'x' becomes 23.
        e.mnt_device = static_cast<uint8_t>(letter - 'a');
        e.mnt_state = state;
        std::strcpy(e.mnt_user, "home");
        std::strcpy(e.dos.dir, "//srv/export/home");
        const uint32_t groups[] = {20, 30};
        sk::write_entry_credential(e, 4242, "pc1", 500, 100, groups);
        SK_DOS_REQUEST b = sk_block();
        b.word[0].set(DOS_MNT_PART);
        // The actual credential length, matching the size of the second buffer, and not the full
        // size of the field.
        b.word[1].set(e.mnt_cred_len.get());
        return sk_send(b, sk::API32_CONNECT, {&e, DOS_MNT_PART}, {e.mnt_cred, e.mnt_cred_len.get()});
    }
    static std::string out() { return testing::internal::GetCapturedStdout(); }
    static void capture() { testing::internal::CaptureStdout(); }
    machine::TempMachine m_;
};

// The open error 2 passes unchanged through sk_request. As it is not 233, message 607 appears and
// not 606.
TEST_F(Redirector, AbsentRedirectorGivesTheOpenError) {
    capture();
    EXPECT_EQ(sk_check_present(), 2);
    EXPECT_EQ(out().substr(0, 5), "[607]");
    sk::SK_INFO info{};
    EXPECT_EQ(sk_get_info(info), 2);
    ASSERT_TRUE(machine::set_setting("redirector", "vxd"));
    // With no virtual device entry either, the result is still the error of the device open.
    EXPECT_EQ(sk_get_info(info), 2);
}

// The driver object still exists after the unload request, so the device opens and the status
// comes from the redirector itself.
TEST_F(Redirector, UnloadedRedirectorAnswers233) {
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    SK_DOS_REQUEST b = sk_block();
    EXPECT_EQ(sk_send(b, sk::API_UNLOAD), 0);
    capture();
    EXPECT_EQ(sk_check_present(), 233);
    EXPECT_EQ(out().substr(0, 5), "[606]");
}

TEST_F(Redirector, PresentAndSettings) {
    driver::TestDriver drv({"map-char=#"});
    ASSERT_TRUE(drv.loaded());
    capture();
    EXPECT_EQ(sk_check_present(), 0);
    EXPECT_EQ(out(), "");
    sk::SK_INFO info{};
    ASSERT_EQ(sk_get_info(info), 0);
    EXPECT_EQ(info.map_char, '#');
    // The record just read is changed in one field and sent back whole; a second read into an
    // empty record proves that the redirector stored it.
    info.pmask.set(0750);
    ASSERT_EQ(sk_set_info(info), 0);
    sk::SK_INFO again{};
    ASSERT_EQ(sk_get_info(again), 0);
    EXPECT_EQ(again.pmask.get(), 0750);
}

TEST_F(Redirector, MountEntries) {
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(connect('x'), 0);
    sk::MNT_ENTRY e{};
    // An upper-case letter must find the drive that was connected as 'x'.
    ASSERT_EQ(sk_get_mnt_entry("X:", e), 0);
    EXPECT_STREQ(e.mnt_user, "home");
    EXPECT_STREQ(e.dos.dir, "//srv/export/home");
    EXPECT_GT(e.mnt_cred_len.get(), 0);
    // The entry read above is reused, so the set request returns the same credential, which the
    // comparison below checks after the round trip.
    e.mnt_options = sk::MNTO_SYMLINKS;
    ASSERT_EQ(sk_set_mnt_entry("x:", e), 0);
    sk::MNT_ENTRY back{};
    ASSERT_EQ(sk_get_mnt_entry("x:", back), 0);
    EXPECT_EQ(back.mnt_options, sk::MNTO_SYMLINKS);
    EXPECT_EQ(std::memcmp(back.mnt_cred, e.mnt_cred, e.mnt_cred_len.get()), 0);

    // The three ways to fail: no colon, a letter out of range, and a well-formed drive that is not
    // redirected.
    struct Case {
        const char* drive;
        int rc;
        const char* printed;
    } cases[] = {{"x", -1, "[3123]"}, {"1:", -1, "[3124]"}, {"q:", -1, "[3125]Drive q:[3126]"}};
    for (const Case& c : cases) {
        capture();
        EXPECT_EQ(sk_get_mnt_entry(c.drive, back), c.rc) << c.drive;
        EXPECT_EQ(out().substr(0, std::strlen(c.printed)), c.printed) << c.drive;
    }
    capture();
    // Setting has no separate message for a drive that is not redirected, so the general 3131 is
    // expected.
    EXPECT_EQ(sk_set_mnt_entry("q:", e), -1);
    EXPECT_EQ(out().substr(0, 6), "[3131]");
}

TEST_F(Redirector, RemotePaths) {
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    ASSERT_EQ(connect('x'), 0);
    ASSERT_EQ(connect('y', sk::MNT_MAP_LOWERCASE), 0);
    // This call counts drives from 1, so x is 24, while drive_index below counts from 0 and gives
    // 23.
    EXPECT_EQ(drive_is_remote(24), 1);
    EXPECT_EQ(drive_letter_unused('x'), 0);
    REMOTE_PATH r;
    // The parent of the root: climbing above it is refused with -3.
    EXPECT_EQ(resolve_remote_path("x:..\\a", r), -3);
    ASSERT_TRUE(machine::set_setting("dos-cwd-x", "\\DIR"));
    ASSERT_TRUE(machine::set_setting("dos-cwd-y", "\\Dir"));
    // Drive state is kept between calls; without the reset the new current directories might not
    // be seen.
    dos::reset_drive_state();
    ASSERT_EQ(resolve_remote_path("x:a\\.\\b", r), 0);
    // The current directory is folded to lower case on x, which has no mapping flag set.
    EXPECT_EQ(r.path, "/dir/a/b");
    EXPECT_EQ(r.drive_index, 23);
    EXPECT_NE(r.drive_id, 0);
    ASSERT_EQ(resolve_remote_path("y:a\\..\\b", r), 0);
    // On y, connected with MNT_MAP_LOWERCASE, the current directory comes out in upper case, and
    // "a\\.." cancels out.
    EXPECT_EQ(r.path, "/DIR/b");
    ASSERT_EQ(resolve_remote_path("x:\\Top\\", r), 0);
    // Case mapping applies to the current directory, not to typed names: "Top" keeps its case, and
    // the final backslash goes.
    EXPECT_EQ(r.path, "/Top");
    capture();
    EXPECT_EQ(resolve_remote_path("q:file", r), -2);
    EXPECT_EQ(out(), "[3133]Drive Q:[3134] is not a network drive.\n");
}

// Adds a loaded driver with a small mapping space, a connected drive x, its drive id and a copy of
// the settings. sk_map_name works on that copy, so tests compare it with driver_space() to see
// what was written back.
class MapNames : public Redirector {
protected:
    // Space for two mappings of 22-character names above the 150-byte floor.
    static constexpr uint32_t kSpace = 150 + 2 * (22 + 12);
    // The base must run first, because the driver needs the machine and catalogue in place.
    void SetUp() override {
        Redirector::SetUp();
        drv_ = std::make_unique<driver::TestDriver>(
            std::vector<std::string>{"map-space=" + std::to_string(kSpace)});
        ASSERT_TRUE(drv_->loaded());
        ASSERT_EQ(connect('x'), 0);
        ASSERT_EQ(sk_get_drive_id('x', id_), 0);
        ASSERT_EQ(sk_get_info(info_), 0);
        ASSERT_EQ(info_.map_space.get(), kSpace);
    }
    void TearDown() override {
        // The driver goes before the base resets the drive state beneath it.
        drv_.reset();
        Redirector::TearDown();
    }
    uint32_t driver_space() {
        sk::SK_INFO now{};
        EXPECT_EQ(sk_get_info(now), 0);
        return now.map_space.get();
    }
    // Counts the registered names. Words 1 and 2 are the position of the enumeration: the
    // redirector updates them in the block, so the same block must serve every round. Both zero
    // marks the end, and -1 reports a failed request or a list that does not end within 100
    // rounds.
    int mappings() {
        int n = 0;
        SK_DOS_REQUEST b = sk_block();
        b.word[1].set(0);
        b.word[2].set(0xFFFF);
        for (int guard = 0; guard < 100; ++guard) {
            NAME_MAPPING m{};
            if (sk_send(b, sk::API_ENUMMAP, {m.alias, sizeof m.alias}, {m.long_name, sizeof m.long_name}) != 0)
                return -1;
            if (b.word[1].get() == 0 && b.word[2].get() == 0) return n;
            ++n;
        }
        return -1;
    }
    std::unique_ptr<driver::TestDriver> drv_;
    uint16_t id_ = 0;
    sk::SK_INFO info_{};
};

TEST_F(MapNames, RegistersUntilTheFloor) {
    std::string tmpl = MAP_TEMPLATE;
    // Without the current mapping character in sixth place, the alias check would refuse the
    // template.
    tmpl[5] = static_cast<char>(info_.map_char);
    EXPECT_EQ(sk_map_name(tmpl.c_str(), "a-long-file-name-1.txt", info_, 0, id_), 0);
    // 22 characters plus 12 of overhead: 218 falls to 184, and the second name brings it to 150.
    EXPECT_EQ(info_.map_space.get(), kSpace - 34);
    EXPECT_EQ(sk_map_name(tmpl.c_str(), "a-long-file-name-2.txt", info_, 0, id_), 0);
    EXPECT_EQ(info_.map_space.get(), 150u);  // exactly the floor is allowed
    EXPECT_EQ(driver_space(), 150u);
    capture();
    // A third name would leave 116, below the floor, so it is refused before a request is sent.
    EXPECT_EQ(sk_map_name(tmpl.c_str(), "a-long-file-name-3.txt", info_, 0, id_), -1);
    EXPECT_EQ(out().substr(0, 6), "[3110]");
    EXPECT_EQ(info_.map_space.get(), 150u);
    EXPECT_EQ(mappings(), 2);
}

TEST_F(MapNames, RefusedBeforeAnyRequest) {
    std::string tmpl = MAP_TEMPLATE;
    tmpl[5] = static_cast<char>(info_.map_char);
    capture();
    // 81 characters exceed the limit for a long name.
    EXPECT_EQ(sk_map_name(tmpl.c_str(), std::string(81, 'n').c_str(), info_, 0, id_), -1);
    EXPECT_EQ(out().substr(0, 6), "[3100]");
    capture();
    // Seven characters, one short of the alias form.
    EXPECT_EQ(sk_map_name(tmpl.substr(0, 7).c_str(), "short.txt", info_, 0, id_), -1);
    EXPECT_EQ(out().substr(0, 6), "[3105]");
    // Neither the caller's copy nor the redirector's figure may move.
    EXPECT_EQ(info_.map_space.get(), kSpace);
    EXPECT_EQ(driver_space(), kSpace);
    EXPECT_EQ(mappings(), 0);
}

TEST_F(MapNames, GivenAliasAndAQuietCheckOfADuplicate) {
    std::string alias = "PROJE~Q7";
    alias[5] = static_cast<char>(info_.map_char);
    EXPECT_EQ(sk_map_name(alias.c_str(), "project-notes.txt", info_, 1, id_), 0);
    // The same long name again is refused by the redirector's probe.
    capture();
    EXPECT_EQ(sk_map_name(alias.c_str(), "project-notes.txt", info_, 2, id_), -1);
    EXPECT_EQ(out().substr(0, 6), "[3137]");
    // Charged once, 17 + 12 = 29: the refused check gave its own share back.
    EXPECT_EQ(info_.map_space.get(), kSpace - (17 + 12));
    EXPECT_EQ(mappings(), 1);
}

}  // namespace
