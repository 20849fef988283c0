// DOS print capture in-process against the fake NFS host: a slot set up as
// the print tool leaves it (spool directory mounted), the redirector's own
// open, write and close requests, and what reaches the host.
#include "driver_core.h"

#include "driver_status.h"
#include "fake_host.h"
#include "nfs_client.h"
#include "printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace sk;
using driver::DriverCore;
using driver::DriverRequest;
using driver::Transport;
using testservers::FakeHost;
using testservers::HostConfig;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

DriverRequest dos_request(uint8_t code, std::array<uint16_t, 4> words = {}) {
    DriverRequest r;
    r.transport = Transport::dos;
    r.code = code;
    r.dos_signature = API_SIGNATURE;
    r.words = words;
    return r;
}

// Sends the whole record as buffer 0, with its size and the slot number in the words. An all-zero
// record releases the slot.
uint16_t store(DriverCore& core, unsigned slot, const PRINTER_ENTRY& p) {
    DriverRequest r = dos_request(API_SETPRN, {PRINTER_ENTRY_SIZE, static_cast<uint16_t>(slot), 0, 0});
    r.present[0] = true;
    r.buffers[0].assign(reinterpret_cast<const uint8_t*>(&p), reinterpret_cast<const uint8_t*>(&p) + sizeof p);
    return core.handle(r);
}

