// The shared unmount helpers: the mounted path of a mount name, UMNT at the
// fake NFS host, and the hidden spool drives of the driver stand-in.
#include "unmount_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "net_test_peer.h"
#include "sk_request.h"
#include "test_driver.h"

namespace {

// Covers both spellings of an absolute path, a bare root, and names that give "": no slash after
// the host, a single leading slash, and an empty field.
TEST(MountedPath, IsTheMntArgumentInEitherSpelling) {
    struct Case { const char* dir; const char* path; };
    for (auto k : {Case{"//srv//usr/spool/lp", "/usr/spool/lp"}, Case{"//srv/usr/spool/lp", "/usr/spool/lp"},
                   Case{"//127.0.0.1/export", "/export"}, Case{"//srv/", "/"}, Case{"//srv", ""},
                   Case{"/srv/x", ""}, Case{"", ""}}) {
        char field[80] = {};
        // The last byte is left out of the copy and stays zero, so the field is terminated.
        std::strncpy(field, k.dir, sizeof field - 1);
        EXPECT_EQ(mounted_path(field, sizeof field), k.path) << k.dir;
    }
    char full[4];
    std::memcpy(full, "//ab", 4);  // no NUL within the field
    // The field ends right after the host, so the size argument alone stops the scan; there is no
    // slash after "ab" and the path is empty.
    EXPECT_EQ(mounted_path(full, sizeof full), "");
}

// Supplies a spool mount entry for a slot and the request that connects it. The tests change the
// entry's server or path before use, and the entry can go to send_umnt without having been
// connected.
class SpoolDrives : public ::testing::Test {
protected:
    sk::MNT_ENTRY spool_entry(int slot) {
        sk::MNT_ENTRY e{};
        e.mnt_mark.set(sk::MNT_MARK);
        // Minus the slot in one byte, FEh for slot 2, which is why the test reads it back through
        // int8_t.
        e.mnt_device = static_cast<uint8_t>(-slot);
        std::strcpy(e.mnt_user, "p2");
        std::strcpy(e.dos.dir, "//127.0.0.1/export/spool");
        const uint32_t mnt_addr = nettest::ip("127.0.0.1");
        std::memcpy(e.mnt_addr.b, &mnt_addr, 4);
        const uint32_t groups[] = {20};
        sk::write_entry_credential(e, 4242, "pc1", 500, 100, groups);
        return e;
    }
    // The drive part and the credential travel as two buffers with their lengths in words 0 and 1.
    // The slot has no word here; it is carried in the entry's mnt_device.
    uint16_t connect(sk::MNT_ENTRY& e) {
        SK_DOS_REQUEST b = sk_block();
        b.word[0].set(DOS_MNT_PART);
        b.word[1].set(e.mnt_cred_len.get());
        return sk_send(b, sk::API32_CONNECT, {&e, DOS_MNT_PART}, {e.mnt_cred, e.mnt_cred_len.get()});
    }
    nettest::NetMachine pc_;
};

TEST_F(SpoolDrives, AreReadAndDisconnectedByTheirSlot) {
    driver::TestDriver drv({"drive-entries=4", "printer-entries=7"});
    ASSERT_TRUE(drv.loaded());
    sk::MNT_ENTRY e = spool_entry(2);
    ASSERT_EQ(connect(e), 0);
    sk::MNT_ENTRY got{};
    // Slot 3 was not connected, so 241 shows that the look-up goes by slot and does not return
    // slot 2's drive.
    EXPECT_EQ(sk_get_spool_entry(3, got), 241);
    ASSERT_EQ(sk_get_spool_entry(2, got), 0);
    EXPECT_EQ(static_cast<int8_t>(got.mnt_device), -2);
    EXPECT_STREQ(got.dos.dir, "//127.0.0.1/export/spool");
    EXPECT_EQ(got.mnt_cred_len.get(), e.mnt_cred_len.get());
    // Only the used length is compared, not the whole credential field.
    EXPECT_EQ(std::memcmp(got.mnt_cred, e.mnt_cred, e.mnt_cred_len.get()), 0);
    EXPECT_EQ(sk_disconnect_spool(2), 0);
    EXPECT_EQ(sk_get_spool_entry(2, got), 241);
    // A second disconnect finds nothing left and gets 241, the status cancel_printer_redirections
    // accepts for a hidden drive that is already gone.
    EXPECT_EQ(sk_disconnect_spool(2), 241);
}

TEST_F(SpoolDrives, UmntCarriesTheMountedPathAndTheEntrysCredential) {
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(testservers::HostConfig{})) << host.error();
    sk::MNT_ENTRY e = spool_entry(2);
    // The two-slash spelling is used so that the path seen by the host proves mounted_path was
    // applied.
    std::strcpy(e.dos.dir, "//127.0.0.1//usr/spool/lp");
    EXPECT_EQ(send_umnt(e), 0);
    // send_umnt returns 0 even when no answer came, so the proof is the call recorded by the host.
    ASSERT_TRUE(host.wait_for_calls("mount", "UMNT", 1));
    auto umnt = host.calls("mount", "UMNT");
    ASSERT_EQ(umnt.size(), 1u);
    EXPECT_EQ(umnt[0].get("path"), "/usr/spool/lp");
    EXPECT_EQ(umnt[0].get("cred_machine"), "pc1");
    EXPECT_EQ(umnt[0].get("cred_uid"), "500");
    // The list holds the one entry of groups and not the 100 passed beside it.
    EXPECT_EQ(umnt[0].get("cred_gids"), "20");
}

// A server that does not answer costs the client's time-out and nothing more.
TEST_F(SpoolDrives, UmntToAServerThatIsGoneStillReturns0) {
    // A small time-out keeps the wait for the missing server short.
    set_rpc_timeout(2);
    sk::MNT_ENTRY e = spool_entry(2);
    const uint32_t nowhere = nettest::ip("127.0.0.9");
    std::memcpy(e.mnt_addr.b, &nowhere, 4);
    // Whatever is printed during the wait is kept out of the test's output and is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(send_umnt(e), 0);
    testing::internal::GetCapturedStdout();
}

}  // namespace
