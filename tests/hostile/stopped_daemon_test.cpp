// A driver daemon that has stopped answering (here: SIGSTOP). Found as:
// `pcdrv status`, `pcdrv stop`, `skmnt` and `pcnet list` all waited for
// ever. Now every request waits at most the machine's answer time-out and
// each program says the driver does not answer.
#include "machine.h"
#include "run_program.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(HostileUser, AStoppedDaemonEndsEveryClientInTime) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("driver.answer-ms", "1000"));
    driver::TestDriver drv;
    ASSERT_TRUE(drv.loaded());
    long pid = 0;
    std::ifstream(m.dir() / "driver.pid") >> pid;
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);

    const std::string no_answer = "the driver does not answer (no reply within 1 s)";
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string says;  // on standard output or error
    } cases[] = {
        {{hostile::bin("pcdrv"), "status"}, 1, "pcdrv: " + no_answer},
        {{hostile::bin("pcdrv"), "dump"}, 1, "pcdrv: " + no_answer},
        {{hostile::bin("pcdrv"), "stop"}, 1, "pcdrv: " + no_answer},
        {{hostile::bin("pcdrv"), "seed", "flags=1"}, 1, "pcdrv: " + no_answer},
        {{hostile::bin("pcdrv"), "queue", "--wait", "500", "resolve", "host1"}, 1, "pcdrv: " + no_answer},
        // DOS: "The Skerryvane redirector does not answer." (607), the time-out's status.
        {{hostile::bin("skmnt")}, 121, "[607]"},
        {{hostile::bin("pcnet"), "list"}, 121, "pcnet: starting the provider failed: 121 (the driver does not answer)"},
    };
    hostile::Options o;
    o.env = {"MORAVMSG=" SK_BIN_DIR, "SKDEBUG=1", "SK_MSGBOX_SCRIPT="};
    o.timeout_ms = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        const hostile::Run r = hostile::run(c.argv, o);
        EXPECT_FALSE(r.timed_out);
        EXPECT_LT(r.ms, 15000);  // a few time-outs of one second each, with room for a loaded machine
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);
    // Running again, the daemon serves what was sent meanwhile: the unload
    // of `pcdrv stop` among it, so it ends (bounded wait).
    hostile::Run r;
    for (int i = 0; i < 100; ++i) {
        r = hostile::run({hostile::bin("pcdrv"), "status"}, o);
        if (r.out == "not loaded\n") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(r.out, "not loaded\n") << r.err;
    EXPECT_EQ(r.status, 1);
}

}  // namespace
