// What a window holds and how windows relate: longs and words, text,
// properties, parents, owners, z-order and look-ups.
#include "journal.h"
#include "last_error.h"
#include "pack16.h"
#include "queue.h"
#include "thread.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace win::wm {
namespace {

// The caller holds the lock, and the pointer is good only for as long as it does.
Window* get_checked(HWND hwnd) {
    Window* w = get(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Checks that size bytes from index fit into the window's extra bytes. With 8 extra bytes a 4-byte
// value fits at index 4 but not at 5, as 5 + 4 = 9. The negative test comes first because the cast
// to size_t would turn such an index into a huge number.
bool extra_ok(const Window& w, int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// What callers are told is the parent: the real parent for a child window, with the desktop shown
// as 0, and the owner for any other window.
HWND visible_parent(const Window& w) {
    if (w.style & WS_CHILD) return w.parent == kDesktop ? 0 : w.parent;
    return w.owner;
}

// Reads a window field for GetWindowLong; false: no such field.
bool field(const Window& w, int index, LONG_PTR& out, bool ids) {
    // With ids set, the window procedure is given as a number from proc_id, because the LONG calls
    // cannot carry a full pointer on a 64-bit build. Styles pass through LONG and so are
    // sign-extended: WS_POPUP, 0x80000000, comes out negative.
    switch (index) {
    case GWL_WNDPROC: out = ids ? proc_id(w.proc) : reinterpret_cast<LONG_PTR>(w.proc); return true;
    case GWL_HINSTANCE: out = w.instance; return true;
    case GWL_HWNDPARENT: out = visible_parent(w); return true;
    case GWL_ID: out = static_cast<LONG_PTR>(w.id); return true;
    case GWL_STYLE: out = static_cast<LONG>(w.style); return true;
    case GWL_EXSTYLE: out = static_cast<LONG>(w.ex_style); return true;
    case GWL_USERDATA: out = w.user_data; return true;
    default: return false;
    }
}

// Serves both the LONG and the LONG_PTR calls and returns the former value. Since 0 is also the
// result on failure, only the last error tells the two apart.
LONG_PTR set_long(HWND hwnd, int index, LONG_PTR value, size_t size, bool ids) {
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w) return 0;
    // Indexes from zero up address the extra bytes; the negative ones name fixed fields. The bytes
    // are copied with memcpy because an index need not be aligned.
    if (index >= 0) {
        if (!extra_ok(*w, index, size)) return 0;
        LONG_PTR old = 0;
        if (size == sizeof(LONG_PTR)) {
            std::memcpy(&old, w->extra.data() + index, size);
            std::memcpy(w->extra.data() + index, &value, size);
        } else {
            LONG o = 0, v = static_cast<LONG>(value);
            std::memcpy(&o, w->extra.data() + index, 4);
            std::memcpy(w->extra.data() + index, &v, 4);
            old = o;
        }
        return old;
    }
    LONG_PTR old = 0;
    // Reading the old value first also checks the index, so the switch below sees only fields that
    // exist.
    if (!field(*w, index, old, ids)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: w->proc = proc_from_value(value); break;
    case GWL_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
        // For a child window the value is ignored, though its parent is still returned; a child
        // changes parents through SetParent.
        if (!(w->style & WS_CHILD)) w->owner = static_cast<HWND>(value);
        break;
    case GWL_ID: w->id = static_cast<UINT_PTR>(value); break;
    // Only marks the frame as needing to be drawn. The client area stays as it was until
    // SetWindowPos is called with SWP_FRAMECHANGED.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); w->nc_dirty = true; break;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); w->nc_dirty = true; break;
    case GWL_USERDATA: w->user_data = value; break;
    default: break;
    }
    return old;
}

// Reading follows the same split as set_long. A 4-byte value is sign-extended, so a stored
// 0xFFFFFFFF comes back as -1.
LONG_PTR get_long(HWND hwnd, int index, size_t size, bool ids) {
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        if (!extra_ok(*w, index, size)) return 0;
        if (size == sizeof(LONG_PTR)) {
            LONG_PTR v = 0;
            std::memcpy(&v, w->extra.data() + index, size);
            return v;
        }
        LONG v = 0;
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    LONG_PTR v = 0;
    if (!field(*w, index, v, ids)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return v;
}

}  // namespace
}  // namespace win::wm

using namespace win::wm;

BOOL IsWindow(HWND hwnd) {
    Lock lock(mutex());
    return get(hwnd) != nullptr;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(get_long(hwnd, index, 4, true)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(set_long(hwnd, index, value, 4, true));
}
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return get_long(hwnd, index, sizeof(LONG_PTR), false); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return set_long(hwnd, index, value, sizeof(LONG_PTR), false);
}

WORD GetWindowWord(HWND hwnd, int index) {
    // Fixed fields are read whole and cut to their low 16 bits: a style of 0x10CF0000 reads as 0.
    if (index < 0) return static_cast<WORD>(get_long(hwnd, index, 4, true));
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w || !extra_ok(*w, index, 2)) return 0;
    WORD v = 0;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    if (index < 0) return static_cast<WORD>(set_long(hwnd, index, value, 4, true));
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w || !extra_ok(*w, index, 2)) return 0;
    WORD old = 0;
    std::memcpy(&old, w->extra.data() + index, 2);
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}

