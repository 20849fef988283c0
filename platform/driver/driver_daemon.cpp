#include "driver_daemon.h"

#include "driver_control.h"
#include "driver_frame.h"
#include "driver_link.h"
#include "driver_status.h"
#include "machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace driver {

using namespace sk;

namespace {

volatile sig_atomic_t g_term = 0;
void on_term(int) { g_term = 1; }

struct Connections {
    std::mutex mutex;
    std::set<int> fds;
    std::atomic<int> running{0};
    std::atomic<uint64_t> next_id{1};
    std::atomic<bool> unload_answered{false};  // the reply to request 1 went out
};

// The peer has gone when the socket reports hang-up or a read would give
// end of file (a helper never sends while it waits in request 32).
bool peer_alive(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    int n = ::poll(&p, 1, 0);
    if (n <= 0) return true;
    if (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
}

void serve_connection(DriverCore& core, Connections& conns, int fd) {
    const uint64_t id = conns.next_id++;
    Frame f;
    while (recv_request(fd, f)) {
        uint16_t status = 0;
        if (f.kind == FrameKind::control) {
            std::string text(f.request.buffers[0].begin(), f.request.buffers[0].end());
            std::string answer = serve_control(core, f.request.code, text, status);
            DriverRequest reply;
            reply.buffers[0].assign(answer.begin(), answer.end());
            if (!send_reply(fd, status, reply)) break;
            continue;
        }
        status = core.handle(f.request, id, [fd] { return peer_alive(fd); });
        const bool sent = send_reply(fd, status, f.request);
        if (f.request.transport == Transport::dos && f.request.code == API_UNLOAD && status == SK_OK)
            conns.unload_answered = true;  // sent, or its caller has gone
        if (!sent) break;
    }
    core.client_gone(id);
    {
        std::lock_guard lock(conns.mutex);
        conns.fds.erase(fd);
    }
    ::close(fd);
    --conns.running;
}

bool same_uid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// Tells the starter why the daemon cannot serve: on the ready channel when
// there is one (the daemon's own streams go to /dev/null), else on stderr.
int refuse(int ready_fd, const std::string& why) {
    if (ready_fd >= 0) {
        const std::string text = "E" + why;
        (void)!::write(ready_fd, text.data(), text.size());
        ::close(ready_fd);
    } else {
        std::fprintf(stderr, "pcdrv: %s\n", why.c_str());
    }
    return -1;
}

std::string too_long(const std::string& path) {
    return "the machine directory's path is too long for the driver's socket: " + path + " has " +
           std::to_string(path.size()) + " bytes, a Unix socket at most " +
           std::to_string(sizeof(sockaddr_un::sun_path) - 1) + "; use a shorter PC_ROOT";
}

// driver.pid written whole (a reader never sees half a number), and removed
// at the end only while it still names this daemon: a newer daemon of the
// same machine may have written its own by then.
void write_pid_file() {
    const std::string final_path = pid_path().string();
    const std::string tmp = final_path + ".tmp" + std::to_string(::getpid());
    if (FILE* pf = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(pf, "%d\n", static_cast<int>(::getpid()));
        if (std::fclose(pf) == 0 && std::rename(tmp.c_str(), final_path.c_str()) == 0) return;
    }
    ::unlink(tmp.c_str());
}

void remove_own_pid_file() {
    const std::string p = pid_path().string();
    std::ifstream in(p);
    long pid = 0;
    if (in >> pid && pid == static_cast<long>(::getpid())) ::unlink(p.c_str());
}

}  // namespace

int daemon_serve(DriverCore& core, int ready_fd) {
    const std::string path = socket_path().string();
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return refuse(ready_fd, too_long(path));
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (lfd < 0) return refuse(ready_fd, std::string("cannot make the driver's socket: ") + std::strerror(errno));
    ::unlink(path.c_str());  // the caller holds the machine's driver lock: no daemon listens there
    const mode_t old = ::umask(077);
    const int b = ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (b != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(lfd, 64) != 0) {
        const std::string why = "cannot listen on " + path + ": " + std::strerror(errno);
        ::close(lfd);
        return refuse(ready_fd, why);
    }
    struct stat st0{};
    ::stat(path.c_str(), &st0);

    struct sigaction sa{};
    sa.sa_handler = on_term;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    if (ready_fd >= 0) {
        char c = 'R';
        (void)!::write(ready_fd, &c, 1);
        ::close(ready_fd);
    }

    Connections conns;
    while (!g_term && !core.unloaded()) {
        pollfd p{lfd, POLLIN, 0};
        int n = ::poll(&p, 1, 250);
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0 || st.st_ino != st0.st_ino) break;  // machine gone
        if (n <= 0) continue;
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (!same_uid(fd)) {
            ::close(fd);
            continue;
        }
        // One thread per connection, a bounded number of them: a caller
        // beyond the bound is turned away (its link sees the connection
        // close), and so is one whose thread cannot be started (a process
        // limit); neither ends the daemon and its mounts.
        {
            std::lock_guard lock(conns.mutex);
            if (conns.fds.size() >= MAX_CONNECTIONS) {
                ::close(fd);
                continue;
            }
            conns.fds.insert(fd);
        }
        ++conns.running;
        try {
            std::thread([&core, &conns, fd] { serve_connection(core, conns, fd); }).detach();
        } catch (const std::system_error&) {
            {
                std::lock_guard lock(conns.mutex);
                conns.fds.erase(fd);
            }
            --conns.running;
            ::close(fd);
        }
    }

