// The registry file: its contents in memory, read and written whole.
//
// File format (text, one item a line):
//   skerryvane-registry 1
//   K <key path>                  a key; the values below belong to it
//   V <name> <type> <hex bytes>   fields separated by one tab
// Key paths and names escape '%', tab, CR, LF and other control characters
// as %XX. The root key has the empty path.
#pragma once

#include "win_types.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

struct Value {
    std::string name;  // as created
    DWORD type = 0;
    std::string data;
};

struct Key {
    std::string path;  // as created, components joined by '\'
    std::vector<Value> values;
    Value* find(std::string_view name);
};

struct Store {
    // Keys by their path in lower case.
    std::map<std::string, Key> keys;
};

std::string fold(std::string_view s);
// "a\\b\\\\c\\" -> "a\b\c": empty components are dropped.
std::string normalise_path(std::string_view path);

// Runs `fn` on the registry under the lock: shared when `change` is false,
// else exclusive, the store then written back when `fn` returns
// ERROR_SUCCESS and sets `changed`. Returns fn's result, or ERROR_BADDB when
// the file is damaged, ERROR_ACCESS_DENIED when it cannot be read or
// written.
template <class Fn>
LONG with_store(bool change, Fn&& fn);

LONG load(Store& store);
// After load() found the file damaged (ERROR_BADDB) on this thread: the
// file, the line and what is wrong with it.
std::string damage_text();
LONG save(const Store& store);
int lock(bool exclusive);  // returns the lock's descriptor, or -1
void unlock(int fd);

template <class Fn>
LONG with_store(bool change, Fn&& fn) {
    int fd = lock(change);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    Store store;
    LONG rc = load(store);
    bool changed = false;
    if (rc == ERROR_SUCCESS) rc = fn(store, changed);
    if (rc == ERROR_SUCCESS && change && changed) rc = save(store);
    unlock(fd);
    return rc;
}

}  // namespace registry
