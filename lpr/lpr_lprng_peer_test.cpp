// The library against LPRng's lpd on loopback, in a network of the test's
// own: a job arrives byte for byte with its control lines, the queue
// listing is what LPRng's own lpq shows, and a removed job is gone.
#include "lpr_test_support.h"
#include "lprng_daemon.h"
#include "scripted_lpd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <thread>

namespace {

using namespace lpr_test;

class Lprng : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testservers::enter_own_network()) GTEST_SKIP() << "needs root and a network namespace of its own";
        ASSERT_TRUE(lpd.start({"q1"})) << lpd.error();
    }
    Call job_for(const std::string& path) {
        Call c(path);
        c.printer = "q1";
        c.local = "localhost";
        return c;
    }

    PrintMachine pc;
    testservers::LprngDaemon lpd;
};

// The lines of a listing as the library hands it back: each a text ending
// in a blank, two NULs at the end.
std::vector<std::string> listing_lines(const char* listing) {
    std::vector<std::string> lines;
    for (const char* p = listing; *p; p += std::strlen(p) + 1) {
        std::string line(p);
        if (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Waits (bounded) for the daemon to have `n` jobs held.
std::vector<testservers::LprngJob> held(const testservers::LprngDaemon& lpd, std::size_t n) {
    std::vector<testservers::LprngJob> jobs;
    for (int i = 0; i < 200; ++i) {
        jobs = lpd.held_jobs("q1");
        if (jobs.size() >= n) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return jobs;
}

TEST_F(Lprng, AJobArrivesWithItsControlLines) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += static_cast<char>((i * 31) & 0xFF);
    Call c = job_for(pc.file("report.ps", data));
    c.job.copies = 3;
    c.job.format = 'p';
    c.job.no_banner = 0;
    std::string cls = "Z", name = "quarterly";
    c.job.job_class = cls.c_str();
    c.job.job_name = name.c_str();
    ASSERT_EQ(c.print(), 0) << last_error();
    auto jobs = held(lpd, 1);
    ASSERT_EQ(jobs.size(), 1u);
    auto& f = jobs[0].fields;
    // LPRng keeps the control lines as fields (and writes a DOS path's
    // backslashes as slashes).
    EXPECT_EQ(f["H"], "localhost");
    EXPECT_EQ(f["P"], "alice");
    EXPECT_EQ(f["J"], "quarterly");
    EXPECT_EQ(f["C"], "Z");
    EXPECT_EQ(f["L"], "alice");
    EXPECT_EQ(f["T"], "C:/report.ps");
    EXPECT_EQ(f["Q"], "q1");
    const int port = std::stoi(f["remoteport"], nullptr, 16);
    EXPECT_GE(port, 601);
    EXPECT_LE(port, 1000);
    ASSERT_EQ(jobs[0].data_files.size(), 1u);
    auto& d = jobs[0].data_files[0];
    EXPECT_EQ(d["format"], "p");
    EXPECT_EQ(d["copies"], "0x3");
    EXPECT_EQ(d["N"], "C:/report.ps");
    EXPECT_EQ(d["dftransfername"], "dfA" + f["number"] + "localhost");
    EXPECT_EQ(jobs[0].data, data);
}

TEST_F(Lprng, NoBannerLeavesOutClassAndBannerUser) {
    Call c = job_for(pc.file("plain.txt", "plain text\n"));
    std::string cls = "Z";
    c.job.job_class = cls.c_str();
    ASSERT_EQ(c.print(), 0) << last_error();
    auto jobs = held(lpd, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].fields.count("L"), 0u);
    EXPECT_EQ(jobs[0].fields["J"], "C:/plain.txt");
    EXPECT_EQ(jobs[0].data_files.at(0)["format"], "f");
    EXPECT_EQ(jobs[0].data, "plain text\n");
}

TEST_F(Lprng, TheQueueIsListedAsLpqShowsItAndARemovedJobIsGone) {
    Call a = job_for(pc.file("a.txt", "first\n"));
    Call b = job_for(pc.file("b.txt", "second\n"));
    ASSERT_EQ(a.print(), 0) << last_error();
    ASSERT_EQ(b.print(), 0) << last_error();
    auto jobs = held(lpd, 2);
    ASSERT_EQ(jobs.size(), 2u);

    sk::commonarg common = common_for(5000, "localhost");
    char* listing = nullptr;
    sk::queuearg q{"127.0.0.1", "q1", &listing};
    ASSERT_EQ(lpr::get_queue(q, common), 0) << last_error();
    ASSERT_NE(listing, nullptr);
    const auto ours = listing_lines(listing);
    lpr::free_queue(&listing);
    // The short queue state is what "lpq -s" asks for.
    EXPECT_EQ(ours, text_lines(lpd.lpq("q1", true)));
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_NE(ours[0].find("(2 held)"), std::string::npos) << ours[0];
    const std::string number = jobs[0].fields["number"];

    sk::deletearg d{"127.0.0.1", "q1", static_cast<std::uint16_t>(std::stoi(number))};
    ASSERT_EQ(lpr::delete_job(d, common), 0) << last_error();
    std::vector<testservers::LprngJob> left;
    for (int i = 0; i < 200; ++i) {
        left = lpd.held_jobs("q1");
        if (left.size() == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].fields["number"], number);
    const std::string after = lpd.lpq("q1");
    EXPECT_NE(lpd.lpq("q1", true).find("(1 held)"), std::string::npos);
    // lpq writes the numbers without leading zeros.
    auto id = [](const std::string& n) { return "alice@localhost+" + std::to_string(std::stoi(n)) + " "; };
    EXPECT_EQ(after.find(id(number)), std::string::npos) << after;
    EXPECT_NE(after.find(id(left[0].fields["number"])), std::string::npos) << after;
}

TEST_F(Lprng, AProbeOfAQueueAnswersWhetherItExists) {
    Call yes("CON", 2000);
    yes.printer = "q1";
    yes.job.probe = 1;
    EXPECT_EQ(yes.print(), 0) << last_error();
    Call no("CON", 2000);
    no.printer = "nosuchqueue";
    no.job.probe = 1;
    EXPECT_EQ(no.print(), 59);
    EXPECT_EQ(no.common.errorcode, 5012);
    EXPECT_EQ(held(lpd, 0).size(), 0u);
}

}  // namespace
