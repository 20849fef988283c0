// Test support for the enumeration tests: opening an enumeration through
// the provider's entry points and reading every item out of it, as the
// router would.
#pragma once

#include "np_entry_points.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace enum_test {

struct Item {
    DWORD scope = 0, type = 0, display = 0, usage = 0;
    std::string local, remote, comment, provider;
};

// NPOpenEnum with a remote name (none for null); `remote_after` gets the
// caller's remote name as the call left it.
inline DWORD open(DWORD scope, DWORD type, DWORD usage, const char* remote, HANDLE& handle,
                  std::string* remote_after = nullptr) {
    std::string name = remote ? remote : "";
    NETRESOURCEA r{};
    r.lpRemoteName = name.data();
    const DWORD st = NPOpenEnum(scope, type, usage, remote ? &r : nullptr, &handle);
    if (remote_after) *remote_after = name.c_str();
    return st;
}

inline Item item_at(const char* buffer, size_t i) {
    NETRESOURCEA r;
    std::memcpy(&r, buffer + i * sizeof r, sizeof r);
    return {r.dwScope, r.dwType, r.dwDisplayType, r.dwUsage, r.lpLocalName, r.lpRemoteName, r.lpComment,
            r.lpProvider};
}

// Reads items with buffers of `size` bytes until the list answers
// something but 0; that answer goes to `end`.
inline std::vector<Item> drain(HANDLE handle, DWORD& end, DWORD size = 16384) {
    std::vector<Item> items;
    std::vector<char> buf(size);
    for (;;) {
        DWORD count = 0xFFFFFFFFu, free_bytes = 0;
        end = NPEnumResource(handle, &count, buf.data(), size, &free_bytes);
        if (end != 0) return items;
        for (DWORD i = 0; i < count; ++i) items.push_back(item_at(buf.data(), i));
    }
}

// Open, read to the end, close. The end code goes to `end`.
inline std::vector<Item> browse(DWORD scope, DWORD type, DWORD usage, const char* remote, DWORD& end) {
    HANDLE h = 0;
    end = open(scope, type, usage, remote, h);
    if (end != 0) return {};
    std::vector<Item> items = drain(h, end);
    EXPECT_EQ(NPCloseEnum(h), 0u);
    return items;
}

inline std::vector<std::string> remotes(const std::vector<Item>& items) {
    std::vector<std::string> r;
    for (const auto& i : items) r.push_back(i.remote);
    return r;
}

}  // namespace enum_test
