// close (abort, linger, graceful end) and listen with its pool of
// descriptors armed in advance, filled by the kernel's arrival events.
#include "socket_table.h"

namespace ks {
namespace {

enum : int { kEventArrival = 1, kEventSent = 5, kEventPeerClosed = 6, kEventReset = 7 };

// After a graceful end: a finished connection is released, anything else
// given back at once.
void close_handler(int descriptor, int event, void*) {
    if (event == kEventSent || event == kEventPeerClosed) net_release(descriptor);
    else net_abort(descriptor);
}

// A connection has come to a listening socket: attach it to the first free
// entry of the pool, or remember that the socket must be armed again.
void arrival_handler(int descriptor, int, void*) {
    SocketRecord* r = find(descriptor);
    if (!r || !(r->state & kListening)) return;
    PoolEntry* free_entry = nullptr;
    for (int i = 0; i < r->pool_size && !free_entry; ++i)
        if (!r->pool[i].attached) free_entry = &r->pool[i];
    if (!free_entry) {
        r->state |= kNeedsArming;
        return;
    }
    if (net_attach(r->descriptor, free_entry->descriptor) < 0) return;
    (void)net_get_status(free_entry->descriptor, free_entry->status);
    free_entry->linger = r->linger;
    free_entry->attached = true;
    ++r->waiting;
    for (int i = 0; i < r->pool_size; ++i)
        if (!r->pool[i].attached) {
            (void)arm(*r);
            return;
        }
}

void empty_pool(SocketRecord& r) {
    for (int i = 0; i < r.pool_size; ++i) net_abort(r.pool[i].descriptor);
    r.pool_size = 0;
    r.waiting = 0;
}

int graceful_end(const SocketRecord& r) {
    for (int event : {kEventPeerClosed, kEventSent, kEventReset})
        if (net_set_async_handler(r.descriptor, event, close_handler, nullptr) == 0xFFFFFFFFu)
            return net_abort(r.descriptor);
    // A connection that cannot even end has nothing left to wait for.
    if (net_eof(r.descriptor) < 0) return net_abort(r.descriptor);
    return 0;
}

}  // namespace

int arm(SocketRecord& r) {
    if (net_set_async_handler(r.descriptor, kEventArrival, arrival_handler, nullptr) == 0xFFFFFFFFu)
        return fail(KS_EFAULT);
    (void)net_set_option(r.descriptor, r.type, kOptNoWait, 1, 2);
    const bool ok = net_listen(r.descriptor, r.type, &r.block) >= 0;
    if (!(r.kernel_flags & kFlagNoWait)) (void)net_set_option(r.descriptor, r.type, kOptNoWait, 0, 2);
    if (ok) return 0;
    const int error = map_kernel({{1, KS_EADDRINUSE}, {3, KS_ENOBUFS}});
    return fail(error == -1 ? KS_EFAULT : error);
}

}  // namespace ks

using namespace ks;

int ks_listen(int s, int backlog) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (r->type != kTcp) return fail(KS_EOPNOTSUPP);
    if (!(r->state & kBound)) r->state |= kBound;
    backlog = backlog < 1 ? 1 : backlog > kPoolMax ? kPoolMax : backlog;
    if ((r->state & kListening) && r->waiting > backlog) backlog = r->waiting;
    net_hold_async();
    int rc = 0;
    while (r->pool_size < backlog) {
        int d = net_get_descriptor();
        if (d < 0) {
            rc = fail(KS_EMFILE);
            break;
        }
        r->pool[r->pool_size++] = PoolEntry{{}, 0, static_cast<int16_t>(d), false};
    }
    if (rc == 0) rc = arm(*r);
    net_resume_async();
    if (rc < 0) {
        empty_pool(*r);
        return -1;
    }
    r->backlog = static_cast<uint16_t>(backlog);
    r->state |= kListening;
    return 0;
}

int ks_close(int fd) {
    SocketRecord* r = find(fd);
    if (!r) return close_file(fd);
    const int d = r->descriptor;
    const bool lingers = (r->options & KS_SO_LINGER) != 0;
    if (r->type != kTcp || !(r->state & kConnected) || (lingers && r->linger == 0)) {
        net_abort(d);
    } else if (lingers && !(r->kernel_flags & kFlagNoWait)) {
        (void)net_set_option(d, kTcp, kOptTimeout, uint32_t(r->linger) * 1000u, 4);
        net_release(d);
    } else {
        (void)graceful_end(*r);
    }
    r->state = 0;
    empty_pool(*r);
    remove(fd);
    for_each([](SocketRecord& o) {
        if ((o.state & kListening) && (o.state & kNeedsArming)) {
            o.state &= ~kNeedsArming;
            (void)arm(o);
        }
    });
    return 0;
}