    // Unload: refuse new requests, wake request 32, end every connection.
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && st.st_ino == st0.st_ino) ::unlink(path.c_str());
    ::close(lfd);
    // Let the reply to request 1 reach its caller before the connections go
    // (bounded: a caller that never reads cannot hold the unload).
    if (core.unloaded())
        for (int i = 0; i < 250 && !conns.unload_answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    core.shutdown();
    {
        std::lock_guard lock(conns.mutex);
        for (int fd : conns.fds) ::shutdown(fd, SHUT_RDWR);
    }
    for (int i = 0; i < 100 && conns.running > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
}

StartResult daemon_start(std::string& error) {
    // Said here, before anything starts, rather than by a daemon that can
    // only tell /dev/null.
    if (const std::string sock = socket_path().string(); sock.size() >= sizeof(sockaddr_un::sun_path)) {
        error = too_long(sock);
        return StartResult::failed;
    }
    const std::string lock_path = (machine::root() / "driver.lock").string();
    int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        error = "cannot open " + lock_path;
        return StartResult::failed;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return StartResult::already_running;
    }
    const DriverSettings settings = settings_from_machine();
    const RegistryConfig config = read_registry_config();  // the registry wins over the seeds
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ::close(lock);
        error = "pipe failed";
        return StartResult::failed;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = "fork failed";
        ::close(lock);
        return StartResult::failed;
    }
    if (pid == 0) {
        // The daemon: its own session, no terminal, no inherited streams
        // (a test runner waiting on our output must not wait on it too).
        ::close(ready[0]);
        ::setsid();
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        write_pid_file();
        DriverCore core(settings, config);
        int rc = daemon_serve(core, ready[1]);
        remove_own_pid_file();
        ::_exit(rc == 0 ? 0 : 1);  // the lock goes with the process
    }
    ::close(ready[1]);
    ::close(lock);  // the daemon holds its own copy
    // 'R' once it listens, or 'E' and the reason it cannot.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{ready[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
        char buf[512];
        const ssize_t n = ::read(ready[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
        if (said[0] == 'R') break;
    }
    ::close(ready[0]);
    if (said.empty() || said[0] != 'R') {
        error = said.size() > 1 && said[0] == 'E' ? said.substr(1) : "the driver did not come up";
        return StartResult::failed;
    }
    return StartResult::started;
}

}  // namespace driver