// Text goes through the window procedure, which may store it in its own way or refuse it. A null
// text is sent as an empty string.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    return send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Terminated before sending, so a window procedure that ignores WM_GETTEXT leaves the caller
    // with an empty string and not with old bytes.
    buffer[0] = '\0';
    return static_cast<int>(send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

HWND GetParent(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    return w ? visible_parent(*w) : 0;
}

// Moves the window to the top of the new parent's children. Its style and stored rectangle stay as
// they are, so the same numbers now count from the new parent's client area. A result of 0 means
// either failure or that the former parent was the desktop.
HWND SetParent(HWND child, HWND parent) {
    Lock lock(mutex());
    Window* w = get_checked(child);
    if (!w) return 0;
    if (parent == 0) parent = kDesktop;
    Window* np = get_or_desktop(parent);
    // A window put under itself or under its own descendant would close the tree into a loop, and
    // the walks over parents and children would not end.
    if (!np || parent == child || is_ancestor(child, parent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HWND old = w->parent;
    if (Window* op = get_or_desktop(old)) {
        auto& c = op->children;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    }
    np->children.insert(np->children.begin(), child);
    w->parent = parent;
    invalidate_locked(*w, nullptr, true, true);
    return old == kDesktop ? 0 : old;
}

HWND GetDesktopWindow() { return kDesktop; }

HWND GetWindow(HWND hwnd, UINT rel) {
    Lock lock(mutex());
    Window* w = get_or_desktop(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Child and owner are answered from the window itself, before the parent is needed; this is
    // how GetTopWindow can ask the desktop for its first child.
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (rel == GW_OWNER) return w->owner;
    Window* p = get_or_desktop(w->parent);
    if (!p) return 0;
    // The list runs from topmost to bottommost, so next means the window just below and previous
    // the one just above; at either end the answer is 0.
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return 0;
    switch (rel) {
    case GW_HWNDFIRST: return c.front();
    case GW_HWNDLAST: return c.back();
    case GW_HWNDNEXT: return it + 1 == c.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == c.begin() ? 0 : *(it - 1);
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : kDesktop, GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT rel) { return GetWindow(hwnd, rel); }

BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    // Climbs only through windows with WS_CHILD, so owners are not followed and the search stops
    // at the first window that is not a child. A window does not count as its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = get(w->parent);
    }
    return FALSE;
}

// Returns the topmost top-level window that matches. Class names are compared without regard to
// case, titles exactly, and a null argument matches any window. The stored title is read directly,
// so no message is sent while the lock is held.
HWND FindWindowA(LPCSTR class_name, LPCSTR title) {
    Lock lock(mutex());
    for (HWND h : get_or_desktop(kDesktop)->children) {
        Window* w = get(h);
        if (!w) continue;
        if (class_name && !IS_INTRESOURCE(class_name) && strcasecmp(w->cls->name.c_str(), class_name) != 0) continue;
        if (class_name && IS_INTRESOURCE(class_name) &&
            w->cls->atom != static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(class_name)))
            continue;
        if (title && w->text != title) continue;
        return h;
    }
    return 0;
}

namespace {

// Walks a copy of the list with the lock released, so the callback may create, reorder or destroy
// windows. One destroyed by an earlier callback is skipped, and one created meanwhile is not
// visited. FALSE means that proc was null or that the callback ended the walk.
BOOL enum_list(std::vector<HWND> list, WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    for (HWND h : list) {
        if (!IsWindow(h)) continue;
        if (!proc(h, param)) return FALSE;
    }
    return TRUE;
}

// Lists each window before its own children: A with children A1 and A2, followed by B, gives A,
// A1, A2, B. Needs the lock, as it reads the child lists directly.
void collect(HWND parent, std::vector<HWND>& out) {
    Window* p = get(parent);
    if (!p) return;
    for (HWND c : p->children) {
        out.push_back(c);
        collect(c, out);
    }
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list;
    {
        Lock lock(mutex());
        list = get_or_desktop(kDesktop)->children;
    }
    return enum_list(list, proc, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list;
    {
        Lock lock(mutex());
        collect(parent, list);
    }
    return enum_list(list, proc, param);
}

BOOL EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list;
    {
        Lock lock(mutex());
        for (HWND h : get_or_desktop(kDesktop)->children)
            if (Window* w = get(h); w && w->task == task) list.push_back(h);
    }
    return enum_list(list, proc, param);
}

int GetDlgCtrlID(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Lock lock(mutex());
    Window* d = get_checked(dialog);
    if (!d) return 0;
    // Looks at direct children only, topmost first, and compares the low 16 bits of both ids, so
    // asking for -1 finds a control whose id was stored as 65535.
    for (HWND c : d->children)
        if (Window* w = get(c); w && static_cast<int>(static_cast<WORD>(w->id)) == static_cast<WORD>(id)) return c;
    return 0;
}

HTASK GetWindowTask(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w ? w->task : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
    // Written before the handle is checked, so the caller gets the current process id even when
    // the window does not exist and the result is 0.
    if (process_id) *process_id = GetCurrentProcessId();
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && w->queue ? w->queue->thread_id : 0;
}

HINSTANCE GetWindowInstance(HWND hwnd) { return static_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE)); }

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    if (!name) return FALSE;
    // A name given as an atom becomes text, so atom 123 and the string "#123" reach the same
    // property. GetPropA and RemovePropA build the key in the same way and must stay in step with
    // this one.
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : name;
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w) return FALSE;
    // Names are compared without regard to case and an existing entry is replaced, so each name
    // occurs once in the list.
    for (auto& p : w->props)
        if (strcasecmp(p.first.c_str(), key.c_str()) == 0) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    if (!name) return 0;
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : name;
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) return 0;
    for (auto& p : w->props)
        if (strcasecmp(p.first.c_str(), key.c_str()) == 0) return p.second;
    return 0;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    if (!name) return 0;
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : name;
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) return 0;
    for (size_t i = 0; i < w->props.size(); ++i)
        if (strcasecmp(w->props[i].first.c_str(), key.c_str()) == 0) {
            // Taken out before the erase destroys the entry. The handle itself is not freed here
            // but returned to the caller.
            HANDLE d = w->props[i].second;
            w->props.erase(w->props.begin() + static_cast<std::ptrdiff_t>(i));
            return d;
        }
    return 0;
}

void win::set_window_template(HWND hwnd, const char* name) {
    Lock lock(mutex());
    if (Window* w = get(hwnd)) w->template_name = name ? name : "";
}

// Reads the stored text under the lock and sends no WM_GETTEXT, so a procedure that answers that
// message with other text is not asked. An unknown window gives an empty string.
std::string win::window_text(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w ? w->text : std::string();
}

std::string win::window_class_name(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}
