// select as a polling loop over the kernel's readiness masks, with the
// layer's own view of listening sockets and of TCP connects under way.
#include <bit>
#include <chrono>
#include <thread>

#include "socket_table.h"

namespace ks {
namespace {

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A DOS program's polling loop owns the machine; on a shared host a pass
// that found nothing gives the processor up for a moment, briefly at first
// so that a quick answer is seen quickly.
void idle(int pass) {
    std::this_thread::sleep_for(std::chrono::microseconds(pass < 50 ? 100 : 1000));
}

struct Masks {
    uint32_t read = 0, write = 0, except = 0;
};

// What the layer knows better than the kernel's masks, for socket i.
void adjust(SocketRecord& r, uint32_t bit, const Masks& wanted, Masks& m) {
    if ((wanted.read & bit) && (r.state & kListening)) {
        if (r.waiting > 0) m.read |= bit;
        else m.read &= ~bit;
        return;
    }
    const bool asked = ((wanted.read | wanted.write | wanted.except) & bit) != 0;
    if (!asked || r.type != kTcp || !(r.state & (kBound | kConnected | kSendOpen | kReceiveOpen))) return;
    if (peek_waiting(r, 1) >= 0) return;
    if (kernel_error == 21) {
        if (r.state & kConnected) return;
        m.write |= bit;
        uint8_t status[kStatusBytes];
        if (net_get_status(r.descriptor, status) < 0 && kernel_error == 22) {
            m.read |= bit;
            m.except |= bit;
        } else {
            r.state |= kConnected;
        }
    } else if (kernel_error != 26) {
        m.read |= bit;
        m.write |= bit;
        m.except |= bit;
    }
}

}  // namespace
}  // namespace ks

using namespace ks;

int ks_select(int count, ks_fd_set* read, ks_fd_set* write, ks_fd_set* except, const ks_timeval* timeout) {
    if (count < 1) return fail(KS_EINVAL);
    const int highest = count - 1 < kTableSize - 1 ? count - 1 : kTableSize - 1;
    const uint32_t examined = highest == 31 ? 0xFFFFFFFFu : ((1u << (highest + 1)) - 1);
    int64_t deadline = 0;
    if (timeout) {
        int64_t ms = now_ms() + int64_t(timeout->tv_sec) * 1000 + timeout->tv_usec / 1000;
        deadline = ms;
    }
    Masks wanted{read ? *read & examined : 0, write ? *write & examined : 0, except ? *except & examined : 0};
    Masks m;
    for (int pass = 0;; ++pass) {
        m = Masks{};
        if (net_poll(highest, &m.read, &m.write) < 0) return fail(-1);
        for (int i = 0; i <= highest; ++i)
            if (SocketRecord* r = find(i)) adjust(*r, 1u << i, wanted, m);
        m.read &= wanted.read;
        m.write &= wanted.write;
        m.except &= wanted.except;
        if (m.read | m.write | m.except) break;
        if (timeout && now_ms() >= deadline) break;
        idle(pass);
    }
    if (read) *read = m.read;
    if (write) *write = m.write;
    if (except) *except = m.except;
    return std::popcount(m.read | m.write | m.except);
}
