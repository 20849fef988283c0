// Menus (see menu.h).
#include "menu.h"

#include "input.h"
#include "journal.h"
#include "last_error.h"
#include "queue.h"
#include "resource.h"
#include "window.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <strings.h>

#include <cstring>
#include <memory>

namespace win {
namespace {

using wm::Lock;

// Menu handles 0x9000, 0x9002, ... (2048 menus).
constexpr HMENU kFirstMenu = 0x9000;
// The last slot gives handle 0x9FFE, just below the accelerator tables at 0xA000.
constexpr size_t kMaxMenus = 0x800;

// For a popup, `popup` holds the submenu's handle and `id` is (UINT)-1; otherwise `id` is the
// command and `popup` stays 0.
struct Item {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU popup = 0;
};

struct Menu {
    std::vector<Item> items;
    bool popup = false;
};

// Slot i belongs to handle 0x9000 + 2 * i, and a destroyed menu leaves a null slot. The menus sit
// behind unique_ptr, so a Menu pointer survives growth of the vector. Callers hold wm::mutex(),
// which guards this table, g_next and the accelerator tables.
std::vector<std::unique_ptr<Menu>>& menus() {
    static auto* m = new std::vector<std::unique_ptr<Menu>>();
    return *m;
}
size_t g_next = 0;

// Null for a handle below the range, an odd one, one past the table or a destroyed menu. A stale
// handle is recognised just until its slot is used again.
Menu* get(HMENU h) {
    if (h < kFirstMenu || (h - kFirstMenu) % 2) return nullptr;
    size_t i = (h - kFirstMenu) / 2;
    return i < menus().size() ? menus()[i].get() : nullptr;
}

HMENU add(bool popup) {
    auto& m = menus();
    size_t n = m.size();
    size_t slot = n;
    // The search starts after the slot used last, which tends to delay the reuse of a handle just
    // freed. With slots 0 and 3 free of 4 and g_next 2, it takes slot 3 and returns 0x9006. The
    // table grows when no slot is free.
    for (size_t k = 0; k < n; ++k) {
        size_t i = (g_next + k) % n;
        if (!m[i]) {
            slot = i;
            break;
        }
    }
    if (slot == n) {
        if (n >= kMaxMenus) {
            SetLastError(ERROR_NO_SYSTEM_RESOURCES);
            return 0;
        }
        m.emplace_back();
    }
    m[slot] = std::make_unique<Menu>();
    m[slot]->popup = popup;
    g_next = slot + 1;
    return kFirstMenu + static_cast<HMENU>(slot) * 2;
}

// The item by command (searching popups too) or by position; the menu that
// holds it comes back in `owner`.
Item* find_item(HMENU h, UINT item, UINT flags, HMENU* owner = nullptr, int* position = nullptr) {
    // The pointer returned lies in the menu's vector, so it holds until items are inserted or
    // erased there; keep the lock while using it.
    Menu* m = get(h);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = h;
        if (position) *position = static_cast<int>(item);
        return &m->items[item];
    }
    // Items of this menu win over those in its popups, which are searched afterwards, depth first.
    // Popups and separators do not match a command.
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner) *owner = h;
            if (position) *position = static_cast<int>(i);
            return &it;
        }
    }
    for (auto& it : m->items)
        if (it.flags & MF_POPUP)
            if (Item* found = find_item(it.popup, item, flags, owner, position)) return found;
    return nullptr;
}

Item make_item(UINT flags, UINT_PTR id, LPCSTR text) {
    Item it;
    it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        it.popup = static_cast<HMENU>(id);
        it.id = static_cast<UINT>(-1);
    } else {
        it.id = id;
    }
    // With these types the pointer need not be a string, so it is not read as one.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
    return it;
}

// Destroys a menu and the popups below it; the caller holds the lock. The popup handles are copied
// first, because reset frees the items. As the slot is empty before the recursion, a handle met
// again ends it at the null check.
void destroy_locked(HMENU h) {
    Menu* m = get(h);
    if (!m) return;
    std::vector<HMENU> popups;
    for (auto& it : m->items)
        if (it.flags & MF_POPUP) popups.push_back(it.popup);
    menus()[(h - kFirstMenu) / 2].reset();
    for (HMENU p : popups) destroy_locked(p);
}

