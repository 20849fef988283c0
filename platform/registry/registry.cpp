/*
 * Implements the registry calls on two layers: a table of open handles private to this process,
 * and the shared store reached through with_store. A handle stands for a path and the access asked
 * for, not for a key in memory, so each query or change resolves the handle and then looks the
 * path up again in a freshly loaded store. The table has its own mutex, which is released before
 * the store is locked. Changes reach the file only when the callback sets `changed` and succeeds.
 */
#include "registry.h"

#include "machine.h"
#include "registry_store.h"

#include <cstring>
#include <mutex>
#include <vector>

using registry::fold;
using registry::Key;
using registry::normalise_path;
using registry::Store;
using registry::Value;

namespace {

// One slot of the handle table. Its position gives the handle its number, so slots are emptied and
// reused but never removed.
struct OpenKey {
    bool used = false;
    std::string path;  // normalised, as the caller spelled it
    REGSAM access = 0;
};

// Slot i has the handle 0x100 + 4 * i, so slot 3 is 0x10C. A number between steps, such as 0x102,
// is no handle, and neither is 0.
constexpr HKEY kFirstKey = 0x100;
constexpr HKEY kStep = 4;
constexpr size_t kMaxOpen = 4096;

std::mutex g_mutex;
// Allocated once and never freed, so that calls made while static objects are being destroyed
// still find it. Hold g_mutex while using the result.
std::vector<OpenKey>& open_keys() {
    static auto* k = new std::vector<OpenKey>();
    return *k;
}

// The path and access of a key handle; false when it is not one.
bool resolve(HKEY h, std::string& path, REGSAM& access) {
    if (h == HKEY_LOCAL_MACHINE) {
        path.clear();
        access = KEY_ALL_ACCESS;
        return true;
    }
    std::lock_guard lock(g_mutex);
    auto& k = open_keys();
    // The lower bound is tested first because HKEY is unsigned and the subtraction would wrap. The
    // other predefined roots fail here or at the table size below: only HKEY_LOCAL_MACHINE is
    // served.
    if (h < kFirstKey || (h - kFirstKey) % kStep) return false;
    size_t i = (h - kFirstKey) / kStep;
    if (i >= k.size() || !k[i].used) return false;
    path = k[i].path;
    access = k[i].access;
    return true;
}

// Takes the lowest free slot, so the number of a closed handle can soon stand for another key.
// Returns 0 when all 4096 slots are in use.
HKEY add_handle(const std::string& path, REGSAM access) {
    std::lock_guard lock(g_mutex);
    auto& k = open_keys();
    size_t i = 0;
    while (i < k.size() && k[i].used) ++i;
    if (i == k.size()) {
        if (k.size() >= kMaxOpen) return 0;
        k.emplace_back();
    }
    k[i] = OpenKey{true, path, access};
    return kFirstKey + static_cast<HKEY>(i) * kStep;
}

// An empty or null subkey names the parent itself, and no backslash is put before a path that
// starts at the root.
std::string join(const std::string& parent, LPCSTR subkey) {
    std::string sub = normalise_path(subkey ? subkey : "");
    if (parent.empty()) return sub;
    if (sub.empty()) return parent;
    return parent + "\\" + sub;
}

// Whether the machine refuses access to `path` (the registry.deny switch).
bool denied(const std::string& path) {
    auto list = machine::setting("registry.deny");
    if (!list) return false;
    std::string p = fold(path);
    std::string_view l = *list;
    size_t pos = 0;
    // For "a,b" the position goes 0, 2, 4 and the loop ends. An empty item, as after a last comma,
    // is skipped below.
    while (pos <= l.size()) {
        size_t comma = l.find(',', pos);
        if (comma == std::string_view::npos) comma = l.size();
        std::string item = fold(normalise_path(l.substr(pos, comma - pos)));
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        size_t b = item.find_first_not_of(" \t");
        item = b == std::string::npos ? "" : item.substr(b);
        // The added backslash keeps the match to whole components: "a\b" covers "a\b\c" but not
        // "a\bc".
        if (!item.empty() && (p == item || p.rfind(item + "\\", 0) == 0)) return true;
        pos = comma + 1;
    }
    return false;
}

// Gives `len` bytes to a caller's buffer by the query rules: the size needed
// always; ERROR_MORE_DATA when the buffer is there but too small.
LONG give(const std::string& bytes, LPBYTE data, LPDWORD size) {
    DWORD need = static_cast<DWORD>(bytes.size());
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // Read before the size is overwritten. A 5-byte value offered a 3-byte buffer sets the size to
    // 5, returns ERROR_MORE_DATA and leaves the buffer untouched.
    DWORD room = *size;
    *size = need;
    if (!data) return ERROR_SUCCESS;
    if (room < need) return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), need);
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::string parent;
    REGSAM parent_access = 0;
    if (!resolve(key, parent, parent_access)) return ERROR_INVALID_HANDLE;
    std::string path = join(parent, subkey);
    // Comes before the lookup, so a denied path gives the same error whether or not the key
    // exists.
    if (denied(path)) return ERROR_ACCESS_DENIED;
    LONG rc = registry::with_store(false, [&](Store& s, bool&) -> LONG {
        return s.keys.count(fold(path)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (rc != ERROR_SUCCESS) return rc;
    *result = add_handle(path, access);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD, LPSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                     PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::string parent;
    REGSAM parent_access = 0;
    if (!resolve(key, parent, parent_access)) return ERROR_INVALID_HANDLE;
    std::string path = join(parent, subkey);
    if (denied(path)) return ERROR_ACCESS_DENIED;
    // Checks each component before the store is touched, so an overlong name creates none of its
    // parents. For "a\bc" the pieces are 0 to 1 and 2 to 4.
    for (size_t b = 0, e; b <= path.size(); b = e + 1) {
        e = path.find('\\', b);
        if (e == std::string::npos) e = path.size();
        if (e - b > kRegMaxNameChars) return ERROR_INVALID_PARAMETER;
    }
    bool made = false;
    LONG rc = registry::with_store(true, [&](Store& s, bool& changed) -> LONG {
        // Every key on the way is made too.
        for (size_t e = 0; e != std::string::npos;) {
            // For "a\b\c" the prefixes are "a", "a\b" and then the whole path, when no backslash
            // is left and substr takes everything.
            e = path.find('\\', e ? e + 1 : 0);
            std::string prefix = path.substr(0, e);
            auto& k = s.keys[fold(prefix)];
            // The lookup above inserts a missing key with an empty path, which marks it as new. An
            // existing key keeps its spelling, and the root, whose path is empty by rule, never
            // counts as made.
            if (k.path.empty() && !prefix.empty()) {
                k.path = prefix;
                made = true;
                changed = true;
            }
            if (e == std::string::npos) break;
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition) *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = add_handle(path, access);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    std::lock_guard lock(g_mutex);
    auto& k = open_keys();
    if (key < kFirstKey || (key - kFirstKey) % kStep) return ERROR_INVALID_HANDLE;
    size_t i = (key - kFirstKey) / kStep;
    if (i >= k.size() || !k[i].used) return ERROR_INVALID_HANDLE;
    // Clears `used` and the path, so a second close of the same handle is refused until the slot
    // is taken again.
    k[i] = OpenKey{};
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::string path;
    REGSAM access = 0;
    if (!resolve(key, path, access)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    return registry::with_store(false, [&](Store& s, bool&) -> LONG {
        auto it = s.keys.find(fold(path));
        if (it == s.keys.end()) return ERROR_FILE_NOT_FOUND;  // deleted behind the handle
        Value* v = it->second.find(name ? name : "");
        if (!v) return ERROR_FILE_NOT_FOUND;
        // Set before the data is copied, so the caller learns the type even when the buffer is too
        // small.
        if (type) *type = v->type;
        return give(v->data, data, size);
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::string path;
    REGSAM access = 0;
    if (!resolve(key, path, access)) return ERROR_INVALID_HANDLE;
    // Judged by the access asked for at opening. HKEY_LOCAL_MACHINE itself resolves with full
    // access and passes.
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string value_name = name ? name : "";
    if (value_name.size() > kRegMaxNameChars || size > kRegMaxValueBytes || (size && !data))
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    return registry::with_store(true, [&](Store& s, bool& changed) -> LONG {
        auto it = s.keys.find(fold(path));
        if (it == s.keys.end()) return ERROR_FILE_NOT_FOUND;
        Value* v = it->second.find(value_name);
        if (v) {
            // Replaced in place: the value keeps its position in the enumeration and the spelling
            // it was created with.
            v->type = type;
            v->data = bytes;
        } else {
            it->second.values.push_back(Value{value_name, type, bytes});
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
    std::string path;
    REGSAM access = 0;
    if (!resolve(key, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string want = fold(name ? name : "");
    return registry::with_store(true, [&](Store& s, bool& changed) -> LONG {
        auto it = s.keys.find(fold(path));
        if (it == s.keys.end()) return ERROR_FILE_NOT_FOUND;
        auto& values = it->second.values;
        for (size_t i = 0; i < values.size(); ++i) {
            if (fold(values[i].name) == want) {
                // Later values move down by one. A caller that deletes while enumerating must ask
                // for the same index again, or it skips a value.
                values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD data_size) {
    std::string path;
    REGSAM access = 0;
    if (!resolve(key, path, access)) return ERROR_INVALID_HANDLE;
    if (!name || !name_size) return ERROR_INVALID_PARAMETER;
    if (data && !data_size) return ERROR_INVALID_PARAMETER;
    return registry::with_store(false, [&](Store& s, bool&) -> LONG {
        auto it = s.keys.find(fold(path));
        if (it == s.keys.end()) return ERROR_FILE_NOT_FOUND;
        auto& values = it->second.values;
        // The store is read anew at each call, so the index counts the values as they are now, not
        // as they were when the enumeration began.
        if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = values[index];
        // The size going in includes the NUL: a name of 7 characters needs 8. On this error the
        // size is left as it was.
        if (*name_size <= v.name.size()) return ERROR_MORE_DATA;
        std::memcpy(name, v.name.c_str(), v.name.size() + 1);
        *name_size = static_cast<DWORD>(v.name.size());
        if (type) *type = v.type;
        // Name and type are already filled in by now, so ERROR_MORE_DATA from here concerns the
        // data alone.
        return give(v.data, data, data_size);
    });
}
