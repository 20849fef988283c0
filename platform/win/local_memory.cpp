#include "local_memory.h"

#include "global_memory.h"
#include "memory_faults.h"
#include "memory_regions.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using win::mem::Region;

constexpr unsigned kSegment = 0x10000;
// The bottom of a data segment holds the module's own data; the heap
// starts above a small reserved header, so that no handle is 0.
constexpr unsigned kHeapStart = 0x10;
constexpr unsigned kChunkAlign = 8;  // the sanitizer's granule
constexpr unsigned kEntrySize = 4;   // a handle-table entry
constexpr unsigned char kFreedFill = 0xCC;

struct Moveable {
    unsigned data = 0;  // offset of the bytes, 0 while discarded
    unsigned size = 0;  // rounded size
    unsigned locks = 0;
    UINT flags = 0;
};

struct Heap {
    const void* module = nullptr;
    Region region;
    std::map<unsigned, unsigned> chunks;  // offset -> bytes taken
    std::map<unsigned, unsigned> fixed;   // handle (= offset) -> rounded size
    std::map<unsigned, Moveable> moveable;
};

std::mutex g_mutex;
std::vector<std::unique_ptr<Heap>>& heaps() {
    static auto* h = new std::vector<std::unique_ptr<Heap>>();
    return *h;
}

unsigned round4(unsigned n) { return (n + 3) & ~3u; }
unsigned chunk_bytes(unsigned n) { return (n + kChunkAlign - 1) / kChunkAlign * kChunkAlign; }

const void* module_of(const void* code) {
    Dl_info info{};
    if (::dladdr(code, &info) == 0) return nullptr;
    return info.dli_fbase;
}

// The heap of the module whose code is at `caller`; made on first use.
Heap* heap_of(const void* caller, bool make) {
    const void* m = module_of(caller);
    for (auto& h : heaps())
        if (h->module == m) return h.get();
    if (!make) return nullptr;
    auto h = std::make_unique<Heap>();
    h->module = m;
    if (!win::mem::region_reserve(h->region, kSegment, kSegment)) return nullptr;
    win::mem::poison(h->region.base, kSegment);
    heaps().push_back(std::move(h));
    return heaps().back().get();
}

// First fit between the chunks; 0 when the segment has no room.
unsigned take(Heap& h, unsigned bytes) {
    unsigned need = chunk_bytes(bytes ? bytes : 1);
    unsigned at = kHeapStart;
    for (const auto& [off, len] : h.chunks) {
        if (off - at >= need) break;
        at = off + len;
    }
    if (at + need > kSegment) return 0;
    h.chunks[at] = need;
    win::mem::unpoison(h.region.base + at, need);
    return at;
}

void give_back(Heap& h, unsigned off) {
    auto it = h.chunks.find(off);
    if (it == h.chunks.end()) return;
    std::memset(h.region.base + off, kFreedFill, it->second);
    win::mem::poison(h.region.base + off, it->second);
    h.chunks.erase(it);
}

// Moves a moveable block's bytes to a fresh chunk; stays put on no room.
void move_bytes(Heap& h, Moveable& m) {
    unsigned fresh = take(h, m.size);
    if (!fresh) return;
    std::memcpy(h.region.base + fresh, h.region.base + m.data, m.size);
    give_back(h, m.data);
    m.data = fresh;
}

// Grows or shrinks the chunk at `off` to `bytes` in place; false when the
// next chunk is in the way.
bool resize_in_place(Heap& h, unsigned off, unsigned bytes) {
    unsigned need = chunk_bytes(bytes ? bytes : 1);
    auto it = h.chunks.find(off);
    auto next = std::next(it);
    unsigned limit = next == h.chunks.end() ? kSegment : next->first;
    if (off + need > limit) return false;
    if (need < it->second) win::mem::poison(h.region.base + off + need, it->second - need);
    else win::mem::unpoison(h.region.base + off, need);
    it->second = need;
    return true;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    const void* caller = __builtin_return_address(0);
    if (bytes >= kSegment) return 0;
    if (win::allocation_must_fail()) return 0;
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, true);
    if (!h) return 0;
    unsigned size = round4(bytes);
    if (!(flags & LMEM_MOVEABLE)) {
        if (bytes == 0) return 0;
        unsigned off = take(*h, size);
        if (!off) return 0;
        if (flags & LMEM_ZEROINIT) std::memset(h->region.base + off, 0, size);
        h->fixed[off] = size;
        return off;
    }
    unsigned entry = take(*h, kEntrySize);
    if (!entry) return 0;
    Moveable m;
    m.flags = flags & LMEM_DISCARDABLE;
    m.size = size;
    if (bytes) {
        m.data = take(*h, size);
        if (!m.data) {
            give_back(*h, entry);
            return 0;
        }
        if (flags & LMEM_ZEROINIT) std::memset(h->region.base + m.data, 0, size);
    }
    h->moveable[entry] = m;
    return entry;
}

