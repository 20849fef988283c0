// The asynchronous build: WinSock posts the socket's events to the task's
// hidden window (conduit_window.h) and the socket never blocks; a call
// that must wait runs a local message loop, which serves every window of
// the task meanwhile, until the event it waits for arrives.
#include "conduit_box.h"
#include "conduit_io.h"
#include "conduit_results.h"
#include "conduit_window.h"
#include "queue.h"

namespace conduit {
namespace {

using namespace winsock16;

bool ended(const Connection* c) { return c->state == State::kPeerClosed || c->state == State::kFailed; }

// The local message loop: until the awaited event, the peer's close or an
// event's error (or a call made meanwhile closed the connection). A
// WM_QUIT taken here is posted again afterwards, for the caller's own
// loop: the program is to end once this call is over.
void wait_for_event(Connection* c) {
    bool quit = false;
    int quit_code = 0;
    c->in_wait = true;
    while (!c->closing && !wait_over(c->state)) {
        MSG m{};
        if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            quit = true;
            quit_code = static_cast<int>(m.wParam);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    c->in_wait = false;
    if (quit) PostQuitMessage(quit_code);
}

// The peer closed or the connection failed: what was received before is
// still handed out, then "not connected".
Result take_what_is_left(Connection* c) {
    int got = recv(c->socket, c->received.bytes, kBufferSize, 0);
    if (got <= 0) return CONDUIT_ERR_NOT_CONNECTED;
    c->received.filled(static_cast<std::uint16_t>(got));
    return CONDUIT_OK;
}

// A call made during the wait closed the connection: this call ends it.
Result end_closed(Connection* c) {
    release_connection(c);
    return CONDUIT_ERR_NOT_CONNECTED;
}

Result put_piece(Connection* c, const char* data, std::uint32_t n) {
    while (n > 0) {
        int sent = send(c->socket, data, static_cast<int>(n), 0);
        if (sent > 0) {
            data += sent;
            n -= static_cast<std::uint32_t>(sent);
            c->state = State::kIdle;
            continue;
        }
        int error = WSAGetLastError();
        Outcome o = send_failure(Build::kAsync, error);
        if (o.step == Step::kWait) {
            c->state = State::kSending;
            wait_for_event(c);
            if (c->closing) return end_closed(c);
            if (ended(c)) return CONDUIT_ERR_NOT_CONNECTED;
            continue;
        }
        c->state = State::kIdle;
        if (o.text) show_text(o.text, error);
        return o.code;
    }
    return CONDUIT_OK;
}

}  // namespace

Result prepare_connect() { return make_hidden_window(); }
void after_last_connection() { drop_hidden_window(); }
void library_ending() { drop_every_hidden_window(); }

Result open_socket(Connection* c, const sockaddr_in& to) {
    if (WSAAsyncSelect(c->socket, hidden_window(), kSocketMessage, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) ==
        SOCKET_ERROR) {
        show_text(kTextAsyncSelectFails);
        return CONDUIT_ERR_SOCKET;
    }
    c->state = State::kConnecting;
    if (connect(c->socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
        int error = WSAGetLastError();
        Outcome o = connect_failure(Build::kAsync, error);
        if (o.step == Step::kFail) {
            if (o.text) show_text(o.text, error);
            return o.code;
        }
        // Nobody holds the handle yet, so no call made meanwhile closes it.
        wait_for_event(c);
        if (c->state == State::kFailed) return connect_event_result(c->event_error);
        if (c->state != State::kArrived) return CONDUIT_ERR_CONNECT;
    }
    c->state = State::kIdle;
    return CONDUIT_OK;
}

Result get_buffer(Connection* c, bool dont_wait) {
    if (ended(c)) return take_what_is_left(c);
    if (c->state != State::kIdle) return CONDUIT_ERR_BUSY;
    for (;;) {
        c->state = State::kReceiving;
        int got = recv(c->socket, c->received.bytes, kBufferSize, 0);
        if (got > 0) {
            c->state = State::kIdle;
            c->received.filled(static_cast<std::uint16_t>(got));
            return CONDUIT_OK;
        }
        if (got == 0) {
            c->state = State::kPeerClosed;
            return CONDUIT_ERR_NOT_CONNECTED;
        }
        int error = WSAGetLastError();
        Outcome o = receive_failure(Build::kAsync, error, dont_wait);
        if (o.step == Step::kWait) {
            wait_for_event(c);
            if (c->closing) return end_closed(c);
            if (ended(c)) return take_what_is_left(c);
            continue;
        }
        if (o.text) {
            show_text(o.text, error);
            c->state = State::kFailed;
            c->event_error = error;
        } else {
            c->state = State::kIdle;
        }
        return o.code;
    }
}

Result ready_to_write(Connection* c) {
    if (ended(c)) return CONDUIT_ERR_NOT_CONNECTED;
    return c->state == State::kIdle ? CONDUIT_OK : CONDUIT_ERR_BUSY;
}

Result put_data(Connection* c, const char* data, std::uint32_t length) {
    if (Result r = ready_to_write(c)) return r;
    return put_in_pieces(data, length, [c](const char* p, std::uint32_t n) { return put_piece(c, p, n); });
}

}  // namespace conduit
