// The driver daemon against more callers than it can serve. Found as: a
// thread per connection without bound; when a thread could not be started
// (a process limit, a few hundred idle connections) the daemon ended with
// SIGABRT, every mount was lost and driver.pid and driver.sock stayed
// behind. Now the extra callers are turned away and the daemon goes on.
#include "driver_daemon.h"
#include "driver_frame.h"
#include "driver_link.h"
#include "machine.h"
#include "run_program.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Counts {
    int answered = 0;
    int turned_away = 0;
};

// Opens `n` connections from a child process (as `uid` when given), pings
// on each and keeps them all open until every one has been tried.
Counts hold_connections(int n, long uid) {
    int p[2];
    if (::pipe(p) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(p[0]);
        if (uid >= 0 && (::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(static_cast<uid_t>(uid)) != 0))
            ::_exit(1);
        Counts c;
        std::vector<std::unique_ptr<driver::DriverLink>> links;
        for (int i = 0; i < n; ++i) {
            auto link = std::make_unique<driver::DriverLink>();
            uint16_t st = 1;
            std::string answer;
            if (link->control(driver::CTL_PING, "", st, answer) && st == 0) ++c.answered;
            else ++c.turned_away;
            links.push_back(std::move(link));
        }
        (void)!::write(p[1], &c, sizeof c);
        ::_exit(0);
    }
    ::close(p[1]);
    Counts c;
    if (::read(p[0], &c, sizeof c) != sizeof c) c = {};
    ::close(p[0]);
    ::waitpid(pid, nullptr, 0);
    return c;
}

TEST(HostileUser, CallersBeyondWhatTheDaemonCanServeAreTurnedAwayAndItGoesOn) {
    struct Case {
        const char* what;
        bool process_limit;  // runs the daemon as another user under RLIMIT_NPROC
        int connections;
    } cases[] = {
        {"a low process limit", true, 40},
        {"more connections than the bound", false, static_cast<int>(driver::MAX_CONNECTIONS) + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.process_limit && ::geteuid() != 0) continue;  // a limit root is not held to
        machine::TempMachine m;
        hostile::Options o;
        o.env = {"PC_ROOT=" + m.dir().string()};
        if (c.process_limit) {
            o.uid = hostile::spare_uid();
            // The daemon, its caller's process and a few threads.
            o.nproc = 8;
            ASSERT_EQ(::chown(m.dir().c_str(), static_cast<uid_t>(o.uid), static_cast<gid_t>(o.uid)), 0);
        }
        hostile::Run r = hostile::run({hostile::bin("pcdrv"), "start"}, o);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        long pid = 0;
        std::ifstream(m.dir() / "driver.pid") >> pid;
        ASSERT_GT(pid, 1);

        const Counts got = hold_connections(c.connections, o.uid);
        EXPECT_EQ(got.answered + got.turned_away, c.connections);
        EXPECT_GT(got.turned_away, 0) << "the limit was never met";
        EXPECT_GT(got.answered, 0);
        if (!c.process_limit) {
            EXPECT_EQ(got.answered, static_cast<int>(driver::MAX_CONNECTIONS));
        }

        // The daemon lives on, serves, and unloads cleanly.
        r = hostile::run({hostile::bin("pcdrv"), "status"}, o);
        EXPECT_EQ(r.out, "loaded\n") << r.err;
        EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0);
        r = hostile::run({hostile::bin("pcdrv"), "stop"}, o);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(std::filesystem::exists(m.dir() / "driver.sock"));
        for (int i = 0; i < 200 && std::filesystem::exists(m.dir() / "driver.pid"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(std::filesystem::exists(m.dir() / "driver.pid"));
        if (::kill(static_cast<pid_t>(pid), 0) == 0 && std::filesystem::exists(m.dir() / "driver.pid"))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

}  // namespace
