// Test helper: a fresh machine with WinSock started for the test's
// lifetime, and loopback sockets made through the stand-in itself.
#pragma once

#include "machine.h"
#include "temp_machine.h"
#include "winsock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace winsock_test {

using namespace winsock;
// The C library has these at global scope too (winsock.h says why); a
// file that takes this namespace declares them again in its own.
using winsock::fd_set;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

class Started {
public:
    Started() {
        WSADATA d{};
        ok_ = WSAStartup(MAKEWORD(1, 1), &d) == 0;
        EXPECT_TRUE(ok_);
    }
    ~Started() {
        if (ok_) WSACleanup();
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // A file of the machine's Windows directory (HOSTS, SERVICES).
    void write_windows_file(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(machine_.dir() / "WINDOWS");
        std::ofstream(machine_.dir() / "WINDOWS" / name, std::ios::binary) << text;
    }

private:
    machine::TempMachine machine_;
    bool ok_ = false;
};

inline sockaddr_in loopback(u_short port_host_order) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_host_order);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

inline const sockaddr* as_addr(const sockaddr_in& a) { return reinterpret_cast<const sockaddr*>(&a); }
inline sockaddr* as_addr(sockaddr_in& a) { return reinterpret_cast<sockaddr*>(&a); }

// The port (host order) a socket is bound to.
inline u_short port_of(SOCKET s) {
    sockaddr_in a{};
    int len = sizeof a;
    EXPECT_EQ(getsockname(s, as_addr(a), &len), 0);
    return ntohs(a.sin_port);
}

// A stream socket listening on 127.0.0.1 at a port the host picked.
inline SOCKET listener(u_short& port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    sockaddr_in a = loopback(0);
    EXPECT_EQ(bind(s, as_addr(a), sizeof a), 0);
    EXPECT_EQ(listen(s, 5), 0);
    port = port_of(s);
    return s;
}

// A port with nothing listening on it (bound and closed again at once).
inline u_short closed_port() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    EXPECT_EQ(bind(s, as_addr(a), sizeof a), 0);
    u_short p = port_of(s);
    closesocket(s);
    return p;
}

// A connected pair: `client` connected to `server`, both blocking.
inline void connected_pair(SOCKET& client, SOCKET& server) {
    u_short port = 0;
    SOCKET l = listener(port);
    client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    ASSERT_EQ(connect(client, as_addr(a), sizeof a), 0);
    server = accept(l, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    closesocket(l);
}

// A listener whose queue is full, so that a further connect to it stays
// under way: the host drops the SYNs it cannot queue.
class FullListener {
public:
    FullListener() {
        l_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        EXPECT_EQ(bind(l_, as_addr(a), sizeof a), 0);
        EXPECT_EQ(listen(l_, 1), 0);
        port_ = port_of(l_);
        for (int i = 0; i < 4; ++i) {
            SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
            u_long on = 1;
            ioctlsocket(c, FIONBIO, &on);
            sockaddr_in to = loopback(port_);
            connect(c, as_addr(to), sizeof to);
            fillers_.push_back(c);
        }
        // The queue fills as the host completes the first handshakes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~FullListener() {
        for (SOCKET c : fillers_) closesocket(c);
        closesocket(l_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    u_short port() const { return port_; }

private:
    SOCKET l_ = INVALID_SOCKET;
    u_short port_ = 0;
    std::vector<SOCKET> fillers_;
};

// Waits (a bounded loop of real time) until `done` holds.
template <class F>
bool eventually(F done, int ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace winsock_test
