/*
 * Plays a line printer daemon on loopback whose answers, stalls and early closes come from a
 * script, and records what clients send. start() launches one thread that serves connections one
 * after another. Each is read through Conn, which polls the socket together with a stop pipe, so
 * that stop() can end a wait. The thread and the callers share the records under one mutex, and
 * the getters return copies. Two independent helpers occupy a range of ports and move the caller
 * into its own network namespace.
 */
#include "scripted_lpd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace testservers {

// The script is set before the thread starts and is then read without the lock. The mutex guards
// the recorded lists and both counters; in_connection is atomic because serving() reads it without
// locking.
struct ScriptedLpd::State {
    LpdScript script;
    int listener = -1;
    // The byte written here is never read, so the pipe stays readable: one write ends the wait
    // inside a connection and then the accept loop as well.
    int stop_pipe[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> commands;
    std::vector<LpdJob> jobs;
    std::vector<int> ports;
    int accepted = 0;
    int finished = 0;
    std::atomic<bool> in_connection{false};

    // One connection's reading, with the stop pipe watched throughout.
    struct Conn {
        State& st;
        int fd;
        // Bytes received but not yet consumed. One recv can hold the end of a command and the
        // start of a file, so line() and bytes() both take from here first.
        std::string pending;
        // Waits for the socket; false when stopping or on time-out.
        bool readable() {
            pollfd p[2] = {{fd, POLLIN, 0}, {st.stop_pipe[0], POLLIN, 0}};
            for (;;) {
                int r = ::poll(p, 2, 30000);
                if (r < 0 && errno == EINTR) continue;
                // Stopping wins even when the socket has data. A hang-up counts as readable, so
                // that the following recv reports the close.
                return r > 0 && (p[1].revents == 0) && (p[0].revents != 0);
            }
        }
        // False covers a stop, a time-out, a close and an error alike; callers give up on each of
        // them.
        bool fill(std::size_t chunk = 65536) {
            if (!readable()) return false;
            std::string buf(chunk, '\0');
            ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0) return false;
            pending.append(buf.data(), static_cast<std::size_t>(n));
            return true;
        }
        bool line(std::string& out) {
            for (;;) {
                auto at = pending.find('\n');
                if (at != std::string::npos) {
                    // The newline is kept, so a returned line is never empty and its first byte
                    // can be examined unchecked. With "\2lp\nabc" pending, out becomes "\2lp\n"
                    // and "abc" remains.
                    out = pending.substr(0, at + 1);
                    pending.erase(0, at + 1);
                    return true;
                }
                if (!fill()) return false;
            }
        }
        // `n` bytes into `out`; a slow reader takes them 1 KiB at a time.
        bool bytes(std::size_t n, std::string& out, long long stall_after = -1) {
            while (out.size() < n) {
                // Stalling applies only when the file is longer than the limit. With n = 10 and a
                // limit of 4, four bytes are taken and the next pass waits; with n = 4 the loop
                // ends normally.
                if (stall_after >= 0 && static_cast<long long>(out.size()) >= stall_after) {
                    wait_for_stop();
                    return false;
                }
                if (pending.empty()) {
                    if (st.script.slow_read_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(st.script.slow_read_ms));
                    if (!fill(st.script.slow_read_ms > 0 ? 1024 : 65536)) return false;
                }
                std::size_t take = std::min(n - out.size(), pending.size());
                // The test at the top of the loop leaves at least one byte below the limit here,
                // so each pass makes progress.
                if (stall_after >= 0) take = std::min<std::size_t>(take, static_cast<std::size_t>(stall_after) - out.size());
                out.append(pending, 0, take);
                pending.erase(0, take);
            }
            return true;
        }
        void send_bytes(const std::string& b) {
            std::size_t at = 0;
            while (at < b.size()) {
                ssize_t n = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
                // A failed send is not reported; the caller's next read finds the broken
                // connection.
                if (n <= 0) return;
                at += static_cast<std::size_t>(n);
            }
        }
        void send_byte(int v) { send_bytes(std::string(1, static_cast<char>(v))); }
        // Until the client closes or the daemon stops.
        void drain() {
            while (fill()) pending.clear();
        }
        void wait_for_stop() {
            // Unlike readable(), this has no time limit. Arriving bytes are thrown away, and a
            // close by the client also ends the wait.
            pollfd p[2] = {{fd, POLLIN, 0}, {st.stop_pipe[0], POLLIN, 0}};
            for (;;) {
                int r = ::poll(p, 2, -1);
                if (r < 0 && errno == EINTR) continue;
                if (p[1].revents) return;
                if (p[0].revents) {
                    char c[4096];
                    if (::recv(fd, c, sizeof c, 0) <= 0) return;
                }
            }
        }
    };

