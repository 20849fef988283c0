// The kernel's error texts and ICMP sub-texts, and the one formatter that
// turns kernel_error (and kernel_suberror) into a line.
#include <cstdio>

#include "kernel_calls.h"
#include "net_limits.h"

// The index is the error code, so the order must agree with the KERR_ values: entry 13 is
// "Timeout", entry 17 "Bad format". A new text needs a larger kKernelErrorTexts; raising the count
// without adding a text would leave a null pointer at the end.
const char* const kernel_error_texts[kKernelErrorTexts + 1] = {
    "No error",
    "Address in use",
    "DOS error",
    "Out of resources (memory/connections)",
    "Not a network descriptor",
    "Illegal operation",
    "Bad packet buffer",
    "No address for descriptor",
    "Can't open DOS file",
    "Network unreachable",
    "Host unreachable",
    "Protocol not active in host",
    "No process listening on socket",
    "Timeout",
    "Host unknown",
    "No servers configured",
    "Bad response from server",
    "Bad format",
    "Bad argument to system call",
    "End of receive",
    "Connection reset",
    "Operation would block",
    "No address bound to descriptor",
    "Can't allocate descriptor",
    "Bad system call",
    "Can't broadcast",
    "Connection not established",
    "Kernel re-entered",
    "got ICMP error",
    "Kernel unloading",
    "Configuration tag locked",
    "Bad interface number",
    "Configuration incomplete",
    "Expanded memory error",
    "Can't unload kernel under a multitasker",
    "Can't release INT2F - not last on chain",
    "No free QIOs",
    "Datagram would be truncated",
    "Data appended, packet being held",
    "DOS Extender error",
    "Kernel doesn't support ARP",
    "ARP entry not found",
    "ARP entry is the wrong size",
    "",
};

// Indexed by kernel_suberror. Entry 0 holds its place but is not printed, since build starts at 1.
const char* const icmp_error_texts[kIcmpTexts + 1] = {
    "No error",
    "Dest. Unreachable",
    "ARP failed",
    "Hardware error",
    "Link failure",
    "No route",
    "Gateway down",
    "Unknown ICMP msg",
    "Couldn't fragment",
    "Source Route failed",
    "Source Quench",
    "Time to Live exceeded",
    "Parameter Problem",
    "Communication Prohibited",
    "",
};

namespace {

// Steps 1 and 2 of the error line into buf (always NUL-terminated).
void build(char* buf, size_t size, const char* prefix) {
    // The gate sign-extends the error byte, so codes can be negative: 0xFE arrives as -2 and takes
    // the "unknown err" branch.
    const int code = kernel_error;
    int n;
    if (code >= 0 && code < kKernelErrorTexts)
        n = std::snprintf(buf, size, "%s: %s", prefix, kernel_error_texts[code]);
    else
        n = std::snprintf(buf, size, "%s: unknown err (%d)", prefix, code);
    // snprintf returns the length the whole text would have had. If it did not fit, size - n below
    // would wrap to a huge room, so the cut text is left as it is.
    if (n < 0 || static_cast<size_t>(n) >= size) return;
    // "Out of resources" carries no ICMP meaning in its sub-code.
    if (code != KERR_NO_RESOURCES && kernel_suberror >= 1 && kernel_suberror < kIcmpTexts)
        std::snprintf(buf + n, size - n, ": %s", icmp_error_texts[kernel_suberror]);
}

}  // namespace

void print_net_error(const char* prefix) {
    char buf[512];
    build(buf, sizeof buf, prefix ? prefix : "");
    // Flushing first keeps earlier normal output ahead of the error line when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", buf);
}

// The text lives in a local buffer, so the callback must copy whatever it wants to keep.
void format_net_error(const char* prefix, void (*callback)(const char* text)) {
    char buf[net_limits::kNetErrorText];
    build(buf, sizeof buf, prefix ? prefix : "");
    if (callback) callback(buf);
}