// Sends an open, write or close as the program numbered client. The core counts opens and
// remembers writers per client, so calls that belong to one program must pass the same number.
uint16_t capture(DriverCore& core, uint8_t code, unsigned slot, DriverCore::ClientId client,
                 const std::string& bytes = {}) {
    DriverRequest r = dos_request(code, {static_cast<uint16_t>(slot), 0, 0, 0});
    r.present[0] = !bytes.empty();
    r.buffers[0].assign(bytes.begin(), bytes.end());
    return core.handle(r, client);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (bounded) until the slot's capture bit is as wanted.
bool capturing_becomes(DriverCore& core, unsigned slot, bool want, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        // The worker clears the bit after it has removed the job from its list, which comes after
        // the print request was answered or the job failed. Seeing it clear therefore means that
        // the spool file and the job log are finished.
        if (((core.printer(slot).prn_state & PRNS_CAPTURING) != 0) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class Capture : public ::testing::Test {
protected:
    Capture() {
        root_ = testservers::make_server_dir("driver-capture");
        spool_ = root_ + "/spool";
        fs::create_directories(spool_);
    }
    ~Capture() override { fs::remove_all(root_); }

    // pcnfsd_versions is a bit mask: 1 offers version 1, 2 offers version 2, 3 both. statuses
    // makes chosen procedures answer with a given error.
    void start_host(int pcnfsd_versions = 3, std::vector<testservers::ProcedureSetting> statuses = {}) {
        HostConfig cfg;
        cfg.statuses = std::move(statuses);
        cfg.users.push_back({"alice", "secret", 1001, 100, {}, "/home/alice"});
        cfg.exports.push_back({"/spool", spool_, {}});
        cfg.spool_path = "/spool";
        cfg.spool_local_dir = spool_;
        cfg.printers.push_back({"laser", "lp0", "", "", true, false});
        cfg.pcnfsd_v1 = pcnfsd_versions & 1;
        cfg.pcnfsd_v2 = pcnfsd_versions & 2;
        ASSERT_TRUE(host_.start(cfg)) << host_.error();
    }

    // The record the print tool stores once the spool directory is mounted.
    PRINTER_ENTRY slot_record(uint8_t when, uint16_t timer, bool v2 = true) {
        // The file handle comes from a real mount call to the host, so the worker's later NFS
        // calls are made with a handle that the host gave out.
        driver::nfs::RpcTarget t;
        t.addr = LOOPBACK;
        t.port = static_cast<uint16_t>(host_.port("mount", "udp"));
        uint8_t cred[MNT_CRED_SIZE] = {};
        const uint32_t groups[] = {100};
        const AuthUnixResult a = write_auth_unix(cred, 777, "pc1", 1001, 100, groups);
        t.cred.assign(cred, cred + a.cred_len);
        driver::nfs::FhStatus fhs;
        // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns void.
        EXPECT_EQ(driver::nfs::mount_mnt(t, "/spool", fhs), RPC_SUCCESS);
        EXPECT_EQ(fhs.status, 0u);
        PRINTER_ENTRY p{};
        p.prn_header.set(PRN_HEADER);
        set_field_text(p.prn_name, "laser");
        set_field_text(p.prn_host, "127.0.0.1");
        set_field_text(p.prn_client, "pc1");
        set_field_text(p.prn_spool_file, "default2");
        set_field_text(p.prn_printer, "laser");
        set_field_text(p.prn_user, "alice");
        set_field_text(p.prn_options, "-l");
        set_field_text(p.prn_comment, "from the PC");
        p.prn_device = 2;
        // The field counts the copies beyond the first: capture_write adds one, so PR_START
        // carries 2.
        p.prn_copies.set(1);  // two copies
        std::memcpy(p.prn_fhandle, fhs.fh.data(), MNT_FH_SIZE);
        set_field_text(p.path, "//127.0.0.1/spool");
        p.wr_size.set(1024);
        // pcnfsdport stays 0, which makes the worker ask the port mapper for the print service
        // before it sends PR_START.
        p.nfsport.set(static_cast<uint16_t>(host_.port("nfs", "udp")));
        p.ipaddr.set(LOOPBACK);
        p.auth_size.set(a.cred_len);
        std::memcpy(p.prn_auth, cred, a.cred_len);
        p.prn_when = when;
        // PRNS_SPOOL_MOUNTED is what lets an open succeed; PRNS_PCNFSD_V2 chooses the PR_START
        // version when the job begins.
        p.prn_state = PRNS_SET_UP | PRNS_SPOOL_MOUNTED | (v2 ? PRNS_PCNFSD_V2 : 0);
        p.prn_timer.set(timer);
        p.prn_countdown.set(timer);
        return p;
    }

    std::vector<std::string> spool_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(spool_)) names.push_back(e.path().filename().string());
        // A directory is read in no fixed order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_, spool_;
    FakeHost host_;
};

TEST_F(Capture, BytesArriveInANewSpoolFileAndTheTimeoutPrintsThem) {
    start_host();
    DriverCore core;
    ASSERT_EQ(store(core, 2, slot_record(PRNW_TIMEOUT, 1)), SK_OK);
    std::string data;
    // Each line has 18 characters besides its number, and the numbers add 10 + 180 + 600 digits:
    // 5400 + 790 = 6190 bytes.
    for (int i = 0; i < 300; ++i) data += "line " + std::to_string(i) + " of the job\r\n";
    ASSERT_GT(data.size(), 3 * 1024u);  // more than one write size

    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 7), SK_OK);
    // Pieces of 100 bytes do not line up with the write size of 1024, so the worker has to join
    // them. Each write also sets the one-second time-out anew.
    for (size_t at = 0; at < data.size(); at += 100)
        ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 7, data.substr(at, 100)), SK_OK);
    EXPECT_NE(core.printer(2).prn_state & PRNS_CAPTURING, 0);
    ASSERT_EQ(capture(core, driver::CAPTURE_CLOSE, 2, 7), SK_OK);  // no eof rule: the job goes on
    EXPECT_NE(core.printer(2).prn_state & PRNS_CAPTURING, 0);

    // The time-out runs from the last write, not from the close; the 15 seconds are only the bound
    // for a slow run.
    ASSERT_TRUE(capturing_becomes(core, 2, false, 15000));
    ASSERT_EQ(spool_files(), std::vector<std::string>{"default2.001"});
    EXPECT_EQ(slurp(spool_ + "/default2.001"), data);
    struct stat st{};
    ASSERT_EQ(::stat((spool_ + "/default2.001").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const auto start = host_.calls("pcnfsd", "PR_START");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].version, 2);
    EXPECT_EQ(start[0].get("printer"), "laser");
    EXPECT_EQ(start[0].get("user"), "alice");
    EXPECT_EQ(start[0].get("system"), "pc1");
    EXPECT_EQ(start[0].get("file"), "default2.001");
    EXPECT_EQ(start[0].get("options"), "-l");
    EXPECT_EQ(start[0].get("copies"), "2");
    EXPECT_EQ(start[0].get("status"), "0");
    const auto created = host_.calls("nfs", "CREATE");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].get("cred_uid"), "1001");
    EXPECT_EQ(created[0].get("cred_machine"), "pc1");
    // The worker sends full write sizes while the job runs and the rest once it ends: six times
    // 1024 bytes and then 46, seven calls in all.
    EXPECT_EQ(host_.calls("nfs", "WRITE").size(), (data.size() + 1023) / 1024);

    // The job log: started, ended by the time-out, printed with status 0.
    const PRINTER_ENTRY p = core.printer(2);
    // The start moves only when the ring of 16 is full; this job made three entries, and a kind of
    // 0 marks the first free one.
    EXPECT_EQ(p.prn_log_start.get(), 0);
    EXPECT_EQ(p.prn_log[0].kind, PRNLOG_STARTED);
    EXPECT_EQ(p.prn_log[1].kind, PRNLOG_END_TIMEOUT);
    EXPECT_EQ(p.prn_log[2].kind, PRNLOG_PRINTED);
    EXPECT_EQ(p.prn_log[2].status, 0);
    EXPECT_EQ(p.prn_log[3].kind, 0);
    // Stamps count fifths of a second since the driver was loaded.
    EXPECT_GE(p.prn_log[2].stamp.get(), p.prn_log[0].stamp.get());
}

