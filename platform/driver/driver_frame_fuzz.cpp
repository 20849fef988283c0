// Fuzz target of the driver daemon's side of its socket: the input is the
// byte stream a client sends. Every request frame in it is decoded as the
// daemon decodes it and served by a fresh driver core, in order, so that a
// sequence of requests (connect, set an entry, map names, disconnect...)
// can reach any state of the core. Each request must leave its buffers at
// their sizes, its reply must travel back whole through the reply frame,
// and the core's own counts must stay within its tables. Control frames are
// the daemon's commands, not the core's requests, and are only decoded.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "driver_core.h"
#include "driver_frame.h"
#include "driver_status.h"
#include "mount.h"
#include "nfs_rpc.h"
#include "temp_machine.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;  // below a socket's buffer: one write, no thread
constexpr int kMaxRequests = 64;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Pair {
    int fd[2] = {-1, -1};
    Pair() { check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd) == 0); }
    ~Pair() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
};

// The reply as the daemon sends it, read back as the client reads it.
void reply_round_trip(uint16_t status, const driver::DriverRequest& r) {
    Pair p;
    check(driver::send_reply(p.fd[0], status, r));
    ::shutdown(p.fd[0], SHUT_WR);
    driver::DriverRequest back = r;
    uint16_t got = 0;
    check(driver::recv_reply(p.fd[1], got, back, true));
    check(got == status && back.words == r.words && back.buffers == r.buffers);
}

void serve(driver::DriverCore& core, driver::DriverRequest& r) {
    if (r.transport == driver::Transport::windows && r.code == sk::API32_HELPER) {
        // Request 32 waits for a job: give it one, so that it answers at once.
        uint32_t id = 0;
        (void)core.queue_raw(99, "fuzz", id);
    }
    std::array<size_t, driver::DOS_BUFFERS> sizes{};
    for (int i = 0; i < driver::DOS_BUFFERS; ++i) sizes[i] = r.buffers[i].size();
    const uint16_t status = core.handle(r, 1, [] { return false; });
    for (int i = 0; i < driver::DOS_BUFFERS; ++i) check(r.buffers[i].size() == sizes[i]);
    reply_round_trip(status, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static machine::TempMachine machine;
    if (size > kMaxInput) return 0;
    Pair p;
    if (size) check(::send(p.fd[0], data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size));
    ::shutdown(p.fd[0], SHUT_WR);

    driver::DriverSettings settings;
    settings.drive_entries = 4;
    settings.printer_entries = 2;
    // Made-up entries name made-up servers: no call leaves the process, and
    // a disk connection mounts without one.
    driver::nfs::set_rpc_address_check([](uint32_t) { return false; });
    driver::DriverCore core(settings);
    core.set_mounter([](const driver::WinMount&, driver::WinMountResult& out) -> uint16_t {
        out.root.fill(1);
        out.root_attr.type = driver::nfs::NFDIR;
        out.tsize = 8192;
        return sk::SK_OK;
    });
    driver::Frame f;
    for (int n = 0; n < kMaxRequests && driver::recv_request(p.fd[1], f); ++n) {
        if (f.kind == driver::FrameKind::request) serve(core, f.request);
        const sk::SK_INFO info = core.info();
        check(info.drive_entries.get() == 4 && info.printer_entries.get() == 2);
        check(info.drives_in_use.get() <= 6);
    }
    core.client_gone(1);
    (void)core.dump();
    core.shutdown();
    return 0;
}
