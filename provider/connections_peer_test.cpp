// Connections end to end: the provider's entry points against the driver
// stand-in and a fake NFS host registered with the real rpcbind.
#include "np_entry_points.h"

#include "auth_dialog.h"
#include "connect_test_support.h"
#include "connections.h"
#include "authenticate_user.h"
#include "logon_identity.h"
#include "raw_responder.h"
#include "scripted_boxes.h"
#include "test_probe_helper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace connect_test;

namespace {

// Owns the strings its NETRESOURCEA points into, as writable buffers. A copied or moved object
// would still hold the old one's pointers, so tests build it in place and keep it alive through
// the call. An empty local name becomes a null pointer, which makes a UNC connection.
struct Resource {
    std::string local, remote;
    NETRESOURCEA r{};
    Resource(DWORD type, std::string l, std::string rem) : local(std::move(l)), remote(std::move(rem)) {
        r.dwType = type;
        r.lpLocalName = local.empty() ? nullptr : local.data();
        r.lpRemoteName = remote.data();
    }
};

// NPAddConnection takes the password before the user, the reverse of this helper's order. The
// casts are there to fit its writable parameter types.
DWORD add(Resource& res, const char* user, const char* password, DWORD flags = 0) {
    return NPAddConnection(0, &res.r, const_cast<LPSTR>(password), const_cast<LPSTR>(user), flags, nullptr,
                           nullptr, nullptr);
}

sk::MNT_ENTRY entry_of(const char* name) {
    sk::MNT_ENTRY e{};
    DWORD type = 0;
    EXPECT_EQ(sknp32::FindConnection(name, e, type), 0u) << name;
    return e;
}

// Each test gets its own machine and host. Members are destroyed in reverse order, so the host
// goes before the provider and driver are taken down. A test that needs the host calls start()
// with its configuration before it connects.
class Connections : public ::testing::Test {
protected:
    // The driver mounts every disk connection: the host exports their paths.
    void start(const testservers::HostConfig& cfg) {
        ASSERT_TRUE(host.start(with_connect_exports(cfg))) << host.error();
    }
    ProviderMachine pc;
    testservers::FakeHost host;
};

TEST_F(Connections, ADiskConnectionCarriesTheServersIdentityInItsCredential) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export\\home");
    ASSERT_EQ(add(res, "alice", "secret"), 0u);

    auto auth = host.calls("pcnfsd", "AUTH");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].version, 2);
    EXPECT_EQ(auth[0].get("user"), "alice");
    // The host's record says match for the right password instead of giving its text.
    EXPECT_EQ(auth[0].get("password"), "match");
    EXPECT_EQ(auth[0].get("system"), "pc1.example.com");

    const sk::MNT_ENTRY e = entry_of("F:");
    EXPECT_EQ(sk::field_text(e.mnt_dir), "//127.0.0.1/export/home");
    EXPECT_EQ(sk::field_text(e.mnt_user), "alice");
    const DecodedCred c = decode_cred(e);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.uid, 1001u);
    EXPECT_EQ(c.gid, 100u);
    EXPECT_EQ(c.groups, sixteen_groups());
    EXPECT_EQ(c.stamp, sk::PROVIDER_CRED_STAMP);
    // AuthenticateUser passes the full name pc1.example.com both to the pcnfsd call and to
    // write_entry_credential; the credential ends up with just the part before the first dot.
    EXPECT_EQ(c.machine, "pc1");
    EXPECT_TRUE(c.null_verifier);
    EXPECT_EQ(servers(), "127.0.0.1");
}

TEST_F(Connections, AVersionOneServerGivesUidAndGidWithoutGroups) {
    ASSERT_TRUE(pc.started());
    auto cfg = host_config();
    // With version 2 switched off the first call fails for a reason other than an unreachable
    // server, so AuthenticateUser goes on to version 1. Only that second call appears in the
    // host's record.
    cfg.pcnfsd_v2 = false;
    start(cfg);
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_DISK, "G:", "\\\\127.0.0.1\\export");
    ASSERT_EQ(add(res, "alice", "secret"), 0u);
    auto auth = host.calls("pcnfsd", "AUTH");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].version, 1);
    EXPECT_EQ(auth[0].get("password"), "match");
    const DecodedCred c = decode_cred(entry_of("G:"));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.uid, 1001u);
    EXPECT_EQ(c.gid, 100u);
    EXPECT_TRUE(c.groups.empty());
}

