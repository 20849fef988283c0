/*
 * Carries out socket, poll, eventfd and resolver work with Linux's own calls and hands back plain
 * integers, Address values and private poll bits. Arguments go in through to_sockaddr,
 * option_names and to_poll; answers come back through from_sockaddr, from_poll and from_eai. No
 * state is kept between calls, so whoever gets a descriptor from open, accept or make_wake has to
 * pass it to close.
 */
#include "host_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winsock::host {
namespace {

// Copies without swapping bytes, since both sides hold network order: port 119 is the bytes 00 77
// in each.
sockaddr_in to_sockaddr(Address a) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = a.addr;
    sin.sin_port = a.port;
    return sin;
}

Address from_sockaddr(const sockaddr_in& sin) { return Address{sin.sin_addr.s_addr, sin.sin_port}; }

// The system call has run by the time its rc arrives here, so errno is still its own; it is read
// only on failure, as a success need not reset it.
int result(int rc) { return rc == 0 ? 0 : errno; }

bool option_names(Option o, int& level, int& name) {
    level = SOL_SOCKET;
    switch (o) {
    case Option::kReuseAddress: name = SO_REUSEADDR; return true;
    case Option::kKeepAlive: name = SO_KEEPALIVE; return true;
    case Option::kBroadcast: name = SO_BROADCAST; return true;
    case Option::kOobInline: name = SO_OOBINLINE; return true;
    case Option::kDontRoute: name = SO_DONTROUTE; return true;
    case Option::kDebug: name = SO_DEBUG; return true;
    case Option::kReceiveBuffer: name = SO_RCVBUF; return true;
    case Option::kSendBuffer: name = SO_SNDBUF; return true;
    case Option::kAcceptConn: name = SO_ACCEPTCONN; return true;
    case Option::kNoDelay: level = IPPROTO_TCP; name = TCP_NODELAY; return true;
    }
    // Reached only by a value outside the enum; set_option and get_option turn it into
    // ENOPROTOOPT.
    return false;
}

short to_poll(unsigned bits) {
    short e = 0;
    if (bits & kReadable) e |= POLLIN;
    if (bits & kWritable) e |= POLLOUT;
    if (bits & kUrgent) e |= POLLPRI;
    if (bits & kPeerClosed) e |= POLLRDHUP;
    return e;
}

unsigned from_poll(short e) {
    unsigned bits = 0;
    if (e & POLLIN) bits |= kReadable;
    if (e & POLLOUT) bits |= kWritable;
    if (e & POLLPRI) bits |= kUrgent;
    if (e & POLLRDHUP) bits |= kPeerClosed;
    // poll reports POLLERR and POLLHUP whether asked for or not, so they are translated here but
    // have no counterpart in to_poll.
    if (e & POLLERR) bits |= kError;
    if (e & POLLHUP) bits |= kHangUp;
    return bits;
}

Lookup from_eai(int rc) {
    switch (rc) {
    case 0: return Lookup::kFound;
    case EAI_AGAIN: return Lookup::kTryAgain;
    case EAI_NONAME: return Lookup::kNotFound;
#ifdef EAI_NODATA
    case EAI_NODATA: return Lookup::kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return Lookup::kNoData;
#endif
    // Takes in failures such as EAI_MEMORY and EAI_SYSTEM, which say nothing about whether the
    // name exists.
    default: return Lookup::kNoRecovery;
    }
}

}  // namespace

int open(int type, int protocol, int& fd) {
    int kind = type == kStream ? SOCK_STREAM : SOCK_DGRAM;
    // Both flags are set as the descriptor is made: with a later fcntl, another thread could fork
    // and exec in between and leak it to the child.
    fd = ::socket(AF_INET, kind | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    return fd >= 0 ? 0 : errno;
}

void close(int fd) {
    // Descriptor -1, as a failed open leaves it, is ignored.
    if (fd >= 0) ::close(fd);
}

int bind(int fd, Address a) {
    sockaddr_in sin = to_sockaddr(a);
    return result(::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin));
}

// The descriptor is non-blocking, so a TCP connect normally answers EINPROGRESS. That is not a
// failure: the outcome shows once the socket polls writable, through take_error.
int connect(int fd, Address a) {
    sockaddr_in sin = to_sockaddr(a);
    return result(::connect(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin));
}

int listen(int fd, int backlog) { return result(::listen(fd, backlog)); }

int accept(int fd, int& accepted, Address& peer) {
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is asked
    // for again. On failure accepted is -1 and peer is untouched.
    accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&sin), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) return errno;
    peer = from_sockaddr(sin);
    return 0;
}

int send(int fd, const void* data, std::size_t length, int flags, const Address* to, std::size_t& sent) {
    sent = 0;
    sockaddr_in sin{};
    if (to) sin = to_sockaddr(*to);
    ssize_t n = ::sendto(fd, data, length, flags | MSG_NOSIGNAL, to ? reinterpret_cast<sockaddr*>(&sin) : nullptr,
                         to ? sizeof sin : 0);
    if (n < 0) return errno;
    // May be less than length on a stream whose send buffer is nearly full; sending the rest is up
    // to the caller.
    sent = static_cast<std::size_t>(n);
    return 0;
}

int recv(int fd, void* buffer, std::size_t length, int flags, Address* from, std::size_t& received,
         bool& truncated) {
    received = 0;
    truncated = false;
    sockaddr_in sin{};
    iovec iov{buffer, length};
    msghdr m{};
    m.msg_name = &sin;
    m.msg_namelen = sizeof sin;
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    // recvmsg and not recvfrom, because only msg_flags tells that a datagram was cut. On a stream,
    // 0 bytes received with a return of 0 means the peer has finished sending.
    ssize_t n = ::recvmsg(fd, &m, flags);
    if (n < 0) return errno;
    received = static_cast<std::size_t>(n);
    truncated = (m.msg_flags & MSG_TRUNC) != 0;
    if (from) *from = from_sockaddr(sin);
    return 0;
}

