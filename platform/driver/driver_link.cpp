#include "driver_link.h"

#include "machine.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace driver {

std::filesystem::path socket_path() { return machine::root() / "driver.sock"; }
std::filesystem::path pid_path() { return machine::root() / "driver.pid"; }

DriverLink::~DriverLink() { close(); }

bool DriverLink::open() {
    close();
    const std::string path = socket_path().string();
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void DriverLink::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DriverLink::call(DriverRequest& r, uint16_t& status) {
    if (fd_ < 0 && !open()) return false;
    Frame f;
    f.kind = FrameKind::request;
    f.request = r;
    if (!send_request(fd_, f) || !recv_reply(fd_, status, r)) {
        close();
        return false;
    }
    return true;
}

bool DriverLink::control(uint8_t op, std::string_view text, uint16_t& status, std::string& answer) {
    if (fd_ < 0 && !open()) return false;
    Frame f;
    f.kind = FrameKind::control;
    f.request.code = op;
    f.request.present[0] = true;
    f.request.buffers[0].assign(text.begin(), text.end());
    if (!send_request(fd_, f)) {
        close();
        return false;
    }
    // The answer's size is the daemon's.
    DriverRequest r;
    uint16_t st = 0;
    if (!recv_reply(fd_, st, r, false)) {
        close();
        return false;
    }
    status = st;
    answer.assign(r.buffers[0].begin(), r.buffers[0].end());
    return true;
}

bool daemon_running() {
    DriverLink link;
    if (!link.open()) return false;
    uint16_t st = 0;
    std::string answer;
    return link.control(CTL_PING, "", st, answer) && st == 0;
}

}  // namespace driver
