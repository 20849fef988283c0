#include "bad_pointers.h"

#include "global_memory.h"
#include "local_memory.h"
#include "memory_regions.h"

#include <cstdint>
#include <cstdio>

namespace {

enum Access { kRead = 1, kWrite = 2, kExec = 4 };

// Whether [p, p + n) is mapped with the access wanted, from the process's
// own map; ranges may join across adjacent mappings.
bool mapped(std::uintptr_t p, std::uintptr_t n, int want) {
    std::FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f) return false;
    std::uintptr_t at = p, end = p + n;
    char line[512];
    while (at < end && std::fgets(line, sizeof line, f)) {
        unsigned long lo = 0, hi = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) != 3) continue;
        if (hi <= at || lo > at) continue;
        int have = (perms[0] == 'r' ? kRead : 0) | (perms[1] == 'w' ? kWrite : 0) | (perms[2] == 'x' ? kExec : 0);
        if ((have & want) != want) break;
        at = hi;
    }
    std::fclose(f);
    return at >= end;
}

bool bad(const void* p, std::uintptr_t n, int want) {
    if (n == 0) return false;
    auto a = reinterpret_cast<std::uintptr_t>(p);
    if (a < 0x10000 || a + n < a) return true;
    const unsigned char* base = nullptr;
    size_t size = 0;
    if (win::global_block_bounds(p, base, size) || win::local_heap_bounds(p, base, size))
        return a + n > reinterpret_cast<std::uintptr_t>(base) + size;
    if (win::mem::in_retired_region(p)) return true;
    return !mapped(a, n, want);
}

}  // namespace

BOOL IsBadReadPtr(LPCVOID p, UINT bytes) { return bad(p, bytes, kRead); }
BOOL IsBadWritePtr(LPVOID p, UINT bytes) { return bad(p, bytes, kRead | kWrite); }
BOOL IsBadHugeReadPtr(LPCVOID p, DWORD bytes) { return bad(p, bytes, kRead); }
BOOL IsBadHugeWritePtr(LPVOID p, DWORD bytes) { return bad(p, bytes, kRead | kWrite); }

BOOL IsBadCodePtr(FARPROC p) { return bad(reinterpret_cast<const void*>(p), 1, kRead | kExec); }

BOOL IsBadStringPtr(LPCSTR p, UINT max) {
    if (max == 0) return FALSE;
    // Checked a page at a time, so that a string that ends before an
    // unmapped page is still good.
    auto a = reinterpret_cast<std::uintptr_t>(p);
    UINT done = 0;
    while (done < max) {
        std::uintptr_t here = a + done;
        UINT in_page = static_cast<UINT>(0x1000 - (here & 0xFFF));
        UINT step = in_page < max - done ? in_page : max - done;
        if (bad(reinterpret_cast<const void*>(here), step, kRead)) return TRUE;
        // Byte by byte, so that nothing past the NUL is read.
        for (UINT i = 0; i < step; ++i)
            if (p[done + i] == '\0') return FALSE;
        done += step;
    }
    return FALSE;
}