    // The thread works on its own copy of the job and publishes it whole after each step, so
    // jobs() shows progress during a transfer. Entries are never removed, which keeps the index
    // valid.
    void record_job(std::size_t index, const LpdJob& job) {
        std::lock_guard lock(mutex);
        jobs[index] = job;
    }

    void receive_job(Conn& c, const std::string& command) {
        std::size_t index;
        {
            std::lock_guard lock(mutex);
            index = jobs.size();
            jobs.push_back(LpdJob{});
        }
        LpdJob job;
        job.receive_command = command;
        record_job(index, job);
        c.send_bytes(script.receive_answer);
        // Only an answer starting with a zero byte accepts the job. After any other, the
        // connection stays open and input is discarded until the client closes, so the client
        // decides when to leave.
        if (script.receive_answer.empty() || script.receive_answer[0] != '\0') {
            c.drain();
            return;
        }
        std::string sub;
        while (c.line(sub)) {
            if (sub[0] == '\1') {
                job.aborted = true;
                record_job(index, job);
                continue;
            }
            const bool data = sub[0] == '\3';
            if (!data && sub[0] != '\2') break;
            // The number ends at the space before the file name: "\3125 dfA001host", read as byte
            // 3 and then text, gives 125.
            const unsigned long long size = std::strtoull(sub.c_str() + 1, nullptr, 10);
            (data ? job.data_command : job.control_command) = sub;
            job.order.push_back(data ? "data" : "control");
            record_job(index, job);
            // The command is already recorded and the mutex is free, so the callback may call
            // jobs() and find it there.
            if (data && script.on_data_command) script.on_data_command();
            const int answer = data ? script.data_command_answer : script.control_command_answer;
            c.send_byte(answer);
            if (answer != 0) {
                c.drain();
                return;
            }
            std::string contents;
            // The contents are stored even when reading fails, so a test can see how much of an
            // interrupted file arrived. The limit of -1 keeps control files from stalling.
            const bool ok = c.bytes(size, contents, data ? script.stall_after_data_bytes : -1);
            (data ? job.data : job.control) = contents;
            record_job(index, job);
            if (!ok) return;
            std::string nul;
            // The sender ends each file with one extra byte. It is consumed without being
            // compared, and only then is the final answer sent.
            if (!c.bytes(1, nul)) return;
            c.send_byte(data ? script.data_done_answer : script.control_done_answer);
        }
    }

    void serve(int fd) {
        Conn c{*this, fd, {}};
        std::string command;
        if (!c.line(command)) return;
        {
            // The command is recorded before the script can close or stall, so tests see it in
            // those cases too.
            std::lock_guard lock(mutex);
            commands.push_back(command);
        }
        if (script.close_after_command) return;
        if (script.stall_after_command) {
            c.wait_for_stop();
            return;
        }
        switch (command[0]) {
        case '\2':
            receive_job(c, command);
            break;
        // Short and long queue queries get the same scripted listing.
        case '\3':
        case '\4':
            c.send_bytes(script.listing);
            break;
        case '\5':
            c.send_bytes(script.remove_answer);
            break;
        default:
            break;
        }
    }

