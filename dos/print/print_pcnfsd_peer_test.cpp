// The queue, printer and server commands against the fake NFS host through
// the real rpcbind: what the server receives, what skprint shows, and how
// a version 1 server and a refused procedure are met.
#include <gtest/gtest.h>

#include "machine.h"
#include "print_test_support.h"

using namespace printtest;
using testservers::HostConfig;

namespace {

// Each test gets a fresh PrintPc, and with it a host whose recorded calls start at none. The tests
// call start themselves, because some change the host's configuration first and others add printer
// sections.
class PrintPcnfsd : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros leave a function with a plain return.
    void start(const HostConfig& cfg, const std::string& sections = "") {
        ASSERT_TRUE(pc_.loaded());
        ASSERT_TRUE(pc_.start_host(cfg, sections)) << pc_.host().error();
    }
    PrintPc pc_;
};

// A version 1 server: its PR_INIT and PR_START work, every other request
// is refused before anything is sent.
TEST_F(PrintPcnfsd, AVersion1ServerTakesOnlyInitAndStart) {
    HostConfig cfg = pc_.host_config();
    // Has to be set before start, which hands the configuration to the host.
    cfg.pcnfsd_v2 = false;
    start(cfg);
    std::ofstream(pc_.spool() + "/job.prn") << "print me";

    // No section describes this printer, so host and printer name come from the command line.
    Outcome init = pc_.skprint({"printer", "init", "127.0.0.1", "laser"});
    EXPECT_EQ(init.status, 0) << init.out;
    EXPECT_NE(init.out.find("[5237]Spool directory: /export/spool\n"), std::string::npos) << init.out;
    // The words after the host are printer, user, file and options; the checks on PR_START below
    // find each of them in its own field. The system name pc1 is not among them and comes from the
    // machine's settings.
    Outcome start1 = pc_.skprint({"job-queue", "start", "127.0.0.1", "laser", "alice", "job.prn", "lr"});
    EXPECT_EQ(start1.status, 0) << start1.out;
    EXPECT_TRUE(in_order(start1.numbers(), {5244})) << start1.out;
    auto inits = pc_.host().calls("pcnfsd", "PR_INIT");
    ASSERT_EQ(inits.size(), 1u);
    // Version 1 here shows that skprint went over to the older call after its probe, instead of
    // sending the version 2 PR_INIT.
    EXPECT_EQ(inits[0].version, 1);
    auto starts = pc_.host().calls("pcnfsd", "PR_START");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].version, 1);
    EXPECT_EQ(starts[0].get("file"), "job.prn");
    EXPECT_EQ(starts[0].get("user"), "alice");
    EXPECT_EQ(starts[0].get("options"), "lr");
    EXPECT_EQ(starts[0].get("system"), "pc1");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"job-queue", "list", "127.0.0.1", "laser", "alice", "no"},
          std::vector<std::string>{"server", "info", "127.0.0.1"}, {"printer", "status", "127.0.0.1", "laser"}}) {
        Outcome refused = pc_.skprint(args);
        // A result of -1 reaches the parent process as 255, since an exit status keeps the low
        // eight bits.
        EXPECT_EQ(refused.status, 255) << refused.out;
        // The whole list is compared, so a further message would fail the test too.
        EXPECT_EQ(refused.numbers(), (std::vector<int>{5504, 5508})) << refused.out;
    }
    EXPECT_TRUE(pc_.host().calls("pcnfsd", "PR_QUEUE").empty());
    EXPECT_TRUE(pc_.host().calls("pcnfsd", "INFO").empty());
}