std::string state_words(UINT flags) {
    std::string s;
    if (flags & MF_GRAYED) s += " grayed";
    if (flags & MF_DISABLED) s += " disabled";
    if (flags & MF_CHECKED) s += " checked";
    if (flags & MF_HILITE) s += " hilite";
    return s;
}

void journal_item(HMENU h, UINT_PTR id, UINT flags) {
    char head[48];
    std::snprintf(head, sizeof head, "menu 0x%04x item %lu", h, static_cast<unsigned long>(id));
    journal_add(head + (state_words(flags).empty() ? std::string(" enabled") : state_words(flags)));
}

// "&Open...\tCtrl+O" is "Open..." to a person choosing it.
std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            // A doubled mark is a literal one: `Save && Exit` becomes `Save & Exit`. A single mark
            // is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void describe(HMENU h, int depth, std::string& out) {
    Menu* m = get(h);
    if (!m) return;
    for (auto& it : m->items) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        if (it.flags & MF_SEPARATOR) {
            out += "separator\n";
            continue;
        }
        out += "\"" + journal_escape(it.text) + "\"";
        if (it.flags & MF_POPUP) out += " popup";
        else out += " " + std::to_string(it.id);
        out += state_words(it.flags) + "\n";
        if (it.flags & MF_POPUP) describe(it.popup, depth + 1, out);
    }
}

// The items are a flat list in which a popup's children follow it one level deeper. The cursor `i`
// is shared by the recursion: with depths 0, 1, 1, 0 and a popup first, the inner call takes the
// two items of depth 1 and stops at the last item, and the outer call goes on from there.
HMENU build(const SkMenuItem* items, size_t count, size_t& i, BYTE depth, bool popup) {
    HMENU h = add(popup);
    if (!h) return 0;
    while (i < count && items[i].depth == depth) {
        const SkMenuItem& si = items[i++];
        Item it;
        it.flags = si.flags;
        it.id = si.id;
        if (si.text) it.text = si.text;
        else it.flags |= MF_SEPARATOR;
        if (si.flags & MF_POPUP) {
            it.popup = build(items, count, i, static_cast<BYTE>(depth + 1), true);
            it.id = static_cast<UINT>(-1);
        }
        get(h)->items.push_back(it);
    }
    // Deeper items without a popup above them are skipped.
    while (i < count && items[i].depth > depth) ++i;
    return h;
}

}  // namespace

int submenu_index(HMENU menu, HMENU sub) {
    Lock lock(wm::mutex());
    Menu* m = get(menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); ++i)
        if ((m->items[i].flags & MF_POPUP) && m->items[i].popup == sub) return static_cast<int>(i);
    return -1;
}

std::string describe_menu(HMENU menu) {
    Lock lock(wm::mutex());
    std::string out;
    describe(menu, 0, out);
    return out;
}

