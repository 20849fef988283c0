/*
 * Keeps the resource tables that modules register and answers lookups by module, type and name. A
 * table is tied to the load address of the module that holds it, and a lookup searches the tables
 * with that address. FindResourceA turns a found entry into a number, its index in a list of
 * entries plus a base, and the other calls turn that number back into the entry. One mutex guards
 * both lists.
 */
#include "resource.h"

#include "last_error.h"
#include "modules.h"

#include <dlfcn.h>
#include <strings.h>

#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

struct Table {
    const void* base;
    const SkResource* entries;
    size_t count;
};

// Not recursive: a function holding it must not call find_resource or resource_of.
std::mutex g_mutex;
// Allocated on first use and not destroyed, so tables can register and unregister from static
// constructors and destructors, whatever their order.
std::vector<Table>& tables() {
    static auto* t = new std::vector<Table>();
    return *t;
}
// Found resources, by handle: HRSRC and the loaded handle are the same.
std::vector<const SkResource*>& handles() {
    static auto* h = new std::vector<const SkResource*>();
    return *h;
}
constexpr HRSRC kFirstResource = 0xB800;

std::string key_of(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string s = name;
    // "#12" and "12" written as a name in a call both mean the number.
    if (!s.empty() && s[0] == '#') {
        // Leading zeros go but the last digit stays: "#007" becomes "#7" and "#0" stays as it is.
        size_t i = 1;
        while (i < s.size() && s[i] == '0' && i + 1 < s.size()) ++i;
        return "#" + s.substr(i);
    }
    return s;
}

}  // namespace

void register_resources(const SkResource* table, size_t count) {
    Dl_info info{};
    // dladdr finds the module from the table's own address, so the caller need not name it; a
    // table in no loaded module is not registered.
    if (::dladdr(table, &info) == 0) return;
    std::lock_guard lock(g_mutex);
    tables().push_back(Table{info.dli_fbase, table, count});
}

void unregister_resources(const SkResource* table) {
    std::lock_guard lock(g_mutex);
    auto& t = tables();
    // Handles are set to null rather than erased, since a handle is an index and erasing would
    // renumber those after it.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].entries == table) {
            // Handles into the table go with it.
            for (auto& h : handles())
                if (h >= table && h < table + t[i].count) h = nullptr;
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

const SkResource* find_resource(HINSTANCE module, WORD type, LPCSTR name) {
    const void* base = module_base(module);
    if (!base || !name) return nullptr;
    std::string key = key_of(name);
    std::lock_guard lock(g_mutex);
    for (const auto& t : tables()) {
        if (t.base != base) continue;
        for (size_t i = 0; i < t.count; ++i) {
            const SkResource& r = t.entries[i];
            if (r.type == type && strcasecmp(r.name, key.c_str()) == 0) return &r;
        }
    }
    return nullptr;
}

const SkDialogTemplate* find_dialog_template(HINSTANCE module, LPCSTR name) {
    const SkResource* r = find_resource(module, RT_DIALOG_ID, name);
    return r ? static_cast<const SkDialogTemplate*>(r->data) : nullptr;
}

}  // namespace win

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type) {
    if (!type || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    const SkResource* r =
        win::find_resource(module, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(type)), name);
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Taken only after find_resource has returned and released the same mutex.
    std::lock_guard lock(win::g_mutex);
    auto& h = win::handles();
    // The same entry gives the same handle each time it is asked for.
    for (size_t i = 0; i < h.size(); ++i)
        if (h[i] == r) return win::kFirstResource + static_cast<HRSRC>(i);
    // The highest handle given is thus 0xB800 + 0x7FE = 0xBFFE.
    if (h.size() >= 0x7FF) return 0;
    h.push_back(r);
    return win::kFirstResource + static_cast<HRSRC>(h.size() - 1);
}

namespace {

// Null for a number below the range, one not yet given out, or an entry whose table has been
// unregistered.
const SkResource* resource_of(HANDLE h) {
    std::lock_guard lock(win::g_mutex);
    if (h < win::kFirstResource) return nullptr;
    size_t i = h - win::kFirstResource;
    return i < win::handles().size() ? win::handles()[i] : nullptr;
}

}  // namespace

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) { return resource_of(resource) ? resource : 0; }

// The pointer is to the module's own data, not a copy, so it must not be used after the module is
// unloaded.
LPVOID LockResource(HGLOBAL data) {
    const SkResource* r = resource_of(data);
    return r ? const_cast<void*>(r->data) : nullptr;
}

BOOL UnlockResource(HGLOBAL) { return FALSE; }
BOOL FreeResource(HGLOBAL) { return FALSE; }

// For resources that are tables this is the number of entries, not of bytes.
DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    const SkResource* r = resource_of(resource);
    return r ? static_cast<DWORD>(r->size) : 0;
}
