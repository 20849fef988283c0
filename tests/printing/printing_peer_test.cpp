// Printing from Windows 95 to an LPD, every part real: LPRng's lpd on
// loopback, the driver daemon, `pcnet use LPT1: \\127.0.0.1\q1` (the
// provider starts the helper process, which confirms the queue with the
// LPD), `print /D:LPT1 FILE` (the driver's spool file), and the helper's
// print through the LPR library.
#include "driver_client.h"
#include "lprng_daemon.h"
#include "machine.h"
#include "registry.h"
#include "run_program.h"
#include "scripted_lpd.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using hostile::bin;

constexpr const char* kConfig = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";

void reg_sz(const char* key, const char* name, const std::string& text) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              0);
    RegCloseKey(h);
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (bounded, 30 s) for `done`.
template <class F>
bool eventually(F done) {
    for (int i = 0; i < 1500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

hostile::Options timed(int ms, std::vector<std::string> env = {}) {
    hostile::Options o;
    o.env = std::move(env);
    o.timeout_ms = ms;
    return o;
}

std::vector<std::string> spool_files() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(machine::windows_dir() / "spool", ec))
        names.push_back(e.path().filename().string());
    return names;
}

std::string binary_data(size_t n, int salt) {
    std::string data;
    for (size_t i = 0; i < n; ++i) data += static_cast<char>((i * 131 + salt) & 0xFF);
    return data;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testservers::enter_own_network()) GTEST_SKIP() << "needs root and a network namespace of its own";
        ASSERT_TRUE(lpd.start({"q1", "q2", "q3"})) << lpd.error();
        reg_sz("Network\\Logon", "PrimaryProvider", "");
        reg_sz("System\\CurrentControlSet\\Services\\VxD\\MSTCP", "Domain", "");
        reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "Bias", "0");
        reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "DaylightBias", "0");
        reg_sz(kConfig, "central-authentication", "0");
        reg_sz(kConfig, "Servers", "");
        reg_sz(kConfig, "try-lpr-first", "1");  // a printer port tries LPR before pcnfsd
        ASSERT_TRUE(machine::set_setting("winsock.hostname", "pc1"));
        fs::create_directories(machine::drive_root('c'));
    }
    // The driver reads the print settings from the registry when it loads.
    void load_driver() {
        drv = std::make_unique<driver::TestDriver>();
        ASSERT_TRUE(drv->loaded());
    }
    hostile::Run pcnet(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv{bin("pcnet")};
        argv.insert(argv.end(), args.begin(), args.end());
        return hostile::run(argv, timed(90000, env));
    }
    void connect_lpt1(const std::vector<std::string>& env = {}, const std::string& queue = "q1") {
        const hostile::Run r = pcnet({"use", "LPT1:", "\\\\127.0.0.1\\" + queue, "/user:alice"}, env);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    // C:\NAME with the bytes, printed to LPT1.
    hostile::Run print(const std::string& name, const std::string& bytes) {
        std::ofstream(machine::drive_root('c') / name, std::ios::binary) << bytes;
        return hostile::run({bin("print"), "/D:LPT1", "C:\\" + name}, timed(30000));
    }
    std::vector<testservers::LprngJob> held(size_t n, const std::string& queue = "q1") {
        std::vector<testservers::LprngJob> jobs;
        eventually([&] { return (jobs = lpd.held_jobs(queue)).size() >= n; });
        return jobs;
    }

    machine::TempMachine m;
    testservers::LprngDaemon lpd;
    std::unique_ptr<driver::TestDriver> drv;  // goes first: the helper then ends
};

// The class has no setting of its own: a program sets it in the mount
// entry (request 6), as the driver keeps it.
void set_class(const char* cls) {
    ASSERT_EQ(sk::sk_driver_open(), 0u);
    sk::MNT_ENTRY e{};
    ASSERT_EQ(sk::sk_get_mnt_by_device(0, true, e), 0u);
    sk::set_field_text(e.mnt_class, cls);
    std::vector<uint8_t> buf(sk::API_MNT_BUFFER_SIZE);
    const sk::API32_HEADER h = sk::make_header(sk::SEL_DEVICE | sk::SEL_PRINTER, 0);
    std::memcpy(buf.data(), &h, sizeof h);
    std::memcpy(buf.data() + sizeof h, &e, sizeof e);
    ASSERT_EQ(sk::sk_driver_request(sk::API32_SETMNT, buf.data(), static_cast<uint32_t>(buf.size())), 0u);
    sk::sk_driver_close();
}

