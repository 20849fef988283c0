// Printers from the configuration in the redirector's slots: mount by name
// and all, the slots as they fill up, edit, the displays, -comment, the
// job-queue start of a capturing printer and unmount all.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dos_files.h"
#include "print_test_support.h"

using namespace printtest;
using testservers::HostConfig;

namespace {

// The equals sign parts names just as a blank does: mount all sets up three printers, laser, ink
// and fast.
const char* const kDefaultPrinters = "default-printers = laser ink=fast\n";
// The device decides the slot: lpt2 is 2, lpt3 is 3, and the COM ports follow, com1 as 4 and com4
// as 7. The order of the sections matters too, since ink has no banner and takes the one of laser
// before it. laserprinter-2 is not among the default printers, so mount all passes it over.
const char* const kSections =
    "[morav skprint laser]\nhost = 127.0.0.1\nprinter = laser\ndevice = lpt2\nuser = alice\n"
    "comment = from pc1\nbanner = Alice L\n"
    "[morav skprint ink]\nhost = 127.0.0.1\nprinter = ink\ndevice = com1\nuser = alice\nwhen = eof\n"
    "[morav skprint fast]\nhost = 127.0.0.1\nprinter = laser\ndevice = lpt3\nuser = alice\n"
    "[morav skprint laserprinter-2]\nhost = 127.0.0.1\nprinter = laser\ndevice = com4\nuser = alice\n";

// Runs each test against the same four printer sections; the derived fixtures change the number of
// printer slots or just the suite's name.
class PrintSlots : public ::testing::Test {
protected:
    explicit PrintSlots(const std::vector<std::string>& seeds = {"drive-entries=8", "printer-entries=7"})
        : pc_(seeds) {}
    void start(HostConfig cfg) {
        ASSERT_TRUE(pc_.loaded());
        ASSERT_TRUE(pc_.start_host(cfg, kSections, kDefaultPrinters)) << pc_.host().error();
    }
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. A slot that is not
    // set up therefore marks the test as failed, and the test goes on with the record it got.
    sk::PRINTER_ENTRY slot(int n) {
        sk::PRINTER_ENTRY p{};
        EXPECT_TRUE(pc_.slot(n, p)) << "slot " << n;
        return p;
    }
    PrintPc pc_;
};

TEST_F(PrintSlots, APrinterOfTheConfigurationIsMountedByName) {
    start(pc_.host_config());
    Outcome mount = pc_.skprint({"mount", "laser"});
    ASSERT_EQ(mount.status, 0) << mount.out;
    EXPECT_TRUE(in_order(mount.numbers(), {5255, 5405, 5420})) << mount.out;
    const sk::PRINTER_ENTRY p = slot(2);
    EXPECT_EQ(sk::field_text(p.prn_name), "laser");
    EXPECT_EQ(sk::field_text(p.prn_comment), "from pc1");
    EXPECT_EQ(sk::field_text(p.prn_user), "Alice L");  // the banner name, once mounted
    EXPECT_EQ(p.prn_state, 0x0D);
    // The section's comment travels with PR_INIT, by way of the comment field that
    // build_call_arguments points at.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "PR_INIT").at(0).get("comment"), "from pc1");

    // The same slot again: it holds a printer, nothing changes.
    const size_t inits = pc_.host().calls("pcnfsd", "PR_INIT").size();
    // Another printer for the same device, so that a wrong replacement would show in the slot.
    Outcome again = pc_.skprint({"lpt2", "\\\\127.0.0.1\\ink"});
    EXPECT_EQ(again.status, 255);
    EXPECT_EQ(again.numbers(), (std::vector<int>{5558, 5508})) << again.out;
    // Compared with the count taken before: the refusal comes before the server is asked.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "PR_INIT").size(), inits);
    EXPECT_EQ(sk::field_text(slot(2).prn_printer), "laser");

    // -list shows the slot; the printer is found by its name and its device.
    Outcome list = pc_.skprint({"-l"});
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_TRUE(in_order(list.numbers(), {5183, 5405, 5420, 5444})) << list.out;
    Outcome edit = pc_.skprint({"edit", "number", "3", "laser"});
    ASSERT_EQ(edit.status, 0) << edit.out;
    // The record keeps the copies minus one, so 3 is stored as 2; pcnfsd_arguments adds the one
    // again for the server.
    EXPECT_EQ(slot(2).prn_copies.get(), 2);
    Outcome queue = pc_.skprint({"job-queue", "list", "LPT2"});
    ASSERT_EQ(queue.status, 0) << queue.out;
    // The user comes from the slot, where the banner name has replaced alice.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "PR_QUEUE").at(0).get("user"), "Alice L");

    Outcome gone = pc_.skprint({"unmount", "laser"});
    ASSERT_EQ(gone.status, 0) << gone.out;
    EXPECT_TRUE(in_order(gone.numbers(), {5560})) << gone.out;
    // The section still exists, but unmount looks for a printer that is set up, so the second
    // attempt fails.
    Outcome none = pc_.skprint({"unmount", "laser"});
    EXPECT_EQ(none.numbers(), (std::vector<int>{5486, 5508})) << none.out;
    Outcome empty = pc_.skprint({"-list"});
    EXPECT_EQ(empty.numbers(), (std::vector<int>{5183, 5185})) << empty.out;
}

TEST_F(PrintSlots, MountAllSetsUpEveryDefaultPrinterAndUnmountAllReleasesThem) {
    start(pc_.host_config());
    Outcome all = pc_.skprint({"mount", "all"});
    ASSERT_EQ(all.status, 0) << all.out;
    EXPECT_TRUE(in_order(all.numbers(), {5572, 5420, 5572, 5563, 5572, 5421})) << all.out;
    // The slots follow the devices and not the order of mounting: ink is second in the list and
    // lands in slot 4, fast is third and lands in slot 3.
    EXPECT_EQ(sk::field_text(slot(2).prn_name), "laser");
    EXPECT_EQ(sk::field_text(slot(4).prn_name), "ink");
    EXPECT_EQ(slot(4).prn_when, 0x02);
    // A section without a banner key takes the banner read before it.
    EXPECT_EQ(sk::field_text(slot(4).prn_user), "Alice L");
    EXPECT_EQ(sk::field_text(slot(3).prn_name), "fast");
    sk::MNT_ENTRY drive{};
    // Each printer has a hidden spool drive under its own slot number, which must go again with
    // the printer.
    for (int n : {2, 3, 4}) EXPECT_TRUE(pc_.spool_drive(n, drive)) << n;

    Outcome release = pc_.skprint({"unmount", "all"});
    ASSERT_EQ(release.status, 0) << release.out;
    // One message for each of the three printers and nothing else.
    EXPECT_EQ(release.numbers(), (std::vector<int>{5559, 5559, 5559})) << release.out;
    EXPECT_NE(release.out.find("[5559]Redirection cancelled for device COM1\n"), std::string::npos) << release.out;
    sk::PRINTER_ENTRY p{};
    for (int n : {2, 3, 4}) {
        EXPECT_FALSE(pc_.slot(n, p)) << n;
        EXPECT_FALSE(pc_.spool_drive(n, drive)) << n;
    }
    EXPECT_EQ(pc_.host().calls("mount", "UMNT").size(), 6u);  // SKMNT's before each MNT, and each release
    // With no printer set up, unmount all counts as a failure and does not pass silently.
    Outcome nothing = pc_.skprint({"unmount", "all"});
    EXPECT_EQ(nothing.numbers(), (std::vector<int>{5583, 5508})) << nothing.out;
}

TEST_F(PrintSlots, CommentsAreShownUntilAskedAgainAndTheSlotKeepsTheChoice) {
    start(pc_.host_config());
    ASSERT_EQ(pc_.skprint({"mount", "laser"}).status, 0);
    Outcome on = pc_.skprint({"printer", "status", "lpt2", "-comment"});
    ASSERT_EQ(on.status, 0) << on.out;
    EXPECT_TRUE(in_order(on.numbers(), {5100, 5266, 5281})) << on.out;
    // The server's comment is empty here and is shown padded to 60 characters.
    EXPECT_NE(on.out.find("[5281]Server comment: '" + std::string(60, ' ') + "'\n"), std::string::npos) << on.out;
    // Bit 0x02 of the slot's state holds the choice. It has to live there, because the switches of
    // a run are gone when skprint ends.
    EXPECT_EQ(slot(2).prn_state & 0x02, 0x02);
    // No option this time: the comment appears because of the bit left by the run before.
    Outcome shown = pc_.skprint({"printer", "status", "lpt2"});
    EXPECT_TRUE(in_order(shown.numbers(), {5266, 5281})) << shown.out;
    // -c is the short form of the same option. Given again, it turns the display off instead of
    // on.
    Outcome off = pc_.skprint({"printer", "status", "lpt2", "-c"});
    ASSERT_EQ(off.status, 0) << off.out;
    EXPECT_TRUE(in_order(off.numbers(), {5528, 5266})) << off.out;
    // The check above would also pass with a comment line in the output, so its absence is tested
    // separately.
    EXPECT_FALSE(in_order(off.numbers(), {5281})) << off.out;
    EXPECT_EQ(slot(2).prn_state & 0x02, 0);
}

// While the redirector captures a job, job-queue start ends it after three
// seconds without data and puts the printer's own rule back.
TEST_F(PrintSlots, JobQueueStartEndsACapturedJob) {
    start(pc_.host_config());
    ASSERT_EQ(pc_.skprint({"mount", "laser"}).status, 0);
    int h = -1;
    // The test itself holds the port open while skprint runs as another process, which keeps the
    // job from ending by a close. Text mode matters for the spool file: the line end written here
    // as one character arrives there as two.
    ASSERT_EQ(dos::open("lpt2", dos::open_write | dos::open_text, h), 0);
    const std::string text = "a page\n";
    size_t put = 0;
    ASSERT_EQ(dos::write(h, text.data(), text.size(), put), 0);
    // Without a capture in progress the command would have no job to end, and the rest would prove
    // nothing.
    ASSERT_NE(slot(2).prn_state & sk::PRNS_CAPTURING, 0);
    const auto before = std::chrono::steady_clock::now();
    Outcome go = pc_.skprint({"job-queue", "start", "lpt2"});
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(go.status, 0) << go.out;
    // Two seconds and not three: the silence is counted from the last data, which was written
    // before the clock was read, so part of the wait may already be over.
    EXPECT_GE(took, std::chrono::seconds(2));
    // The request is waited for, since it need not have arrived when skprint returns.
    EXPECT_TRUE(pc_.host().wait_for_calls("pcnfsd", "PR_START", 1, 20000));
    const sk::PRINTER_ENTRY p = slot(2);
    EXPECT_EQ(p.prn_state & sk::PRNS_CAPTURING, 0);
    EXPECT_EQ(p.prn_state, 0x0D);
    // The section of laser has neither a when nor a timer key, so the timeout rule and 30 are the
    // defaults. start_captured_job has changed the rule for its short wait and must leave these
    // behind.
    EXPECT_EQ(p.prn_when, sk::PRNW_TIMEOUT);
    EXPECT_EQ(p.prn_timer.get(), 30);
    EXPECT_NE(p.prn_log[0].kind, 0);  // the job's log came over
    EXPECT_EQ(slurp(pc_.spool() + "/default2.001"), "a page\r\n");
    (void)dos::close(h);

    // A separate run can show the log because it is kept in the slot's record.
    Outcome log = pc_.skprint({"-printlog"});
    ASSERT_EQ(log.status, 0) << log.out;
    EXPECT_TRUE(in_order(log.numbers(), {5511, 5405, 5513, 5379, 5519})) << log.out;
}

// A hidden drive that an earlier set-up left behind is unmounted and
// disconnected; it never turns into drive A:.
TEST_F(PrintSlots, AStaleSpoolDriveIsReleasedBeforeTheNewMount) {
    start(pc_.host_config());
    std::string out;
    // SKMNT is started directly, without skprint, so the hidden drive of slot 2 exists while its
    // printer slot is empty.
    ASSERT_EQ(testservers::run_program({std::string(SK_BIN_DIR) + "/skmnt", "old", "127.0.0.1", "/export/spool",
                                        "dme2", "user", "alice"},
                                       out),
              0)
        << out;
    sk::MNT_ENTRY drive{};
    ASSERT_TRUE(pc_.spool_drive(2, drive));
    // Counted after the stale mount, whose own UMNT would otherwise be part of the difference.
    const size_t umnts = pc_.host().calls("mount", "UMNT").size();
    Outcome setup = pc_.skprint({"lpt2", "\\\\127.0.0.1\\laser"});
    ASSERT_EQ(setup.status, 0) << setup.out;
    EXPECT_EQ(pc_.host().calls("mount", "UMNT").size(), umnts + 2);  // the release, then SKMNT's own
    ASSERT_TRUE(pc_.spool_drive(2, drive));
    // The stale drive was mounted under the name old; p2 shows that this is the new mount and not
    // the one left behind.
    EXPECT_STREQ(drive.mnt_user, "p2");
    sk::MNT_ENTRY a{};
    // A result other than 0 means that there is no such drive.
    EXPECT_NE(sk_get_mnt_entry("a:", a), 0);
}

// A record keeps 11 characters of its section's name; the whole name finds
// it again, after a note that it was cut.
TEST_F(PrintSlots, ALongNameIsKeptAndFoundUnderItsFirstElevenCharacters) {
    start(pc_.host_config());
    ASSERT_EQ(pc_.skprint({"mount", "laserprinter-2"}).status, 0);
    // The name has 14 characters, of which the first 11 are kept. Its device com4 puts it in slot
    // 7.
    EXPECT_EQ(sk::field_text(slot(7).prn_name), "laserprinte");
    Outcome status = pc_.skprint({"printer", "status", "laserprinter-2"});
    ASSERT_EQ(status.status, 0) << status.out;
    EXPECT_NE(status.out.find("[200]The name is longer than 11 characters; it is cut to \"laserprinte[201]\"."),
              std::string::npos)
        << status.out;
    // The one NULL call is the probe of pcnfsd_connect during the mount. For a printer in a slot
    // the version is already known from its state.
    EXPECT_TRUE(pc_.host().calls("pcnfsd", "NULL").size() == 1) << "a printer of a slot is not probed again";
}

class PrintNoSlots : public PrintSlots {
protected:
    // The drives stay as they are, so the missing printer slots are the one difference from the
    // base fixture.
    PrintNoSlots() : PrintSlots({"drive-entries=8", "printer-entries=0"}) {}
};

// Without printer slots nothing is set up, but the server commands work.
TEST_F(PrintNoSlots, SetUpIsRefusedAndQueuesStillAnswer) {
    start(pc_.host_config());
    Outcome direct = pc_.skprint({"lpt2", "\\\\127.0.0.1\\laser"});
    EXPECT_EQ(direct.status, 255);
    EXPECT_EQ(direct.numbers(), (std::vector<int>{5556, 5472, 5508})) << direct.out;
    // The slots are checked before the server is asked.
    EXPECT_TRUE(pc_.host().calls("pcnfsd", "PR_INIT").empty());
    Outcome mount = pc_.skprint({"mount", "laser"});
    EXPECT_EQ(mount.numbers(), (std::vector<int>{5556, 5472, 5508})) << mount.out;
    Outcome list = pc_.skprint({"-l"});
    EXPECT_EQ(list.numbers(), (std::vector<int>{5556, 5186, 5508})) << list.out;
    // The listing needs the section's host, printer and user but no slot, so the same name that
    // cannot be mounted works here.
    Outcome queue = pc_.skprint({"job-queue", "list", "laser"});
    EXPECT_EQ(queue.status, 0) << queue.out;
}

class PrintTwoSlots : public PrintSlots {
protected:
    PrintTwoSlots() : PrintSlots({"drive-entries=8", "printer-entries=2"}) {}
};

TEST_F(PrintTwoSlots, MountAllStopsAtTheFirstPrinterWithoutASlot) {
    start(pc_.host_config());
    Outcome all = pc_.skprint({"mount", "all"});
    EXPECT_EQ(all.status, 255);
    // 5572 announces laser and ink, which take the two slots; fast is the third and is named in
    // 5574.
    EXPECT_TRUE(in_order(all.numbers(), {5572, 5572, 5574, 5575, 5192, 5193, 5508})) << all.out;
    EXPECT_NE(all.out.find("[5574]No printer slot is left for fast[5575]"), std::string::npos) << all.out;
    sk::PRINTER_ENTRY p{};
    EXPECT_FALSE(pc_.slot(3, p));
    // The failed mount all does not undo what it had set up: laser and ink still hold their slots,
    // so fast finds none on its own either.
    Outcome more = pc_.skprint({"mount", "fast"});
    EXPECT_EQ(more.numbers(), (std::vector<int>{5191, 5192, 5193, 5508})) << more.out;
}

// Adds nothing to the base; it gives the version 1 test a suite name of its own.
class PrintVersion1 : public PrintSlots {};

TEST_F(PrintVersion1, QueueSettingsOfAVersion1PrinterCannotBeEdited) {
    HostConfig cfg = pc_.host_config();
    cfg.pcnfsd_v2 = false;
    start(cfg);
    Outcome mount = pc_.skprint({"mount", "laser"});
    ASSERT_EQ(mount.status, 0) << mount.out;
    // 0x0D without 0x04, the bit that makes pcnfsd_call use version 2.
    EXPECT_EQ(slot(2).prn_state, 0x09);
    EXPECT_EQ(pc_.host().calls("pcnfsd", "PR_INIT").at(0).version, 1);
    Outcome edit = pc_.skprint({"edit", "c", "text", "lpt2"});
    // The setting is refused with 5504, yet the command ends with 0 and shows the printer as it
    // is. The slot's comment must therefore be checked on its own.
    EXPECT_EQ(edit.status, 0) << edit.out;
    EXPECT_TRUE(in_order(edit.numbers(), {5504, 5405})) << edit.out;
    EXPECT_EQ(sk::field_text(slot(2).prn_comment), "from pc1");
    // The timer belongs to the capture on this machine and not to the server's queue, so it can be
    // changed with a version 1 server too.
    Outcome timer = pc_.skprint({"edit", "timer", "12", "lpt2"});
    EXPECT_EQ(timer.status, 0) << timer.out;
    EXPECT_EQ(slot(2).prn_timer.get(), 12);
    Outcome when = pc_.skprint({"edit", "when", "eof", "timeout", "laser"});
    EXPECT_EQ(when.status, 0) << when.out;
    // Two rules were given, and eof is the one the slot ends up with.
    EXPECT_EQ(slot(2).prn_when, sk::PRNW_EOF);
}

}  // namespace
