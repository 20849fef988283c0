// select over WinSock's sets, for both the 32-bit and the 16-bit sets.
#include "select_core.h"

#include "blocking_wait.h"
#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "winsock_calls.h"

#include <vector>

namespace winsock {
namespace detail {
namespace {

// The order must match that of the three sets, read, write and except, because a set's index is
// cast to a Kind.
enum Kind { kRead, kWrite, kExcept };

// One socket in one set; a socket named in two sets gets two entries and can count twice. set and
// index lead back to the caller's handle when the sets are rewritten.
struct Entry {
    SocketRef socket;
    Kind kind;
    std::size_t set;  // which of the three
    std::size_t index;
};

// Whether the socket is ready in the sense of one set, by WinSock's rules:
// readable when recv or accept would not block (data, the peer's close, a
// break, a waiting connection); writable once connected and send would
// not block; exceptional for a failed connect or waiting urgent data.
bool ready(Socket& s, Kind kind) {
    // A socket closed while select waits is never ready, so it drops out of the results rather
    // than failing the call.
    if (s.closed) return false;
    settle_connect(s);
    const bool stream = s.type == SOCK_STREAM;
    switch (kind) {
    case kRead:
        // A stream socket that is neither listening nor connected is not readable, so a failed
        // connect shows up only in the except set.
        if (stream && !s.listening && s.connect != Connect::kConnected) return false;
        return host::poll_one(s.fd, host::kReadable, 0) != 0;
    case kWrite:
        if (stream && s.connect != Connect::kConnected) return false;
        return (host::poll_one(s.fd, host::kWritable, 0) & host::kWritable) != 0;
    case kExcept:
        if (stream && s.connect == Connect::kFailed) return true;
        return (host::poll_one(s.fd, host::kUrgent, 0) & host::kUrgent) != 0;
    }
    return false;
}

// Waiting for a read also wakes on the peer's close, since a receive would then return at once.
unsigned host_events(Kind kind) {
    return kind == kRead ? host::kReadable | host::kPeerClosed : kind == kWrite ? host::kWritable : host::kUrgent;
}

}  // namespace

int select_sockets(SelectSets sets, const timeval* timeout) {
    if (!enter_call()) return SOCKET_ERROR;
    int timeout_ms = 0;
    bool poll_once = false;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return fail(WSAEINVAL);
        // Microseconds are rounded up, so a tiny wait does not turn into a poll: {0, 1} gives 1 ms
        // and {1, 500} gives 1001 ms. Only {0, 0} gives 0. A null timeout also leaves timeout_ms
        // at 0, and poll_once tells the two apart.
        long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
        if (ms == 0) poll_once = true;
        timeout_ms = ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
    }
    std::vector<Entry> entries;
    bool any = false;
    {
        TableLock lock(table_mutex());
        for (std::size_t k = 0; k < 3; ++k) {
            if (!sets[k]) continue;
            for (std::size_t i = 0; i < sets[k]->size(); ++i) {
                SocketRef s = find_socket((*sets[k])[i]);
                // One bad handle fails the whole call before any wait, with the caller's sets
                // unchanged.
                if (!s) return fail(WSAENOTSOCK);
                entries.push_back(Entry{s, static_cast<Kind>(k), k, i});
                any = true;
            }
        }
    }
    // With no socket in any set there is nothing to wait for, so the call fails even when a
    // timeout was given.
    if (!any) return fail(WSAEINVAL);
    std::vector<bool> hit(entries.size());
    int count = 0;
    // May run many times during one wait, so count and every mark are worked out anew under the
    // lock.
    auto attempt = [&] {
        TableLock lock(table_mutex());
        count = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            hit[i] = ready(*entries[i].socket, entries[i].kind);
            count += hit[i];
        }
        return count > 0;
    };
    if (poll_once) {
        attempt();
    } else {
        BlockingWait w;
        w.attempt = attempt;
        w.timeout_ms = timeout_ms;
        // The lock is held only while the list is built, not during the host's poll, so other
        // threads can use their sockets meanwhile. The list is rebuilt on each wait to leave out
        // sockets closed since. The poll's answer is not used; attempt decides what is ready.
        w.wait = [&](int ms) {
            std::vector<host::PollItem> items;
            {
                TableLock lock(table_mutex());
                for (auto& e : entries)
                    if (!e.socket->closed) items.push_back(host::PollItem{e.socket->fd, host_events(e.kind), 0});
            }
            if (items.empty()) host::sleep_ms(ms);
            else host::poll(items.data(), items.size(), ms);
        };
        WaitEnd end = block_until(w);
        // Forcing count to 0 makes the loop below empty every set that was given, as a timeout
        // requires.
        if (end == WaitEnd::kTimedOut) count = 0;
        else if (end != WaitEnd::kDone) return fail(wait_error(end));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // Built apart from the set, because each entry's index refers to the handles in their
        // original places.
        std::vector<SOCKET> kept;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].set == k && hit[i] && count > 0) kept.push_back((*sets[k])[entries[i].index]);
        *sets[k] = std::move(kept);
    }
    return count;
}

}  // namespace detail

namespace {

// False for a count beyond the array.
bool load(const fd_set* in, std::vector<SOCKET>& out) {
    // Checked before the copy, which would otherwise read past the end of fd_array.
    if (in->fd_count > static_cast<u_int>(FD_SETSIZE)) return false;
    out.assign(in->fd_array, in->fd_array + in->fd_count);
    return true;
}

// The list is a subset of what load accepted, so it fits the array. Slots beyond the new count
// keep their old handles, and fd_count alone says which are valid.
void store(const std::vector<SOCKET>& in, fd_set* out) {
    out->fd_count = static_cast<u_int>(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out->fd_array[i] = in[i];
}

}  // namespace

// The first argument is ignored. Sets are copied into vectors for select_sockets and written back
// only on success, so an error leaves the caller's sets as they were.
int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    fd_set* sets[3] = {readfds, writefds, exceptfds};
    std::vector<SOCKET> lists[3];
    detail::SelectSets pointers{};
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // select_sockets is not reached here, so enter_call has to be made first; if it fails, its
        // failure is returned in place of WSAEINVAL.
        if (!load(sets[k], lists[k])) return detail::enter_call() ? detail::fail(WSAEINVAL) : SOCKET_ERROR;
        pointers[k] = &lists[k];
    }
    int n = detail::select_sockets(pointers, timeout);
    if (n == SOCKET_ERROR) return n;
    for (int k = 0; k < 3; ++k)
        if (sets[k]) store(lists[k], sets[k]);
    return n;
}

int WSAFDIsSet(SOCKET s, fd_set* set) {
    if (!set) return 0;
    // The second bound keeps the scan inside the array even when the caller's fd_count is too
    // large.
    for (u_int i = 0; i < set->fd_count && i < static_cast<u_int>(FD_SETSIZE); ++i)
        if (set->fd_array[i] == s) return 1;
    return 0;
}

}  // namespace winsock