TEST_F(Printing, AFilePrintedToLpt1ArrivesByteForByteWithTheEntrysControlLines) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* cls;
        std::string format, copies;
        bool banner;
    } cases[] = {
        {"the setup defaults: format v, a banner, one copy", {}, "", "v", "0x1", true},
        {"format f, a class on the banner, the control file first, three copies",
         {{"print-format", "0"}, {"send-control-file-first", "1"}, {"number-of-copies", "3"}}, "Z", "f", "0x3", true},
        {"no banner page: neither class nor banner user", {{"print-banner-page", "0"}}, "Z", "v", "0x1", false},
    };
    // Each case has a helper process of its own, whose job numbers come from
    // the clock: two of them in one second give the same number, so each
    // case prints to a queue of its own.
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string queue = "q" + std::to_string(++printed);
        // The setup pages' defaults, then the case's own.
        reg_sz(kConfig, "print-format", "1");
        reg_sz(kConfig, "print-banner-page", "1");
        reg_sz(kConfig, "send-control-file-first", "0");
        reg_sz(kConfig, "number-of-copies", "1");
        for (const auto& [name, value] : c.settings) reg_sz(kConfig, name, value);
        load_driver();
        connect_lpt1({}, queue);
        if (*c.cls) set_class(c.cls);
        const std::string data = binary_data(100000 + printed, printed);
        const hostile::Run r = print("report.bin", data);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "C:\\report.bin is currently being printed\n");
        auto jobs = held(1, queue);
        ASSERT_EQ(jobs.size(), 1u);
        const testservers::LprngJob* job = &jobs[0];
        EXPECT_TRUE(job->data == data) << "the job's bytes are not the file's";
        auto f = job->fields;
        EXPECT_EQ(f["P"], "alice");
        EXPECT_EQ(f["Q"], queue);
        EXPECT_EQ(f["J"].rfind("C:/WINDOWS/spool/sk", 0), 0u) << f["J"];  // the spool file names the job
        // Without a "C" line LPRng files the job under its own class, "A".
        EXPECT_EQ(f["C"], c.banner && *c.cls ? c.cls : "A") << f["C"];
        EXPECT_EQ(f.count("L"), c.banner ? 1u : 0u);
        EXPECT_EQ(f["L"], c.banner ? "alice" : "");
        ASSERT_EQ(job->data_files.size(), 1u);
        EXPECT_EQ(job->data_files[0].at("format"), c.format);
        EXPECT_EQ(job->data_files[0].at("copies"), c.copies);
        // Printed, the spool file goes.
        EXPECT_TRUE(eventually([] { return spool_files().empty(); })) << spool_files().size();
        EXPECT_EQ(pcnet({"delete", "LPT1:"}).status, 0);
        drv.reset();
    }
}

TEST_F(Printing, TwoFilesPrintedAtOnceFromTwoProgramsBothArriveWithTheirOwnNumbers) {
    load_driver();
    connect_lpt1();
    const std::string a = binary_data(300000, 1), b = binary_data(300001, 2);
    std::ofstream(machine::drive_root('c') / "a.bin", std::ios::binary) << a;
    std::ofstream(machine::drive_root('c') / "b.bin", std::ios::binary) << b;
    hostile::Child first({bin("print"), "/D:LPT1", "C:\\a.bin"}, timed(30000));
    hostile::Child second({bin("print"), "/D:LPT1", "C:\\b.bin"}, timed(30000));
    EXPECT_EQ(first.wait().status, 0);
    EXPECT_EQ(second.wait().status, 0);
    auto jobs = held(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NE(jobs[0].fields["number"], jobs[1].fields["number"]);
    std::vector<std::string> got{jobs[0].data, jobs[1].data};
    std::sort(got.begin(), got.end());
    std::vector<std::string> want{a, b};
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(got == want) << "the jobs' bytes are not the two files";
    EXPECT_TRUE(eventually([] { return spool_files().empty(); }));
}

// Found as: the spool name of job 4 was joined into a path unchecked and
// the file at that path printed and deleted, so a name with "..\" in it
// reached outside the spool folder. Such a name is refused now and the
// file left alone.
TEST_F(Printing, ASpoolNameThatLeavesTheSpoolFolderIsRefusedAndTheFileKept) {
    load_driver();
    // Not yet connected: the PC has no printer port of its own.
    const hostile::Run early = print("early.txt", "x");
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err, "Unable to initialize device LPT1 (error 2)\n");
    connect_lpt1();  // mount-table entry 10: the index letters 'a', 'k'
    const fs::path victim = machine::windows_dir() / "abcdefak.txt";
    std::ofstream(victim) << "not a spool file\n";
    const hostile::Run job =
        hostile::run({bin("pcdrv"), "queue", "--wait", "20000", "job", "4", "..\\abcdefak.txt"}, timed(30000));
    EXPECT_EQ(job.status, 0) << job.err;
    EXPECT_NE(job.out.find("done 00000000"), std::string::npos) << job.out;  // the job failed
    EXPECT_EQ(read_file(victim), "not a spool file\n");
    EXPECT_TRUE(lpd.held_jobs("q1").empty());
}