TEST_F(Capture, EndOfFileAndProgramExitRulesAndVersionOne) {
    start_host(1);
    DriverCore core;
    // Without PRNW_TIMEOUT in prn_when the 30 seconds end nothing, so only the close can finish
    // this job.
    ASSERT_EQ(store(core, 2, slot_record(PRNW_EOF, 30, false)), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 1), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 1, "first job\f"), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_CLOSE, 2, 1), SK_OK);
    ASSERT_TRUE(capturing_becomes(core, 2, false, 15000));
    ASSERT_TRUE(host_.wait_for_calls("pcnfsd", "PR_START", 1));
    EXPECT_EQ(host_.calls("pcnfsd", "PR_START")[0].version, 1);
    EXPECT_EQ(slurp(spool_ + "/default2.001"), "first job\f");

    // The exit rule: closing ends nothing, the program's end does.
    PRINTER_ENTRY exit_rule = core.printer(2);
    // Working on a copy of the stored record keeps the first job's log, so the second job's
    // entries follow at 3, 4 and 5.
    exit_rule.prn_when = PRNW_EXIT;
    ASSERT_EQ(store(core, 2, exit_rule), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 2), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 2, "second "), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_CLOSE, 2, 2), SK_OK);
    // The first job part is still active after the close, so this open and write add to it and
    // both parts end up in one file.
    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 2), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 2, "job"), SK_OK);
    // The pause gives the worker time to end the job wrongly after the close. Seven and three
    // bytes are below the write size, so nothing has been sent yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(core.printer(2).prn_state & PRNS_CAPTURING, 0);
    // The client has written to the job and still has its second open; either would be enough for
    // the exit rule.
    core.client_gone(2);
    ASSERT_TRUE(capturing_becomes(core, 2, false, 15000));
    ASSERT_TRUE(host_.wait_for_calls("pcnfsd", "PR_START", 2));
    EXPECT_EQ(slurp(spool_ + "/default2.002"), "second job");
    const PRINTER_ENTRY p = core.printer(2);
    EXPECT_EQ(p.prn_log[1].kind, PRNLOG_END_EOF);
    EXPECT_EQ(p.prn_log[4].kind, PRNLOG_END_EXIT);
    EXPECT_EQ(p.prn_log[5].kind, PRNLOG_PRINTED);
}

