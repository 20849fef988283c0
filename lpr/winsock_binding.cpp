#include "winsock_binding.h"

#include "error_mode.h"
#include "modules.h"

#include <cstring>
#include <mutex>

namespace lpr {

namespace {

// The names in the order the library has always looked them up: the first
// that is missing ends the binding.
constexpr const char* kEntryNames[] = {
    "WSAStartup",    "WSACleanup",         "socket",          "bind",          "connect",
    "send",          "shutdown",           "recv",            "closesocket",   "WSAGetLastError",
    "WSASetLastError", "WSACancelBlockingCall", "gethostbyname", "gethostbyaddr", "inet_addr",
    "htonl",         "ntohl",              "htons",           "WSAAsyncSelect", "setsockopt",
};
static_assert(sizeof(kEntryNames) / sizeof(kEntryNames[0]) * sizeof(FARPROC) == sizeof(WinsockEntries));

struct Binding {
    std::mutex mutex;  // print threads may load it at once
    HMODULE module = 0;
    WinsockEntries entries{};
};

Binding& binding() {
    static Binding b;
    return b;
}

int start_11(const WinsockEntries& e) {
    winsock::WSADATA data{};
    return e.WSAStartup(MAKEWORD(1, 1), &data);
}

constexpr std::size_t kEntries = sizeof(kEntryNames) / sizeof(kEntryNames[0]);

// The entries found so far as the table's record (copied, not aliased).
WinsockEntries entries_of(const FARPROC (&found)[kEntries]) {
    WinsockEntries e{};
    std::memcpy(&e, found, sizeof e);
    return e;
}

}  // namespace

const WinsockEntries& ws() { return binding().entries; }

int LoadWinsock() {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (b.module != 0) return 0;
    // The system's own "cannot find WSOCK32.DLL" box would stop a print
    // thread that nobody watches.
    UINT old_mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA("WSOCK32.DLL");
    SetErrorMode(old_mode);
    if (module < HINSTANCE_ERROR) return 1;
    FARPROC found[kEntries] = {};
    for (std::size_t i = 0; i < kEntries; ++i) {
        found[i] = GetProcAddress(module, kEntryNames[i]);
        if (!found[i]) {
            const WinsockEntries e = entries_of(found);
            if (i > 1) e.WSACleanup();
            FreeLibrary(module);
            return 1;
        }
        // Started at once, as the library always has: a stack that will
        // not start is known before the rest is looked up.
        if (i == 0 && start_11(entries_of(found)) != 0) {
            FreeLibrary(module);
            return 1;
        }
    }
    b.entries = entries_of(found);
    b.module = module;
    return 0;
}

int WinsockStartup() {
    const WinsockEntries& e = ws();
    if (!e.WSAStartup) return 1;
    return start_11(e) == 0 ? 0 : 1;
}

void WinsockCleanup() {
    const WinsockEntries& e = ws();
    if (e.WSACleanup) e.WSACleanup();
}

void UnloadWinsock() {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (b.module == 0) return;
    if (b.entries.WSACleanup) b.entries.WSACleanup();
    FreeLibrary(b.module);
    b.module = 0;
    b.entries = WinsockEntries{};
}

}  // namespace lpr
