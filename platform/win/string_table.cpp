/*
 * Keeps a list of string tables, each marked with the load address of its module, and answers
 * LoadStringA from it. Registration gets that address from the table's own address through dladdr,
 * and a lookup gets it from the module handle, so the two meet by comparing addresses. One mutex
 * guards the list.
 */
#include "string_table.h"

#include "last_error.h"
#include "modules.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace win {
namespace {

struct Table {
    const void* base;
    const SkString* entries;
    size_t count;
};

std::mutex g_mutex;
std::vector<Table>& tables() {
    // Never deleted, so that registration objects destroyed at process exit can still remove their
    // tables.
    static auto* t = new std::vector<Table>();
    return *t;
}

}  // namespace

void register_string_table(const SkString* entries, size_t count) {
    Dl_info info{};
    if (::dladdr(entries, &info) == 0) return;
    std::lock_guard lock(g_mutex);
    tables().push_back(Table{info.dli_fbase, entries, count});
}

void unregister_string_table(const SkString* entries) {
    std::lock_guard lock(g_mutex);
    auto& t = tables();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].entries == entries) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

}  // namespace win

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const void* base = win::module_base(module);
    const char* text = nullptr;
    if (base) {
        std::lock_guard lock(win::g_mutex);
        for (const auto& t : win::tables()) {
            if (t.base != base) continue;
            for (size_t i = 0; i < t.count && !text; ++i)
                if (t.entries[i].id == id) text = t.entries[i].text;
            if (text) break;
        }
    }
    if (!text) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    size_t n = std::strlen(text);
    // One byte is kept for the NUL: "short" in a buffer of 4 becomes "sho" and returns 3.
    if (n > static_cast<size_t>(size) - 1) n = static_cast<size_t>(size) - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