TEST_F(Capture, ASlotWithoutItsSpoolMountRefusesTheOpenAndAFullLogWrapsAround) {
    start_host();
    DriverCore core;
    EXPECT_EQ(capture(core, driver::CAPTURE_OPEN, 3, 1), 2);  // empty slot: no such device
    PRINTER_ENTRY p = slot_record(PRNW_EOF, 30);
    p.prn_state = PRNS_SET_UP;  // set up, spool directory not mounted
    ASSERT_EQ(store(core, 3, p), SK_OK);
    EXPECT_EQ(capture(core, driver::CAPTURE_OPEN, 3, 1), 2);
    // The refused opens were not counted, so the write fails as an invalid handle before the
    // slot's mount state is looked at.
    EXPECT_EQ(capture(core, driver::CAPTURE_WRITE, 3, 1, "x"), 6);  // never opened
    EXPECT_EQ(capture(core, driver::CAPTURE_OPEN, 9, 1), driver::ST_INVALID_PARAMETER);

    // Six jobs of three entries each: the ring keeps the last sixteen.
    ASSERT_EQ(store(core, 2, slot_record(PRNW_EOF, 30)), SK_OK);
    for (int job = 0; job < 6; ++job) {
        ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 1), SK_OK);
        ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 1, "job " + std::to_string(job)), SK_OK);
        ASSERT_EQ(capture(core, driver::CAPTURE_CLOSE, 2, 1), SK_OK);
        // Waiting for each job keeps the log in order. The next write would otherwise start a new
        // job beside the ending one, and their entries would mix.
        ASSERT_TRUE(capturing_becomes(core, 2, false, 15000));
    }
    const PRINTER_ENTRY full = core.printer(2);
    // Entries 17 and 18 overwrite places 0 and 1, and each moves the start on by one.
    EXPECT_EQ(full.prn_log_start.get(), 2);  // 18 entries: the two oldest went
    EXPECT_EQ(full.prn_log[full.prn_log_start.get()].kind, PRNLOG_PRINTED);  // the first job's last
    EXPECT_EQ(full.prn_log[(full.prn_log_start.get() + 1) % 16].kind, PRNLOG_STARTED);
    // (2 + 15) % 16 = 1, the place written last: the sixth job's print entry.
    EXPECT_EQ(full.prn_log[(full.prn_log_start.get() + 15) % 16].kind, PRNLOG_PRINTED);
    EXPECT_EQ(spool_files().size(), 6u);

    // A store while capturing keeps the redirector's capture bit.
    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 1), SK_OK);
    // Four bytes are below the write size and the program does not close, so the job stays active
    // through the stores that follow.
    ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 1, "held"), SK_OK);
    PRINTER_ENTRY stale = core.printer(2);
    stale.prn_state &= static_cast<uint8_t>(~PRNS_CAPTURING);
    // capture_slot_stored sets the bit again from the job list, whatever the stored record says.
    ASSERT_EQ(store(core, 2, stale), SK_OK);
    EXPECT_NE(core.printer(2).prn_state & PRNS_CAPTURING, 0);
    // Releasing the slot ends the job: its bytes are still printed.
    PRINTER_ENTRY release{};
    // The job copied the handle, credential and print fields when it began, so it can finish after
    // the slot's record is gone.
    ASSERT_EQ(store(core, 2, release), SK_OK);
    // An emptied slot has no capture bit or log to watch, so the host's calls are counted: six
    // jobs before and this one.
    ASSERT_TRUE(host_.wait_for_calls("pcnfsd", "PR_START", 7, 15000));
    EXPECT_EQ(slurp(spool_ + "/default2.007"), "held");
}

// A spool write the server refuses: the job is logged as failed, its part
// file removed, and nothing is printed.
TEST_F(Capture, ARefusedWriteRemovesThePartFileAndPrintsNothing) {
    // CREATE still succeeds, so there is a part file to remove.
    start_host(3, {{"nfs", 2, "WRITE", 28}});  // NFSERR_NOSPC
    DriverCore core;
    ASSERT_EQ(store(core, 2, slot_record(PRNW_EOF, 30)), SK_OK);
    ASSERT_EQ(capture(core, driver::CAPTURE_OPEN, 2, 1), SK_OK);
    // The write only queues its bytes and returns SK_OK; the server's refusal shows up in the job
    // log.
    ASSERT_EQ(capture(core, driver::CAPTURE_WRITE, 2, 1, std::string(3000, 'x')), SK_OK);
    // A failed job stays in the list until it ends, so the capture bit would not clear without
    // this close.
    ASSERT_EQ(capture(core, driver::CAPTURE_CLOSE, 2, 1), SK_OK);
    ASSERT_TRUE(capturing_becomes(core, 2, false, 15000));
    EXPECT_TRUE(spool_files().empty());
    EXPECT_TRUE(host_.calls("pcnfsd", "PR_START").empty());
    EXPECT_EQ(host_.calls("nfs", "REMOVE").size(), 1u);
    const PRINTER_ENTRY p = core.printer(2);
    EXPECT_EQ(p.prn_log[1].kind, PRNLOG_WRITE_FAILED);
    EXPECT_EQ(p.prn_log[1].status, 28);
    // The end is logged after the worker has dealt with the bytes, so it follows the write failure
    // even when the close came first.
    EXPECT_EQ(p.prn_log[2].kind, PRNLOG_END_EOF);
    EXPECT_EQ(p.prn_log[3].kind, 0);
}

}  // namespace
