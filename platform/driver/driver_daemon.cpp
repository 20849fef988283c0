#include "driver_daemon.h"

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

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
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

std::string control(DriverCore& core, uint8_t op, const std::string& text, uint16_t& status) {
    std::istringstream in(text);
    status = SK_OK;
    switch (op) {
        case CTL_PING: return "loaded\n";
        case CTL_DUMP: return core.dump();
        case CTL_SEED: {
            DriverSettings s = settings_from_machine();
            std::string name, value;
            while (in >> name >> value) {
                if (!apply_setting(s, name, value)) {
                    status = ST_INVALID_PARAMETER;
                    return "bad setting " + name + " " + value + "\n";
                }
            }
            status = core.reseed(s);
            return status == SK_OK ? "seeded\n" : "the table is in use; its size stays\n";
        }
        case CTL_QUEUE: {
            std::string kind;
            in >> kind;
            uint32_t id = 0;
            std::string extra;
            if (kind == "resolve") {
                std::string host;
                in >> host;
                status = core.queue_resolve(host, id);
            } else if (kind == "probe") {
                std::string addr, queue;
                in >> addr >> queue;
                in_addr a{};
                if (inet_pton(AF_INET, addr.c_str(), &a) != 1) {
                    status = ST_INVALID_PARAMETER;
                    return "not an IPv4 address: " + addr + "\n";
                }
                status = core.queue_probe(ntohl(a.s_addr), queue, id);
            } else if (kind == "print") {
                unsigned index = 0;
                std::string path;
                in >> index;
                std::getline(in >> std::ws, path);
                if (!in && path.empty()) status = ST_INVALID_PARAMETER;
                else status = core.queue_print(index, path, id, extra);
            } else if (kind == "job") {
                uint32_t code = 0;
                std::string data;
                in >> code;
                std::getline(in >> std::ws, data);
                status = core.queue_raw(code, data, id);
            } else {
                status = ST_INVALID_PARAMETER;
                return "unknown job kind " + kind + "\n";
            }
            if (status != SK_OK) return "not queued\n";
            return std::to_string(id) + (extra.empty() ? "" : " " + extra) + "\n";
        }
        case CTL_WAIT: {
            uint32_t id = 0;
            int ms = 0;
            in >> id >> ms;
            auto j = core.wait_job(id, std::max(0, std::min(ms, 600000)));
            if (!j) {
                status = ST_INVALID_PARAMETER;
                return "no such job\n";
            }
            if (j->state != HelperJob::State::done) {
                status = j->state == HelperJob::State::lost ? SK_NOT_REDIRECTED : ST_BUSY;
                return j->state == HelperJob::State::lost ? "lost\n" : "pending\n";
            }
            char hex[3 * sk::HELPER_DATA_SIZE + 8];
            size_t n = 0;
            for (uint8_t b : j->result) n += static_cast<size_t>(std::snprintf(hex + n, sizeof hex - n, "%02x", b));
            return std::string("done ") + hex + "\n";
        }
    }
    status = ST_INVALID_FUNCTION;
    return "unknown command\n";
}

void serve_connection(DriverCore& core, Connections& conns, int fd) {
    const uint64_t id = conns.next_id++;
    Frame f;
    while (recv_request(fd, f)) {
        uint16_t status = 0;
        if (f.kind == FrameKind::control) {
            std::string text(f.request.buffers[0].begin(), f.request.buffers[0].end());
            std::string answer = control(core, f.request.code, text, status);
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

}  // namespace

int daemon_serve(DriverCore& core, int ready_fd) {
    const std::string path = socket_path().string();
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "pcdrv: socket path too long: %s\n", path.c_str());
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (lfd < 0) return -1;
    ::unlink(path.c_str());  // the caller holds the machine's driver lock: no daemon listens there
    const mode_t old = ::umask(077);
    const int b = ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (b != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(lfd, 64) != 0) {
        std::fprintf(stderr, "pcdrv: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(lfd);
        return -1;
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
        {
            std::lock_guard lock(conns.mutex);
            conns.fds.insert(fd);
        }
        ++conns.running;
        std::thread([&core, &conns, fd] { serve_connection(core, conns, fd); }).detach();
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
        {
            FILE* pf = std::fopen(pid_path().c_str(), "w");
            if (pf) {
                std::fprintf(pf, "%d\n", static_cast<int>(::getpid()));
                std::fclose(pf);
            }
        }
        DriverCore core(settings, config);
        int rc = daemon_serve(core, ready[1]);
        ::unlink(pid_path().c_str());
        ::_exit(rc == 0 ? 0 : 1);  // the lock goes with the process
    }
    ::close(ready[1]);
    ::close(lock);  // the daemon holds its own copy
    char c = 0;
    pollfd p{ready[0], POLLIN, 0};
    const bool ok = ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &c, 1) == 1 && c == 'R';
    ::close(ready[0]);
    if (!ok) {
        error = "the driver did not come up";
        return StartResult::failed;
    }
    return StartResult::started;
}

}  // namespace driver