TEST_F(Connections, AnLprPrinterConnectsAsNobodyWithoutACallAndAddsNoServer) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    sk::SK_INFO info{};
    ASSERT_EQ(sk::sk_get_sk_info(info), 0u);
    // The flag is added to those already set and the whole SK_INFO is written back, so the other
    // settings stay as read. It has to be in place before the connection is made.
    info.flags.set(static_cast<uint16_t>(info.flags.get() | sk::SKF_LPR_FIRST));
    ASSERT_EQ(sk::sk_set_sk_info(info), 0u);
    driver::ProbeHelper helper;  // the LPD takes the queue
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_PRINT, "LPT1", "\\\\127.0.0.1\\lp");
    ASSERT_EQ(add(res, "alice", "secret"), 0u);
    EXPECT_TRUE(host.calls().empty());
    const sk::MNT_ENTRY e = entry_of("LPT1");
    EXPECT_EQ(sk::field_text(e.mnt_printer), "lp");
    // The entry keeps the user's name although the credential below holds -2: ConnectResource
    // authenticates as nobody but sends the_user to the driver.
    EXPECT_EQ(sk::field_text(e.mnt_user), "alice");
    const DecodedCred c = decode_cred(e);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.uid, 0xFFFFFFFEu);
    EXPECT_EQ(c.gid, 0xFFFFFFFEu);
    EXPECT_EQ(servers(), "");
}

TEST_F(Connections, NobodyMakesNoCall) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_DISK, "H:", "\\\\127.0.0.1\\pub");
    ASSERT_EQ(add(res, "NOBODY", nullptr), 0u);
    EXPECT_TRUE(host.calls("pcnfsd", "AUTH").empty());
    // The driver mounts as nobody.
    const auto mnt = host.calls("mount", "MNT");
    ASSERT_EQ(mnt.size(), 1u);
    EXPECT_EQ(mnt[0].get("path"), "/pub");
    // 4294967294 is 0xFFFFFFFE, which is -2 as an unsigned 32-bit number.
    EXPECT_EQ(mnt[0].get("cred_uid"), "4294967294");
    EXPECT_EQ(decode_cred(entry_of("H:")).uid, 0xFFFFFFFEu);
}

// An NFS printer named \\host\/spool: only that type, the '/' dropped on
// the way to the driver, the caller's name untouched and its type made 2.
TEST_F(Connections, ASlashBeforeThePrinterMeansNfsPrinterOnlyAndTheCallersNameStays) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource any(7, "LPT3", "\\\\127.0.0.1\\/spool");
    EXPECT_EQ(add(any, "bob", "hunter2"), 1200u);  // "any" type on a local device
    // The type is rewritten from 7 to 3 in the caller's structure even though the call is refused.
    EXPECT_EQ(any.r.dwType, 3u);
    Resource res(RESOURCETYPE_PRINT, "LPT2", "\\\\127.0.0.1\\/spool");
    ASSERT_EQ(add(res, "bob", "hunter2"), 0u);
    // Two adds but one AUTH call: the refused one stopped before pcnfsd was asked.
    EXPECT_EQ(host.calls("pcnfsd", "AUTH").size(), 1u);
    EXPECT_EQ(res.remote, "\\\\127.0.0.1\\/spool");
    EXPECT_STREQ(res.r.lpRemoteName, "\\\\127.0.0.1\\/spool");
    EXPECT_EQ(res.r.dwType, static_cast<DWORD>(RESOURCETYPE_PRINT));
    sk::MNT_ENTRY e{};
    DWORD type = 0;
    ASSERT_EQ(sknp32::FindConnection("LPT2", e, type), 0u);
    EXPECT_EQ(type, sknp32::kTypePrinter);
    EXPECT_EQ(e.mnt_print_kind.get(), 0u);  // not an LPR printer
    EXPECT_EQ(sk::field_text(e.mnt_dir), "//127.0.0.1/spool");
}

