/*
 * Hands out 64 KB aligned stretches of address space with mmap and opens or closes their pages
 * with mprotect. region_reserve takes the whole range without access and lets region_resize open
 * the first part; later resizes move that limit in place. region_retire closes a region and queues
 * it, and the oldest is unmapped once more than 256 wait. The mutex guards that queue alone, so
 * callers must not change one Region from two threads at once.
 */
#include "memory_regions.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define SK_ASAN 1
#endif
#endif

namespace win::mem {
namespace {

constexpr size_t kAlign = 0x10000;
// How many retired regions stay unusable before the oldest is unmapped;
// enough to outlive the moves and frees of a test or a command.
constexpr size_t kQuarantine = 256;

std::mutex g_mutex;
std::deque<Region>& retired() {
    static auto* q = new std::deque<Region>();
    return *q;
}

size_t page() {
    static const size_t p = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return p;
}

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

void unmap(Region& r) {
    // The sanitizer's marks outlive munmap, and a later mapping at this address would inherit
    // them.
    unpoison(r.base, r.reserved);
    ::munmap(r.base, r.reserved);
    r = Region{};
}

}  // namespace

void poison(const void* p, size_t n) {
#ifdef SK_ASAN
    if (n) __asan_poison_memory_region(p, n);
#else
    (void)p, (void)n;
#endif
}

void unpoison(const void* p, size_t n) {
#ifdef SK_ASAN
    if (n) __asan_unpoison_memory_region(p, n);
#else
    (void)p, (void)n;
#endif
}

bool region_reserve(Region& r, size_t reserve, size_t usable) {
    reserve = round_up(reserve, kAlign);
    // The extra 64 KB leaves room to align. A request of 0x12345 rounds to 0x20000 and maps
    // 0x30000; if that starts at 0x13000, the region begins at 0x20000, and 0xD000 bytes before it
    // and 0x3000 after it are unmapped.
    size_t span = reserve + kAlign;
    void* p = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    auto start = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t aligned = round_up(start, kAlign);
    if (aligned > start) ::munmap(p, aligned - start);
    size_t tail = (start + span) - (aligned + reserve);
    if (tail) ::munmap(reinterpret_cast<void*>(aligned + reserve), tail);
    r.base = reinterpret_cast<unsigned char*>(aligned);
    r.reserved = reserve;
    r.usable = 0;
    unpoison(r.base, r.reserved);
    if (!region_resize(r, usable)) {
        unmap(r);
        return false;
    }
    return true;
}

bool region_resize(Region& r, size_t usable) {
    if (usable > r.reserved) return false;
    size_t have = round_up(r.usable, page());
    size_t want = round_up(usable, page());
    if (want > have) {
        if (::mprotect(r.base + have, want - have, PROT_READ | PROT_WRITE) != 0) return false;
    } else if (want < have) {
        // Pages given back read as zero when committed again.
        ::madvise(r.base + want, have - want, MADV_DONTNEED);
        ::mprotect(r.base + want, have - want, PROT_NONE);
    }
    unpoison(r.base, usable);
    // With 4 KB pages, 5000 usable bytes open 8192; the last 3192 are poisoned, as mprotect cannot
    // stop inside a page.
    poison(r.base + usable, want - usable);
    r.usable = usable;
    return true;
}

void region_retire(Region& r) {
    // A second call finds the cleared record and returns.
    if (!r.base) return;
#ifdef SK_ASAN
    // Poisoned rather than unmapped, so that the sanitizer names the fault.
    poison(r.base, round_up(r.usable, page()));
#else
    ::mprotect(r.base, r.reserved, PROT_NONE);
#endif
    std::lock_guard lock(g_mutex);
    auto& q = retired();
    q.push_back(r);
    while (q.size() > kQuarantine) {
        unmap(q.front());
        q.pop_front();
    }
    r = Region{};
}

bool in_retired_region(const void* p) {
    auto a = reinterpret_cast<const unsigned char*>(p);
    std::lock_guard lock(g_mutex);
    for (const Region& r : retired())
        if (a >= r.base && a < r.base + r.reserved) return true;
    return false;
}

}  // namespace win::mem
