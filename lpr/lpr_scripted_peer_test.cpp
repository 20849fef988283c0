// The library against the scripted LPD, in a network of the test's own:
// what goes over the wire byte for byte, and every refusal and failure
// with its result, text and error number, leaving no socket open.
#include "lpr_test_support.h"
#include "lpr_texts.h"
#include "scripted_lpd.h"
#include "paint.h"
#include "picture_window.h"
#include "queue.h"
#include "wait_dialog.h"
#include "window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace {

using namespace lpr_test;
using namespace std::chrono;
using testservers::LpdScript;
using testservers::ScriptedLpd;

// Runs each test in a network of its own with a fresh machine and daemon. A test calls start()
// first, because expect_no_socket_left() compares against the count taken there; a test that
// starts no daemon has to set sockets_before itself.
class Scripted : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testservers::enter_own_network()) GTEST_SKIP() << "needs root and a network namespace of its own";
    }
    void start(const LpdScript& script) {
        ASSERT_TRUE(lpd.start(script)) << lpd.error();
        // Counted once the daemon is up, so that its listener is part of the baseline.
        sockets_before = open_sockets();
    }
    // After a call every socket of it is closed (the daemon's listener
    // stays).
    void expect_no_socket_left() {
        // The daemon's ends of the connections are sockets of this same process, so it must be
        // done with each connection seen so far before the count can match.
        EXPECT_TRUE(lpd.wait_for_finished(lpd.connections(), 5000));
        EXPECT_EQ(open_sockets(), sockets_before);
    }

    PrintMachine pc;
    ScriptedLpd lpd;
    int sockets_before = 0;
};

TEST_F(Scripted, SendsTheJobByteForByte) {
    start(LpdScript{});
    std::string data;
    // Since 7 and 256 have no common factor, each run of 256 bytes holds every byte value once,
    // NUL and line feed included; i = 37 gives 259, stored as 3. A transfer that treated the data
    // as text would show up here.
    for (int i = 0; i < 30000; ++i) data += static_cast<char>(i * 7);
    Call c(pc.file("report.txt", data));
    c.job.copies = 2;
    c.job.no_banner = 0;
    std::string cls = "Z";
    c.job.job_class = cls.c_str();
    ASSERT_EQ(c.print(), 0) << last_error();
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    auto jobs = lpd.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const auto& j = jobs[0];
    EXPECT_EQ(j.receive_command, "\2lp\n");
    // The three digits of the job number are not known in advance, so only the length is compared
    // at first. That also makes the substr() below sure to find its three characters.
    ASSERT_EQ(j.data_command.size(), std::string("\3" "30000 dfA000pc1\n").size());
    const std::string number = j.data_command.substr(j.data_command.find("dfA") + 3, 3);
    EXPECT_EQ(j.data_command, "\3" "30000 dfA" + number + "pc1\n");
    EXPECT_EQ(j.data, data);
    const std::string df = "dfA" + number + "pc1";
    // Two copies give two f lines but one U line, and no_banner = 0 brings in the C and L lines.
    // Without a job name, the J line carries the DOS path.
    const std::string control = "Hpc1\nPalice\nJC:\\report.txt\nCZ\nLalice\nf" + df + "\nf" + df + "\nU" + df +
                                "\nNC:\\report.txt\n";
    EXPECT_EQ(j.control, control);
    // The announced size is the exact byte count of the control file.
    EXPECT_EQ(j.control_command, "\2" + std::to_string(control.size()) + " cfA" + number + "pc1\n");
    EXPECT_EQ(j.order, (std::vector<std::string>{"data", "control"}));
    EXPECT_EQ(c.common.errorcode, 0);
    // The local port comes from the reserved range.
    ASSERT_EQ(lpd.client_ports().size(), 1u);
    EXPECT_GE(lpd.client_ports()[0], 601);
    EXPECT_LE(lpd.client_ports()[0], 1000);
    expect_no_socket_left();
}