    void run() {
        for (;;) {
            pollfd p[2] = {{listener, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            int r = ::poll(p, 2, -1);
            if (r < 0 && errno == EINTR) continue;
            // A stop takes precedence over a client waiting to be accepted.
            if (r < 0 || p[1].revents) return;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            int fd = ::accept(listener, reinterpret_cast<sockaddr*>(&from), &len);
            if (fd < 0) continue;
            // A small receive buffer limits what the kernel takes in for a slow or stalled reader,
            // so the sender notices the delay sooner.
            if (script.slow_read_ms > 0 || script.stall_after_data_bytes >= 0) {
                int small = 4096;
                ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            }
            {
                std::lock_guard lock(mutex);
                ++accepted;
                // The client's source port, in host byte order, lets a test check which local port
                // it bound.
                ports.push_back(ntohs(from.sin_port));
            }
            in_connection = true;
            serve(fd);
            ::close(fd);
            in_connection = false;
            {
                // Counted after the close and after in_connection is cleared, so a waiter that
                // sees the count finds the records of that connection complete.
                std::lock_guard lock(mutex);
                ++finished;
            }
            changed.notify_all();
        }
    }
};

ScriptedLpd::ScriptedLpd() : state_(std::make_unique<State>()) {}
ScriptedLpd::~ScriptedLpd() { stop(); }

bool ScriptedLpd::start(const LpdScript& script, std::uint16_t port) {
    State& s = *state_;
    s.script = script;
    s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(s.listener, 16) != 0 || ::pipe2(s.stop_pipe, O_CLOEXEC) != 0) {
        // The message is built before close(), which may change errno.
        error_ = std::string("scripted LPD: ") + std::strerror(errno);
        if (s.listener >= 0) ::close(s.listener);
        s.listener = -1;
        return false;
    }
    // The socket is already listening, so a client can connect as soon as start() returns true.
    s.thread = std::thread([&s] { s.run(); });
    return true;
}

void ScriptedLpd::stop() {
    State& s = *state_;
    // Nothing is running before a start or after an earlier stop, so the destructor may follow an
    // explicit stop().
    if (!s.thread.joinable()) return;
    char c = 'x';
    (void)!::write(s.stop_pipe[1], &c, 1);
    // The thread polls these descriptors until it ends; closing them sooner could let it use a
    // number that has been given to another file.
    s.thread.join();
    ::close(s.listener);
    ::close(s.stop_pipe[0]);
    ::close(s.stop_pipe[1]);
    s.listener = -1;
}

std::vector<std::string> ScriptedLpd::commands() const {
    std::lock_guard lock(state_->mutex);
    return state_->commands;
}
std::vector<LpdJob> ScriptedLpd::jobs() const {
    std::lock_guard lock(state_->mutex);
    return state_->jobs;
}
std::vector<int> ScriptedLpd::client_ports() const {
    std::lock_guard lock(state_->mutex);
    return state_->ports;
}
int ScriptedLpd::connections() const {
    std::lock_guard lock(state_->mutex);
    return state_->accepted;
}
bool ScriptedLpd::serving() const { return state_->in_connection.load(); }

bool ScriptedLpd::wait_for_finished(int n, int timeout_ms) const {
    std::unique_lock lock(state_->mutex);
    // The count is not reset by start(), so n includes connections from before a restart.
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                    [&] { return state_->finished >= n; });
}

// Binding without listening is enough to keep others off a port. Ports that cannot be bound are
// skipped, and the int counter lets a range ending at 65535 finish.
PortHold::PortHold(int first, int last) {
    for (int port = first; port <= last; ++port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
            fds_.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
}

PortHold::~PortHold() {
    for (int fd : fds_) ::close(fd);
}

bool enter_own_network() {
    // This needs root and moves only the calling thread; threads it creates later inherit the
    // namespace.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0) return false;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    // Loopback starts down in a new namespace. The current flags are read first so that setting
    // IFF_UP keeps the others.
    const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                    (ifr.ifr_flags |= IFF_UP, ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
    if (s >= 0) ::close(s);
    return up;
}

}  // namespace testservers
