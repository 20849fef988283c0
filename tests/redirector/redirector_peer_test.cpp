// A PC whose drives the DOS mount tool mounted: skmnt (a child program)
// mounts through the fake NFS host and the real rpcbind, the driver daemon
// holds the entries, SKLS and SKCHMOD work on the drive, and this test plays
// the other DOS programs: it searches a drive, changes a mode and prints to
// LPT2 through the DOS file services.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "attr.h"
#include "dos_files.h"
#include "driver_link.h"
#include "fake_host.h"
#include "machine.h"
#include "mount.h"
#include "printer.h"
#include "temp_machine.h"
#include "test_driver.h"

// The tests run the real tools and the driver daemon against a fake host and check each result
// from two sides: the driver's reply buffers, and the host's local files or call log. The
// Redirector fixture prepares the machine settings and the directories to serve. start_host() must
// then run before skmnt or the other tools, because it writes the ini file and sets MORAV, which
// child programs inherit through environ. Later calls go through request(), which opens a new
// driver link each time, so state between calls lives in the daemon or in the buffers the caller
// hands back.
extern char** environ;

using namespace sk;
using testservers::FakeHost;
using testservers::HostConfig;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs one of the build's programs with arguments; its exit status, output in out.
int run_program(const std::string& name, const std::vector<std::string>& args, std::string& out) {
    // The log is named after the program and truncated on each start, so a second run of the same
    // tool replaces the first run's output.
    const std::string log = (machine::root() / (name + ".out")).string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This must come after the open of descriptor 1, so that error output lands in the same log
    // and shows up in the assertion messages.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> argv{std::string(SK_BIN_DIR) + "/" + name};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers refer to the strings inside argv, so argv must not grow or change from here
    // until the spawn has returned.
    std::vector<char*> av;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int st = 0;
    // Polls every 10 ms for at most 3000 rounds, about 30 seconds, so a hung tool cannot hang the
    // test run.
    for (int i = 0; i < 3000 && ::waitpid(pid, &st, WNOHANG) != pid; ++i) ::usleep(10000);
    // A child reaped by the loop no longer exists, so this is skipped and st keeps its status.
    // Only a child that still runs gives 0 from both calls and is killed.
    if (::kill(pid, 0) == 0 && ::waitpid(pid, &st, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &st, 0);
        return -1;
    }
    std::ifstream in(log);
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    // A child that died from a signal has no exit status and is reported as -1, like one that
    // could not start or ran out of time.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// One DOS request to the driver, as the DOS channel passes it on.
uint16_t request(uint8_t code, std::array<uint16_t, 4> words, std::vector<std::vector<uint8_t>> bufs,
                 driver::DriverRequest* back = nullptr) {
    driver::DriverRequest r;
    r.transport = driver::Transport::dos;
    r.code = code;
    r.dos_signature = API_SIGNATURE;
    r.words = words;
    // A buffer's position in bufs is its position in the driver's request. Slots beyond the list
    // keep their default state.
    for (size_t i = 0; i < bufs.size(); ++i) {
        r.present[i] = true;
        r.buffers[i] = std::move(bufs[i]);
    }
    driver::DriverLink link;
    // The same value is returned when the link cannot be opened or the call fails, so a transport
    // failure never looks like status 0. In that case back is left untouched.
    uint16_t status = 0xFFFF;
    if (!link.open() || !link.call(r, status)) return 0xFFFF;
    if (back) *back = r;
    return status;
}

int run_skmnt(const std::vector<std::string>& args, std::string& out) { return run_program("skmnt", args, out); }

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own temporary machine, driver and host. Members are destroyed in reverse
// order, so the host goes first, then the driver, and the machine directory they use goes last.
class Redirector : public ::testing::Test {
protected:
    Redirector() : driver_({"drive-entries=8", "printer-entries=2"}) {
        machine::set_setting("stack.loaded", "yes");
        machine::set_setting("stack.address", "10.11.12.13");
        machine::set_setting("lastdrive", "h");
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        exported_ = (m_.dir() / "export").string();
        spool_ = (m_.dir() / "spool").string();
        // The directories exist before any test body runs, because tests put files into exported_
        // before they call start_host().
        fs::create_directories(exported_);
        fs::create_directories(spool_);
    }
    ~Redirector() override {
        ::unsetenv("MORAVMSG");
        ::unsetenv("MORAV");
    }

    // Returns void because the fatal assertion inside needs that. The port is picked while the
    // host starts, so the ini file can only be written afterwards.
    void start_host() {
        HostConfig cfg;
        cfg.users.push_back({"alice", "secret", 1001, 100, {100}, "/home/alice"});
        cfg.exports.push_back({"/export", exported_, {}});
        cfg.exports.push_back({"/spool", spool_, {}});
        cfg.spool_path = "/spool";
        cfg.spool_local_dir = spool_;
        cfg.printers.push_back({"laser", "lp0", "", "", true, false});
        ASSERT_TRUE(host_.start_at_free_port(cfg, &HostConfig::nfs_port)) << host_.error();
        const std::string ini = (m_.dir() / "morav.ini").string();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a child program can read it.
        std::ofstream(ini) << "[morav general]\nhost-name = pc1\n[morav skerry]\nnfs-port = "
                           << host_.port("nfs", "udp")
                           << "\n[morav skerry docs]\nhost = 127.0.0.1\npath = /export\ndrive = E\n"
                              "user = alice secret\ntimeout = 2\n";
        ::setenv("MORAV", ini.c_str(), 1);
    }

    // Maps a drive letter to the id that the search and attribute requests expect. 0 stands for
    // failure, which is why callers check for it before they use the id.
    uint16_t drive_id(char letter) {
        driver::DriverRequest back;
        if (request(API_GETDRIVE, {static_cast<uint16_t>(letter), 0, 0, 0}, {}, &back) != 0) return 0;
        return back.words[1];
    }

    // Declared first so that it is constructed before, and destroyed after, the driver and the
    // host.
    machine::TempMachine m_;
    driver::TestDriver driver_;
    FakeHost host_;
    std::string exported_, spool_;
};

// One search result: the long path, the 11-byte DOS name without its dot, and the attributes.
struct Entry {
    std::string path, dos;
    ATTR_ENTRY attr{};
};

TEST_F(Redirector, ASearchOfAMountedDriveReturnsEveryEntryOnceWithItsAliasAndAttributes) {
    ASSERT_TRUE(driver_.loaded());
    std::ofstream(exported_ + "/notes.txt") << "notes";
    std::ofstream(exported_ + "/Quarterly Report.document") << "report";
    std::ofstream(exported_ + "/verylongname.c") << "int main;";
    std::ofstream(exported_ + "/run") << "#!/bin/sh\n";
    // The mode is set explicitly because a newly created file gets neither execute nor set-user-id
    // bits.
    ASSERT_EQ(::chmod((exported_ + "/run").c_str(), 04750), 0);
    fs::create_directory(exported_ + "/src");
    ASSERT_EQ(::symlink("notes.txt", (exported_ + "/latest").c_str()), 0);
    start_host();
    std::string out;
    ASSERT_EQ(run_skmnt({"docs"}, out), 0) << out;
    const uint16_t id = drive_id('e');
    ASSERT_NE(id, 0);

    // Request 12, then requests 13 with the search record the caller kept.
    const std::string path = "/????????.???";
    // Builds the buffers in the order the request wants: pattern, attributes, returned path,
    // search record. The sizes 28 and 256 must match the words sent with them.
    auto bufs = [&](const std::vector<uint8_t>& record) {
        return std::vector<std::vector<uint8_t>>{bytes_of(path), std::vector<uint8_t>(28), std::vector<uint8_t>(256),
                                                 record};
    };
    std::vector<Entry> found;
    driver::DriverRequest r;
    uint16_t st = request(API_FINDFIRST, {static_cast<uint16_t>(path.size()), 28, 256, id},
                          bufs(std::vector<uint8_t>(SEARCH_RECORD_SIZE)), &r);
    // The limit of 50 ends a search that would otherwise return entries forever. The status is
    // then still 0, and the check after the loop fails.
    while (st == 0 && found.size() < 50) {
        Entry e;
        e.path = reinterpret_cast<const char*>(r.buffers[2].data());
        // The DOS name starts at byte 21 of the search record: eight characters of name and three
        // of extension, padded with blanks, so notes.txt reads "NOTES   TXT".
        e.dos.assign(reinterpret_cast<const char*>(r.buffers[3].data()) + 21, 11);
        std::memcpy(&e.attr, r.buffers[1].data(), sizeof e.attr);
        found.push_back(e);
        // The record from the last reply carries the search position. bufs copies it before the
        // call overwrites r, so using r for both input and output works.
        st = request(API_FINDNEXT, {static_cast<uint16_t>(path.size()), 28, 256, id}, bufs(r.buffers[3]), &r);
    }
    EXPECT_TRUE(st == 236 || st == 248) << st;
    std::map<std::string, Entry> by;
    // emplace refuses a path that is already in the map, which is how an entry returned twice is
    // caught.
    for (const Entry& e : found) EXPECT_TRUE(by.emplace(e.path, e).second) << "twice: " << e.path;
    // Four files, one directory and one symbolic link. The directory's own "." and ".." entries
    // would make the count wrong.
    EXPECT_EQ(by.size(), 6u);
    EXPECT_EQ(by["/notes.txt"].dos, "NOTES   TXT");
    EXPECT_EQ(by["/notes.txt"].attr.mode.get(), 0100644);
    EXPECT_EQ(by["/notes.txt"].attr.size.get(), 5u);
    // A name that does not fit 8.3 keeps five letters, then a tilde and two digits, eight
    // characters in all, and its extension is cut to three: "document" becomes "DOC".
    EXPECT_EQ(by["/Quarterly Report.document"].dos, "QUART~00DOC");
    EXPECT_EQ(by["/verylongname.c"].dos, "VERYL~00C  ");
    EXPECT_EQ(by["/src"].attr.mode.get() & ATTR_TYPE_MASK, ATTR_DIRECTORY);
    EXPECT_EQ(by["/latest"].attr.mode.get() & ATTR_TYPE_MASK, ATTR_SYMLINK);
    EXPECT_EQ(by["/latest"].dos, "LATEST     ");
    // The regular-file type 0100000 joined with the 04750 set above, so the set-user-id bit must
    // survive the trip.
    EXPECT_EQ(by["/run"].attr.mode.get(), 0104750);
    struct stat st_run{};
    ASSERT_EQ(::lstat((exported_ + "/run").c_str(), &st_run), 0);
    // The owner must be the one the local file really has, not the uid 1001 that the host's user
    // table gives alice.
    EXPECT_EQ(by["/run"].attr.uid.get(), st_run.st_uid);
    EXPECT_EQ(by["/run"].attr.gid.get(), st_run.st_gid);
    EXPECT_EQ(by["/run"].attr.mtime.get(), static_cast<uint32_t>(st_run.st_mtime));

    // The aliases are the drive's mappings, as request 17 lists them.
    std::set<std::string> listed;
    driver::DriverRequest e;
    // The start cursor has 0xFFFF in its third word. Afterwards words 1 and 2 of each reply go
    // back in the same places, and a reply with both at zero ends the list.
    std::array<uint16_t, 4> cursor{0, 0, 0xFFFF, 0};
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(request(API_ENUMMAP, cursor, {std::vector<uint8_t>(30), std::vector<uint8_t>(82)}, &e), 0);
        if (e.words[1] == 0 && e.words[2] == 0) break;
        listed.insert(std::string(reinterpret_cast<const char*>(e.buffers[0].data())) + "=" +
                      reinterpret_cast<const char*>(e.buffers[1].data()));
        cursor = {0, e.words[1], e.words[2], 0};
    }
    // Only the two names that had to be shortened have mappings. Names such as notes.txt, run and
    // latest already fit 8.3 and must not be listed.
    EXPECT_EQ(listed, (std::set<std::string>{"QUART~00.DOC=Quarterly Report.document", "VERYL~00.C=verylongname.c"}));

    // Request 14: the mode shows up on the host; request 11 reads it back by the alias.
    const std::string target = "/quart~00.doc";
    ASSERT_EQ(request(API_SETMODE, {static_cast<uint16_t>(target.size()), id, 0600, 0}, {bytes_of(target)}), 0);
    struct stat st_doc{};
    ASSERT_EQ(::stat((exported_ + "/Quarterly Report.document").c_str(), &st_doc), 0);
    // The mask drops the file type bits, leaving the permissions with the set-id and sticky bits.
    EXPECT_EQ(st_doc.st_mode & 07777, 0600u);
    driver::DriverRequest a;
    ASSERT_EQ(request(API_GETATTR, {static_cast<uint16_t>(target.size()), 28, 0, id},
                      {bytes_of(target), std::vector<uint8_t>(28)}, &a),
              0);
    ATTR_ENTRY attr{};
    std::memcpy(&attr, a.buffers[1].data(), sizeof attr);
    EXPECT_EQ(attr.mode.get(), 0100600);
}