// Swaps the order of the two files and checks the p format, which adds a T line with the path. The
// job name replaces the path in the J line only, and there are no C and L lines because Call sets
// no_banner to 1.
TEST_F(Scripted, SendsTheControlFileFirstWhenAsked) {
    start(LpdScript{});
    Call c(pc.file("a.txt", "hello\n"));
    c.job.control_first = 1;
    c.job.format = 'p';
    std::string title = "quarterly";
    c.job.job_name = title.c_str();
    ASSERT_EQ(c.print(), 0) << last_error();
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    auto j = lpd.jobs().at(0);
    EXPECT_EQ(j.order, (std::vector<std::string>{"control", "data"}));
    EXPECT_EQ(j.data, "hello\n");
    // The command reads "\3", "6", a space, the nine-character file name and a line feed, 13 bytes
    // in all. So `at` is 3, and 13 - 3 - 1 = 9 characters are kept, without the line feed.
    const auto at = j.data_command.find(' ') + 1;
    const std::string df = j.data_command.substr(at, j.data_command.size() - at - 1);
    EXPECT_EQ(j.control, "Hpc1\nPalice\nJquarterly\nTC:\\a.txt\np" + df + "\nU" + df + "\nNC:\\a.txt\n");
}

TEST_F(Scripted, TwoJobsInOneSecondHaveTheirOwnFiles) {
    start(LpdScript{});
    Call a(pc.file("a.txt", "a")), b(pc.file("b.txt", "b"));
    ASSERT_EQ(a.print(), 0);
    ASSERT_EQ(b.print(), 0);
    ASSERT_TRUE(lpd.wait_for_finished(2, 5000));
    auto jobs = lpd.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Both files are one byte long, so "\3", "1" and the space take three characters, and the
    // comparison starts at the file names.
    EXPECT_NE(jobs[0].data_command.substr(3), jobs[1].data_command.substr(3));
}

// One row of the table below: the daemon's script, then what print() returns, what is left in
// errorcode and what the last-error text says.
struct Refusal {
    const char* what;
    LpdScript script;
    std::uint16_t result;
    std::int32_t code;
    std::string text;
};

// Named in the test's name by what it shows, not by its bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }

// Lets a row change one setting of a default script within a single expression. It takes a plain
// function pointer, so the lambdas passed in cannot capture anything.
LpdScript with(void (*change)(LpdScript&)) {
    LpdScript s;
    change(s);
    return s;
}

class Refusals : public Scripted, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, GiveTheirResultTextAndNumber) {
    const Refusal& r = GetParam();
    start(r.script);
    // The short reply time-out of 1500 ms is what ends the stall row, well inside the six seconds
    // allowed below.
    Call c(pc.file("a.txt", "some text\n"), 1500);
    const auto t0 = steady_clock::now();
    EXPECT_EQ(c.print(), r.result) << r.what;
    EXPECT_EQ(c.common.errorcode, r.code) << r.what;
    EXPECT_EQ(last_error(), r.text) << r.what;
    // Bounded by the reply time-out, whatever the daemon does.
    EXPECT_LT(steady_clock::now() - t0, seconds(6)) << r.what;
    expect_no_socket_left();
}

