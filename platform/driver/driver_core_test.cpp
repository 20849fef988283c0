/*
 * Drives DriverCore in memory, without a real driver or network mount, and checks the status and
 * bytes it answers. A test builds a DriverRequest in the Windows form (header and entry in one
 * buffer) or the DOS form (signature, four words, up to two buffers), passes it to handle(), and
 * reads the answer out of that same request. Both forms reach one mount table, so several tests
 * write through one side and look through the other or through info(), entry() and dump(). Printer
 * slots, name mappings, the SK_INFO block and the helper's job queue are covered too. Order
 * matters inside a test, since each step relies on the state the earlier ones left in the core.
 */
#include "driver_core.h"

#include "core_test_helper.h"
#include "driver_status.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace sk;
using driver::DriverCore;
using driver::DriverRequest;
using driver::Transport;
using driver::win_request;
using driver::connect;

namespace {

// Lays out a Windows mount request: the header first, then the entry, whose first bytes take the
// name for a lookup by name. The vector starts zeroed, so a name shorter than the entry ends in a
// NUL without one being written.
std::vector<uint8_t> mnt_buffer(uint16_t selector, uint8_t device = 0, uint8_t index = 0,
                                std::string_view name = {}) {
    std::vector<uint8_t> b(API_MNT_BUFFER_SIZE);
    API32_HEADER h = make_header(selector, device, index);
    std::memcpy(b.data(), &h, sizeof h);
    if (!name.empty()) std::memcpy(b.data() + sizeof h, name.data(), name.size());
    return b;
}

// Reads the answered entry from behind the header. It copies the bytes rather than casting,
// because the byte buffer gives no alignment promise for MNT_ENTRY. Buffer 0 must hold the header
// and a full entry.
MNT_ENTRY entry_of(const DriverRequest& r) {
    MNT_ENTRY e;
    std::memcpy(&e, r.buffers[0].data() + sizeof(API32_HEADER), sizeof e);
    return e;
}

// The meaning of the four words depends on the request code; for requests with buffers the first
// two are the lengths the caller claims. Buffers stay empty here, so a test can make the claimed
// and real lengths differ.
DriverRequest dos_request(uint8_t code, std::array<uint16_t, 4> words = {}) {
    DriverRequest r;
    r.transport = Transport::dos;
    r.code = code;
    r.dos_signature = API_SIGNATURE;
    r.words = words;
    return r;
}

// A DOS entry as the mount tool installs it.
MNT_ENTRY dos_entry(int8_t device, const char* dir) {
    MNT_ENTRY e{};
    e.mnt_mark.set(MNT_MARK);
    // Negative devices are stored as their two's complement byte: -3 becomes 0xFD, which the spool
    // drive test reads back as -3.
    e.mnt_device = static_cast<uint8_t>(device);
    e.mnt_options = MNTO_SYMLINKS;
    e.mnt_addr.set(0x7F000001);
    e.mnt_nfs_port.set(2049);
    e.mnt_timeout.set(50);
    set_field_text(e.mnt_user, "home");
    // Gives 32 different bytes, 0, 7, 14 up to 217, so a handle copied from a shifted offset would
    // not compare equal.
    for (int i = 0; i < 32; ++i) e.mnt_root_fh[i] = static_cast<uint8_t>(i * 7);
    set_field_text(e.dos.dir, dir);
    const uint32_t groups[] = {4, 24};
    write_entry_credential(e, 777, "pc1", 501, 20, groups);
    return e;
}

// Sends the entry the DOS way: buffer 0 takes the first MNT_ENTRY_DOS_SIZE bytes, and the
// credential travels apart in buffer 1, cut to mnt_cred_len. Words 0 and 1 repeat those two
// lengths. The status is returned unchecked so that tests can expect refusals as well.
uint16_t dos_install(DriverCore& core, const MNT_ENTRY& e) {
    DriverRequest r = dos_request(API32_CONNECT, {MNT_ENTRY_DOS_SIZE, e.mnt_cred_len.get(), 0, 0});
    r.present[0] = r.present[1] = true;
    r.buffers[0].assign(reinterpret_cast<const uint8_t*>(&e), reinterpret_cast<const uint8_t*>(&e) + MNT_ENTRY_DOS_SIZE);
    r.buffers[1].assign(e.mnt_cred, e.mnt_cred + e.mnt_cred_len.get());
    return core.handle(r);
}

TEST(DriverCore, WindowsConnectThenFindByDeviceNameAndIndex) {
    DriverCore core;
    // Device numbers count from A: as 0, so 3 is D:.
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\export\\home", CONNECT_DISK, 3, {4, 24}), SK_OK);
    EXPECT_EQ(core.info().drives_in_use.get(), 1);

    DriverRequest by_dev = win_request(API32_GETMNT, mnt_buffer(SEL_DEVICE | SEL_DISK, 3));
    ASSERT_EQ(core.handle(by_dev), SK_OK);
    MNT_ENTRY e = entry_of(by_dev);
    // The driver keeps the name with forward slashes, whichever way the caller wrote it.
    EXPECT_EQ(field_text(e.mnt_dir), "//127.0.0.1/export/home");
    EXPECT_EQ(field_text(e.mnt_user), "alice");
    EXPECT_EQ(e.mnt_addr.get(), 0x7F000001u);
    EXPECT_EQ(e.mnt_kind, MNTK_LOCAL_DEVICE);
    EXPECT_EQ(e.mnt_ngroups.get(), 2);
    // The uid has no fixed place: the entry stores its offset inside the credential, and the value
    // there is big-endian as in XDR.
    EXPECT_EQ(get_be32(e.mnt_cred + e.mnt_uid_offset.get()), 501u);

    // The lookup by name has to treat both slash directions as equal and ignore case, since this
    // spelling differs from the stored one in both.
    DriverRequest by_name = win_request(API32_GETMNT, mnt_buffer(SEL_DISK, 0, 0, "\\\\127.0.0.1\\EXPORT/home"));
    ASSERT_EQ(core.handle(by_name), SK_OK);
    EXPECT_EQ(field_text(entry_of(by_name).mnt_dir), "//127.0.0.1/export/home");

    DriverRequest by_index = win_request(API32_GETMNT, mnt_buffer(SEL_INDEX | SEL_DISK | SEL_PRINTER, 0, 0));
    ASSERT_EQ(core.handle(by_index), SK_OK);
    EXPECT_TRUE(entry_of(by_index).mnt_state & MNT_IN_USE);
    DriverRequest empty_index = win_request(API32_GETMNT, mnt_buffer(SEL_INDEX, 0, 1));
    ASSERT_EQ(core.handle(empty_index), SK_OK);  // an unused entry comes back, not in use
    EXPECT_FALSE(entry_of(empty_index).mnt_state & MNT_IN_USE);

    // Disconnect by the name build_disconnect_request makes from the entry.
    DriverRequest disc = win_request(API32_DISCONNECT, build_disconnect_request(e));
    ASSERT_EQ(core.handle(disc), SK_OK);
    DriverRequest again = win_request(API32_GETMNT, mnt_buffer(SEL_DEVICE | SEL_DISK, 3));
    EXPECT_EQ(core.handle(again), SK_NOT_REDIRECTED);
    EXPECT_EQ(core.info().drives_in_use.get(), 0);
}

TEST(DriverCore, LprPrinterConnectKeepsQueueAndKind) {
    DriverCore core;
    driver::CoreHelper helper(core);  // accepts the probe
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\lp0", CONNECT_LPR_PRINTER, 0), SK_OK);
    // Printer devices are numbered apart from drives, so device 0 needs SEL_PRINTER to mean the
    // printer.
    DriverRequest r = win_request(API32_GETMNT, mnt_buffer(SEL_DEVICE | SEL_PRINTER, 0));
    ASSERT_EQ(core.handle(r), SK_OK);
    MNT_ENTRY e = entry_of(r);
    EXPECT_EQ(field_text(e.mnt_printer), "lp0");
    EXPECT_EQ(e.mnt_print_kind.get(), MNT_PRINT_LPR);
    EXPECT_EQ(e.mnt_kind, MNTK_PRINTER | MNTK_LOCAL_DEVICE);
    // Without registry values: the setup pages' defaults, format 'v' with a
    // banner page, data file first, one copy.
    EXPECT_EQ(e.mnt_print_flags.get(), MNTP_FORMAT_V | MNTP_BANNER);
    EXPECT_EQ(e.mnt_copies.get(), 1);
    // The helper was asked whether the LPD takes jobs for the queue.
    const auto jobs = helper.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].code, HELPER_JOB_PROBE);
    EXPECT_EQ(jobs[0].printer, "lp0");
    // The printer sits in the printer part of the table, after the drive entries.
    DriverRequest idx = win_request(API32_GETMNT, mnt_buffer(SEL_INDEX, 0, 10));
    ASSERT_EQ(core.handle(idx), SK_OK);
    EXPECT_TRUE(entry_of(idx).mnt_state & MNT_IN_USE);
}