// A version 2 procedure that fails: skprint asks INFO which procedures the
// server offers and names the one it does not.
TEST_F(PrintPcnfsd, AFailedProcedureIsNamedWhenInfoSaysItIsNotOffered) {
    HostConfig cfg = pc_.host_config();
    // PR_ADMIN alone is refused. INFO must go on answering, as skprint learns from it what the
    // server offers.
    cfg.refused.push_back({"pcnfsd", 2, "PR_ADMIN", 0});
    start(cfg);
    Outcome admin = pc_.skprint({"printer", "admin", "127.0.0.1", "laser", "reset"});
    EXPECT_EQ(admin.status, 255);
    // 5569 and 5570 are the two halves of one sentence with the procedure's name between them;
    // 5508 closes a failed command.
    EXPECT_EQ(admin.numbers(), (std::vector<int>{5236, 5569, 5570, 5508})) << admin.out;
    EXPECT_NE(admin.out.find("[5569]The server does not offer the procedure ADMIN[5570]"), std::string::npos)
        << admin.out;
    // The count is 1 because INFO is asked after the failure, not as a preparation for each
    // command.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "INFO").size(), 1u);

    // A failure of a procedure the server offers names nothing.
    Outcome cancel = pc_.skprint({"job-queue", "cancel", "127.0.0.1", "laser", "alice", "42"});
    EXPECT_EQ(cancel.status, 255);
    EXPECT_EQ(cancel.numbers(), (std::vector<int>{5308, 5508})) << cancel.out;
    // The second failure asks again, which makes 1 + 1 = 2: a new run knows nothing of the answer
    // the earlier one got.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "INFO").size(), 2u);
}

TEST_F(PrintPcnfsd, QueueListsCarryOnlyMineAndShowEveryJob) {
    // Both sections name the same printer and user and differ in the mine key, so a difference
    // between their requests can come from that key alone.
    start(pc_.host_config(), "[morav skprint laser]\nhost = 127.0.0.1\nprinter = laser\ndevice = lpt3\n"
                             "user = alice\n[morav skprint everyone]\nhost = 127.0.0.1\nprinter = laser\n"
                             "device = lpt3\nuser = alice\nmine = no\n");
    // The last word is the answer to only-mine: no asks for the jobs of all users.
    Outcome all = pc_.skprint({"job-queue", "list", "127.0.0.1", "laser", "alice", "no"});
    ASSERT_EQ(all.status, 0) << all.out;
    // Positions count from 0, so two jobs stand at 0 and 1. The expected text breaks off after the
    // id of job 42, and the rest of that job is left unchecked.
    EXPECT_NE(all.out.find("[5337]Jobs in the queue: 2\n[5338]Jobs shown: 2\n"
                           "[5339]\nPosition:    0\n[5340]Job id:     41\n[5341]Size:       1024\n"
                           "[5342]Status:     printing\n[5343]User:       alice\n[5344]Spool file: a.prn\n"
                           "[5345]Comment:    \n"
                           "[5339]\nPosition:    1\n[5340]Job id:     42\n"),
              std::string::npos)
        << all.out;
    Outcome mine = pc_.skprint({"job-queue", "list", "127.0.0.1", "laser", "alice", "yes"});
    ASSERT_EQ(mine.status, 0) << mine.out;
    // One of the two jobs belongs to alice, so the number shown falls from 2 to 1.
    EXPECT_NE(mine.out.find("[5338]Jobs shown: 1\n"), std::string::npos) << mine.out;
    // Printers of the configuration: the default only-mine, and mine = no.
    ASSERT_EQ(pc_.skprint({"job-queue", "list", "laser"}).status, 0);
    ASSERT_EQ(pc_.skprint({"job-queue", "list", "everyone"}).status, 0);
    // The calls stand in the order of the four runs: no and yes from the command line, then the
    // section without a mine key and the one with mine = no. pcnfsd_arguments takes the flag anew
    // for each call, which gives false, true, true, false.
    auto queues = pc_.host().calls("pcnfsd", "PR_QUEUE");
    ASSERT_EQ(queues.size(), 4u);
    EXPECT_EQ(queues[0].get("just_mine"), "false");
    EXPECT_EQ(queues[1].get("just_mine"), "true");
    EXPECT_EQ(queues[2].get("just_mine"), "true");
    EXPECT_EQ(queues[3].get("just_mine"), "false");
    for (const auto& q : queues) {
        EXPECT_EQ(q.get("printer"), "laser");
        EXPECT_EQ(q.get("user"), "alice");
        EXPECT_EQ(q.get("system"), "pc1");
    }
}

// The server's status of a queue listing is the command's result.
TEST_F(PrintPcnfsd, AQueueTheServerCannotListFails) {
    start(pc_.host_config());
    Outcome none = pc_.skprint({"job-queue", "list", "127.0.0.1", "nosuch", "alice", "no"});
    EXPECT_EQ(none.status, 255);
    // Nothing but the error and the closing 5508 is shown, so no heading of an empty list comes
    // out before the failure.
    EXPECT_EQ(none.numbers(), (std::vector<int>{5585, 5508})) << none.out;
}