// Plays a user's walk through a menu, with `path` naming one item per level, such as File and then
// Open. A first name of `system`, in upper or lower case, starts at the system menu instead of the
// bar. The window gets the messages of a menu loop, and the command is posted once that loop has
// closed. True means the item was reached, even if it is disabled and no command goes out.
bool choose_menu_item(HWND hwnd, const std::vector<std::string>& path, std::string* why) {
    if (path.empty()) {
        if (why) *why = "no menu item named";
        return false;
    }
    bool sys = strcasecmp(path[0].c_str(), "system") == 0;
    HMENU bar = sys ? GetSystemMenu(hwnd, FALSE) : GetMenu(hwnd);
    if (!bar) {
        if (why) *why = "the window has no menu";
        return false;
    }
    wm::send(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    wm::send(hwnd, WM_INITMENU, bar, 0);
    HMENU current = bar;
    UINT_PTR command = 0;
    bool chosen = false;
    std::string walked;
    for (size_t k = sys ? 1 : 0; k < path.size(); ++k) {
        const std::string& want = path[k];
        int index = -1;
        // A copy, because the messages below are sent without the lock and their handlers may
        // change the menu. For the same reason each level is looked up after the message that
        // announces it.
        Item item;
        {
            Lock lock(wm::mutex());
            Menu* m = get(current);
            if (m) {
                for (size_t i = 0; i < m->items.size() && index < 0; ++i) {
                    const Item& it = m->items[i];
                    if (it.flags & MF_SEPARATOR) continue;
                    // `#101` picks the item with command 101, whatever its text; popups have no
                    // command and match by text.
                    bool by_id = want.size() > 1 && want[0] == '#' && !(it.flags & MF_POPUP) &&
                                 std::to_string(it.id) == want.substr(1);
                    if (by_id || strcasecmp(plain(it.text).c_str(), plain(want).c_str()) == 0) {
                        index = static_cast<int>(i);
                        item = it;
                    }
                }
            }
        }
        if (index < 0) {
            if (why) *why = "no menu item \"" + want + "\"" + (walked.empty() ? "" : " under " + walked);
            break;
        }
        walked += (walked.empty() ? "" : " > ") + plain(item.text);
        UINT sel_flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | (sys ? MF_SYSMENU : 0);
        // WM_MENUSELECT names a popup by its position and a command item by its id; the popup bit
        // in the flags tells which.
        WORD sel_item = (item.flags & MF_POPUP) ? static_cast<WORD>(index) : static_cast<WORD>(item.id);
        wm::send(hwnd, WM_MENUSELECT, MAKEWPARAM(sel_item, static_cast<WORD>(sel_flags)), static_cast<LPARAM>(current));
        if (item.flags & MF_POPUP) {
            wm::send(hwnd, WM_INITMENUPOPUP, item.popup, MAKELPARAM(static_cast<WORD>(index), sys ? 1 : 0));
            current = item.popup;
            if (k + 1 == path.size() && why) *why = "\"" + want + "\" opens a menu and is no item";
            continue;
        }
        if (k + 1 != path.size()) {
            if (why) *why = "\"" + want + "\" is an item, not a menu";
            break;
        }
        command = item.id;
        chosen = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (why) why->clear();
        {
            journal_add("menu choose " + describe_window(hwnd) + " " + walked +
                        (chosen ? "" : " (not enabled: no command)"));
        }
        // Flags 0xFFFF with no menu handle tell the window that the menu has closed.
        wm::send(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        wm::send(hwnd, WM_EXITMENULOOP, FALSE, 0);
        // A high word of 0 marks the command as coming from a menu; TranslateAcceleratorA sends 1.
        // Choices from the system menu go out as WM_SYSCOMMAND.
        if (chosen) wm::post(hwnd, sys ? WM_SYSCOMMAND : WM_COMMAND, sys ? command : MAKEWPARAM(static_cast<WORD>(command), 0), 0);
        return true;
    }
    wm::send(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    wm::send(hwnd, WM_EXITMENULOOP, FALSE, 0);
    return false;
}

}  // namespace win

using namespace win;

HMENU CreateMenu() {
    Lock lock(wm::mutex());
    return add(false);
}

HMENU CreatePopupMenu() {
    Lock lock(wm::mutex());
    return add(true);
}

// Takes the popups below the menu with it; a popup to be kept must be taken out with RemoveMenu
// first.
BOOL DestroyMenu(HMENU h) {
    Lock lock(wm::mutex());
    if (!get(h)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    destroy_locked(h);
    return TRUE;
}

BOOL IsMenu(HMENU h) {
    Lock lock(wm::mutex());
    return get(h) != nullptr;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const SkResource* r = find_resource(instance, RT_MENU_ID, name);
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    Lock lock(wm::mutex());
    size_t i = 0;
    // `size` counts menu items here, not bytes. Each call builds a new menu, so two loads of one
    // resource give two handles.
    return build(static_cast<const SkMenuItem*>(r->data), r->size, i, 0, false);
}

BOOL InsertMenuA(HMENU h, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    Lock lock(wm::mutex());
    Menu* m = get(h);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Item it = make_item(flags, id, text);
    if (flags & MF_BYPOSITION) {
        // A position past the end appends; AppendMenuA relies on this with -1, the largest UINT.
        size_t at = position >= m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), it);
        return TRUE;
    }
    HMENU owner = 0;
    int pos = 0;
    // By command, the new item goes in front of the one found, in whichever popup holds it; an
    // unknown command or -1 appends to `h`.
    if (position == static_cast<UINT>(-1) || !find_item(h, position, MF_BYCOMMAND, &owner, &pos)) {
        m->items.push_back(it);
        return TRUE;
    }
    auto& items = get(owner)->items;
    items.insert(items.begin() + pos, it);
    return TRUE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    return InsertMenuA(h, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

// The item is rebuilt whole, so state not repeated in `flags` is lost: a checked item modified
// with MF_STRING alone comes back unchecked. The journal line carries the new id.
BOOL ModifyMenuA(HMENU h, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, position, flags);
    if (!it) return FALSE;
    *it = make_item(flags, id, text);
    char head[48];
    std::snprintf(head, sizeof head, "menu 0x%04x item %lu text ", h, static_cast<unsigned long>(it->id));
    journal_add(head + ("\"" + journal_escape(it->text) + "\"") + state_words(it->flags));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags) {
    Lock lock(wm::mutex());
    HMENU owner = 0;
    int pos = 0;
    Item* it = find_item(h, position, flags, &owner, &pos);
    if (!it) return FALSE;
    // Unlike RemoveMenu, which leaves the popup alive for the caller to use or destroy.
    if (it->flags & MF_POPUP) destroy_locked(it->popup);
    auto& items = get(owner)->items;
    items.erase(items.begin() + pos);
    return TRUE;
}

BOOL RemoveMenu(HMENU h, UINT position, UINT flags) {
    Lock lock(wm::mutex());
    HMENU owner = 0;
    int pos = 0;
    if (!find_item(h, position, flags, &owner, &pos)) return FALSE;
    auto& items = get(owner)->items;
    items.erase(items.begin() + pos);
    return TRUE;
}

// Returns the gray and disabled bits from before, 0 for an enabled item and (UINT)-1 if there is
// none. The journal gets a line when the state changes, naming the position if the caller
// addressed the item by position.
UINT EnableMenuItem(HMENU h, UINT item, UINT flags) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    UINT now = flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | now;
    if (old != now) journal_item(h, (flags & MF_BYPOSITION) ? item : it->id, it->flags);
    return old;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, item, flags);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    if (old != (flags & MF_CHECKED)) journal_item(h, (flags & MF_BYPOSITION) ? item : it->id, it->flags);
    return old;
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
    bool found = false;
    for (UINT i = first; i <= last; ++i) {
        if (CheckMenuItem(h, i, (flags & MF_BYPOSITION) | (i == check ? MF_CHECKED : MF_UNCHECKED)) != static_cast<DWORD>(-1))
            found = true;
        // If `last` is the largest UINT, `i <= last` stays true and ++i would wrap to 0.
        if (i == last) break;
    }
    return found;
}

