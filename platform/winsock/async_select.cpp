// WSAAsyncSelect and its notifier: one thread of the process looks at the
// sockets with armed events, posts a message for each event whose
// condition holds (disarming it), and waits for the conditions of the
// others, so that no level-triggered condition floods a window: a ready
// socket is never waited on, only looked at again when a call re-arms it.
#include "async_select.h"

#include "window_glue.h"
#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "host_net.h"
#include "winsock_calls.h"

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace winsock {
namespace detail {
namespace {

// How soon a message that a full queue refused is offered again.
constexpr int kRetryMs = 20;

struct Post {
    SOCKET socket;
    HWND window;
    UINT message;
    long event;
    int error;
};

int wake_fd() {
    static int fd = [] {
        int f = -1;
        (void)host::make_wake(f);
        return f;
    }();
    return fd;
}

void queue(std::vector<Post>& posts, SOCKET h, Socket& s, long event, int error) {
    s.armed &= ~event;
    posts.push_back(Post{h, s.window, s.message, event, error});
}

// The error FD_CLOSE carries for a connection that broke.
int close_error(int broken) {
    if (broken == 0) return 0;
    return broken == WSAETIMEDOUT ? WSAECONNABORTED : broken;
}

// Posts what holds now and says what to wait for (0: nothing).
unsigned look_at(SOCKET h, Socket& s, std::vector<Post>& posts) {
    const unsigned ready =
        host::poll_one(s.fd, host::kReadable | host::kWritable | host::kUrgent | host::kPeerClosed, 0);
    const long armed = s.armed;
    if (s.type == SOCK_STREAM && s.connect == Connect::kPending) {
        settle_connect(s);
        if (s.connect == Connect::kPending) return host::kWritable;
    }
    if ((armed & FD_CONNECT) && !s.connect_reported &&
        (s.connect == Connect::kConnected || s.connect == Connect::kFailed)) {
        s.connect_reported = true;
        queue(posts, h, s, FD_CONNECT, s.connect == Connect::kFailed ? s.connect_error : 0);
    }
    if (s.type == SOCK_STREAM && s.connect == Connect::kFailed) return 0;
    if (s.listening) {
        if (!(s.armed & FD_ACCEPT)) return 0;
        if (ready & host::kReadable) {
            queue(posts, h, s, FD_ACCEPT, 0);
            return 0;
        }
        return host::kReadable;
    }
    if (s.type == SOCK_DGRAM) {
        unsigned wait = 0;
        if (s.armed & FD_READ) {
            if (ready & host::kReadable) queue(posts, h, s, FD_READ, 0);
            else wait |= host::kReadable;
        }
        if (s.armed & FD_WRITE) {
            if (ready & host::kWritable) queue(posts, h, s, FD_WRITE, 0);
            else wait |= host::kWritable;
        }
        return wait;
    }
    if (s.connect != Connect::kConnected) return 0;
    if (ready & host::kError) {
        if (int e = host::take_error(s.fd)) s.broken_error = from_errno(e);
    }
    std::size_t waiting = 0;
    (void)host::readable_bytes(s.fd, waiting);
    const bool ended = (ready & (host::kPeerClosed | host::kHangUp)) || s.broken_error;
    unsigned wait = 0;
    if ((s.armed & FD_READ) && !s.shut_receive) {
        if (waiting > 0) queue(posts, h, s, FD_READ, 0);
        else if (!ended) wait |= host::kReadable;
    }
    if (s.armed & FD_OOB) {
        if (ready & host::kUrgent) queue(posts, h, s, FD_OOB, 0);
        else if (!ended) wait |= host::kUrgent;
    }
    // FD_CLOSE only once the last byte has been read.
    if ((s.armed & FD_CLOSE) && !s.close_reported) {
        if (ended && waiting == 0) {
            s.close_reported = true;
            queue(posts, h, s, FD_CLOSE, close_error(s.broken_error));
            s.armed &= ~(FD_READ | FD_OOB);
            if (s.broken_error) s.armed &= ~FD_WRITE;
        } else if (!ended) {
            wait |= host::kPeerClosed;
        }
    }
    if ((s.armed & FD_WRITE) && !s.shut_send && !s.broken_error) {
        if (ready & host::kWritable) queue(posts, h, s, FD_WRITE, 0);
        else wait |= host::kWritable;
    }
    // A hung-up socket stays ready for the host's poll: only a call of the
    // owner changes it now, and that wakes the notifier.
    if (ready & host::kHangUp) return 0;
    return wait;
}

// A message a full queue refused: armed again to be offered later.
void offer_again(const Post& p) {
    TableLock lock(table_mutex());
    SocketRef s = find_socket(p.socket);
    if (!s || s->window != p.window || s->message != p.message || !(s->events & p.event)) return;
    s->armed |= p.event;
    if (p.event == FD_CONNECT) s->connect_reported = false;
    if (p.event == FD_CLOSE) s->close_reported = false;
}

[[noreturn]] void run() {
    const int wake = wake_fd();
    bool retry = false;
    for (;;) {
        std::vector<Post> posts;
        std::vector<host::PollItem> items{host::PollItem{wake, host::kReadable, 0}};
        {
            TableLock lock(table_mutex());
            for (auto& [h, s] : all_sockets()) {
                if (s->closed || !s->events || !s->armed) continue;
                if (unsigned wait = look_at(h, *s, posts)) items.push_back(host::PollItem{s->fd, wait, 0});
            }
        }
        retry = false;
        for (const Post& p : posts) {
            if (post_socket_message(p.window, p.message, p.socket, WSAMAKESELECTREPLY(p.event, p.error)) ==
                PostResult::kQueueFull) {
                offer_again(p);
                retry = true;
            }
        }
        host::poll(items.data(), items.size(), retry ? kRetryMs : -1);
        if (items[0].ready) host::drain_wake(wake);
    }
}

// False when the thread cannot be had (the process is out of threads).
bool start_notifier() {
    static std::mutex m;
    static bool started = false;
    std::lock_guard lock(m);
    if (!started) {
        try {
            std::thread(run).detach();
            started = true;
        } catch (const std::system_error&) {
        }
    }
    return started;
}

}  // namespace

void rearm(Socket& s, long events) {
    long add = events & s.events;
    if (!add) return;
    s.armed |= add;
    wake_notifier();
}

void forget_async(Socket& s) {
    s.window = 0;
    s.message = 0;
    s.events = 0;
    s.armed = 0;
}

void wake_notifier() {
    if (start_notifier()) host::wake(wake_fd());
}

}  // namespace detail

using namespace detail;

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (events & ~FD_ALL_EVENTS) return fail(WSAEINVAL);
    if (events && !window_exists(window)) return fail(WSAEINVAL);
    if (events && !start_notifier()) return fail(WSAENOBUFS);
    TableLock lock(table_mutex());
    r->nonblocking = true;
    if (!events) {
        forget_async(*r);
        return 0;
    }
    settle_connect(*r);
    // A connect that ended before the registration is not reported.
    if (r->connect == Connect::kConnected || r->connect == Connect::kFailed) r->connect_reported = true;
    r->window = window;
    r->message = message;
    r->events = events;
    r->armed = events;
    wake_notifier();
    return 0;
}

}  // namespace winsock
