// The logon password on its way to the driver, against another local user
// who prepares the place where the driver's socket is looked for: a shared
// fallback directory, a machine directory that others can write or that is
// his, or a listening socket of his own in the user's directory. Found as:
// `pcnet logon demo s3cret-pass` handed the password to his socket and said
// "logged on". Now nothing is sent, and the programs say why.
#include "run_program.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A listening socket at `path` owned by `uid`, as that user would plant
// one: bound first (the directory may be root's), then listening as him,
// so that SO_PEERCRED names him to a client. Whatever it receives comes
// back through a pipe.
class ForeignListener {
public:
    ForeignListener(const std::string& path, uid_t uid) {
        int ready[2], data[2];
        if (::pipe(ready) != 0 || ::pipe(data) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(data[0]);
            serve(path, uid, ready[1], data[1]);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(data[1]);
        data_ = data[0];
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        ok_ = ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1 && c == 'R';
        ::close(ready[0]);
    }
    ~ForeignListener() {
        (void)received();
        if (data_ >= 0) ::close(data_);
    }
    bool ok() const { return ok_; }

    // Ends the listener; every byte any client sent it.
    std::string received() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            char buf[4096];
            ssize_t n;
            while ((n = ::read(data_, buf, sizeof buf)) > 0) got_.append(buf, static_cast<size_t>(n));
        }
        return got_;
    }

private:
    static void serve(const std::string& path, uid_t uid, int ready, int data) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        const int l = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(path.c_str());
        if (l < 0 || ::bind(l, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        ::chmod(path.c_str(), 0777);
        if (::setgid(uid) != 0 || ::setuid(uid) != 0 || ::listen(l, 16) != 0) return;
        (void)!::write(ready, "R", 1);
        for (;;) {
            const int c = ::accept(l, nullptr, nullptr);
            if (c < 0) continue;
            timeval tv{2, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buf[4096];
            ssize_t n;
            while ((n = ::read(c, buf, sizeof buf)) > 0) (void)!::write(data, buf, static_cast<size_t>(n));
            ::close(c);
        }
    }

    pid_t pid_ = -1;
    int data_ = -1;
    bool ok_ = false;
    std::string got_;
};

TEST(HostileUser, TheLogonPasswordNeverReachesAnotherUsersSocket) {
    const bool root = ::geteuid() == 0;
    const uid_t other = hostile::spare_uid();
    const std::string them = "belongs to uid " + std::to_string(other);
    const std::string served = "is served by uid " + std::to_string(other) + ", not by this user; refused";
    enum Kind { no_home, open_directory, their_directory, their_socket };
    struct Case {
        const char* what;
        Kind kind;
        std::string pcnet_says, pcdrv_says;
    } cases[] = {
        {"no home: no shared fallback", no_home, "PC_ROOT, XDG_STATE_HOME and HOME are all unset",
         "PC_ROOT, XDG_STATE_HOME and HOME are all unset"},
        {"a machine directory that others can write", open_directory, "can be written by other users (mode 0777)",
         "can be written by other users (mode 0777)"},
        {"a machine directory of another user", their_directory, them, them},
        {"another user's socket in the user's own directory", their_socket,
         "starting the provider failed: 5 (access denied)", served},
    };
    for (const Case& c : cases) {
        if (!root && c.kind != no_home) continue;  // planting another user's socket needs root
        SCOPED_TRACE(c.what);
        machine::TempMachine base;
        const fs::path dir = base.dir() / "pc";
        fs::create_directories(dir);
        ::chmod(dir.c_str(), c.kind == open_directory ? 0777 : 0700);
        std::unique_ptr<ForeignListener> listener;
        if (c.kind != no_home) {
            listener = std::make_unique<ForeignListener>((dir / "driver.sock").string(), other);
            ASSERT_TRUE(listener->ok());
        }
        if (c.kind == their_directory) {
            ASSERT_EQ(::chown(dir.c_str(), other, other), 0);
        }
        hostile::Options o;
        o.env = c.kind == no_home ? std::vector<std::string>{"PC_ROOT=", "XDG_STATE_HOME=", "HOME="}
                                  : std::vector<std::string>{"PC_ROOT=" + dir.string()};
        o.env.push_back("SK_MSGBOX_SCRIPT=");

        hostile::Run r = hostile::run({hostile::bin("pcnet"), "logon", "demo", "s3cret-pass"}, o);
        EXPECT_FALSE(r.timed_out);
        EXPECT_NE(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("logged on"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.pcnet_says), std::string::npos) << r.err;

        r = hostile::run({hostile::bin("pcdrv"), "status"}, o);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.pcdrv_says), std::string::npos) << r.err;

        if (listener) {
            EXPECT_EQ(listener->received(), "") << "the listener was sent something";
        }
    }
}

}  // namespace