BOOL HiliteMenuItem(HWND, HMENU h, UINT item, UINT flags) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, item, flags);
    if (!it) return FALSE;
    it->flags = (it->flags & ~MF_HILITE) | (flags & MF_HILITE);
    return TRUE;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, item, flags);
    if (!it) return static_cast<UINT>(-1);
    // A popup answers with its item count in the second byte and its flags in the low one: 5 items
    // and MF_POPUP (0x10) alone give 0x510.
    if (it->flags & MF_POPUP) {
        Menu* sub = get(it->popup);
        UINT n = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return (n << 8) | (it->flags & 0xFF);
    }
    return it->flags;
}

int GetMenuStringA(HMENU h, UINT item, LPSTR buffer, int size, UINT flags) {
    Lock lock(wm::mutex());
    Item* it = find_item(h, item, flags);
    if (!it) return 0;
    if (!buffer || size <= 0) return static_cast<int>(it->text.size());
    // One byte is kept for the final zero: `Open...` into 5 bytes gives `Open` and returns 4.
    size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetMenuItemCount(HMENU h) {
    Lock lock(wm::mutex());
    Menu* m = get(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
    Lock lock(wm::mutex());
    Menu* m = get(h);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const Item& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU h, int position) {
    Lock lock(wm::mutex());
    Menu* m = get(h);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
    const Item& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

HMENU GetMenu(HWND hwnd) {
    Lock lock(wm::mutex());
    wm::Window* w = wm::get(hwnd);
    // A window without WS_CHILD keeps its menu handle in `id`, where SetMenu writes it. A child
    // window has no menu bar, so its `id` is not handed out as one.
    if (!w || (w->style & WS_CHILD)) return 0;
    return static_cast<HMENU>(w->id);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        // The lock ends with this block, before the calls that follow. The menu replaced is not
        // destroyed and stays the caller's.
        Lock lock(wm::mutex());
        wm::Window* w = wm::get(hwnd);
        if (!w || (w->style & WS_CHILD)) return FALSE;
        if (menu && !get(menu)) return FALSE;
        w->id = menu;
        journal_add("menubar " + wm::describe_locked(*w) + (menu ? "" : " none"));
    }
    // The bar takes room from the client area or gives it back.
    wm::set_window_pos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    wm::changed(hwnd, WindowChange::menu);
    return TRUE;
}

// The menu is built at the first request and kept in the window. Its gray items follow the
// window's styles at that moment; `revert` destroys it and returns 0, and the next call builds a
// new one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Lock lock(wm::mutex());
    wm::Window* w = wm::get(hwnd);
    if (!w) return 0;
    if (revert) {
        if (w->sysmenu) destroy_locked(w->sysmenu);
        w->sysmenu = 0;
        return 0;
    }
    if (!w->sysmenu) {
        HMENU m = add(true);
        if (!m) return 0;
        auto& items = get(m)->items;
        auto item = [&](const char* text, UINT_PTR id, UINT flags = 0) { items.push_back(make_item(flags, id, text)); };
        item("&Restore", SC_RESTORE, MF_GRAYED);
        item("&Move", SC_MOVE);
        item("&Size", SC_SIZE, (w->style & WS_THICKFRAME) ? 0 : MF_GRAYED);
        item("Mi&nimize", SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) ? 0 : MF_GRAYED);
        item("Ma&ximize", SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) ? 0 : MF_GRAYED);
        item(nullptr, 0, MF_SEPARATOR);
        item("&Close\tAlt+F4", SC_CLOSE);
        w->sysmenu = m;
    }
    return w->sysmenu;
}