// Two rounds of the loop in ConnectResource: "wrong" is refused, a box is shown and the dialog
// answers "wrong-again"; that is refused too, a second box is shown and the dialog is cancelled.
// Hence two boxes, two dialogs and two AUTH calls, with the dialog's 1223 handed back.
TEST_F(Connections, AWrongPasswordAsksAgainUntilTheDialogIsCancelled) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    router::authdlg_script_install({router::authdlg_answer("alice", "wrong-again"), router::authdlg_cancel()});
    win::ScriptedBoxes boxes({IDOK, IDOK});
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    EXPECT_EQ(add(res, "alice", "wrong", CONNECT_INTERACTIVE), 1223u);
    ASSERT_EQ(boxes.journal().size(), 2u);
    EXPECT_EQ(boxes.journal()[0].text, "The password is incorrect.  Try again.");
    EXPECT_EQ(boxes.journal()[0].caption, "Skerryvane Networking");
    EXPECT_EQ(boxes.journal()[0].style & MB_ICONMASK, MB_ICONERROR);
    const auto dialogs = router::authdlg_journal();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].explain, "Type your password for Skerryvane 95.");
    EXPECT_EQ(dialogs[0].ou_title, "&PCNFSD Host:");
    EXPECT_EQ(dialogs[0].user_size, 33u);
    EXPECT_EQ(dialogs[0].flags, AUTHDLG_LOGON);
    // One PasswordDialog serves the whole loop, so the second dialog opens with the user from the
    // first answer.
    EXPECT_EQ(dialogs[1].user_before, "alice");
    EXPECT_EQ(host.calls("pcnfsd", "AUTH").size(), 2u);
    sk::MNT_ENTRY e{};
    DWORD type = 0;
    EXPECT_EQ(sknp32::FindConnection("F:", e, type), 2250u);
    router::authdlg_script_remove();
}

TEST_F(Connections, AWrongPasswordAsksAgainUntilTheServerAccepts) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    router::authdlg_script_install({router::authdlg_answer("alice", "nope"), router::authdlg_answer("alice", "secret")});
    win::ScriptedBoxes boxes({IDOK, IDOK});
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    EXPECT_EQ(add(res, "alice", "wrong", CONNECT_INTERACTIVE), 0u);
    // The calls carry "wrong", "nope" and "secret" in that order, so index 2 is the accepted one.
    auto auth = host.calls("pcnfsd", "AUTH");
    ASSERT_EQ(auth.size(), 3u);
    EXPECT_EQ(auth[2].get("password"), "match");
    EXPECT_EQ(router::authdlg_script_left(), 0u);
    router::authdlg_script_remove();
}

// Without CONNECT_INTERACTIVE the loop returns the refusal before it shows a box or a dialog, so
// neither is scripted.
TEST_F(Connections, AWrongPasswordWithoutInteractionIsRefused) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    EXPECT_EQ(add(res, "alice", "wrong"), 1244u);
}

// The paths differ but the host is the same, so on the second connection IsNameInServerList finds
// it and nothing is added.
TEST_F(Connections, ServersGrowsOncePerHost) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource a(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    Resource b(RESOURCETYPE_DISK, "G:", "\\\\127.0.0.1\\other");
    ASSERT_EQ(add(a, "alice", "secret"), 0u);
    ASSERT_EQ(add(b, "alice", "secret"), 0u);
    EXPECT_EQ(servers(), "127.0.0.1");
}

