// Event handlers (1Fh) and their delivery. A DOS kernel calls them from its
// interrupt-time work, between any two instructions of the program; here
// they run when the program next enters the kernel (or resumes delivery),
// on the program's own thread, so that a handler never races the code it
// interrupts. Holding delivery (11h) defers them until it is resumed (12h).
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>

#include "stack_descriptors.h"

namespace stack::detail {
namespace {

int g_hold = 0;                          // under the table's mutex
std::atomic<bool> g_may_have_handlers{false};  // false: no scan needed
thread_local bool t_in_handler = false;

// Handlers one entry into the kernel runs at most; a handler that arms
// itself again on a condition it does not clear must not hold the program.
constexpr int kMaxDeliveries = 64;

bool has(const Descriptor& d, int event) { return d.events[event].handler != nullptr; }

// The event of d that is due and has a handler, or 0.
int due_event(Descriptor& d) {
    if (has(d, kEventConnection) && d.phase == Phase::listening) {
        pollfd p{d.fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) return kEventConnection;
    }
    if (d.type != kTypeTcp || !(has(d, kEventSent) || has(d, kEventPeerClosed) || has(d, kEventReset))) return 0;
    settle(d);
    if ((d.phase == Phase::failed || d.reset_seen) && has(d, kEventReset)) return kEventReset;
    if (d.fd < 0 || d.phase != Phase::established) return 0;
    pollfd p{d.fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0) {
        if (p.revents & POLLERR) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &err, &len);
            d.reset_seen = true;
            if (has(d, kEventReset)) return kEventReset;
        }
        if ((p.revents & POLLRDHUP) && has(d, kEventPeerClosed)) return kEventPeerClosed;
    }
    int unacknowledged = 0;
    if (d.eof_sent && has(d, kEventSent) && ::ioctl(d.fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0)
        return kEventSent;
    return 0;
}

struct Due {
    EventHandler handler = nullptr;
    void* data = nullptr;
    int descriptor = 0, event = 0;
};

// Takes the first due event off the table (its handler runs once).
bool take_due(Due& out) {
    std::lock_guard lock(table_mutex());
    if (g_hold > 0) return false;
    bool any = false;
    const int count = descriptor_count();
    for (int i = 0; i < count; ++i) {
        Descriptor& d = descriptor_at(i);
        if (!d.used) continue;
        for (int e = 1; e <= kHighestEvent; ++e) any = any || has(d, e);
        int e = due_event(d);
        if (e == 0) continue;
        out = Due{d.events[e].handler, d.events[e].data, i, e};
        d.events[e] = EventSlot{};
        return true;
    }
    if (!any) g_may_have_handlers.store(false);
    return false;
}

}  // namespace

void fn_set_handler(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (r.cx < 1 || r.cx > kHighestEvent) return fail(r, kErrBadArgument);
    d->events[r.cx] = EventSlot{reinterpret_cast<EventHandler>(r.ptr_dx), r.ptr_di};
    if (r.ptr_dx) g_may_have_handlers.store(true);
    r.carry = false;
    r.ax = 0;
    r.dx = 0;
    r.ds = 0;
}

void fn_hold(Regs& r) {
    ++g_hold;
    ok(r, 0);
}

void fn_resume(Regs& r) {
    if (g_hold > 0) --g_hold;
    ok(r, 0);
}

void deliver_events() {
    if (t_in_handler || !g_may_have_handlers.load()) return;
    for (int n = 0; n < kMaxDeliveries; ++n) {
        Due due;
        if (!take_due(due)) return;
        // The handler calls the kernel itself; the table is not locked now.
        t_in_handler = true;
        due.handler(due.descriptor, due.event, due.data);
        t_in_handler = false;
    }
}

}  // namespace stack::detail