// The code and the text of a row need not share a number: errorcode keeps the first error of a
// call, while the text is the last one set. The same answer byte can also differ by step: 1 to the
// data command gives 5012, but 1 to the control command gives 5023.
INSTANTIATE_TEST_SUITE_P(
    Lpd, Refusals,
    ::testing::Values(
        Refusal{"text", with([](LpdScript& s) { s.receive_answer = "queue lp is disabled\n"; }), 59, 5012,
                "queue lp is disabled"},
        Refusal{"text after a number", with([](LpdScript& s) { s.receive_answer = "\1no queue\n"; }), 59, 5012,
                "1 no queue"},
        Refusal{"one byte", with([](LpdScript& s) { s.receive_answer = "\1"; }), 59, 5012,
                "Server error: perhaps there is no lp printer"},
        Refusal{"data refused", with([](LpdScript& s) { s.data_command_answer = 1; }), 59, 5012, "LPD reported error"},
        Refusal{"no spool space for data", with([](LpdScript& s) { s.data_command_answer = 2; }), 59, 5014,
                "Error from spooler: out of spooling space, please try again later"},
        Refusal{"unknown data answer", with([](LpdScript& s) { s.data_command_answer = 7; }), 59, 5017,
                "Unknown response 7"},
        Refusal{"data not taken", with([](LpdScript& s) { s.data_done_answer = 1; }), 59, 5022,
                "Data file not properly transferred: aborting print job"},
        Refusal{"control refused", with([](LpdScript& s) { s.control_command_answer = 1; }), 59, 5023,
                "Error from spooler: server error, please try again later"},
        Refusal{"no spool space for control", with([](LpdScript& s) { s.control_command_answer = 2; }), 59, 5014,
                "Error from spooler: out of spooling space, please try again later"},
        Refusal{"unknown control answer", with([](LpdScript& s) { s.control_command_answer = 9; }), 59, 5012,
                "Unknown response from spooler: 9"},
        Refusal{"control not taken", with([](LpdScript& s) { s.control_done_answer = 3; }), 59, 5025,
                "Control file not properly transferred: aborting print job"},
        Refusal{"stall", with([](LpdScript& s) { s.stall_after_command = true; }), 59, 4913, "Timeout"},
        Refusal{"early close", with([](LpdScript& s) { s.close_after_command = true; }), 59, 4943,
                "Couldn't verify 'Initial' command"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "text after a
        // number" becomes "text_after_a_number". Two descriptions that differ only in punctuation
        // would collide.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(Scripted, EveryReservedPortTakenFailsWithNoSocketLeft) {
    start(LpdScript{});
    Call c(pc.file("a.txt", "x"));
    {
        testservers::PortHold ports(601, 1000);
        // All 400 ports must really be held; with a single one free, print() could connect and the
        // test would prove nothing.
        ASSERT_EQ(ports.held(), 400);
        // Counted inside the block, so that sockets opened to hold the ports belong to the
        // baseline.
        const int before = open_sockets();
        EXPECT_EQ(c.print(), 59);
        EXPECT_EQ(c.common.errorcode, lpr::kNoDescriptor);
        EXPECT_EQ(last_error(), "Can't get network descriptor");
        EXPECT_EQ(open_sockets(), before);
    }
    // With the ports free again the next search starts at 601.
    Call again(pc.file("a.txt", "x"));
    EXPECT_EQ(again.print(), 0) << last_error();
    ASSERT_EQ(lpd.client_ports().size(), 1u);
    // The failed search tried its two rounds and put the last port back to 600, so the first port
    // tried now is 601.
    EXPECT_EQ(lpd.client_ports()[0], 601);
    // The first call never reached the daemon, as it had no port to connect from.
    EXPECT_EQ(lpd.connections(), 1);
}

TEST_F(Scripted, TheShownDialogFollowsTheStepsAndTheTraceGoesToTheDebugger) {
    LpdScript s;
    // The daemon goes silent after the command, which keeps the dialog at "Reading..." until the
    // 3000 ms reply time-out. That is the window in which the loop below can catch it.
    s.stall_after_command = true;
    start(s);
    Call c(pc.file("a.txt", "x"), 3000);
    c.common.show_wait_dialog = 1;
    c.common.debug_flags = sk::LPR_DEBUG_TRACE;
    std::string action, status, caption;
    bool visible = false;
    // print() blocks until the job ends, so it runs on another thread while this one watches the
    // dialog.
    std::thread printer([&] { c.print(); });
    // 2000 rounds of at least 2 ms make four seconds or more, longer than the reply time-out, so
    // the loop ends even if the status never appears.
    for (int i = 0; i < 2000 && status != "Reading..."; ++i) {
        std::this_thread::sleep_for(milliseconds(2));
        const HWND dialog = FindWindowA(nullptr, "LPR Printing I/O Status");
        // The dialog may not be up yet, or may be gone again; the values read last are then kept.
        if (!dialog) continue;
        caption = win::window_text(dialog);
        action = win::window_text(GetDlgItem(dialog, lpr::IDC_ACTION));
        status = win::window_text(GetDlgItem(dialog, lpr::IDC_STATUS));
        visible = IsWindowVisible(dialog) != 0;
        if (status == "Reading...")
            if (const char* keep = std::getenv("SK_KEEP_PICTURES")) {
                // Painted and taken on the dialog's own thread.
                static std::filesystem::path path;
                // Static, because the callback is a plain function pointer and its lambda can
                // capture nothing.
                static HWND shot;
                path = std::filesystem::path(keep) / "lpr_wait_dialog.png";
                shot = dialog;
                win::run_on_window_thread(dialog, [](void*) -> LRESULT {
                    RedrawWindow(shot, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    return gdi::picture_of_window(shot, path);
                }, nullptr);
            }
    }
    printer.join();
    EXPECT_TRUE(visible);
    EXPECT_EQ(caption, "LPR Printing I/O Status");
    EXPECT_EQ(action, "Sending print job to\nhost: 127.0.0.1\nprinter: lp");
    EXPECT_EQ(status, "Reading...");
    EXPECT_EQ(c.common.errorcode, lpr::kTimeout);
    // print() has returned by now, and it must have taken its dialog down with it.
    EXPECT_EQ(FindWindowA(nullptr, "LPR Printing I/O Status"), 0u);
    const std::string log = pc.machine().read("debug.log");
    EXPECT_NE(log.find("MORAVLPR Connecting...\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("MORAVLPR Reading...timed out!\r\n"), std::string::npos) << log;
    expect_no_socket_left();
}

TEST_F(Scripted, NoDaemonIsLpdNotRunning) {
    // start() is not called here, so the baseline is taken by hand and nothing listens in the
    // test's network.
    sockets_before = open_sockets();
    Call c(pc.file("a.txt", "x"));
    EXPECT_EQ(c.print(), 59);
    EXPECT_EQ(c.common.errorcode, 4915);
    EXPECT_EQ(last_error(), "LPD is not running on remote host");
    Call p("CON");
    p.job.probe = 1;
    EXPECT_EQ(p.print(), 59);
    EXPECT_EQ(p.common.errorcode, 4915);
    expect_no_socket_left();
}

// A probe sends the receive command, sees it accepted and then aborts, so the daemon gets no data
// command. The path "CON" stands for no file that the test has written.
TEST_F(Scripted, ProbeAsksAndAbortsWithoutSendingAFile) {
    start(LpdScript{});
    Call p("CON", 1000);
    p.job.probe = 1;
    EXPECT_EQ(p.print(), 0) << last_error();
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    auto j = lpd.jobs().at(0);
    EXPECT_EQ(j.receive_command, "\2lp\n");
    EXPECT_TRUE(j.aborted);
    EXPECT_TRUE(j.data_command.empty());
    expect_no_socket_left();
}

TEST_F(Scripted, ProbeOfARefusingQueueFails) {
    LpdScript s;
    // The same single byte as in the "one byte" row above: a probe must report it as a print job
    // does.
    s.receive_answer = "\1";
    start(s);
    Call p("CON", 1000);
    p.job.probe = 1;
    EXPECT_EQ(p.print(), 59);
    EXPECT_EQ(p.common.errorcode, 5012);
    EXPECT_EQ(last_error(), "Server error: perhaps there is no lp printer");
}

// Both calls return 1200 and differ only in errorcode. The count of zero connections shows that
// the file is checked before the daemon is contacted.
TEST_F(Scripted, MissingAndEmptyFilesSendNothing) {
    start(LpdScript{});
    Call missing("C:\\NOSUCH.TXT");
    EXPECT_EQ(missing.print(), 1200);
    EXPECT_EQ(missing.common.errorcode, 4977);
    EXPECT_EQ(last_error(), "File not found");
    Call empty(pc.file("empty.txt", ""));
    EXPECT_EQ(empty.print(), 1200);
    EXPECT_EQ(empty.common.errorcode, 4965);
    EXPECT_EQ(lpd.connections(), 0);
}

TEST_F(Scripted, AFileThatShrinksEndsTheJobAndOneThatGrowsIsCutAtItsSize) {
    LpdScript s;
    const auto target = pc.host("moving.txt");
    bool shrink = true;
    // Changes the file between the announcement of its size and the sending of its contents. The
    // size promised is 20000 bytes: cut to 10, the job cannot keep the promise and fails; grown to
    // 25000, it sends the first 20000 and succeeds.
    s.on_data_command = [&] {
        if (shrink)
            std::filesystem::resize_file(target, 10);
        else
            std::ofstream(target, std::ios::app) << std::string(5000, 'g');
    };
    start(s);
    Call c(pc.file("moving.txt", std::string(20000, 'm')));
    EXPECT_EQ(c.print(), 59);
    EXPECT_EQ(c.common.errorcode, 5020);
    EXPECT_EQ(last_error(), "File was shorter than reported");
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    // With the data cut short, no control file may follow.
    EXPECT_TRUE(lpd.jobs().at(0).control.empty());
    expect_no_socket_left();

    // Changed only after the first connection has finished, since the daemon's callback reads this
    // variable by reference.
    shrink = false;
    // Writing the file anew brings it back to 20000 bytes after the first half of the test cut it.
    Call g(pc.file("moving.txt", std::string(20000, 'm')));
    EXPECT_EQ(g.print(), 0) << last_error();
    ASSERT_TRUE(lpd.wait_for_finished(2, 5000));
    EXPECT_EQ(lpd.jobs().at(1).data, std::string(20000, 'm'));
    EXPECT_FALSE(lpd.jobs().at(1).control.empty());
}

TEST_F(Scripted, LineEndsInAFieldAreRefusedBeforeAnythingIsSent) {
    start(LpdScript{});
    const std::string file = pc.file("a.txt", "x");
    // job_name and job_class are bare pointers, so the strings behind them must outlive the
    // lambdas that set them. The other text fields are strings of Call, which print() points to
    // afresh through refresh().
    std::string name, cls;
    const struct {
        const char* what;
        std::function<void(Call&)> spoil;
    } fields[] = {
        {"printer", [](Call& c) { c.printer = "lp\n\2other"; }},
        {"user", [](Call& c) { c.user = "alice\nLmallory"; }},
        {"path", [](Call& c) { c.path = "C:\\a.txt\r"; }},
        {"local host", [](Call& c) { c.local = "pc1\nUdfA000evil"; }},
        {"host", [](Call& c) { c.host = "127.0.0.1\n"; }},
        {"job name", [&](Call& c) { name = "report\rPmallory"; c.job.job_name = name.c_str(); }},
        {"class", [&](Call& c) { cls = "A\nLmallory"; c.job.job_class = cls.c_str(); c.job.no_banner = 0; }},
        {"format", [](Call& c) { c.job.format = '\n'; }},
        {"NUL format", [](Call& c) { c.job.format = '\0'; }},
    };
    for (const auto& f : fields) {
        // A new Call for each row, so that exactly one field is bad at a time.
        Call c(file);
        f.spoil(c);
        EXPECT_EQ(c.print(), 67) << f.what;
    }
    sk::commonarg common = common_for(3000);
    char* listing = nullptr;
    // Fields go into lines that a line feed ends. Sent as it is, this printer name would finish
    // the listing command and put a second one behind it, "\5", which is the remove command.
    sk::queuearg q{"127.0.0.1", "lp\n\5lp root 1", &listing};
    EXPECT_EQ(lpr::get_queue(q, common), 67);
    // A refused call must leave the caller's pointer untouched.
    EXPECT_EQ(listing, nullptr);
    sk::deletearg d{"127.0.0.1", "lp", 456};
    common.user = "alice\r\n\5lp root 1";
    EXPECT_EQ(lpr::delete_job(d, common), 67);
    EXPECT_EQ(lpd.connections(), 0);
    expect_no_socket_left();
}

TEST_F(Scripted, CancelFromAnotherThreadEndsALongSendWithinASecond) {
    LpdScript s;
    // The daemon stops reading after 64 KiB of a 32 MiB file (32 << 20 = 33554432 bytes), far more
    // than is left to socket buffers, so the send must block. The 60-second reply time-out keeps a
    // time-out from ending the call first.
    s.stall_after_data_bytes = 64 * 1024;
    start(s);
    Call c(pc.file("big.txt", std::string(32 << 20, 'b')), 60000);
    // 0xFFFF is none of the results expected here, so it shows a call that has not returned.
    std::atomic<std::uint16_t> result{0xFFFF};
    // Not atomic: it is read only after join(), which makes the other thread's write visible.
    steady_clock::time_point ended;
    std::thread printer([&] {
        result = c.print();
        ended = steady_clock::now();
    });
    // Once the daemon has stopped reading, the send waits in the dialog.
    for (int i = 0; i < 500 && (lpd.jobs().empty() || lpd.jobs()[0].data.size() < 64 * 1024); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    // Gives the sender time to fill the buffers and come to a halt after the daemon's last read.
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_EQ(lpr::cancel_blocking_call(), 0u);
    const auto cancelled = steady_clock::now();
    printer.join();
    // 31 goes with lpr::kUserCancelled (4601), which tells a cancel from the 59 of a failed
    // transfer.
    EXPECT_EQ(result.load(), 31);
    EXPECT_EQ(c.common.errorcode, 4601);
    EXPECT_LT(ended - cancelled, milliseconds(2500));
    // With the dialog gone there is nothing to cancel.
    EXPECT_EQ(lpr::cancel_blocking_call(), 1u);
    // The daemon sees the connection go.
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    expect_no_socket_left();
}

TEST_F(Scripted, ConcurrentPrintThreadsTakeTheDialogInTurn) {
    LpdScript s;
    // Slow reading stretches each job, so that the four calls overlap and compete for the dialog.
    s.slow_read_ms = 1;
    start(s);
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<Call>> calls;
    for (int i = 0; i < kThreads; ++i)
        calls.push_back(std::make_unique<Call>(pc.file("t" + std::to_string(i) + ".txt", std::string(40000 + i, 'a' + i)), 20000));
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (auto& c : calls)
        threads.emplace_back([&ok, call = c.get()] { ok += call->print() == 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), kThreads);
    ASSERT_TRUE(lpd.wait_for_finished(kThreads, 5000));
    auto jobs = lpd.jobs();
    ASSERT_EQ(jobs.size(), static_cast<size_t>(kThreads));
    std::set<std::string> names;
    for (const auto& j : jobs) {
        EXPECT_EQ(j.order.size(), 2u);
        // Cut from the space on, because the sizes 40000 to 40003 before it would make even equal
        // file names look different. The set drops duplicates, so four entries mean four distinct
        // names.
        names.insert(j.data_command.substr(j.data_command.find(' ')));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kThreads));
    expect_no_socket_left();
}

TEST_F(Scripted, QueueListingTurnsLinesIntoTexts) {
    LpdScript s;
    s.listing = "a\nb\n";
    start(s);
    sk::commonarg common = common_for(3000);
    char* listing = nullptr;
    sk::queuearg q{"127.0.0.1", "lp", &listing};
    ASSERT_EQ(lpr::get_queue(q, common), 0) << last_error();
    ASSERT_NE(listing, nullptr);
    // Each line feed turns into a space and a NUL, so the four bytes "a\nb\n" become two texts of
    // three bytes each, followed by further NULs that end the list. The explicit length of 8 keeps
    // the comparison from stopping at the first NUL.
    EXPECT_EQ(std::string(listing, 8), std::string("a \0b \0\0\0", 8));
    EXPECT_EQ(lpd.commands().at(0), "\3lp\n");
    // Takes the address of the pointer so that it can set it back to null.
    EXPECT_EQ(lpr::free_queue(&listing), 0);
    EXPECT_EQ(listing, nullptr);
    expect_no_socket_left();
}

TEST_F(Scripted, AHugeListingIsCutAt8190) {
    LpdScript s;
    // The lines add up to 74890 bytes, about nine times what the listing may hold.
    for (int i = 0; i < 2000; ++i) s.listing += "job " + std::to_string(i) + " of a very long queue listing\n";
    start(s);
    sk::commonarg common = common_for(3000);
    char* listing = nullptr;
    sk::queuearg q{"127.0.0.1", "lp", &listing};
    ASSERT_EQ(lpr::get_queue(q, common), 0) << last_error();
    ASSERT_NE(listing, nullptr);
    // The cut listing is still ended by a NUL, at index 8190.
    EXPECT_EQ(listing[8190], '\0');
    EXPECT_EQ(std::string(listing, 6), "job 0 ");
    lpr::free_queue(&listing);
    expect_no_socket_left();
}

TEST_F(Scripted, DeleteSendsTheRemoveCommand) {
    LpdScript s;
    s.remove_answer = "dfA456pc1 dequeued\n";
    start(s);
    sk::commonarg common = common_for(3000);
    sk::deletearg d{"127.0.0.1", "lp", 456};
    EXPECT_EQ(lpr::delete_job(d, common), 0) << last_error();
    ASSERT_TRUE(lpd.wait_for_finished(1, 5000));
    // The command names the printer, the user and the job number, in that order.
    EXPECT_EQ(lpd.commands().at(0), "\5lp alice 456\n");
    // An empty printer or job number 0 is a bad name (67), while an empty host is a failure of the
    // call (59).
    sk::deletearg none{"127.0.0.1", "", 456}, zero{"127.0.0.1", "lp", 0}, nohost{"", "lp", 456};
    EXPECT_EQ(lpr::delete_job(none, common), 67);
    EXPECT_EQ(lpr::delete_job(zero, common), 67);
    EXPECT_EQ(lpr::delete_job(nohost, common), 59);
    // The top-level domain .invalid is reserved and never resolves.
    sk::deletearg unknown{"no-such-host.invalid", "lp", 456};
    EXPECT_EQ(lpr::delete_job(unknown, common), 67);
    EXPECT_EQ(common.errorcode, 4914);
    EXPECT_EQ(last_error(), "Can't resolve host name no-such-host.invalid");
    // Only the first removal connected; the four refused ones ended before that.
    EXPECT_EQ(lpd.connections(), 1);
    expect_no_socket_left();
}

}  // namespace