HLOCAL LocalReAlloc(HLOCAL hl, UINT bytes, UINT flags) {
    const void* caller = __builtin_return_address(0);
    if (bytes >= kSegment) return 0;
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return 0;
    unsigned size = round4(bytes);
    if (auto f = h->fixed.find(hl); f != h->fixed.end()) {
        if (flags & LMEM_MODIFY) return hl;
        if (bytes == 0) return 0;
        if (size > f->second && win::allocation_must_fail()) return 0;
        if (!resize_in_place(*h, hl, size)) return 0;
        if ((flags & LMEM_ZEROINIT) && size > f->second)
            std::memset(h->region.base + hl + f->second, 0, size - f->second);
        f->second = size;
        return hl;
    }
    auto it = h->moveable.find(hl);
    if (it == h->moveable.end()) return 0;
    Moveable& m = it->second;
    if (flags & LMEM_MODIFY) {
        m.flags = flags & LMEM_DISCARDABLE;
        return hl;
    }
    if (bytes == 0) {
        if (m.locks || !m.data) return 0;
        give_back(*h, m.data);
        m.data = 0;
        return hl;
    }
    unsigned old = m.data ? m.size : 0;
    if (size > old && win::allocation_must_fail()) return 0;
    if (!m.data) {
        unsigned off = take(*h, size);
        if (!off) return 0;
        if (flags & LMEM_ZEROINIT) std::memset(h->region.base + off, 0, size);
        m.data = off;
        m.size = size;
        return hl;
    }
    // In the checking mode an unlocked block moves whenever it may.
    bool move = win::memory_checking() && m.locks == 0;
    if (move || !resize_in_place(*h, m.data, size)) {
        unsigned off = m.locks ? 0 : take(*h, size);
        if (off) {
            std::memcpy(h->region.base + off, h->region.base + m.data, std::min(size, m.size));
            give_back(*h, m.data);
            m.data = off;
        } else if (!move || !resize_in_place(*h, m.data, size)) {
            return 0;
        }
    }
    if ((flags & LMEM_ZEROINIT) && size > old) std::memset(h->region.base + m.data + old, 0, size - old);
    m.size = size;
    return hl;
}

HLOCAL LocalFree(HLOCAL hl) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return hl;
    if (h->fixed.erase(hl)) {
        give_back(*h, hl);
        return 0;
    }
    auto it = h->moveable.find(hl);
    if (it == h->moveable.end() || it->second.locks) return hl;
    if (it->second.data) give_back(*h, it->second.data);
    give_back(*h, hl);
    h->moveable.erase(it);
    return 0;
}

LPVOID LocalLock(HLOCAL hl) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return nullptr;
    if (h->fixed.count(hl)) return h->region.base + hl;
    auto it = h->moveable.find(hl);
    if (it == h->moveable.end() || !it->second.data) return nullptr;
    if (it->second.locks < 0xFF) ++it->second.locks;
    return h->region.base + it->second.data;
}

BOOL LocalUnlock(HLOCAL hl) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return FALSE;
    auto it = h->moveable.find(hl);
    if (it == h->moveable.end() || it->second.locks == 0) return FALSE;
    Moveable& m = it->second;
    if (--m.locks > 0) return TRUE;
    if (win::memory_checking() && m.data) move_bytes(*h, m);
    return FALSE;
}

UINT LocalSize(HLOCAL hl) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return 0;
    if (auto f = h->fixed.find(hl); f != h->fixed.end()) return f->second;
    auto it = h->moveable.find(hl);
    return (it == h->moveable.end() || !it->second.data) ? 0 : it->second.size;
}

UINT LocalFlags(HLOCAL hl) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return 0;
    if (h->fixed.count(hl)) return 0;
    auto it = h->moveable.find(hl);
    if (it == h->moveable.end()) return 0;
    UINT f = (it->second.locks & LMEM_LOCKCOUNT) | it->second.flags;
    if (!it->second.data) f |= LMEM_DISCARDED;
    return f;
}

HLOCAL LocalHandle(LPCVOID p) {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    if (!h) return 0;
    auto a = static_cast<const unsigned char*>(p);
    if (a < h->region.base || a >= h->region.base + kSegment) return 0;
    auto off = static_cast<unsigned>(a - h->region.base);
    if (h->fixed.count(off)) return off;
    for (const auto& [handle, m] : h->moveable)
        if (m.data == off) return handle;
    return 0;
}

bool win::local_heap_bounds(const void* p, const unsigned char*& base, size_t& size) {
    auto a = static_cast<const unsigned char*>(p);
    std::lock_guard lock(g_mutex);
    for (const auto& h : heaps()) {
        if (a >= h->region.base && a < h->region.base + kSegment) {
            base = h->region.base;
            size = kSegment;
            return true;
        }
    }
    return false;
}

unsigned win::local_block_count() {
    const void* caller = __builtin_return_address(0);
    std::lock_guard lock(g_mutex);
    Heap* h = heap_of(caller, false);
    return h ? static_cast<unsigned>(h->fixed.size() + h->moveable.size()) : 0;
}

void win::drop_local_heap(const void* module_base) {
    std::lock_guard lock(g_mutex);
    auto& h = heaps();
    for (size_t i = 0; i < h.size(); ++i) {
        if (h[i]->module != module_base) continue;
        win::mem::region_retire(h[i]->region);
        h.erase(h.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}