BOOL DrawMenuBar(HWND hwnd) {
    {
        Lock lock(wm::mutex());
        wm::Window* w = wm::get(hwnd);
        if (!w) return FALSE;
        w->nc_dirty = true;
        if (w->queue) wm::notify(*w->queue);
    }
    wm::changed(hwnd, WindowChange::menu);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
    // Nothing chooses from a popup of its own here: it opens and closes,
    // and the UI driver picks items of menu bars.
    char line[96];
    std::snprintf(line, sizeof line, "menu popup 0x%04x at %d,%d flags=0x%x", menu, x, y, flags);
    journal_add(line);
    wm::send(owner, WM_INITMENUPOPUP, menu, 0);
    wm::send(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return FALSE;
}

// Accelerators.
namespace win {
namespace {

constexpr HACCEL kFirstAccel = 0xA000;
std::vector<std::vector<ACCEL>>& accels() {
    static auto* a = new std::vector<std::vector<ACCEL>>();
    return *a;
}

}  // namespace
}  // namespace win

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return 0;
    Lock lock(wm::mutex());
    auto& a = accels();
    if (a.size() >= 0x7FF) return 0;
    a.emplace_back(entries, entries + count);
    return kFirstAccel + static_cast<HACCEL>(a.size() - 1) * 2;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    const SkResource* r = find_resource(instance, RT_ACCELERATOR_ID, name);
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One table per resource, as Windows loads it once.
    static std::vector<std::pair<const SkResource*, HACCEL>> loaded;
    {
        // The address of the resource is the key: a later load returns the remembered handle and
        // adds no table.
        Lock lock(wm::mutex());
        for (auto& l : loaded)
            if (l.first == r) return l.second;
    }
    auto* e = static_cast<const SkAccelEntry*>(r->data);
    std::vector<ACCEL> table;
    for (size_t i = 0; i < r->size; ++i) table.push_back(ACCEL{e[i].flags, e[i].key, e[i].cmd});
    HACCEL h = CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
    Lock lock(wm::mutex());
    loaded.emplace_back(r, h);
    return h;
}

