#include "gdi_table.h"

#include <vector>

namespace gdi {
namespace {

// Dynamic handles start above the stock ones and stay below 0x10000.
constexpr HGDIOBJ kFirst = 0x100;
constexpr size_t kMax = 0x10000 - kFirst;
constexpr int kStockCount = 32;

struct Table {
    std::vector<std::shared_ptr<Object>> slots;
    std::shared_ptr<Object> stock[kStockCount];
    size_t next = 0;  // where the search for a free slot starts
    size_t live = 0;
};

Table& table() {
    static auto* t = new Table();
    return *t;
}

}  // namespace

std::recursive_mutex& mutex() {
    static auto* m = new std::recursive_mutex();
    return *m;
}

HGDIOBJ table_add(std::shared_ptr<Object> object) {
    Lock lock(mutex());
    auto& t = table();
    // The table grows before freed handles are taken again, so that a stale
    // handle is not at once another object's.
    size_t n = t.slots.size();
    size_t i = n;
    if (n >= kMax) {
        for (size_t k = 0; k < n && i == n; ++k) {
            size_t j = (t.next + k) % n;
            if (!t.slots[j]) i = j;
        }
        if (i == n) return 0;
        t.slots[i] = std::move(object);
    } else {
        t.slots.push_back(std::move(object));
    }
    t.next = i + 1;
    ++t.live;
    return kFirst + static_cast<HGDIOBJ>(i);
}

void table_add_stock(int number, std::shared_ptr<Object> object) {
    Lock lock(mutex());
    if (number < 0 || number >= kStockCount) return;
    object->stock = true;
    table().stock[number] = std::move(object);
}

std::shared_ptr<Object> table_get(HGDIOBJ h) {
    Lock lock(mutex());
    auto& t = table();
    if (h >= kStockBase && h < kStockBase + kStockCount) return t.stock[h - kStockBase];
    if (h < kFirst) return nullptr;
    size_t i = h - kFirst;
    if (i >= t.slots.size()) return nullptr;
    return t.slots[i];
}

bool table_remove(HGDIOBJ h) {
    Lock lock(mutex());
    auto& t = table();
    if (h < kFirst) return false;
    size_t i = h - kFirst;
    if (i >= t.slots.size() || !t.slots[i]) return false;
    t.slots[i].reset();
    --t.live;
    return true;
}

size_t table_count() {
    Lock lock(mutex());
    return table().live;
}

}  // namespace gdi