TEST(DriverCore, FullTableAndTakenDeviceAnswer238) {
    driver::DriverSettings s;
    // Small tables let a few connects reach both limits: two drive entries and one printer entry.
    s.drive_entries = 2;
    s.printer_entries = 1;
    DriverCore core(s);
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\a", CONNECT_DISK, 4), SK_OK);
    // One drive entry is still free here, so the refusal comes from the device being taken and not
    // from a full table.
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\b", CONNECT_DISK, 4), SK_TABLE_FULL);  // E: taken
    EXPECT_EQ(dos_install(core, dos_entry(4, "//127.0.0.1/c")), SK_TABLE_FULL);   // E: from DOS
    // A connect without a device still uses up a drive entry, the second and last one.
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\b"), SK_OK);                           // UNC
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\c", CONNECT_DISK, 5), SK_TABLE_FULL);  // full
    EXPECT_EQ(dos_install(core, dos_entry(6, "//127.0.0.1/c")), SK_TABLE_FULL);
    // An LPR connect asks the helper to probe the queue, so a helper must be serving before the
    // printer cases run.
    driver::CoreHelper helper(core);
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\lp", CONNECT_LPR_PRINTER, 0), SK_OK);
    EXPECT_EQ(connect(core, "\\\\127.0.0.1\\lp2", CONNECT_LPR_PRINTER, 1), SK_TABLE_FULL);
    // The connect without a letter counts as well: a and b make 2, while the refused connects and
    // the printer add nothing.
    EXPECT_EQ(core.info().drives_in_use.get(), 2);
}