TEST_F(Connections, CancelWithOpenFilesNeedsForce) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes({IDOK});
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    ASSERT_EQ(add(res, "alice", "secret"), 0u);
    // The driver counts open files; here the test sets the count (request 6).
    std::vector<uint8_t> buf(sk::API_MNT_BUFFER_SIZE, 0);
    sk::MNT_ENTRY e = entry_of("F:");
    e.mnt_open_files.set(2);
    // 5 is F: counted from A: as 0, the form the driver uses. The request is the header followed
    // directly by the entry, both in one buffer of API_MNT_BUFFER_SIZE bytes.
    const sk::API32_HEADER h = sk::make_header(sk::SEL_DEVICE | sk::SEL_DISK, 5);
    std::memcpy(buf.data(), &h, sizeof h);
    std::memcpy(buf.data() + sizeof h, &e, sizeof e);
    ASSERT_EQ(sk::sk_driver_request(sk::API32_SETMNT, buf.data(), static_cast<uint32_t>(buf.size())), 0u);

    char name[] = "F:";
    // The refusal leaves the connection and its count as they were, so the same drive can be
    // cancelled again with force. The single box recorded belongs to the forced call.
    EXPECT_EQ(NPCancelConnection(name, 0), 2401u);
    EXPECT_EQ(entry_of("F:").mnt_open_files.get(), 2u);
    EXPECT_EQ(NPCancelConnection(name, 1), 0u);
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].text, "This is a forced disconnect.  WE MUST CLOSE FILES!!!\n");
    DWORD type = 0;
    EXPECT_EQ(sknp32::FindConnection("F:", e, type), 2250u);
    EXPECT_EQ(NPCancelConnection(name, 0), 2250u);
    EXPECT_EQ(NPCancelConnection(nullptr, 0), 1200u);
}

TEST_F(Connections, GetConnectionAndGetUserFollowTheSizeRules) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    Resource res(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export\\home");
    ASSERT_EQ(add(res, "alice", "secret"), 0u);
    const size_t dir_len = std::strlen("//127.0.0.1/export/home");
    char local[] = "F:";
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    // The text has 23 characters, so a size of 23 leaves no room for the terminating null. The
    // call then reports 24 in size and leaves the buffer alone, and the next call succeeds with
    // that very size.
    DWORD size = static_cast<DWORD>(dir_len);
    EXPECT_EQ(NPGetConnection(local, buf, &size), 234u);
    EXPECT_EQ(size, dir_len + 1);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(NPGetConnection(local, buf, &size), 0u);
    // As in RouterRemoteName, only the leading pair and the first slash behind the host become
    // backslashes; the one in export/home stays.
    EXPECT_STREQ(buf, "\\\\127.0.0.1\\export/home");
    char unc[] = "\\\\127.0.0.1\\export\\home";
    EXPECT_EQ(NPGetConnection(unc, buf, &size), 1200u);
    char other[] = "Q:";
    EXPECT_EQ(NPGetConnection(other, buf, &size), 2250u);

    size = 5;
    EXPECT_EQ(NPGetUser(local, buf, &size), 234u);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(NPGetUser(local, buf, &size), 0u);
    EXPECT_STREQ(buf, "alice");
    size = sizeof buf;
    // A null name asks for the logon user. Nobody has logged on in this test, so the answer is
    // 1245 and an empty string.
    EXPECT_EQ(NPGetUser(nullptr, buf, &size), 1245u);
    EXPECT_STREQ(buf, "");
}