TEST_F(PrintPcnfsd, RequeueSendsTheQueuePositionOrMinusOne) {
    // The section sets a job id but no queue position, which is what the second run needs.
    start(pc_.host_config(), "[morav skprint laser]\nhost = 127.0.0.1\nprinter = laser\ndevice = lpt3\n"
                             "user = alice\njobid = 41\n");
    Outcome moved = pc_.skprint({"job-queue", "requeue", "127.0.0.1", "laser", "alice", "41", "3"});
    EXPECT_EQ(moved.status, 0) << moved.out;
    EXPECT_TRUE(in_order(moved.numbers(), {5347})) << moved.out;
    // Without a position the request still goes out, and the failure comes after it: two calls are
    // counted below although this run ends with 255.
    Outcome unset = pc_.skprint({"job-queue", "requeue", "laser"});
    EXPECT_EQ(unset.status, 255) << unset.out;
    EXPECT_TRUE(in_order(unset.numbers(), {5355, 5508})) << unset.out;
    auto calls = pc_.host().calls("pcnfsd", "PR_REQUEUE");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].get("qpos"), "3");
    EXPECT_EQ(calls[0].get("id"), "41");
    // The record's unset position has come through get_signed as -1.
    EXPECT_EQ(calls[1].get("qpos"), "-1");
    EXPECT_EQ(calls[1].get("id"), "41");
}

TEST_F(PrintPcnfsd, ServerAndPrinterCommandsShowTheirAnswers) {
    HostConfig cfg = pc_.host_config();
    // The group has to be known to the host before start, for the mapping of 50 to staff below.
    cfg.groups.push_back({"staff", 50});
    start(cfg);
    Outcome list = pc_.skprint({"server", "list", "127.0.0.1"});
    ASSERT_EQ(list.status, 0) << list.out;
    // The columns are fixed: 5 letters, 30 blanks and 2 more put lp0 after 37 characters, the same
    // place as lp1 in the row of ink. The middle column is blank for laser, as no other host is
    // given for it.
    EXPECT_NE(list.out.find("[5263]Printers of the server:\n" + std::string("laser") + std::string(30, ' ') +
                            "  lp0       \nink                  printhost       lp1       \n"),
              std::string::npos)
        << list.out;
    Outcome status = pc_.skprint({"printer", "status", "127.0.0.1", "ink"});
    ASSERT_EQ(status.status, 0) << status.out;
    EXPECT_EQ(status.numbers(), (std::vector<int>{5267, 5268, 5270})) << status.out;
    // The number before the value picks the direction of the mapping: 2 turns a user name into an
    // id, 1 a group id into a name, 0 a user id into a name.
    Outcome uid = pc_.skprint({"server", "mapid", "127.0.0.1", "2", "alice"});
    ASSERT_EQ(uid.status, 0) << uid.out;
    EXPECT_NE(uid.out.find("[5370]User name [5374]maps to 1001\n"), std::string::npos) << uid.out;
    Outcome gid = pc_.skprint({"server", "mapid", "127.0.0.1", "1", "50"});
    EXPECT_NE(gid.out.find("[5374]maps to staff\n"), std::string::npos) << gid.out;
    // No user has the id 4242, so the server's answer for the item makes the command fail.
    Outcome unknown = pc_.skprint({"server", "mapid", "127.0.0.1", "0", "4242"});
    EXPECT_EQ(unknown.status, 255);
    EXPECT_TRUE(in_order(unknown.numbers(), {5375, 5508})) << unknown.out;
    // The message is one argument with a blank in it and must arrive whole.
    Outcome alert = pc_.skprint({"server", "alert", "127.0.0.1", "laser", "alice", "paper jam"});
    EXPECT_EQ(alert.status, 0) << alert.out;
    EXPECT_EQ(pc_.host().calls("pcnfsd", "ALERT").at(0).get("message"), "paper jam");
    Outcome info = pc_.skprint({"server", "info", "127.0.0.1", "-t"});
    ASSERT_EQ(info.status, 0) << info.out;
    // -t is the short form of -trace, so the probe's message 5187 from pcnfsd_connect stands
    // before the answer.
    EXPECT_TRUE(in_order(info.numbers(), {5101, 5187, 5380, 5381, 5382, 5399, 5396, 5399})) << info.out;
    EXPECT_NE(info.out.find("[5187]Asking the print server [127.0.0.1]\n"), std::string::npos) << info.out;
    // 15 fits the procedure numbers 0 to 14, the range pcnfsd_procedure_name covers.
    EXPECT_NE(info.out.find("[5381]Procedures offered: 15\n\n"), std::string::npos) << info.out;
}