TEST(DriverCore, BadWindowsRequestsGetAStatusAndChangeNothing) {
    DriverCore core;
    ASSERT_EQ(connect(core, "\\\\127.0.0.1\\x", CONNECT_DISK, 2), SK_OK);
    // The dump is the yardstick for the end of the test: a refused request must leave the state as
    // it was here.
    const std::string before = core.dump();

    auto bad_signature = mnt_buffer(SEL_DEVICE | SEL_DISK, 2);
    // Flipping one bit of the first header byte spoils the signature and leaves the rest of the
    // request valid.
    bad_signature[0] ^= 1;
    auto no_nul = mnt_buffer(SEL_DISK);
    // Fills the whole entry behind the 8-byte header, so a search for the end of the name finds no
    // NUL within the entry.
    std::memset(no_nul.data() + 8, 'x', MNT_ENTRY_SIZE);
    ConnectParams many;
    many.remote = "\\\\127.0.0.1\\y";
    many.user = "u";
    auto too_many_groups = build_connect_request(many);
    // Byte 8 behind the header is the group count. An AUTH_SYS credential in ONC RPC carries at
    // most 16 groups, so 17 is the first count to refuse.
    too_many_groups[8 + 8] = 17;  // 17 groups claimed
    ConnectParams long_user = many;
    long_user.user = std::string(40, 'u');
    auto short_mnt = mnt_buffer(SEL_INDEX);
    short_mnt.resize(100);
    // One byte short, but with a valid header copied in below, so the length is what gets refused
    // and not the signature.
    auto short_skinfo = std::vector<uint8_t>(API_SKINFO_BUFFER_SIZE - 1);
    API32_HEADER h = make_header();
    std::memcpy(short_skinfo.data(), &h, sizeof h);

    struct Case {
        const char* what;
        uint8_t code;
        std::vector<uint8_t> buf;
        uint16_t status;
    } cases[] = {
        {"wrong signature", API32_GETMNT, bad_signature, SK_NOT_LOADED},
        {"short buffer", API32_GETMNT, short_mnt, driver::ST_INVALID_PARAMETER},
        {"name without NUL", API32_GETMNT, no_nul, driver::ST_INVALID_PARAMETER},
        {"index out of range", API32_GETMNT, mnt_buffer(SEL_INDEX, 0, 200), driver::ST_INVALID_PARAMETER},
        {"no selector", API32_GETMNT, mnt_buffer(0), driver::ST_INVALID_PARAMETER},
        {"17 groups", API32_CONNECT, too_many_groups, driver::ST_INVALID_PARAMETER},
        {"user longer than its field", API32_CONNECT, build_connect_request(long_user), driver::ST_INVALID_PARAMETER},
        {"SK_INFO length", API32_GETSKINFO, short_skinfo, driver::ST_INVALID_PARAMETER},
        {"DOS-only code", API_GETPRN, mnt_buffer(0), driver::ST_INVALID_FUNCTION},
        {"helper block length", API32_HELPER, std::vector<uint8_t>(91), driver::ST_INVALID_PARAMETER},
    };
    // All cases run against the same core, so damage done by one of them would still show in the
    // dump compared after the loop.
    for (auto& c : cases) {
        DriverRequest r = win_request(c.code, c.buf);
        EXPECT_EQ(core.handle(r), c.status) << c.what;
    }
    EXPECT_EQ(core.dump(), before);
}

