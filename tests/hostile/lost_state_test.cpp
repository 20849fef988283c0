// State that was lost or misread: the pid file of a newer daemon, settings
// of seeds that ran at once, and queued jobs from words that were not what
// their place asks for.
#include "driver_frame.h"
#include "driver_link.h"
#include "machine.h"
#include "run_program.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long pid_in(const fs::path& dir) {
    long pid = 0;
    std::ifstream(dir / "driver.pid") >> pid;
    return pid;
}

// Gone, or a zombie that no one reaps.
bool ended(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// Found as: an old daemon that ended removed the driver.pid of the newer
// daemon that had taken the machine over (its directory was cleared while
// the old one was stopped).
TEST(HostileUser, AnOldDaemonThatEndsKeepsTheNewerDaemonsPidFile) {
    machine::TempMachine m;
    driver::TestDriver old_one;
    ASSERT_TRUE(old_one.loaded());
    const long old_pid = pid_in(m.dir());
    ASSERT_GT(old_pid, 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(old_pid), SIGSTOP), 0);
    for (const char* f : {"driver.lock", "driver.sock", "driver.pid"}) fs::remove(m.dir() / f);
    hostile::Run r = hostile::run({hostile::bin("pcdrv"), "start"});
    ::kill(static_cast<pid_t>(old_pid), SIGCONT);
    ASSERT_EQ(r.status, 0) << r.err;
    const long new_pid = pid_in(m.dir());
    ASSERT_NE(new_pid, old_pid);
    // The old daemon finds its socket gone and ends.
    for (int i = 0; i < 500 && !ended(old_pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ended(old_pid));
    EXPECT_EQ(pid_in(m.dir()), new_pid);
    r = hostile::run({hostile::bin("pcdrv"), "status"});
    EXPECT_EQ(r.out, "loaded\n") << r.err;
    r = hostile::run({hostile::bin("pcdrv"), "stop"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 200 && !ended(new_pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended(new_pid));
    EXPECT_FALSE(fs::exists(m.dir() / "driver.pid"));
}

// Found as: six seeds at once left fewer than six lines in machine.ini (30
// of 30 trials), and a seed with one refused setting kept the others.
TEST(HostileUser, SeedsAtOnceLoseNothingAndABadSeedChangesNothing) {
    const std::vector<std::string> seeds = {"drive-entries=5", "printer-entries=3", "map-space=2048",
                                            "map-char=^",      "flags=0x40",        "signature=22023"};
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "driver loaded" : "driver not loaded");
        for (int trial = 0; trial < 5; ++trial) {
            machine::TempMachine m;
            std::unique_ptr<driver::TestDriver> drv;
            if (loaded) drv = std::make_unique<driver::TestDriver>();
            std::vector<std::unique_ptr<hostile::Child>> running;
            for (const auto& s : seeds)
                running.push_back(std::make_unique<hostile::Child>(
                    std::vector<std::string>{hostile::bin("pcdrv"), "seed", s}, hostile::Options{}));
            for (auto& c : running) {
                const hostile::Run r = c->wait();
                EXPECT_EQ(r.status, 0) << r.out << r.err;
            }
            for (const auto& s : seeds) {
                const std::string name = s.substr(0, s.find('='));
                EXPECT_EQ(machine::setting("driver-" + name).value_or("(lost)"), s.substr(s.find('=') + 1))
                    << name << " in trial " << trial;
            }

            const std::string before = slurp(m.dir() / "machine.ini");
            const hostile::Run r =
                hostile::run({hostile::bin("pcdrv"), "seed", "drive-entries=7", "map-char=#", "bogus=1"});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "pcdrv: bad setting bogus=1; nothing changed\n");
            EXPECT_EQ(slurp(m.dir() / "machine.ini"), before);
            if (loaded) {
                const hostile::Run d = hostile::run({hostile::bin("pcdrv"), "dump"});
                EXPECT_NE(d.out.find("5 drive, 3 printer"), std::string::npos) << d.out;
            }
        }
    }
}

