/*
 * Client side of the driver daemon's Unix socket. A link connects on its first call or control
 * command, checks who listens, and then passes one frame out and one back at a time through a
 * shared exchange step. A failed exchange closes the socket and keeps the cause for
 * failure_text(); nothing is resent, but the next call connects anew, and to the daemon that is a
 * new caller. Connecting also reads the answer time-out, on which the later waits are based.
 */
#include "driver_link.h"

#include "machine.h"
#include "mount.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace driver {

namespace {

constexpr long kDefaultAnswerMs = 10000;
constexpr long kMinAnswerMs = 50;
constexpr long kMaxAnswerMs = 600000;

// 0 waits without bound.
void set_timeout(int fd, int option, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    // The remainder goes in as microseconds: 1500 ms becomes 1 s and 500000 us.
    tv.tv_usec = (ms % 1000) * 1000;
    (void)::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// A blocking socket reports an expired SO_RCVTIMEO or SO_SNDTIMEO with these codes.
bool timed_out(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

}  // namespace

std::filesystem::path socket_path() { return machine::root() / "driver.sock"; }
std::filesystem::path pid_path() { return machine::root() / "driver.pid"; }

int answer_timeout_ms() {
    const long ms = machine::setting_number("driver.answer-ms", kDefaultAnswerMs);
    // Clamped before the narrowing, so the cast cannot overflow: 20 gives 50, 700000 gives 600000.
    // The lower bound also keeps out 0, which would mean waiting without bound.
    return static_cast<int>(ms < kMinAnswerMs ? kMinAnswerMs : ms > kMaxAnswerMs ? kMaxAnswerMs : ms);
}

DriverLink::~DriverLink() { close(); }

// Callers derive the cause from errno in the argument, before close() here can change it.
void DriverLink::fail(LinkFailure why) {
    close();
    failure_ = why;
}

bool DriverLink::open() {
    close();
    failure_ = LinkFailure::none;
    const std::string path = socket_path().string();
    timeout_ms_ = answer_timeout_ms();
    sockaddr_un addr{};
    // A path of exactly this size is refused too, as its NUL would not fit.
    if (path.size() >= sizeof addr.sun_path) {
        failure_ = LinkFailure::path_too_long;
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        failure_ = LinkFailure::broken;
        return false;
    }
    // A daemon that has stopped with a full backlog would hold connect().
    set_timeout(fd, SO_SNDTIMEO, timeout_ms_);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Kept at once, since ::close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        failure_ = (err == EACCES || err == EPERM) ? LinkFailure::denied
                   : timed_out(err)                 ? LinkFailure::no_answer
                                                    : LinkFailure::not_running;
        return false;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
        peer_uid_ = cred.uid;
        ::close(fd);
        failure_ = LinkFailure::foreign;
        return false;
    }
    // Set only after the peer check, so an open link has always passed it.
    fd_ = fd;
    return true;
}

// May be called repeatedly; failure_ stays, so the cause can still be read afterwards.
void DriverLink::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DriverLink::exchange(const Frame& f, uint16_t& status, DriverRequest& reply, bool same_sizes, int wait_ms) {
    if (fd_ < 0 && !open()) return false;
    set_timeout(fd_, SO_RCVTIMEO, wait_ms);
    // A closed peer or malformed frame need not set errno; a leftover EAGAIN would then pass for a
    // time-out.
    errno = 0;
    if (!send_request(fd_, f)) {
        fail(timed_out(errno) ? LinkFailure::no_answer : LinkFailure::broken);
        return false;
    }
    errno = 0;
    if (!recv_reply(fd_, status, reply, same_sizes)) {
        fail(timed_out(errno) ? LinkFailure::no_answer : LinkFailure::broken);
        return false;
    }
    return true;
}

bool DriverLink::call(DriverRequest& r, uint16_t& status) {
    // Opened here although exchange() would do it: timeout_ms_ is still 0 before the first open,
    // and the wait below is computed from it.
    if (fd_ < 0 && !open()) return false;
    Frame f;
    f.kind = FrameKind::request;
    f.request = r;
    // Request 32 waits in the driver until a job is due.
    const bool helper_wait = r.transport == Transport::windows && r.code == sk::API32_HELPER;
    const int wait_ms = helper_wait ? 0 : timeout_ms_ + (reaches_server(r) ? SERVER_REQUEST_EXTRA_MS : 0);
    return exchange(f, status, r, true, wait_ms);
}

bool DriverLink::control(uint8_t op, std::string_view text, uint16_t& status, std::string& answer,
                         int extra_wait_ms) {
    if (fd_ < 0 && !open()) return false;
    Frame f;
    f.kind = FrameKind::control;
    f.request.code = op;
    f.request.present[0] = true;
    f.request.buffers[0].assign(text.begin(), text.end());
    // The answer's size is the daemon's.
    DriverRequest r;
    // The caller's status and answer change only on success.
    uint16_t st = 0;
    if (!exchange(f, st, r, false, timeout_ms_ + (extra_wait_ms > 0 ? extra_wait_ms : 0))) return false;
    status = st;
    answer.assign(r.buffers[0].begin(), r.buffers[0].end());
    return true;
}

std::string DriverLink::failure_text() const {
    const std::string sock = socket_path().string();
    switch (failure_) {
        case LinkFailure::none: return "no failure";
        case LinkFailure::not_running: return "the driver is not loaded";
        case LinkFailure::path_too_long:
            return "the driver's socket path " + sock + " is longer than a Unix socket allows (" +
                   std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes); use a shorter PC_ROOT";
        case LinkFailure::denied: return "permission denied on the driver's socket " + sock;
        case LinkFailure::foreign:
            return "the driver's socket " + sock + " is served by uid " + std::to_string(peer_uid_) +
                   ", not by this user; refused";
        case LinkFailure::no_answer: {
            // Tenths appear only when not zero: 2500 ms reads "2.5", 10000 ms reads "10".
            const int s = timeout_ms_ / 1000, tenths = (timeout_ms_ % 1000) / 100;
            return "the driver does not answer (no reply within " + std::to_string(s) +
                   (tenths ? "." + std::to_string(tenths) : "") + " s)";
        }
        case LinkFailure::broken: return "the driver closed the connection";
    }
    return "unknown failure";
}

// Uses a connection of its own, closed on return; a daemon that stays silent past the time-out
// counts as not running.
bool daemon_running() {
    DriverLink link;
    uint16_t st = 0;
    std::string answer;
    return link.control(CTL_PING, "", st, answer) && st == 0;
}

}  // namespace driver