// LPRng refuses jobs for a disabled queue.
int lpc(const std::string& what) {
    return hostile::run({"/usr/sbin/lpc", what, "q1"}, timed(20000)).status;
}

TEST_F(Printing, AnLpdThatRefusesTheQueueAsksRetryOrCancel) {
    const fs::path script = m.dir() / "boxes.script", journal = m.dir() / "boxes.journal";
    const std::vector<std::string> env{"SK_MSGBOX_SCRIPT=" + script.string(), "SK_MSGBOX_JOURNAL=" + journal.string()};
    load_driver();
    connect_lpt1(env);  // the helper the provider starts takes the boxes' answers from the script
    ASSERT_EQ(lpc("disable"), 0);

    // Cancel: the job is given up and its spool file deleted.
    std::ofstream(script) << "CANCEL\n";
    ASSERT_EQ(print("dropped.txt", "not to be printed\n").status, 0);
    EXPECT_TRUE(eventually([&] { return read_file(journal).find("Retry sending the print job") != std::string::npos; }));
    EXPECT_TRUE(eventually([] { return spool_files().empty(); }));
    EXPECT_NE(read_file(journal).find("Skerryvane Helper Process"), std::string::npos) << read_file(journal);
    EXPECT_TRUE(lpd.held_jobs("q1").empty());

    // A box nobody could answer (the script has no answer left): the job
    // stays in the spool folder, since nobody chose to give it up.
    std::ofstream(script, std::ios::trunc).close();
    std::ofstream(journal, std::ios::trunc).close();
    ASSERT_EQ(print("unanswered.txt", "kept for later\n").status, 0);
    EXPECT_TRUE(eventually([&] { return read_file(journal).find("Retry sending the print job") != std::string::npos; }));
    ASSERT_TRUE(eventually([] { return !spool_files().empty(); }));
    const auto kept = spool_files();
    ASSERT_EQ(kept.size(), 1u);

    // Retry once the queue takes jobs again: the whole job is sent again. The
    // box stays up a while, time for the queue to be enabled; later answers
    // cover a slow machine.
    std::ofstream(script, std::ios::trunc) << "RETRY after 3000\nRETRY after 3000\nRETRY after 3000\n";
    std::ofstream(journal, std::ios::trunc).close();
    const std::string data = binary_data(5000, 9);
    ASSERT_EQ(print("kept.bin", data).status, 0);
    ASSERT_TRUE(eventually([&] { return read_file(journal).find("Retry sending the print job") != std::string::npos; }));
    EXPECT_EQ(spool_files().size(), 2u);  // kept while the user is asked
    ASSERT_EQ(lpc("enable"), 0);
    auto jobs = held(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, data);
    // Printed, its spool file goes; the unanswered one is still there.
    EXPECT_TRUE(eventually([&] { return spool_files() == kept; })) << spool_files().size();
}

// The helper's start checks, each with its exit status and console text.
class HelperStart : public ::testing::Test {
protected:
    machine::TempMachine m;
};