TEST_F(Connections, LogonStoresTheUserAndLogoffDisconnectsTheDrives) {
    ASSERT_TRUE(pc.started());
    start(host_config());
    win::ScriptedBoxes boxes;
    char user[40] = "alice", password[40] = "secret";
    LOGONINFO info{user, password, sizeof user, sizeof password};
    ASSERT_EQ(NPLogon(0, &info, nullptr, nullptr, 0, 0), 0u);
    sk::SK_INFO sk{};
    ASSERT_EQ(sk::sk_get_sk_info(sk), 0u);
    EXPECT_EQ(sk::field_text(sk.logon_user), "alice");
    EXPECT_EQ(sk::field_text(sk.logon_password), "secret");

    // The logon user and password serve a connection that names none.
    Resource f(RESOURCETYPE_DISK, "F:", "\\\\127.0.0.1\\export");
    Resource unc(RESOURCETYPE_DISK, "", "\\\\127.0.0.1\\unc");
    ASSERT_EQ(add(f, nullptr, nullptr), 0u);
    // An empty user counts like a null one, so both connections authenticate as the stored user.
    // Having no local name, this one is looked up later by its remote name.
    ASSERT_EQ(add(unc, "", nullptr), 0u);
    EXPECT_EQ(host.calls("pcnfsd", "AUTH").at(0).get("password"), "match");
    DWORD size = sizeof user;
    char got[40];
    EXPECT_EQ(NPGetUser(nullptr, got, &size), 0u);
    EXPECT_STREQ(got, "alice");

    EXPECT_EQ(NPLogoff(0, &info, LOGOFF_PENDING), 0u);
    EXPECT_EQ(NPLogoff(0, &info, 9), 87u);
    // The commit has to remove the UNC connection as well, though it has no drive letter; the two
    // lookups below check both kinds.
    EXPECT_EQ(NPLogoff(0, &info, LOGOFF_COMMIT), 0u);
    sk::MNT_ENTRY e{};
    DWORD type = 0;
    EXPECT_EQ(sknp32::FindConnection("F:", e, type), 2250u);
    EXPECT_EQ(sknp32::FindConnection("\\\\127.0.0.1\\unc", e, type), 2250u);
}

TEST_F(Connections, APrimaryLogonAsksTheDialogAndCopiesWithinTheCallersBuffers) {
    ASSERT_TRUE(pc.started());
    router::authdlg_script_install({router::authdlg_answer("carol-the-long-name", "pw")});
    char user[6] = "", password[40] = "";
    LOGONINFO info{user, password, sizeof user, sizeof password};
    // No host is started here. The logon returns 1311, yet the dialog's answer has already been
    // copied out and stored.
    EXPECT_EQ(NPLogon(0, &info, nullptr, nullptr, 0, LOGON_PRIMARY | LOGON_MUST_VALIDATE), 1311u);
    // The buffer of 6 holds five characters and the null, so the name is cut for the caller while
    // GetLogonUser keeps all of it.
    EXPECT_STREQ(user, "carol");
    EXPECT_STREQ(password, "pw");
    EXPECT_EQ(sknp32::GetLogonUser(), "carol-the-long-name");
    router::authdlg_script_install({router::authdlg_cancel()});
    EXPECT_EQ(NPLogon(0, &info, nullptr, nullptr, 0, LOGON_PRIMARY), 1223u);
    EXPECT_EQ(NPLogon(0, nullptr, nullptr, nullptr, 0, 0), 87u);
    router::authdlg_script_remove();
}

// A version 2 reply that breaks off after its home directory: the strings
// decoded so far are released (LeakSanitizer checks it) and the version 1
// call that follows gives uid and gid without groups. The responder answers
// every version with the same bytes, which version 1 reads as status 0,
// uid 1001, gid 100.
TEST(AuthenticateUser, AVersionTwoReplyThatFailsToDecodeFallsBackToVersionOne) {
    ProviderMachine pc;
    ASSERT_TRUE(pc.started());
    testservers::RawResponder raw;
    testservers::RawOptions o;
    // status 0, uid 1001, gid 100, no groups, home "/h", umask 022, then a
    // comment of 300 characters, past its limit of 255.
    o.result_hex = "00000000" "000003e9" "00000064" "00000000" "00000002" "2f680000" "00000012" "0000012c";
    o.register_program = 150001;
    o.register_version = 2;
    o.tcp = false;
    ASSERT_TRUE(raw.start(o)) << raw.error();
    sk::MNT_ENTRY e{};
    ASSERT_EQ(sknp32::AuthenticateUser(kHost, "alice", "secret", e), 0u);
    const DecodedCred c = decode_cred(e);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.uid, 1001u);
    EXPECT_EQ(c.gid, 100u);
    EXPECT_TRUE(c.groups.empty());
    const auto calls = raw.calls();
    // Two calls prove the fallback. A single one would mean that the broken reply had been
    // accepted or taken for an unreachable server.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].version, 2);
    EXPECT_EQ(calls[0].procedure, "13");
    EXPECT_EQ(calls[1].version, 1);
    EXPECT_EQ(calls[1].procedure, "1");
}

}  // namespace
