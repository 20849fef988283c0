/*
 * Maps small handle numbers to shared socket records. Entries are added, looked up and removed
 * under the caller's lock, and the lists returned are copies that stay valid when the table
 * changes. Removing an entry only drops the table's reference; the host descriptor closes with the
 * last one.
 */
#include "socket_table.h"

#include "host_net.h"

#include <map>

namespace winsock::detail {
namespace {

struct Table {
    std::map<std::uint32_t, SocketRef> sockets;
    std::uint32_t next = 1;
};

// Never destroyed: sockets may be closed from other stand-ins' exit work.
Table& table() {
    static auto* t = new Table();
    return *t;
}

}  // namespace

Socket::~Socket() { host::close(fd); }

std::mutex& table_mutex() {
    static auto* m = new std::mutex();
    return *m;
}

std::uint32_t add_socket(SocketRef s) {
    Table& t = table();
    if (t.sockets.size() >= kMaxSockets) return 0;
    // The search always ends, since at most 256 of the 32,767 numbers are in use. The counter
    // moves on even past a taken handle, and after 0x7FFF it returns to 1, because 0 means a full
    // table.
    for (;;) {
        std::uint32_t h = t.next;
        t.next = h >= kLastHandle ? 1 : h + 1;
        if (!t.sockets.count(h)) {
            t.sockets.emplace(h, std::move(s));
            return h;
        }
    }
}

SocketRef find_socket(std::uint32_t handle) {
    auto& s = table().sockets;
    auto it = s.find(handle);
    return it == s.end() ? nullptr : it->second;
}

SocketRef remove_socket(std::uint32_t handle) {
    auto& s = table().sockets;
    auto it = s.find(handle);
    if (it == s.end()) return nullptr;
    SocketRef r = std::move(it->second);
    s.erase(it);
    return r;
}

std::vector<std::pair<std::uint32_t, SocketRef>> sockets_of(Owner owner) {
    std::vector<std::pair<std::uint32_t, SocketRef>> out;
    for (auto& [h, s] : table().sockets)
        if (s->owner == owner) out.emplace_back(h, s);
    return out;
}

std::vector<std::pair<std::uint32_t, SocketRef>> all_sockets() {
    std::vector<std::pair<std::uint32_t, SocketRef>> out(table().sockets.begin(), table().sockets.end());
    return out;
}

std::size_t socket_count() { return table().sockets.size(); }

}  // namespace winsock::detail