TEST(DriverCore, DosAndWindowsViewsOfOneEntryAgree) {
    DriverCore core;
    const MNT_ENTRY in = dos_entry(3, "//127.0.0.1/export/home");
    ASSERT_EQ(dos_install(core, in), SK_OK);

    // DOS: 562-byte buffer 1 (entry and credential) and a 132-byte buffer 2.
    DriverRequest d = dos_request(API32_GETMNT, {MNT_ENTRY_DOS_WITH_CRED, MNT_CRED_SIZE, 'D', 0});
    d.present[0] = d.present[1] = true;
    d.buffers[0].assign(MNT_ENTRY_DOS_WITH_CRED, 0);
    d.buffers[1].assign(MNT_CRED_SIZE, 0);
    ASSERT_EQ(core.handle(d), SK_OK);

    DriverRequest w = win_request(API32_GETMNT, mnt_buffer(SEL_DEVICE | SEL_DISK, 3));
    ASSERT_EQ(core.handle(w), SK_OK);
    const MNT_ENTRY we = entry_of(w);
    const uint8_t* wb = reinterpret_cast<const uint8_t*>(&we);
    // The DOS entry is a prefix of the Windows one, so the two can be compared byte by byte at
    // equal offsets.
    for (size_t i = 0; i < MNT_ENTRY_DOS_SIZE; ++i) EXPECT_EQ(d.buffers[0][i], wb[i]) << "offset " << i;
    for (size_t i = 0; i < MNT_CRED_SIZE; ++i) {
        EXPECT_EQ(d.buffers[0][MNT_ENTRY_DOS_SIZE + i], we.mnt_cred[i]) << "credential " << i;
        EXPECT_EQ(d.buffers[1][i], we.mnt_cred[i]) << "credential " << i;
    }
    // What the tool sent is what both views show, the in-use bit added.
    EXPECT_EQ(we.mnt_mark.get(), MNT_MARK);
    EXPECT_EQ(we.mnt_state, MNT_IN_USE);
    EXPECT_EQ(0, std::memcmp(we.mnt_root_fh, in.mnt_root_fh, 32));
    EXPECT_EQ(field_text(we.dos.dir), "//127.0.0.1/export/home");
    // Compares just the length in use; the loop above has already matched the full credential area
    // between the two views.
    EXPECT_EQ(0, std::memcmp(we.mnt_cred, in.mnt_cred, in.mnt_cred_len.get()));

    // Request 2 gives the drive id; request 6 changes the entry, 4 removes it.
    DriverRequest g = dos_request(API_GETDRIVE, {'d', 0, 0, 0});
    ASSERT_EQ(core.handle(g), SK_OK);
    // The first drive has id 1. The mapping tests pass this number, not the letter, as the drive
    // of API_MAPNAME.
    EXPECT_EQ(g.words[1], 1);
    MNT_ENTRY changed = we;
    changed.mnt_options = MNTO_HIDE_DOT_FILES;
    changed.mnt_state = 0;  // the in-use bit is the driver's
    DriverRequest s = dos_request(API32_SETMNT, {MNT_ENTRY_DOS_SIZE, changed.mnt_cred_len.get(), 'd', 0});
    s.present[0] = s.present[1] = true;
    s.buffers[0].assign(reinterpret_cast<uint8_t*>(&changed), reinterpret_cast<uint8_t*>(&changed) + MNT_ENTRY_DOS_SIZE);
    s.buffers[1].assign(changed.mnt_cred, changed.mnt_cred + changed.mnt_cred_len.get());
    ASSERT_EQ(core.handle(s), SK_OK);
    EXPECT_EQ(core.entry(0).mnt_options, MNTO_HIDE_DOT_FILES);
    // The caller sent a state of 0, yet the entry stays in use: a change request must not free a
    // table entry by way of its state byte.
    EXPECT_EQ(core.entry(0).mnt_state, MNT_IN_USE);
    DriverRequest u = dos_request(API32_DISCONNECT, {'d', 0, 0, 0});
    EXPECT_EQ(core.handle(u), SK_OK);
    // Sending the same disconnect again must report that nothing is mounted there, not succeed a
    // second time.
    EXPECT_EQ(core.handle(u), SK_NOT_REDIRECTED);
    EXPECT_EQ(core.handle(g), SK_NOT_REDIRECTED);
}

TEST(DriverCore, HiddenSpoolDriveIsFoundBySlot) {
    DriverCore core;
    ASSERT_EQ(dos_install(core, dos_entry(-3, "//127.0.0.1/spool")), SK_OK);
    EXPECT_EQ(core.info().drives_in_use.get(), 0);  // a spool drive is no drive letter
    // A spool drive has no letter, so word 2 carries the negative device widened to 16 bits: -3 is
    // sent as 0xFFFD.
    DriverRequest d = dos_request(API32_GETMNT, {MNT_ENTRY_DOS_SIZE, MNT_CRED_SIZE, static_cast<uint16_t>(-3), 0});
    d.present[0] = d.present[1] = true;
    d.buffers[0].assign(MNT_ENTRY_DOS_SIZE, 0);
    d.buffers[1].assign(MNT_CRED_SIZE, 0);
    ASSERT_EQ(core.handle(d), SK_OK);
    // Offset 2 is mnt_device, right behind the two-byte mark.
    EXPECT_EQ(static_cast<int8_t>(d.buffers[0][2]), -3);
    DriverRequest other = d;
    other.words[2] = static_cast<uint16_t>(-2);
    EXPECT_EQ(core.handle(other), SK_NOT_REDIRECTED);
    DriverRequest unload = dos_request(API_UNLOAD);
    // The spool mount blocks the unload although drives_in_use is 0, so that count alone does not
    // tell whether unloading is possible.
    EXPECT_EQ(core.handle(unload), SK_CANNOT_UNLOAD);
    DriverRequest u = dos_request(API32_DISCONNECT, {static_cast<uint16_t>(-3), 0, 0, 0});
    EXPECT_EQ(core.handle(u), SK_OK);
    EXPECT_EQ(core.handle(unload), SK_OK);
    EXPECT_TRUE(core.unloaded());
    DriverRequest present = dos_request(API_PRESENT);
    // Once unloaded, the core answers even the presence check as if no driver were there.
    EXPECT_EQ(core.handle(present), SK_NOT_LOADED);
}