TEST_F(HelperStart, NoDriverASecondHelperAndADriverThatGoes) {
    hostile::Run none = hostile::run({bin("skhelper")}, timed(30000));
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "Skerryvane has not been loaded\n");

    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    hostile::Child first({bin("skhelper")}, timed(60000));
    ASSERT_TRUE(eventually([] {
        sk::SK_INFO info{};
        const bool serving = sk::sk_driver_open() == 0 && sk::sk_get_sk_info(info) == 0 &&
                             (info.flags.get() & sk::SKF_HELPER_RUNNING);
        sk::sk_driver_close();
        return serving;
    }));
    hostile::Run second = hostile::run({bin("skhelper")}, timed(30000));
    EXPECT_EQ(second.status, 3);
    EXPECT_EQ(second.out, "Skerryvane Helper Process is already running\n");

    // Host names: a dotted address as it is, a name by its first address,
    // 0 for a name that is none.
    struct Lookup {
        const char* host;
        const char* result;
    } lookups[] = {{"10.1.2.3", "done 0a010203"}, {"localhost", "done 7f000001"}, {"no-such-host.invalid", "done 00000000"}};
    for (const Lookup& l : lookups) {
        const hostile::Run got = hostile::run({bin("pcdrv"), "queue", "--wait", "20000", "resolve", l.host}, timed(30000));
        EXPECT_NE(got.out.find(l.result), std::string::npos) << l.host << ": " << got.out << got.err;
    }
    // A job the helper does not know comes back as it went.
    const hostile::Run job = hostile::run({bin("pcdrv"), "queue", "--wait", "20000", "job", "7", "abc"});
    EXPECT_EQ(job.status, 0) << job.err;
    EXPECT_NE(job.out.find("done 61626300"), std::string::npos) << job.out;  // "abc", unchanged
    // The driver goes: its request 32 fails, and the helper ends with 5.
    drv.stop();
    hostile::Run ended = first.wait();
    EXPECT_EQ(ended.status, 5);
    EXPECT_EQ(ended.out.rfind("API_Call() failed, last error = ", 0), 0u) << ended.out;
}

TEST_F(HelperStart, OnWindows31ItSaysSoInABoxAndEnds) {
    ASSERT_TRUE(machine::set_setting("windows.version", "3.10"));
    const fs::path journal = m.dir() / "boxes.journal";
    std::ofstream(m.dir() / "boxes.script") << "OK\n";
    hostile::Run r = hostile::run({bin("skhelper")}, timed(30000, {"SK_MSGBOX_SCRIPT=" + (m.dir() / "boxes.script").string(),
                                                               "SK_MSGBOX_JOURNAL=" + journal.string()}));
    EXPECT_EQ(r.status, 1);
    const std::string boxes = read_file(journal);
    EXPECT_NE(boxes.find("Skerryvane 95 cannot run on Windows 3.1."), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Skerryvane Helper Process"), std::string::npos) << boxes;
}

}  // namespace

namespace {

TEST_F(HelperStart, NoSkInfoEndsWith6AndNoSocketLibraryWith255) {
    const fs::path script = m.dir() / "boxes.script", journal = m.dir() / "boxes.journal";
    const std::vector<std::string> env{"SK_MSGBOX_SCRIPT=" + script.string(), "SK_MSGBOX_JOURNAL=" + journal.string()};
    {
        // A driver of another version: its SK_INFO is no record to read.
        driver::TestDriver other({"signature=22024"});
        ASSERT_TRUE(other.loaded());
        std::ofstream(script) << "OK\n";
        const hostile::Run r = hostile::run({bin("skhelper")}, timed(30000, env));
        EXPECT_EQ(r.status, 6) << r.err;
        EXPECT_EQ(r.out, "Could not get Skerryvane information\n");
        EXPECT_NE(read_file(journal).find("Skerryvane version mismatch"), std::string::npos) << read_file(journal);
    }
    driver::TestDriver drv({"signature=22023"});  // the seed stays in machine.ini: this version again
    ASSERT_TRUE(drv.loaded());
    ASSERT_TRUE(machine::set_setting("winsock.startup_error", "10091"));
    const hostile::Run r = hostile::run({bin("skhelper")}, timed(30000));
    EXPECT_EQ(r.status, 255);  // -1
    EXPECT_EQ(r.out, "WSAStartup() failed, last error = 10091\n");
}

}  // namespace
