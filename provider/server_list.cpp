/*
 * Searches and extends the blank-separated host list, reading the whole value afresh on each call.
 * AddNameToServerList does not look for duplicates, so a caller that wants a name listed once asks
 * IsNameInServerList first. In both, a missing value also brings up GetRegString's message.
 */
#include "server_list.h"

#include "error_box.h"
#include "registry_settings.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace sknp32 {
namespace {

// Zero-filled; gives null instead of throwing when memory runs out, so the callers can show a
// message.
std::unique_ptr<char[]> list_buffer() {
    return std::unique_ptr<char[]>(new (std::nothrow) char[kServerListSize]());
}

}  // namespace

bool IsNameInServerList(const char* host) {
    auto buf = list_buffer();
    if (!buf) {
        ErrorBox("IsNameInServerList() failed, could not allocate buffer\n");
        return false;
    }
    if (!host || GetRegString(kSkerryConfigKey, kServersValue, buf.get(), kServerListSize) != 0) return false;
    const std::string_view list(buf.get());
    const size_t host_len = std::strlen(host);
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(' ', pos);
        if (end == std::string_view::npos) end = list.size();
        if (end == pos) break;  // an empty name ends the list
        // Lengths are compared first, so "alph" does not match "alpha".
        if (end - pos == host_len && strncasecmp(list.data() + pos, host, host_len) == 0) return true;
        pos = end + 1;
    }
    return false;
}

void AddNameToServerList(const char* host) {
    auto buf = list_buffer();
    if (!buf) {
        ErrorBox("AddNameToServerList() failed, could not allocate buffer\n");
        return;
    }
    if (!host || GetRegString(kSkerryConfigKey, kServersValue, buf.get(), kServerListSize) != 0) return;
    const size_t len = std::strlen(buf.get());
    const size_t host_len = std::strlen(host);
    // The 2 stands for the blank and the NUL: 1020 + 2 + 2 = 1024 still fits, 1022 + 1 + 2 = 1025
    // does not.
    if (len + host_len + 2 > kServerListSize) return;
    char* p = buf.get() + len;
    if (len > 0) *p++ = ' ';
    std::memcpy(p, host, host_len);
    p[host_len] = '\0';
    const size_t total = static_cast<size_t>(p - buf.get()) + host_len;
    (void)SetRegString(kSkerryConfigKey, kServersValue, buf.get(), static_cast<DWORD>(total + 1));
}

}  // namespace sknp32