// Keeps the table, because LoadAcceleratorsA goes on handing out the handle it remembered, and a
// handle is an index that must not shift.
BOOL DestroyAcceleratorTable(HACCEL) { return TRUE; }

// Turns a key message into the WM_COMMAND of the first table entry that fits. Returns 1 once an
// entry matched, even if the command is withheld, so that the caller does not dispatch the key as
// well.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg) {
    if (!msg || !hwnd) return 0;
    UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return 0;
    std::vector<ACCEL> entries;
    {
        Lock lock(wm::mutex());
        if (table < kFirstAccel || (table - kFirstAccel) % 2) return 0;
        size_t i = (table - kFirstAccel) / 2;
        if (i >= accels().size()) return 0;
        // A copy, since `hit` points into it while messages are sent without the lock, and a new
        // table could move the shared ones.
        entries = accels()[i];
    }
    bool shift = GetKeyState(0x10) < 0, ctrl = GetKeyState(0x11) < 0, alt = GetKeyState(0x12) < 0;
    const ACCEL* hit = nullptr;
    for (const ACCEL& a : entries) {
        if (a.fVirt & FVIRTKEY) {
            if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) continue;
            if (a.key != static_cast<WORD>(msg->wParam)) continue;
            // The three modifiers must match exactly: Ctrl+Shift+S does not fire an entry for
            // Ctrl+S.
            if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            if (m != WM_CHAR && m != WM_SYSCHAR) continue;
            if (a.key != static_cast<WORD>(msg->wParam)) continue;
            // Shift and Ctrl have already shaped the character, so Alt alone is compared, by the
            // kind of message.
            if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
        }
        hit = &a;
        break;
    }
    if (!hit) return 0;
    // The menus hear of it first; a command whose item is grayed or
    // disabled is swallowed without a WM_COMMAND.
    HMENU bar = GetMenu(hwnd);
    // Stays true for a command found in no menu, and for an iconic window, whose menus are not
    // asked.
    bool enabled = true;
    if (bar && !IsIconic(hwnd)) {
        wm::send(hwnd, WM_INITMENU, bar, 0);
        HMENU owner = 0;
        int pos = 0;
        bool found;
        {
            Lock lock(wm::mutex());
            found = find_item(bar, hit->cmd, MF_BYCOMMAND, &owner, &pos) != nullptr;
        }
        if (found && owner != bar) {
            int index = submenu_index(bar, owner);
            wm::send(hwnd, WM_INITMENUPOPUP, owner, MAKELPARAM(static_cast<WORD>(index < 0 ? 0 : index), 0));
        }
        // Read after the messages above, so that a handler's change counts. If a handler deleted
        // the item, the -1 has both bits set and the command is withheld.
        if (found) enabled = !(GetMenuState(bar, hit->cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    char line[64];
    std::snprintf(line, sizeof line, "accelerator %u%s", hit->cmd, enabled ? "" : " (not enabled)");
    journal_add(line);
    if (enabled) wm::send(hwnd, WM_COMMAND, MAKEWPARAM(hit->cmd, 1), 0);
    return 1;
}