TEST(DriverCore, BadDosRequestsGetAStatus) {
    DriverCore core;
    MNT_ENTRY e = dos_entry(2, "//h/x");
    struct Case {
        const char* what;
        DriverRequest r;
        uint16_t status;
    };
    std::vector<Case> cases;
    DriverRequest sig = dos_request(API_PRESENT);
    sig.dos_signature = 0x1234;
    cases.push_back({"wrong signature", sig, SK_NOT_LOADED});
    DriverRequest short_entry = dos_request(API32_CONNECT, {MNT_ENTRY_DOS_SIZE, 0, 0, 0});
    // The word claims a full entry but the buffer holds 100 bytes, so the real size has to be
    // checked before the entry is read.
    short_entry.buffers[0].assign(100, 0);
    cases.push_back({"entry buffer too short", short_entry, driver::ST_INVALID_PARAMETER});
    DriverRequest long_cred = dos_request(API32_CONNECT, {MNT_ENTRY_DOS_SIZE, 200, 0, 0});
    long_cred.buffers[0].assign(reinterpret_cast<uint8_t*>(&e), reinterpret_cast<uint8_t*>(&e) + MNT_ENTRY_DOS_SIZE);
    long_cred.buffers[1].assign(200, 0);
    cases.push_back({"credential longer than 132", long_cred, driver::ST_INVALID_PARAMETER});
    // A: is 0 and Z: is 25, which puts 30 past the last letter.
    MNT_ENTRY far_drive = dos_entry(30, "//h/x");
    DriverRequest bad_drive = dos_request(API32_CONNECT, {MNT_ENTRY_DOS_SIZE, 0, 0, 0});
    bad_drive.buffers[0].assign(reinterpret_cast<uint8_t*>(&far_drive), reinterpret_cast<uint8_t*>(&far_drive) + MNT_ENTRY_DOS_SIZE);
    cases.push_back({"drive beyond Z:", bad_drive, driver::ST_INVALID_PARAMETER});
    // 400 matches neither accepted entry length, 430 for the entry alone or 562 with the
    // credential behind it.
    DriverRequest wrong_len = dos_request(API32_GETMNT, {400, 132, 'c', 0});
    wrong_len.buffers[0].assign(400, 0);
    cases.push_back({"entry length 400", wrong_len, driver::ST_INVALID_PARAMETER});
    DriverRequest slot8 = dos_request(API_GETPRN, {PRINTER_ENTRY_SIZE, 8, 0, 0});
    // The buffer has the right size, leaving the slot number as the reason for the refusal.
    slot8.buffers[0].assign(PRINTER_ENTRY_SIZE, 0);
    cases.push_back({"printer slot 8", slot8, driver::ST_INVALID_PARAMETER});
    // Here the buffer is larger than the claimed 300 bytes, so it is the claimed length itself
    // that must be rejected.
    DriverRequest info_len = dos_request(API32_GETSKINFO, {300, 0, 0, 0});
    info_len.buffers[0].assign(338, 0);
    cases.push_back({"SK_INFO length 300", info_len, driver::ST_INVALID_PARAMETER});
    DriverRequest helper = dos_request(API32_HELPER);
    cases.push_back({"request 32 under DOS", helper, driver::ST_INVALID_FUNCTION});
    DriverRequest letter = dos_request(API_GETDRIVE, {'!', 0, 0, 0});
    // A character that is no letter counts as a drive that is not mounted, not as a bad parameter.
    cases.push_back({"not a letter", letter, SK_NOT_REDIRECTED});
    for (auto& c : cases) EXPECT_EQ(core.handle(c.r), c.status) << c.what;
    EXPECT_EQ(core.info().drives_in_use.get(), 0);
}

TEST(DriverCore, PrinterSlotsStoreAndRelease) {
    DriverCore core;
    DriverRequest get = dos_request(API_GETPRN, {PRINTER_ENTRY_SIZE, 2, 0, 0});
    get.buffers[0].assign(PRINTER_ENTRY_SIZE, 0);
    EXPECT_EQ(core.handle(get), SK_NOT_REDIRECTED);

    std::vector<uint8_t> rec(PRINTER_ENTRY_SIZE, 0);
    rec[0] = 0x01;
    rec[1] = 0x40;
    std::memcpy(&rec[2], "laser", 5);
    rec[378] = 2;     // prn_device
    rec[705] = 0x09;  // set up, spool directory mounted
    // A mark far into the record; together with the whole-buffer comparison below it shows that
    // the slot keeps bytes beyond the named fields.
    rec[787] = 0xAB;
    DriverRequest set = dos_request(API_SETPRN, {PRINTER_ENTRY_SIZE, 2, 0, 0});
    set.buffers[0] = rec;
    ASSERT_EQ(core.handle(set), SK_OK);
    ASSERT_EQ(core.handle(get), SK_OK);
    EXPECT_EQ(get.buffers[0], rec);

    // Clearing the device and state bytes is what releases the slot. The name "laser" is still in
    // the record, so leftover text does not keep a slot in use.
    rec[378] = 0;
    rec[705] = 0;
    set.buffers[0] = rec;
    ASSERT_EQ(core.handle(set), SK_OK);
    EXPECT_EQ(core.handle(get), SK_NOT_REDIRECTED);
}