int shutdown(int fd, int how) {
    int h = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    return result(::shutdown(fd, h));
}

int local_address(int fd, Address& a) {
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0) return errno;
    a = from_sockaddr(sin);
    return 0;
}

int peer_address(int fd, Address& a) {
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0) return errno;
    a = from_sockaddr(sin);
    return 0;
}

int take_error(int fd) {
    int e = 0;
    socklen_t len = sizeof e;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) != 0) return errno;
    // The pending error and a failure of getsockopt itself come back the same way, so the caller
    // cannot tell them apart.
    return e;
}

int readable_bytes(int fd, std::size_t& n) {
    int v = 0;
    if (::ioctl(fd, FIONREAD, &v) != 0) return errno;
    n = v > 0 ? static_cast<std::size_t>(v) : 0;
    return 0;
}

int unsent_bytes(int fd, std::size_t& n) {
    int v = 0;
    if (::ioctl(fd, SIOCOUTQ, &v) != 0) return errno;
    n = v > 0 ? static_cast<std::size_t>(v) : 0;
    return 0;
}

int set_option(int fd, Option option, int value) {
    int level = 0, name = 0;
    if (!option_names(option, level, name)) return ENOPROTOOPT;
    return result(::setsockopt(fd, level, name, &value, sizeof value));
}

int get_option(int fd, Option option, int& value) {
    int level = 0, name = 0;
    if (!option_names(option, level, name)) return ENOPROTOOPT;
    socklen_t len = sizeof value;
    return result(::getsockopt(fd, level, name, &value, &len));
}

int set_linger(int fd, bool on, int seconds) {
    ::linger l{on ? 1 : 0, seconds};
    return result(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l));
}

int poll(PollItem* items, std::size_t count, int timeout_ms) {
    constexpr std::size_t kOnStack = 64;
    pollfd stack[kOnStack];
    std::vector<pollfd> heap;
    pollfd* fds = stack;
    // Up to 64 items need no allocation; the vector is used only for longer lists.
    if (count > kOnStack) {
        heap.resize(count);
        fds = heap.data();
    }
    // poll skips negative descriptors, so an item left at fd -1 ends with ready at 0.
    for (std::size_t i = 0; i < count; ++i) fds[i] = pollfd{items[i].fd, to_poll(items[i].events), 0};
    int n;
    // A signal must not look like a timeout, so an interrupted wait is started again.
    do {
        n = ::poll(fds, count, timeout_ms);
    } while (n < 0 && errno == EINTR);
    // Written even when nothing is ready, so that bits from an earlier poll do not survive in the
    // items.
    for (std::size_t i = 0; i < count; ++i) items[i].ready = n > 0 ? from_poll(fds[i].revents) : 0;
    return n < 0 ? 0 : n;
}

unsigned poll_one(int fd, unsigned events, int timeout_ms) {
    PollItem item{fd, events, 0};
    poll(&item, 1, timeout_ms);
    return item.ready;
}

// With no descriptors poll just waits out the time. A signal can end it early, and a negative ms
// would wait for ever.
void sleep_ms(int ms) { ::poll(nullptr, 0, ms); }

int make_wake(int& fd) {
    fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd >= 0 ? 0 : errno;
}

void wake(int fd) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

// One read takes the whole counter: after three wakes it reads 3 and leaves 0, so wakes merge into
// one. With no wake pending the read fails at once, as the descriptor is non-blocking.
void drain_wake(int fd) {
    std::uint64_t v = 0;
    [[maybe_unused]] ssize_t n = ::read(fd, &v, sizeof v);
}

Lookup resolve(const char* name, std::string& canonical, std::vector<std::uint32_t>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo would list each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(name, nullptr, &hints, &res);
    // A failed getaddrinfo hands out no list, so there is nothing to free.
    if (rc != 0) return from_eai(rc);
    canonical = res->ai_canonname ? res->ai_canonname : name;
    addresses.clear();
    for (addrinfo* a = res; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        std::uint32_t addr = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // Drops repeats but keeps the resolver's order, in which the preferred address comes
        // first.
        for (std::uint32_t x : addresses) seen = seen || x == addr;
        if (!seen) addresses.push_back(addr);
    }
    ::freeaddrinfo(res);
    return addresses.empty() ? Lookup::kNoData : Lookup::kFound;
}

Lookup reverse(std::uint32_t address, std::string& name) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = "";
    // NI_NAMEREQD makes an address without a name fail; otherwise its numeric text would come back
    // as if it were a name.
    int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&sin), sizeof sin, host, sizeof host, nullptr, 0, NI_NAMEREQD);
    if (rc != 0) return from_eai(rc);
    name = host;
    return Lookup::kFound;
}

int host_name(std::string& name) {
    // The buffer starts zeroed and its last byte is held back, so the text stays terminated even
    // if the name is cut short.
    char buf[256] = "";
    if (::gethostname(buf, sizeof buf - 1) != 0) return errno;
    name = buf;
    return 0;
}

// Needs a non-null text. Fewer than four parts let the last one fill the remaining bytes: "10.1"
// gives 10.0.0.1. The address is written only on success.
bool parse_dotted(const char* text, std::uint32_t& address) {
    ::in_addr a{};
    if (!*text || ::inet_aton(text, &a) == 0) return false;
    address = a.s_addr;
    return true;
}

std::uint32_t to_network32(std::uint32_t v) { return htonl(v); }
std::uint16_t to_network16(std::uint16_t v) { return htons(v); }

}  // namespace winsock::host
