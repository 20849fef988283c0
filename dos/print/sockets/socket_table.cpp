// The socket table, the error helpers and the kernel calls that only this
// layer makes.
#include <new>

#include "kernel_gate.h"
#include "socket_table.h"

// Holds what the socket calls share: the last error, the run state and a table that owns one
// record per open socket, indexed by kernel descriptor. Calls find their record through lookup and
// leave through fail or fail_kernel, which set ks_errno and return -1. The kernel functions load
// registers and pass one gate, whose refusal becomes -1.
int ks_errno = 0;

namespace ks {
namespace {

// Empty until the first socket call of the run, as a static table is.
std::array<std::unique_ptr<SocketRecord>, kTableSize> g_table;
RunState g_run;

uint16_t w(int v) { return static_cast<uint16_t>(v); }

}  // namespace

std::array<std::unique_ptr<SocketRecord>, kTableSize>& table() { return g_table; }

RunState& run_state() { return g_run; }

SocketRecord* find(int s) {
    if (s < 0 || s >= kTableSize) return nullptr;
    return g_table[s].get();
}

SocketRecord* lookup(int s) {
    SocketRecord* r = find(s);
    if (!r) fail(KS_ENOTSOCK);
    return r;
}

SocketRecord* install(int d) {
    auto* r = new (std::nothrow) SocketRecord{};
    if (!r) return nullptr;
    r->descriptor = static_cast<int16_t>(d);
    // d is not checked here and must be 0 to 31; a record already in the entry would be freed.
    g_table[d].reset(r);
    return r;
}

void remove(int s) { g_table[s].reset(); }

int fail(int error) {
    ks_errno = error;
    return -1;
}

int map_kernel(std::initializer_list<std::pair<int, int>> table) {
    // The first matching row wins.
    for (const auto& [code, error] : table)
        if (code == kernel_error) return error;
    return -1;
}

int fail_kernel(std::initializer_list<std::pair<int, int>> table) { return fail(map_kernel(table)); }

int peek_waiting(const SocketRecord& r, int most) {
    // Peeking leaves the data queued for the next real read.
    return net_read(r.descriptor, nullptr, most, nullptr, kFlagNoWait | kFlagPeek);
}

int net_listen(int d, int type, const NET_ADDR* addr) {
    stack::Regs r = kernel_regs(0x23);
    r.bx = w(d);
    r.dx = w(type);
    r.ptr_si = const_cast<NET_ADDR*>(addr);
    return kernel_gate(r) ? r.ax : -1;
}

int net_push(int d) {
    stack::Regs r = kernel_regs(0x1E);
    r.bx = w(d);
    return kernel_gate(r) ? 0 : -1;
}

int net_eof(int d) {
    stack::Regs r = kernel_regs(0x18);
    r.bx = w(d);
    return kernel_gate(r) ? 0 : -1;
}

}  // namespace ks

void ks_forget_for_tests() {
    // Frees the records only; no kernel descriptor is closed.
    for (auto& entry : ks::table()) entry.reset();
    ks::run_state() = ks::RunState{};
    ks_errno = 0;
}