TEST(DriverCore, NameMappingsFromTemplateAndCursorWalk) {
    driver::DriverSettings s;
    s.map_space = 1000;
    DriverCore core(s);
    ASSERT_EQ(dos_install(core, dos_entry(3, "//h/x")), SK_OK);
    const std::string long_name = "quarterly-report.text";

    // Sends one mapping request for long_name and returns it, because the outcome is in the answer
    // and not in the status: a refused mapping also gives SK_OK. Word 0 is the long name's length,
    // word 2 the drive id and word 3 the wanted suffix.
    auto map = [&](std::string alias, uint16_t suffix) {
        DriverRequest r = dos_request(API_MAPNAME, {static_cast<uint16_t>(long_name.size()), 81, 1, suffix});
        r.present[0] = r.present[1] = true;
        r.buffers[0].assign(long_name.begin(), long_name.end());
        r.buffers[1].assign(81, 0);
        std::memcpy(r.buffers[1].data(), alias.data(), alias.size());
        EXPECT_EQ(core.handle(r), SK_OK);
        return r;
    };
    // Suffix 0xFFFF asks whether a mapping could be made without making it, which is why the free
    // space stays at 1000 below. Word 3 comes back as 0 for yes and 0xFFFF for no.
    DriverRequest probe = map("aaaaa~00", 0xFFFF);
    EXPECT_EQ(probe.words[3], 0);  // accepted
    EXPECT_EQ(core.info().map_space.get(), 1000u);
    // The suffix is two characters, the first in the low byte. The run of a's in the template is
    // replaced from the long name: "quarterly-report.text" gives QUART, then ~00, then the
    // extension cut to TEX.
    DriverRequest reg = map("aaaaa~00", '0' | ('0' << 8));
    EXPECT_STREQ(reinterpret_cast<const char*>(reg.buffers[1].data()), "QUART~00.TEX");
    // A mapping costs the long name's length plus 12: 1000 - 21 - 12 = 967.
    EXPECT_EQ(core.info().map_space.get(), 1000u - long_name.size() - 12);
    DriverRequest again = map("aaaaa~00", 0xFFFF);
    EXPECT_EQ(again.words[3], 0xFFFF);  // already mapped on the drive: refused

    // Not a redirector drive.
    DriverRequest r = dos_request(API_MAPNAME, {3, 81, 9, 0xFFFF});
    r.buffers[0].assign(3, 'a');
    r.buffers[1].assign(81, 0);
    EXPECT_EQ(core.handle(r), SK_NOT_REDIRECTED);

    // Request 17: one mapping, then the end.
    DriverRequest e = dos_request(API_ENUMMAP, {0, 0, 0xFFFF, 0});
    e.buffers[0].assign(30, 0);
    e.buffers[1].assign(82, 0);
    ASSERT_EQ(core.handle(e), SK_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.buffers[0].data()), "QUART~00.TEX");
    EXPECT_STREQ(reinterpret_cast<const char*>(e.buffers[1].data()), long_name.c_str());
    EXPECT_EQ(e.words[0], 1);
    EXPECT_FALSE(e.words[1] == 0 && e.words[2] == 0);
    ASSERT_EQ(core.handle(e), SK_OK);
    EXPECT_EQ(e.words[1], 0);
    EXPECT_EQ(e.words[2], 0);

    // Unmounting the drive gives its mapping space back.
    DriverRequest u = dos_request(API32_DISCONNECT, {'d', 0, 0, 0});
    ASSERT_EQ(core.handle(u), SK_OK);
    EXPECT_EQ(core.info().map_space.get(), 1000u);
}

TEST(DriverCore, MappingsTakeTheNextFreeSuffixAndRefuseWhenSpaceIsShort) {
    driver::DriverSettings s;
    // Room for two mappings but not a third, at 12 bytes plus the long name each.
    s.map_space = 80;
    DriverCore core(s);
    ASSERT_EQ(dos_install(core, dos_entry(3, "//h/x")), SK_OK);
    // Returns the alias the driver chose. An empty string means the mapping was refused, as the
    // status is SK_OK either way.
    auto reg = [&](std::string long_name, std::string alias) {
        DriverRequest r = dos_request(API_MAPNAME, {static_cast<uint16_t>(long_name.size()), 81, 1, 'a' | ('b' << 8)});
        r.buffers[0].assign(long_name.begin(), long_name.end());
        r.buffers[1].assign(81, 0);
        std::memcpy(r.buffers[1].data(), alias.data(), alias.size());
        EXPECT_EQ(core.handle(r), SK_OK);
        return std::string(reinterpret_cast<const char*>(r.buffers[1].data()));
    };
    // This template has no run of a's to fill in, so its own text is kept and raised to upper
    // case.
    EXPECT_EQ(reg("first-long-name", "mynam~ab"), "MYNAM~AB");
    EXPECT_EQ(reg("second-long-name", "mynam~ab"), "MYNAM~00");  // ab taken: the next free pair
    EXPECT_EQ(reg("third-long-name", "other~ab"), "");           // 80 - 27 - 28 < 27: no room
}

