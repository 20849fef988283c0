/*
 * Serves one millisecond count from either the steady clock or a stored number, chosen by an
 * atomic flag. Switching the mode or setting virtual time then calls the one registered callback,
 * on the calling thread.
 */
#include "clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace win {
namespace {

std::atomic<bool> g_virtual{[] {
    const char* e = std::getenv("SK_CLOCK");
    return e && std::strcmp(e, "virtual") == 0;
}()};
std::atomic<std::uint64_t> g_virtual_now{1000000};
std::atomic<void (*)()> g_on_change{nullptr};

std::uint64_t real_now() {
    // CLOCK_MONOTONIC counts from the machine's start, as GetTickCount does.
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void changed() {
    // Loaded once, so the pointer tested is the one called.
    if (auto cb = g_on_change.load()) cb();
}

}  // namespace

std::uint64_t clock_now() { return g_virtual ? g_virtual_now.load() : real_now(); }
bool clock_is_virtual() { return g_virtual; }

void clock_use_virtual(std::uint64_t start) {
    // Stored before the flag, so a thread that sees the switch from real time also sees the new
    // start.
    g_virtual_now = start;
    g_virtual = true;
    changed();
}

void clock_use_real() {
    g_virtual = false;
    changed();
}

void clock_set(std::uint64_t t) {
    if (!g_virtual) return;
    std::uint64_t cur = g_virtual_now.load();
    // A failed exchange reloads cur, so the loop ends once t is stored or another thread has moved
    // past it.
    while (t > cur && !g_virtual_now.compare_exchange_weak(cur, t)) {
    }
    changed();
}

void clock_on_change(void (*callback)()) { g_on_change = callback; }

}  // namespace win

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(win::clock_now()); }
DWORD GetCurrentTime() { return static_cast<DWORD>(win::clock_now()); }
