// A printer redirection from the command line to the server's queue:
// skprint sets LPT2 up through pcnfsd and SKMNT, prints a file through it
// and releases it again, against the fake NFS host through the real
// rpcbind, with the driver stand-in holding the slot and capturing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "exec_recorder.h"
#include "print_test_support.h"

using namespace printtest;
using testservers::ExecRecorder;

namespace {

class PrintSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pc_.loaded());
        ASSERT_TRUE(pc_.start_host(pc_.host_config())) << pc_.host().error();
    }
    // SKMNT as skprint finds it on PATH: a recorder that passes each start on.
    std::unique_ptr<ExecRecorder> record_skmnt() {
        const std::string dir = (pc_.dir() / "bin").string();
        fs::create_directories(dir);
        auto r = std::make_unique<ExecRecorder>(dir, "skmnt", std::string(SK_BIN_DIR) + "/skmnt");
        ::setenv("PATH", dir.c_str(), 1);
        return r;
    }
    PrintPc pc_;
};

TEST_F(PrintSetup, Lpt2IsSetUpPrintedThroughAndReleased) {
    auto skmnt = record_skmnt();
    ASSERT_TRUE(skmnt->ok());
    Outcome setup = pc_.skprint({"lpt2", "\\\\127.0.0.1\\laser"});
    ASSERT_EQ(setup.status, 0) << setup.out;

    // PR_INIT of version 2 named the spool directory; SKMNT mounted it as
    // the hidden drive of slot 2 with exactly these arguments and an
    // environment of two entries (and the stand-in's machine).
    auto init = pc_.host().calls("pcnfsd", "PR_INIT");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].version, 2);
    EXPECT_EQ(init[0].get("printer"), "laser");
    EXPECT_EQ(init[0].get("system"), "pc1");
    EXPECT_EQ(skmnt->args(), (std::vector<std::string>{"skmnt", "p2", "127.0.0.1", "/export/spool", "dme2", "user",
                                                       "alice"}));
    EXPECT_EQ(skmnt->env(), (std::vector<std::string>{std::string("MORAVMSG=") + SK_BIN_DIR, "MORAV=" + pc_.ini(),
                                                      "PC_ROOT=" + pc_.dir().string()}));
    EXPECT_EQ(pc_.host().calls("mount", "MNT").at(0).get("path"), "/export/spool");

    sk::PRINTER_ENTRY p{};
    ASSERT_TRUE(pc_.slot(2, p));
    sk::MNT_ENTRY drive{};
    ASSERT_TRUE(pc_.spool_drive(2, drive));
    EXPECT_EQ(sk::field_text(p.prn_name), "p2");
    EXPECT_EQ(sk::field_text(p.prn_spool_file), "default2");
    EXPECT_EQ(sk::field_text(p.prn_printer), "laser");
    EXPECT_EQ(sk::field_text(p.prn_user), "alice");
    EXPECT_EQ(sk::field_text(p.prn_client), "pc1");
    EXPECT_EQ(p.prn_device, 2);
    EXPECT_EQ(p.prn_state, 0x0D);
    EXPECT_EQ(std::memcmp(p.prn_fhandle, drive.mnt_root_fh, sizeof p.prn_fhandle), 0);
    EXPECT_EQ(p.ipaddr.get(), 0x7F000001u);
    EXPECT_EQ(p.pcnfsdport.get(), pc_.host().port("pcnfsd", "udp"));
    EXPECT_EQ(p.nfsport.get(), pc_.host().port("nfs", "udp"));
    EXPECT_EQ(sk::field_text(p.path), sk::field_text(drive.dos.dir));
    EXPECT_EQ(p.auth_size.get(), drive.mnt_cred_len.get());
    EXPECT_EQ(std::memcmp(p.prn_auth, drive.mnt_cred, p.auth_size.get()), 0);

    // The job ends when the file command closes the port.
    Outcome edit = pc_.skprint({"edit", "when", "eof", "lpt2"});
    ASSERT_EQ(edit.status, 0) << edit.out;
    fs::create_directories(machine::drive_root('c'));
    std::ofstream(machine::drive_root('c') / "report.txt", std::ios::binary)
        << "first line\nsecond line\r\nthird\n\x1a" "never printed\n";
    Outcome print = pc_.skprint({"file", "report.txt", "lpt2"});
    ASSERT_EQ(print.status, 0) << print.out;
    EXPECT_TRUE(in_order(print.numbers(), {5501})) << print.out;
    EXPECT_NE(print.out.find("[5501]Printing to LPT2..."), std::string::npos) << print.out;
    ASSERT_TRUE(pc_.host().wait_for_calls("pcnfsd", "PR_START", 1, 20000));
    auto start = pc_.host().calls("pcnfsd", "PR_START");
    EXPECT_EQ(start.at(0).get("file"), "default2.001");
    EXPECT_EQ(start.at(0).get("printer"), "laser");
    EXPECT_EQ(start.at(0).get("user"), "alice");
    EXPECT_EQ(start.at(0).get("status"), "0");
    EXPECT_EQ(slurp(pc_.spool() + "/default2.001"), "first line\r\nsecond line\r\nthird\r\n");

    Outcome release = pc_.skprint({"unmount", "lpt2"});
    ASSERT_EQ(release.status, 0) << release.out;
    EXPECT_TRUE(in_order(release.numbers(), {5559})) << release.out;
    auto umnt = pc_.host().calls("mount", "UMNT");
    ASSERT_FALSE(umnt.empty());
    EXPECT_EQ(umnt.back().get("path"), "/export/spool");
    EXPECT_EQ(umnt.back().get("cred_uid"), "1001");
    EXPECT_FALSE(pc_.spool_drive(2, drive));
    EXPECT_FALSE(pc_.slot(2, p));
}

}  // namespace