// Found as: `job abc` queued as job 0, `job 99999999999` as 4294967295,
// `resolve 'a b'` resolved "a", `--wait abc` waited 0 ms, printing a FIFO
// held a daemon thread for good, and a full queue's message broke its line.
TEST(HostileUser, QueuedJobsTakeOnlyNumbersAndNamesAndNeverHangTheDaemon) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("driver.answer-ms", "3000"));
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    const fs::path fifo = m.dir() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // pcdrv itself refuses them.
    struct Word {
        std::vector<std::string> args;
        std::string says;
    } words[] = {
        {{"job", "abc"}, "the job code is a number from 0 to 4294967295, not \"abc\""},
        {{"job", "99999999999"}, "the job code is a number from 0 to 4294967295, not \"99999999999\""},
        {{"job", "-1"}, "the job code is a number from 0 to 4294967295, not \"-1\""},
        {{"resolve", "a b"}, "a host name is letters, digits, '.', '-' and '_', not \"a b\""},
        {{"probe", "127.0.0.1", "lp x"}, "a printer queue name has no blanks, not \"lp x\""},
        {{"print", "x", "f"}, "the mount-table index is a number from 0 to 255, not \"x\""},
        {{"print", "0", fifo.string()}, "the file to print must be a regular file, not \"" + fifo.string() + "\""},
        {{"--wait", "abc", "resolve", "h"}, "--wait takes milliseconds from 0 to 600000, not \"abc\""},
        {{"--wait", "600001", "resolve", "h"}, "--wait takes milliseconds from 0 to 600000, not \"600001\""},
    };
    for (const Word& w : words) {
        std::vector<std::string> argv{hostile::bin("pcdrv"), "queue"};
        argv.insert(argv.end(), w.args.begin(), w.args.end());
        const hostile::Run r = hostile::run(argv);
        EXPECT_EQ(r.status, 2) << w.args.back() << ": " << r.err;
        EXPECT_EQ(r.err, "pcdrv: " + w.says + "\n");
    }

    // The daemon refuses them too, from any caller, and within the bound.
    struct Raw {
        uint8_t op;
        std::string text, answer;
    } raws[] = {
        {driver::CTL_QUEUE, "job abc", "not a job code from 0 to 4294967295: abc\n"},
        {driver::CTL_QUEUE, "job 99999999999", "not a job code from 0 to 4294967295: 99999999999\n"},
        {driver::CTL_QUEUE, "resolve a b", "not a host name: a b\n"},
        {driver::CTL_QUEUE, "print 0 " + fifo.string(), "job not queued\n"},
        {driver::CTL_WAIT, "1 abc", "wait takes a job id and milliseconds from 0 to 600000\n"},
    };
    for (const Raw& raw : raws) {
        driver::DriverLink link;
        uint16_t st = 0;
        std::string answer;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(link.control(raw.op, raw.text, st, answer)) << raw.text << ": " << link.failure_text();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3)) << raw.text;
        EXPECT_EQ(st, 87u) << raw.text;
        EXPECT_EQ(answer, raw.answer);
    }
    hostile::Run d = hostile::run({hostile::bin("pcdrv"), "dump"});
    EXPECT_NE(d.out.find("Helper jobs\n  (none)\n"), std::string::npos) << d.out;

    // A full queue says so on one line.
    driver::DriverLink link;
    for (int i = 0; i < 64; ++i) {
        uint16_t st = 1;
        std::string answer;
        ASSERT_TRUE(link.control(driver::CTL_QUEUE, "job 7", st, answer));
        ASSERT_EQ(st, 0u) << answer;
    }
    const hostile::Run full = hostile::run({hostile::bin("pcdrv"), "queue", "job", "7"});
    EXPECT_EQ(full.status, 238);
    EXPECT_EQ(full.err, "pcdrv: job not queued: the job queue is full (status 238)\n");
}

}  // namespace
