#include "winsock_startup.h"

#include "last_error.h"
#include "machine.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <mutex>
#include <string>
#include <vector>

namespace winsock {
namespace {

std::mutex g_mutex;
int g_starts = 0;
std::atomic<int> g_fail{0};

bool started() {
    std::lock_guard lock(g_mutex);
    return g_starts > 0;
}

// The per-thread record that gethostbyname hands out, as WinSock keeps one
// per thread.
constexpr size_t kMaxAddresses = 35;
struct HostRecord {
    hostent host{};
    std::string name;
    char* aliases[1] = {nullptr};
    std::uint32_t addresses[kMaxAddresses] = {};
    char* list[kMaxAddresses + 1] = {};
};
thread_local HostRecord t_host;
thread_local char t_dotted[16];

}  // namespace

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

void set_startup_failure(int error) { g_fail = error; }

int WSAStartup(WORD version, WSADATA* data) {
    int fail = g_fail.load();
    if (!fail) fail = static_cast<int>(machine::setting_number("winsock.startup_error", 0));
    if (fail) return fail;
    BYTE major = static_cast<BYTE>(version & 0xFF), minor = static_cast<BYTE>(version >> 8);
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    if (!data) return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    data->wVersion = MAKEWORD(1, 1);
    data->wHighVersion = MAKEWORD(1, 1);
    std::snprintf(data->szDescription, sizeof data->szDescription, "Skerryvane Windows Sockets 1.1");
    std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    data->iMaxSockets = 256;
    data->iMaxUdpDg = 65467;
    std::lock_guard lock(g_mutex);
    ++g_starts;
    return 0;
}

int WSACleanup() {
    std::lock_guard lock(g_mutex);
    if (g_starts == 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --g_starts;
    return 0;
}

int gethostname(char* name, int size) {
    if (!started()) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    std::string host;
    if (auto configured = machine::setting("winsock.hostname"); configured && !configured->empty()) {
        host = *configured;
    } else {
        char buf[256] = "";
        if (::gethostname(buf, sizeof buf - 1) != 0) {
            WSASetLastError(WSANO_RECOVERY);
            return SOCKET_ERROR;
        }
        host = buf;
    }
    if (!name || size <= 0 || host.size() >= static_cast<size_t>(size)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

hostent* gethostbyname(const char* name) {
    if (!started()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // Names under "invalid" never exist (RFC 6761, section 6.4): answered at
    // once, without asking a name server that may not be reachable.
    std::string_view text(name);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text.size() >= 7 && strncasecmp(text.data() + text.size() - 7, "invalid", 7) == 0 &&
        (text.size() == 7 || text[text.size() - 8] == '.')) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(name, nullptr, &hints, &res);
    if (rc != 0) {
        switch (rc) {
        case EAI_AGAIN: WSASetLastError(WSATRY_AGAIN); break;
        case EAI_NONAME: WSASetLastError(WSAHOST_NOT_FOUND); break;
#ifdef EAI_NODATA
        case EAI_NODATA: WSASetLastError(WSANO_DATA); break;
#endif
        case EAI_ADDRFAMILY: WSASetLastError(WSANO_DATA); break;
        default: WSASetLastError(WSANO_RECOVERY); break;
        }
        return nullptr;
    }
    HostRecord& r = t_host;
    r.name = res->ai_canonname ? res->ai_canonname : name;
    size_t n = 0;
    for (addrinfo* a = res; a && n < kMaxAddresses; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        std::uint32_t addr = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (size_t i = 0; i < n; ++i) seen = seen || r.addresses[i] == addr;
        if (!seen) r.addresses[n++] = addr;
    }
    ::freeaddrinfo(res);
    if (n == 0) {
        WSASetLastError(WSANO_DATA);
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i) r.list[i] = reinterpret_cast<char*>(&r.addresses[i]);
    r.list[n] = nullptr;
    r.aliases[0] = nullptr;
    r.host.h_name = r.name.data();
    r.host.h_aliases = r.aliases;
    r.host.h_addrtype = AF_INET;
    r.host.h_length = 4;
    r.host.h_addr_list = r.list;
    return &r.host;
}

std::uint32_t inet_addr(const char* text) {
    if (!text || !*text) return INADDR_NONE;
    ::in_addr a{};
    if (::inet_aton(text, &a) == 0) return INADDR_NONE;
    return a.s_addr;
}

char* inet_ntoa(in_addr address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    std::snprintf(t_dotted, sizeof t_dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return t_dotted;
}

}  // namespace winsock
