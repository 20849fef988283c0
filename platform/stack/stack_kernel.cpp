// The interrupt table, the kernel's entry and its fault-injection switch.
#include "stack_kernel.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

#include "stack_internal.h"

namespace stack {
namespace detail {

void fail(Regs& r, uint8_t error, uint8_t sub) {
    r.carry = true;
    r.ax = static_cast<uint16_t>((sub << 8) | error);
}

void ok(Regs& r, uint16_t ax) {
    r.carry = false;
    r.ax = ax;
}

}  // namespace detail

namespace {

using namespace detail;

// The kernel's handler as the interrupt table sees it: a short jump over the
// signature, then the signature itself at offset 3.
constexpr char kHandlerImage[] = {'\xEB', '\x07', '\x90', 'T', 'C', 'P', 'T', 'S', 'R'};

struct Injection {
    uint8_t function = 0;
    int count = 0;
    uint8_t error = 0, sub = 0;
};
std::mutex g_inject_mutex;
Injection g_inject;

bool injected_failure(uint8_t function, Regs& r) {
    std::lock_guard lock(g_inject_mutex);
    if (g_inject.count <= 0 || g_inject.function != function) return false;
    --g_inject.count;
    fail(r, g_inject.error, g_inject.sub);
    return true;
}

std::array<std::atomic<uint64_t>, 256> g_calls{};

void append_trace(const std::string& file, uint8_t function) {
    char line[8];
    std::snprintf(line, sizeof line, "fn %02X\n", function);
    std::ofstream out(file, std::ios::app);
    out << line;
}

// The clean-up calls are always traced when a trace file is set; every call
// is when trace-calls asks for it.
void trace(uint8_t function) {
    const Config& c = config();
    if (c.trace.empty()) return;
    if (c.trace_calls || function == 0x09 || function == 0x24) append_trace(c.trace, function);
}

void dispatch(Regs& r) {
    const uint8_t function = static_cast<uint8_t>(r.ax >> 8);
    g_calls[function].fetch_add(1, std::memory_order_relaxed);
    trace(function);
    if (injected_failure(function, r)) return;
    // Handlers that came due since the last call run before it, so that they
    // never run between two instructions of the program; resuming delivery
    // runs them after it (stack_events.cpp).
    if (function != 0x12) deliver_events();
    switch (function) {
        case 0x02: fn_get_config(r); return;
        case 0x0F: ok(r, config().version); return;
        case 0x2A: fn_get_info(r); return;
        case 0x09:
        case 0x24:
            release_all();
            ok(r, 0);
            return;
        default:
            if (socket_function(function, r)) return;
            fail(r, kErrBadSystemCall);
            return;
    }
}

}  // namespace

bool read_vector_signature(int number, char out[6]) {
    CallSettings settings;
    const Config& c = config();
    if (!c.loaded || !c.fault.empty() || number != c.vector) return false;
    std::memcpy(out, kHandlerImage + 3, 6);
    return true;
}

bool raise_interrupt(int number, Regs& r) {
    CallSettings settings;
    const Config& c = config();
    if (!c.loaded || !c.fault.empty() || number != c.vector) return false;
    dispatch(r);
    return true;
}

void fail_next(uint8_t function, int count, uint8_t error, uint8_t suberror) {
    std::lock_guard lock(g_inject_mutex);
    g_inject = Injection{function, count, error, suberror};
}

int open_descriptors() { return descriptors_in_use(nullptr, nullptr); }

uint64_t calls_of(uint8_t function) { return g_calls[function].load(std::memory_order_relaxed); }

}  // namespace stack