// Every pcnfsd call goes through the stack kernel, which sees the calls
// of the skprint process.
TEST_F(PrintPcnfsd, TheCallsGoThroughTheStackKernel) {
    start(pc_.host_config());
    const std::string trace = (pc_.dir() / "kernel.trace").string();
    // Both settings are made before skprint starts, so that its whole run is recorded.
    ASSERT_TRUE(machine::set_setting("stack.trace", trace));
    ASSERT_TRUE(machine::set_setting("stack.trace-calls", "yes"));
    Outcome list = pc_.skprint({"server", "list", "127.0.0.1"});
    ASSERT_EQ(list.status, 0) << list.out;
    const std::string calls = slurp(trace);
    // The line end is part of the searched text, so that a longer number with the same beginning
    // does not count as a match.
    for (const char* fn : {"fn 13", "fn 1C", "fn 1B"}) EXPECT_NE(calls.find(std::string(fn) + "\n"), std::string::npos) << fn << "\n" << calls;
    // Ties the trace to a request that really reached the host.
    EXPECT_EQ(pc_.host().calls("pcnfsd", "PR_LIST").size(), 1u);
}

TEST_F(PrintPcnfsd, OptionsAndWordsThatAreNotThere) {
    start(pc_.host_config());
    // One command line and the exact list of message numbers it must show, in order.
    struct Case { std::vector<std::string> args; std::vector<int> shown; };
    // The cases cover an unknown option, an unknown word after each of the three command groups,
    // an unknown group, a missing host, an unknown device, a path without a printer and an option
    // without a command.
    for (const Case& k : {Case{{"server", "info", "127.0.0.1", "-x"}, {5469, 5470, 5471, 5508}},
                          Case{{"job-queue", "status", "127.0.0.1"}, {5491, 5492, 5493, 5508}},
                          Case{{"printer", "flush", "127.0.0.1"}, {5494, 5495, 5496, 5508}},
                          Case{{"server", "reboot", "127.0.0.1"}, {5488, 5489, 5490, 5508}},
                          Case{{"queue", "list", "127.0.0.1"}, {5502, 5503, 5508}},
                          Case{{"server", "info"}, {5482, 5508}},
                          Case{{"lpt9", "\\\\127.0.0.1\\laser"}, {5482, 5508}},
                          Case{{"lpt2", "\\\\127.0.0.1"}, {5581, 5508}},
                          Case{{"-comment"}, {5529, 5508}}}) {
        Outcome r = pc_.skprint(k.args);
        EXPECT_EQ(r.status, 255) << r.out;
        EXPECT_EQ(r.numbers(), k.shown) << r.out;
    }
    Outcome usage = pc_.skprint({"?"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.numbers(), (std::vector<int>{5000, 5001, 5002, 5003}));
    // An option is the last argument: options text of its own cannot stand there.
    Outcome dash = pc_.skprint({"job-queue", "start", "127.0.0.1", "laser", "alice", "job.prn", "-r"});
    // The same numbers as for -x above: the text is met as an unknown option and no job is
    // started.
    EXPECT_EQ(dash.numbers(), (std::vector<int>{5469, 5470, 5471, 5508})) << dash.out;
    Outcome version = pc_.skprint({"-VERSION"});
    EXPECT_EQ(version.status, 0);
    // The first line has 37 characters and its line end, which makes 38. The option is also
    // accepted in capitals.
    EXPECT_EQ(version.out.substr(0, 38), "Halcyra  SKPRINT 4.00  08/10/95 02:50\n") << version.out;
    // The INFO command with the bad option was refused before a request was sent.
    EXPECT_TRUE(pc_.host().calls("pcnfsd", "INFO").empty());
}

}  // namespace
