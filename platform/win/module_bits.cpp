/*
 * Keeps a locked table from a module's load base to its bits, filled by the registrations and read
 * by both lookups; what is not found counts as 32-bit.
 */
#include "module_bits.h"

#include "modules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace win {
namespace {

std::mutex g_mutex;
// Load base of a module -> its bits.
std::map<const void*, int>& bases() {
    // Never freed, so registrations destroyed at process exit still find the map.
    static auto* m = new std::map<const void*, int>();
    return *m;
}

const void* base_of_address(const void* address) {
    // dladdr returns 0 when no loaded module holds the address.
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

}  // namespace

void register_module_bits(const int* bits) {
    const void* base = base_of_address(bits);
    if (!base) return;
    std::lock_guard lock(g_mutex);
    // Any value other than 16 is stored as 32.
    bases()[base] = *bits == 16 ? 16 : 32;
}

void unregister_module_bits(const int* bits) {
    const void* base = base_of_address(bits);
    std::lock_guard lock(g_mutex);
    bases().erase(base);
}

int bits_of_address(const void* address) {
    const void* base = base_of_address(address);
    if (!base) return 32;
    std::lock_guard lock(g_mutex);
    auto it = bases().find(base);
    return it == bases().end() ? 32 : it->second;
}

int module_bits(HINSTANCE module) {
    const void* base = module_base(module);
    if (!base) return 32;
    std::lock_guard lock(g_mutex);
    auto it = bases().find(base);
    return it == bases().end() ? 32 : it->second;
}

}  // namespace win
