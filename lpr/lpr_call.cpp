/*
 * Holds the steps that printing, deleting and listing share around a connection. A WinsockCall
 * comes first and must have started, because the other functions reach the socket library through
 * `ws()`. Failures travel through that library's last error, so `network_failure` has to run
 * before another socket call can change it.
 */
#include "lpr_call.h"

#include "lpr_state.h"
#include "lpr_texts.h"
#include "winsock_binding.h"

#include <cstring>

namespace lpr {

using namespace winsock;

WinsockCall::WinsockCall(sk::commonarg& common) {
    set_debug_flags(common.debug_flags);
    // WinsockStartup runs only after a successful load, and the destructor cleans up only when
    // both succeeded.
    started_ = LoadWinsock() == 0 && WinsockStartup() == 0;
    if (!started_) set_error(common, kNetworkError);
}

WinsockCall::~WinsockCall() {
    if (started_) WinsockCleanup();
}

bool resolve_lpd(const char* host, sockaddr_in& out, sk::commonarg& common) {
    const auto& e = ws();
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = e.htons(515);
    const std::uint32_t dotted = host ? e.inet_addr(host) : INADDR_NONE;
    // A host name also comes back as INADDR_NONE, so it falls through to the lookup.
    if (dotted != INADDR_NONE && dotted != 0) {
        out.sin_addr.s_addr = dotted;
        return true;
    }
    hostent* h = host && *host ? e.gethostbyname(host) : nullptr;
    // The copy below takes exactly 4 bytes, so an address of another length is refused.
    if (!h || !h->h_addr_list || !h->h_addr_list[0] || h->h_length != 4) {
        set_error_s(common, kCantResolve, host ? host : "");
        return false;
    }
    std::memcpy(&out.sin_addr.s_addr, h->h_addr_list[0], 4);
    trace("%s resolved", host);
    return true;
}

void network_failure(sk::commonarg& common, int step, bool print_connect) {
    const int why = ws().WSAGetLastError();
    trace("network failure %d at step %d", why, step);
    if (why == WSAENETRESET || why == WSAECONNREFUSED)
        set_error(common, kLpdNotRunning);
    else if (why == WSAETIMEDOUT)
        set_error(common, kTimeout);
    else if (print_connect && why == WSAEINTR)
        set_error(common, kUserCancelled);
    else
        set_error_text(common, kNetworkError, load_text(step));
}

std::string read_answer(SOCKET s, std::size_t max, bool to_line_end, sk::commonarg& common, bool& failed) {
    std::string answer;
    failed = false;
    char piece[256];
    while (answer.size() < max) {
        const int want = static_cast<int>(std::min(max - answer.size(), sizeof piece));
        const int n = wsock_read(s, piece, want, 0, common);
        if (n <= 0) {
            // A refusal that the daemon ends by closing (or by going quiet)
            // is still its whole answer.
            if (answer.empty()) {
                failed = true;
                // An orderly close sets no error; clearing an older one makes `network_failure`
                // use the step's own text.
                if (n == 0) ws().WSASetLastError(0);
            }
            break;
        }
        answer.append(piece, static_cast<std::size_t>(n));
        if (!to_line_end || answer.front() == '\0') break;
        // The search skips the first byte, since a refusal code of 10 is itself a line feed.
        if (answer.find('\n', 1) != std::string::npos) break;
    }
    return answer;
}

}  // namespace lpr