TEST(DriverCore, SkInfoWriteKeepsTheDriversOwnFields) {
    DriverCore core;
    SK_INFO mine = core.info();
    // Three values the driver must not take from a caller: the table size, the drive count and the
    // helper flag. SKF_LPR_FIRST and the logon user are the caller's to set, and those are
    // expected to stick.
    mine.drive_entries.set(99);
    mine.drives_in_use.set(5);
    mine.flags.set(SKF_HELPER_RUNNING | SKF_LPR_FIRST);
    set_logon_user(mine, "bob");
    DriverRequest r = dos_request(API32_SETSKINFO, {sizeof(SK_INFO), 0, 0, 0});
    r.buffers[0].assign(reinterpret_cast<uint8_t*>(&mine), reinterpret_cast<uint8_t*>(&mine) + sizeof mine);
    ASSERT_EQ(core.handle(r), SK_OK);
    SK_INFO now = core.info();
    EXPECT_EQ(now.drive_entries.get(), 10);
    EXPECT_EQ(now.drives_in_use.get(), 0);
    EXPECT_EQ(now.flags.get(), SKF_LPR_FIRST);
    EXPECT_EQ(field_text(now.logon_user), "bob");
}

// map_space is the driver's: a caller that writes back a copy it read
// before a mapping was made cannot undo that mapping's charge, so the
// disconnect that gives the space back leaves exactly the load value, however
// often the sequence repeats.
TEST(DriverCore, StaleSkInfoWriteNeitherUndoesNorDoublesTheMappingSpace) {
    driver::DriverSettings s;
    s.map_space = 1000;
    DriverCore core(s);
    const std::string long_name = "a-rather-long-file-name.text";
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(dos_install(core, dos_entry(3, "//h/x")), SK_OK);
        DriverRequest read = dos_request(API32_GETSKINFO, {sizeof(SK_INFO), 0, 0, 0});
        read.buffers[0].assign(sizeof(SK_INFO), 0);
        ASSERT_EQ(core.handle(read), SK_OK);  // the stale copy: 1000 free

        DriverRequest map = dos_request(API_MAPNAME, {static_cast<uint16_t>(long_name.size()), 81, 1, '0' | ('0' << 8)});
        map.buffers[0].assign(long_name.begin(), long_name.end());
        map.buffers[1].assign(81, 0);
        std::memcpy(map.buffers[1].data(), "aaaaa~00", 8);
        ASSERT_EQ(core.handle(map), SK_OK);
        // Needed because a refused mapping also answers SK_OK; without a mapping the charge
        // checked next would not exist.
        ASSERT_NE(map.buffers[1][0], 0) << "round " << round;
        // The name has 28 characters, so the mapping costs 40 and leaves 960.
        const uint32_t charged = 1000u - static_cast<uint32_t>(long_name.size()) - 12;
        EXPECT_EQ(core.info().map_space.get(), charged) << "round " << round;

        DriverRequest write = dos_request(API32_SETSKINFO, {sizeof(SK_INFO), 0, 0, 0});
        // Writes back the copy that still says 1000. Were it accepted, the disconnect would add
        // the 40 again and end at 1040.
        write.buffers[0] = read.buffers[0];
        ASSERT_EQ(core.handle(write), SK_OK);
        EXPECT_EQ(core.info().map_space.get(), charged) << "round " << round;

        DriverRequest u = dos_request(API32_DISCONNECT, {'d', 0, 0, 0});
        ASSERT_EQ(core.handle(u), SK_OK);
        EXPECT_EQ(core.info().map_space.get(), 1000u) << "round " << round;
    }
    // A reseed while a mapping stands keeps its charge out of the new space.
    ASSERT_EQ(dos_install(core, dos_entry(3, "//h/x")), SK_OK);
    DriverRequest map = dos_request(API_MAPNAME, {static_cast<uint16_t>(long_name.size()), 81, 1, '0' | ('0' << 8)});
    map.buffers[0].assign(long_name.begin(), long_name.end());
    map.buffers[1].assign(81, 0);
    std::memcpy(map.buffers[1].data(), "aaaaa~00", 8);
    ASSERT_EQ(core.handle(map), SK_OK);
    // With 40 still charged, the new space must start at 1960, so that the refund on disconnect
    // ends at 2000 and not at 2040.
    s.map_space = 2000;
    ASSERT_EQ(core.reseed(s), SK_OK);
    DriverRequest u = dos_request(API32_DISCONNECT, {'d', 0, 0, 0});
    ASSERT_EQ(core.handle(u), SK_OK);
    EXPECT_EQ(core.info().map_space.get(), 2000u);
}