TEST_F(Redirector, BytesWrittenToLpt2ArriveInTheSpoolDirectoryAndAreStartedOnce) {
    ASSERT_TRUE(driver_.loaded());
    start_host();
    // As the print tool sets a slot up: the spool directory mounted as the
    // hidden drive of slot 2, its NFS data copied into the slot's record.
    std::string out;
    ASSERT_EQ(run_skmnt({"p2", "127.0.0.1", "/spool", "dme2", "user", "alice", "secret"}, out), 0) << out;
    driver::DriverRequest got;
    // The hidden drive of slot 2 is asked for as -2, which travels as the unsigned word 0xFFFE.
    // The credential comes back in a second buffer.
    ASSERT_EQ(request(API32_GETMNT, {MNT_ENTRY_DOS_WITH_CRED, MNT_CRED_SIZE, static_cast<uint16_t>(-2), 0},
                      {std::vector<uint8_t>(MNT_ENTRY_DOS_WITH_CRED), std::vector<uint8_t>(MNT_CRED_SIZE)}, &got),
              0);
    MNT_ENTRY e{};
    // Only the DOS part of the entry is taken from the first buffer. The credential is then filled
    // in from the second, so both copies are needed for a complete entry.
    std::memcpy(&e, got.buffers[0].data(), MNT_ENTRY_DOS_SIZE);
    std::memcpy(e.mnt_cred, got.buffers[1].data(), MNT_CRED_SIZE);
    // Starts out zeroed, so fields not set below are sent as zero.
    PRINTER_ENTRY p{};
    p.prn_header.set(PRN_HEADER);
    set_field_text(p.prn_name, "p2");
    set_field_text(p.prn_host, "127.0.0.1");
    set_field_text(p.prn_client, "pc1");
    set_field_text(p.prn_spool_file, "default2");
    set_field_text(p.prn_printer, "laser");
    set_field_text(p.prn_user, "alice");
    p.prn_device = 2;
    std::memcpy(p.prn_fhandle, e.mnt_root_fh, MNT_FH_SIZE);
    p.prn_fattr = e.mnt_root_attr;
    std::memcpy(p.path, e.dos.dir, sizeof p.path);
    p.wr_size.set(e.mnt_write_size.get());
    p.nfsport.set(e.mnt_nfs_port.get());
    p.lockport.set(e.mnt_nlm_port.get());
    p.ipaddr = e.mnt_addr;
    p.auth_size = e.mnt_cred_len;
    // Copies just the bytes in use, as many as auth_size says. The rest of prn_auth stays zero.
    std::memcpy(p.prn_auth, e.mnt_cred, e.mnt_cred_len.get());
    p.prn_when = PRNW_TIMEOUT;
    // Timer and countdown both start at two seconds, short enough for the test to wait until the
    // job ends by itself.
    p.prn_timer.set(2);
    p.prn_countdown.set(2);
    // The capturing flag is left out, so its appearance after the write proves that the driver set
    // it.
    p.prn_state = PRNS_SET_UP | PRNS_PCNFSD_V2 | PRNS_SPOOL_MOUNTED;
    const auto* rec = reinterpret_cast<const uint8_t*>(&p);
    // The record is sent as raw bytes, so sizeof p has to agree with PRINTER_ENTRY_SIZE, the
    // length given in the words.
    ASSERT_EQ(request(API_SETPRN, {PRINTER_ENTRY_SIZE, 2, 0, 0}, {std::vector<uint8_t>(rec, rec + sizeof p)}), 0);

    // Fetches a new copy of the slot at each call. It uses EXPECT because a fatal assertion cannot
    // be used in a lambda that returns a value.
    auto slot = [&] {
        driver::DriverRequest back;
        EXPECT_EQ(request(API_GETPRN, {PRINTER_ENTRY_SIZE, 2, 0, 0}, {std::vector<uint8_t>(PRINTER_ENTRY_SIZE)}, &back), 0);
        PRINTER_ENTRY now{};
        std::memcpy(&now, back.buffers[0].data(), sizeof now);
        return now;
    };

    // A DOS program prints: the device in text mode, as the print tool's file command opens it.
    int h = -1;
    ASSERT_EQ(dos::open("LPT2:", dos::open_write | dos::open_text, h), 0);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the report\n";
    size_t put = 0;
    ASSERT_EQ(dos::write(h, text.data(), text.size(), put), 0);
    // The count is in the caller's bytes, not in what reaches the spool file, which grows by one
    // carriage return for each of the 200 lines.
    EXPECT_EQ(put, text.size());
    // Checked before the close, so the flag must come from the write itself.
    EXPECT_NE(slot().prn_state & PRNS_CAPTURING, 0);
    ASSERT_EQ(dos::close(h), 0);

    // The time-out rule ends the job two seconds after the last write.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && (slot().prn_state & PRNS_CAPTURING)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const PRINTER_ENTRY done = slot();
    EXPECT_EQ(done.prn_state & PRNS_CAPTURING, 0);
    // Expected file contents: each line feed becomes a carriage return and line feed, as text mode
    // writes it.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(slurp(spool_ + "/default2.001"), crlf);
    ASSERT_TRUE(host_.wait_for_calls("pcnfsd", "PR_START", 1));
    // The wait above returns once one start has been seen. This pause gives a wrong second start
    // time to arrive before the calls are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto starts = host_.calls("pcnfsd", "PR_START");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].get("printer"), "laser");
    EXPECT_EQ(starts[0].get("user"), "alice");
    EXPECT_EQ(starts[0].get("file"), "default2.001");
    EXPECT_EQ(starts[0].get("status"), "0");
    // The log runs from the oldest event to the newest: capture started, ended by the time-out,
    // printed.
    EXPECT_EQ(done.prn_log[0].kind, PRNLOG_STARTED);
    EXPECT_EQ(done.prn_log[1].kind, PRNLOG_END_TIMEOUT);
    EXPECT_EQ(done.prn_log[2].kind, PRNLOG_PRINTED);
    EXPECT_EQ(done.prn_log[2].status, 0);

    // LPT3 has no slot set up: DOS has no such device.
    EXPECT_EQ(dos::open("lpt3", dos::open_write, h), dos::err_file_not_found);
    // pcdrv dump shows the slot.
    std::string dump;
    uint16_t status = 0;
    driver::DriverLink link;
    ASSERT_TRUE(link.open());
    ASSERT_TRUE(link.control(driver::CTL_DUMP, "", status, dump));
    EXPECT_NE(dump.find("2 LPT2  name p2  host 127.0.0.1  printer laser  user alice"), std::string::npos) << dump;
    EXPECT_NE(dump.find("log kind 2 status 0"), std::string::npos) << dump;
}

