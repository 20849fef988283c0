// The waiting build: a blocking connect, then a non-blocking socket that
// each read and write waits on with select, at most 30 seconds a time.
// WinSock's default blocking hook serves the caller's messages while a
// connect or a select waits.
#include "conduit_box.h"
#include "conduit_io.h"
#include "conduit_results.h"

namespace conduit {
namespace {

using namespace winsock16;
using winsock16::fd_set;
using winsock16::timeval;
using winsock16::u_long;

constexpr int kWaitSeconds = 30;

// The record's set and time-out, made ready for one select.
void arm_select(Connection* c, bool dont_wait) {
    c->set.fd_count = 1;
    c->set.fd_array[0] = c->socket;
    c->timeout.tv_sec = dont_wait ? 0 : kWaitSeconds;
    c->timeout.tv_usec = 0;
}

// Sends all n bytes: before each try, select waits until the socket can
// take more.
Result put_piece(Connection* c, const char* data, std::uint32_t n) {
    while (n > 0) {
        arm_select(c, false);
        if (select(0, nullptr, &c->set, nullptr, &c->timeout) == SOCKET_ERROR)
            show_text(kTextPutDataSelect, WSAGetLastError());
        int sent = send(c->socket, data, static_cast<int>(n), 0);
        if (sent > 0) {
            data += sent;
            n -= static_cast<std::uint32_t>(sent);
            continue;
        }
        int error = WSAGetLastError();
        Outcome o = send_failure(Build::kWaiting, error);
        if (o.step == Step::kWait) continue;
        if (o.text) show_text(o.text, error);
        return o.code;
    }
    return CONDUIT_OK;
}

}  // namespace

Result prepare_connect() { return CONDUIT_OK; }
void after_last_connection() {}
void library_ending() {}

Result open_socket(Connection* c, const sockaddr_in& to) {
    if (connect(c->socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
        int error = WSAGetLastError();
        Outcome o = connect_failure(Build::kWaiting, error);
        if (o.step != Step::kSucceed) {
            if (o.text) show_text(o.text, error);
            return o.code;
        }
    }
    u_long on = 1;
    ioctlsocket(c->socket, FIONBIO, &on);
    arm_select(c, false);
    return CONDUIT_OK;
}

Result get_buffer(Connection* c, bool dont_wait) {
    arm_select(c, dont_wait);
    int ready = select(0, &c->set, nullptr, nullptr, &c->timeout);
    if (ready == SOCKET_ERROR) {
        int error = WSAGetLastError();
        if (error == WSAEINPROGRESS && dont_wait) return CONDUIT_ERR_WAIT;
        show_text(kTextGetBufferSelect, error);
    } else if (ready == 0 && dont_wait) {
        return CONDUIT_ERR_WAIT;
    }
    int got = recv(c->socket, c->received.bytes, kBufferSize, 0);
    if (got > 0) {
        c->received.filled(static_cast<std::uint16_t>(got));
        return CONDUIT_OK;
    }
    if (got == 0) return CONDUIT_ERR_NOT_CONNECTED;
    int error = WSAGetLastError();
    Outcome o = receive_failure(Build::kWaiting, error, dont_wait);
    if (o.text) show_text(o.text, error);
    return o.code;
}

Result ready_to_write(Connection*) { return CONDUIT_OK; }

Result put_data(Connection* c, const char* data, std::uint32_t length) {
    return put_in_pieces(data, length, [c](const char* p, std::uint32_t n) { return put_piece(c, p, n); });
}

}  // namespace conduit