TEST(DriverCore, ChangedSignatureModeAnswersRequests5And7) {
    driver::DriverSettings s;
    // Changes the signature in the answer alone: the request goes in with the usual header and is
    // still accepted.
    s.reply_signature = API_SIGNATURE + 1;
    DriverCore core(s);
    std::vector<uint8_t> b(API_SKINFO_BUFFER_SIZE);
    API32_HEADER h = make_header();
    std::memcpy(b.data(), &h, sizeof h);
    DriverRequest r = win_request(API32_GETSKINFO, b);
    ASSERT_EQ(core.handle(r), SK_OK);
    API32_HEADER out;
    std::memcpy(&out, r.buffers[0].data(), sizeof out);
    EXPECT_EQ(out.signature.get(), API_SIGNATURE + 1);
}

TEST(DriverCore, HelperWaitsForAJobAndHandsItsResultIn) {
    DriverCore core;
    HELPER_REQUEST block{};
    block.request.set(HELPER_FIRST_CALL);
    std::vector<uint8_t> buf(reinterpret_cast<uint8_t*>(&block), reinterpret_cast<uint8_t*>(&block) + sizeof block);
    DriverRequest r = win_request(API32_HELPER, buf);
    // Atomic because the main thread reads it while the helper thread may be writing. The plain
    // status and the request's buffers are read after join() instead, which orders those accesses.
    std::atomic<bool> returned{false};
    uint16_t status = 0xFFFF;
    std::thread helper([&] {
        // The 7 identifies the calling client; client_gone(7) uses it later to end this helper's
        // wait.
        status = core.handle(r, 7);
        returned = true;
    });
    // Bounded, but long enough for a loaded machine to start the thread.
    for (int i = 0; i < 2000 && !(core.info().flags.get() & SKF_HELPER_RUNNING); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(core.info().flags.get() & SKF_HELPER_RUNNING);
    EXPECT_FALSE(returned);  // nothing to do yet: it blocks

    // A second helper is refused while the first one serves.
    DriverRequest second = win_request(API32_HELPER, buf);
    EXPECT_EQ(core.handle(second, 8), driver::ST_BUSY);

    uint32_t id = 0;
    // Queueing the job is what lets the blocked call return, with the job written into the
    // helper's own buffer.
    ASSERT_EQ(core.queue_resolve("printhost", id), SK_OK);
    helper.join();
    ASSERT_EQ(status, SK_OK);
    std::memcpy(&block, r.buffers[0].data(), sizeof block);
    EXPECT_EQ(block.request.get(), HELPER_JOB_RESOLVE);
    EXPECT_STREQ(reinterpret_cast<char*>(block.data), "printhost");
    EXPECT_EQ(core.job(id)->state, driver::HelperJob::State::handed);

    // The next wait carries the result in, and waits again.
    put_be32(block.data, 0x0A000001);
    r.buffers[0].assign(reinterpret_cast<uint8_t*>(&block), reinterpret_cast<uint8_t*>(&block) + sizeof block);
    std::thread helper2([&] { status = core.handle(r, 7); });
    auto done = core.wait_job(id, 5000);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->state, driver::HelperJob::State::done);
    EXPECT_EQ(get_be32(done->result.data()), 0x0A000001u);

    // The helper's connection ends: its wait ends, the bit is cleared.
    core.client_gone(7);
    helper2.join();
    EXPECT_EQ(status, SK_NOT_LOADED);
    EXPECT_FALSE(core.info().flags.get() & SKF_HELPER_RUNNING);
}

TEST(DriverCore, PrintJobWritesTheSpoolFileWithTheIndexInItsName) {
    // Declared before the core and therefore destroyed after it, so the temporary directories
    // outlast the driver that writes into them.
    machine::TempMachine m;
    DriverCore core;
    const auto src = m.dir() / "job.txt";
    std::ofstream(src) << "hello printer\n";
    uint32_t id = 0;
    std::string name;
    ASSERT_EQ(core.queue_print(18, src, id, name), SK_OK);
    // Stops the test before name[9] and name[10] are read from a name that is too short.
    ASSERT_GE(name.size(), 11u);
    // The index is written as two base-16 digits with the letters from 'a' on: 18 is 1 * 16 + 2,
    // hence "bc". Two digits end at 255, and 256 is refused below.
    EXPECT_EQ(name[9], 'b');
    EXPECT_EQ(name[10], 'c');
    std::ifstream in(machine::windows_dir() / "spool" / name);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "hello printer");
    EXPECT_EQ(core.queue_print(256, src, id, name), driver::ST_INVALID_PARAMETER);
    EXPECT_EQ(core.queue_print(1, m.dir() / "missing", id, name), driver::ST_INVALID_PARAMETER);
}

TEST(DriverCore, FullJobQueueAnswers238) {
    DriverCore core;
    uint32_t id = 0;
    // No helper is serving, so nothing takes jobs out and the queue fills up to its limit.
    for (size_t i = 0; i < driver::MAX_QUEUED_JOBS; ++i) ASSERT_EQ(core.queue_raw(7, "x", id), SK_OK);
    EXPECT_EQ(core.queue_raw(7, "x", id), SK_TABLE_FULL);
    // The queue is still full here, yet the answer is a bad parameter: the length of the host name
    // is checked before the room in the queue.
    EXPECT_EQ(core.queue_resolve(std::string(80, 'h'), id), driver::ST_INVALID_PARAMETER);
}

}  // namespace