// The DOS attribute tools on the drive: SKLS lists through requests 12 and
// 13 (aliases in their column, a set-user-id file hidden without -a, as the
// mode's 0800h bit says), SKCHMOD sets a mode by an alias through request 14.
TEST_F(Redirector, SklsAndSkchmodWorkOnAMountedDrive) {
    ASSERT_TRUE(driver_.loaded());
    std::ofstream(exported_ + "/notes.txt") << "notes";
    std::ofstream(exported_ + "/Quarterly Report.document") << "report";
    std::ofstream(exported_ + "/run") << "#!/bin/sh\n";
    ASSERT_EQ(::chmod((exported_ + "/run").c_str(), 04750), 0);
    fs::create_directory(exported_ + "/src");
    start_host();
    std::string out;
    ASSERT_EQ(run_skmnt({"docs"}, out), 0) << out;

    ASSERT_EQ(run_program("skls", {"-m", "e:\\"}, out), 0) << out;
    EXPECT_NE(out.find("QUART~00.DOC"), std::string::npos) << out;
    // The leading blank and the line end tie the match to a whole name in the last column, not to
    // part of another name.
    EXPECT_NE(out.find(" Quarterly Report.document\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" notes.txt\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" src\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" run\n"), std::string::npos) << out;  // hidden
    ASSERT_EQ(run_program("skls", {"-a", "e:\\"}, out), 0) << out;
    // Mode 04750 reads as rwsr-x---: the s takes the place of the owner's x because the
    // set-user-id bit is set.
    EXPECT_NE(out.find("h-rwsr-x---"), std::string::npos) << out;  // run, with -a
    ASSERT_EQ(run_program("skchmod", {"604", "e:\\quart~00.doc"}, out), 0) << out;
    struct stat st{};
    ASSERT_EQ(::stat((exported_ + "/Quarterly Report.document").c_str(), &st), 0);
    // The digits 604 on the command line are taken as octal, so the host must show 0604.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// The server stops in the middle of a search: the daemon answers the
// request with a failure within the drive's time-out (2 s) and serves other
// programs' requests while it waits.
TEST_F(Redirector, AStoppedServerFailsTheSearchInTimeAndTheDaemonServesOthersMeanwhile) {
    ASSERT_TRUE(driver_.loaded());
    for (int i = 0; i < 4; ++i) std::ofstream(exported_ + "/f" + std::to_string(i) + ".txt") << i;
    start_host();
    std::string out;
    ASSERT_EQ(run_skmnt({"docs"}, out), 0) << out;
    const uint16_t id = drive_id('e');
    ASSERT_NE(id, 0);
    const std::string path = "/????????.???";
    driver::DriverRequest r;
    // The first request has to succeed while the host still runs, as its search record is what the
    // next request continues from.
    ASSERT_EQ(request(API_FINDFIRST, {static_cast<uint16_t>(path.size()), 28, 256, id},
                      {bytes_of(path), std::vector<uint8_t>(28), std::vector<uint8_t>(256),
                       std::vector<uint8_t>(SEARCH_RECORD_SIZE)},
                      &r),
              0);
    // A stopped process keeps its sockets, so calls to it go unanswered instead of being refused.
    // That forces the driver to wait for its time-out.
    ASSERT_EQ(::kill(host_.pid(), SIGSTOP), 0);
    const auto t0 = Clock::now();
    // Written by the search thread and read here, hence atomic. 0xFFFF is also what request()
    // gives when the driver cannot be reached.
    std::atomic<uint16_t> status{0xFFFF};
    std::atomic<bool> finished{false};
    std::thread search([&] {
        status = request(API_FINDNEXT, {static_cast<uint16_t>(path.size()), 28, 256, id},
                         {bytes_of(path), std::vector<uint8_t>(28), std::vector<uint8_t>(256), r.buffers[3]});
        finished = true;
    });
    int answered = 0;
    while (!finished && Clock::now() - t0 < std::chrono::seconds(20)) {
        const auto q0 = Clock::now();
        // Goes over its own link while the search is pending. A daemon that handled one request at
        // a time would hold this one up past the one-second limit.
        EXPECT_EQ(request(API32_GETSKINFO, {sizeof(SK_INFO), 0, 0, 0}, {std::vector<uint8_t>(sizeof(SK_INFO))}), 0);
        EXPECT_LT(Clock::now() - q0, std::chrono::seconds(1));
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    search.join();
    const auto took = Clock::now() - t0;
    ::kill(host_.pid(), SIGCONT);
    EXPECT_EQ(status.load(), 251);
    EXPECT_LT(took, std::chrono::seconds(10));
    // Six answers need at least five pauses of 50 ms, so this also shows that the search really
    // was waiting and did not fail at once.
    EXPECT_GT(answered, 5);
}

}  // namespace
