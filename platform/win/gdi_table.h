// The GDI's object table. Pens, brushes, fonts, bitmaps, regions, palettes
// and device contexts are entered here and reached through small-integer
// handles; the stock objects sit at fixed handles and are never deleted.
// One recursive lock guards the table and every drawing call, so that a
// program's threads (and the display's) never meet half-drawn state.
#pragma once

#include "gdi_types.h"

#include <memory>
#include <mutex>

namespace gdi {

// Object kinds, numbered as GetObjectType reports them.
enum class Kind : std::uint8_t {
    pen = 1,
    brush = 2,
    dc = 3,
    palette = 5,
    font = 6,
    bitmap = 7,
    region = 8,
    memdc = 10,
};

struct Object {
    virtual ~Object() = default;
    virtual Kind kind() const = 0;
    bool stock = false;
    // Device contexts that have this object selected; a selected object is
    // not deleted (DeleteObject fails), a bitmap is selected into one at most.
    int selected = 0;
};

std::recursive_mutex& mutex();
using Lock = std::lock_guard<std::recursive_mutex>;

// Enters an object: its handle, or 0 when the table is full.
HGDIOBJ table_add(std::shared_ptr<Object> object);
// Enters a stock object at its fixed handle (0x80 + the stock number).
void table_add_stock(int number, std::shared_ptr<Object> object);
std::shared_ptr<Object> table_get(HGDIOBJ handle);
// Removes the entry; the object lives on while holders keep it.
bool table_remove(HGDIOBJ handle);
// Live objects that are not stock (tests use it to find leaks).
size_t table_count();

template <class T>
std::shared_ptr<T> table_get_as(HGDIOBJ handle) {
    return std::dynamic_pointer_cast<T>(table_get(handle));
}

constexpr HGDIOBJ kStockBase = 0x80;

}  // namespace gdi
