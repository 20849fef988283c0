// The host's BSD sockets and resolver under names of their own, for the
// Windows Sockets stand-in. This pair of files is the only place that
// includes Linux's socket headers: their macros (SOL_SOCKET, SO_LINGER,
// FD_SET...) carry other values than WinSock's names, so the two sets
// cannot meet in one file.
//
// Every call answers 0 or the errno value of its failure. Descriptors are
// always non-blocking and close-on-exec: the stand-in does its own
// blocking, so that a blocked call can run the blocking hook and be
// cancelled. Addresses and ports are in network order throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace winsock::host {

struct Address {
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
};

// The kinds of socket the stand-in makes: WinSock's numbers.
constexpr int kStream = 1;
constexpr int kDatagram = 2;

int open(int type, int protocol, int& fd);
void close(int fd);
int bind(int fd, Address a);
int connect(int fd, Address a);
int listen(int fd, int backlog);
// The new descriptor (non-blocking too) and the peer's address.
int accept(int fd, int& accepted, Address& peer);
// `to` null: the connected peer. Never raises SIGPIPE.
int send(int fd, const void* data, std::size_t length, int flags, const Address* to, std::size_t& sent);
// `truncated`: a datagram was longer than the buffer (its rest is lost).
int recv(int fd, void* buffer, std::size_t length, int flags, Address* from, std::size_t& received,
         bool& truncated);
// how: 0 receiving, 1 sending, 2 both.
int shutdown(int fd, int how);
int local_address(int fd, Address& a);
int peer_address(int fd, Address& a);

// The pending error of the socket (SO_ERROR): reading it clears it.
int take_error(int fd);
// Bytes waiting to be read (for a datagram socket: the next datagram's).
int readable_bytes(int fd, std::size_t& n);
// Bytes sent but not yet acknowledged by the peer.
int unsent_bytes(int fd, std::size_t& n);

enum class Option { kReuseAddress, kKeepAlive, kBroadcast, kOobInline, kDontRoute, kDebug, kReceiveBuffer,
                    kSendBuffer, kNoDelay, kAcceptConn };
int set_option(int fd, Option option, int value);
int get_option(int fd, Option option, int& value);
// on with 0 seconds: closing resets the connection.
int set_linger(int fd, bool on, int seconds);

// poll(2), in bits of our own.
enum PollBits : unsigned {
    kReadable = 0x01,
    kWritable = 0x02,
    kUrgent = 0x04,
    kPeerClosed = 0x08,  // the peer shut down its sending (a FIN came)
    kError = 0x10,
    kHangUp = 0x20,
};
struct PollItem {
    int fd = -1;
    unsigned events = 0;
    unsigned ready = 0;
};
// The number of items with something ready; timeout_ms < 0 waits for ever.
int poll(PollItem* items, std::size_t count, int timeout_ms);
unsigned poll_one(int fd, unsigned events, int timeout_ms);
void sleep_ms(int ms);

// A descriptor another thread can wake a poll with.
int make_wake(int& fd);
void wake(int fd);
void drain_wake(int fd);

// The host's resolver (files, then DNS as the host has them configured).
enum class Lookup { kFound, kNotFound, kTryAgain, kNoRecovery, kNoData };
Lookup resolve(const char* name, std::string& canonical, std::vector<std::uint32_t>& addresses);
Lookup reverse(std::uint32_t address, std::string& name);
int host_name(std::string& name);

// inet_aton's forms (a, a.b, a.b.c, a.b.c.d; decimal, octal, hex parts).
bool parse_dotted(const char* text, std::uint32_t& address);
std::uint32_t to_network32(std::uint32_t v);
std::uint16_t to_network16(std::uint16_t v);

}  // namespace winsock::host
