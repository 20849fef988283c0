// Focus, activation, capture, the keyboard and the mouse (see input.h).
#include "input.h"

#include <strings.h>

#include "clock.h"
#include "hooks.h"
#include "journal.h"
#include "system_metrics.h"
#include "window.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <cstdlib>
#include <cstring>

namespace win::wm {
namespace {

// Takes the lock just for the lookup, so the answer holds only for that moment. Callers ask again
// after a send, since a handler may have destroyed the window meanwhile.
bool alive(HWND h) {
    Lock lock(mutex());
    return get(h) != nullptr;
}

bool minimized(HWND h) {
    Lock lock(mutex());
    Window* w = get(h);
    return w && (w->style & WS_MINIMIZE);
}

// A window that is gone yields task 0, which activate() then compares like any other task.
HTASK task_of(HWND h) {
    Lock lock(mutex());
    Window* w = get(h);
    return w ? w->task : 0;
}

}  // namespace

// Makes the top-level window that holds `hwnd` active. The state changes under the lock, but the
// CBT hook and the messages run outside it, because they may call back into focus and window
// functions. The old window hears of its loss first, then the new one of its gain. Nothing happens
// if the window is already active or has no top level.
void activate(HWND hwnd, WORD how) {
    HWND top, old;
    {
        Lock lock(mutex());
        top = top_level_of(hwnd);
        if (!top) return;
        old = state().active;
        if (old == top) return;
    }
    // A non-zero answer from the hook refuses the activation, so it is asked before any state
    // changes or any message goes out.
    if (call_cbt(HCBT_ACTIVATE, top, 0)) return;
    {
        Lock lock(mutex());
        // The hook ran without the lock and may have destroyed the window, so the handle is looked
        // up again before it is stored.
        if (!get(top)) return;
        state().active = top;
    }
    if (old && alive(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized(old) ? 1 : 0), static_cast<LPARAM>(top));
        // WM_ACTIVATEAPP goes out only when activation crosses tasks, with the other side's task
        // in lParam. Two windows of one task exchange only WM_NCACTIVATE and WM_ACTIVATE.
        if (task_of(old) != task_of(top)) send(old, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(task_of(top)));
    }
    // The old window's handlers have just run and may have destroyed the new one.
    if (!alive(top)) return;
    if (!old || task_of(old) != task_of(top)) send(top, WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(task_of(old)));
    send(top, WM_NCACTIVATE, TRUE, 0);
    send(top, WM_ACTIVATE, MAKEWPARAM(how, minimized(top) ? 1 : 0), static_cast<LPARAM>(old));
}

// Finds a successor for a window that can no longer be active: its owner first, then a top-level
// window of the same task, then one of any task. The choice is made under the lock and activate()
// is called after it is released.
void activate_other_than(HWND hwnd) {
    HWND next = 0;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        HTASK task = w ? w->task : 0;
        // The window being left is excluded by handle, as it may still look visible and enabled
        // here. The lambda reads window state, so it may run only while the lock is held.
        auto usable = [&](HWND h) {
            Window* c = get(h);
            return c && h != hwnd && !c->destroying && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
                   !(c->style & WS_MINIMIZE);
        };
        if (w && w->owner && usable(w->owner)) next = w->owner;
        // Once `next` is set the `!next` test skips the rest, so the first usable window in the
        // desktop's child order wins.
        for (HWND t : get_or_desktop(kDesktop)->children)
            if (!next && usable(t) && get(t)->task == task) next = t;
        for (HWND t : get_or_desktop(kDesktop)->children)
            if (!next && usable(t)) next = t;
        // With no successor the active window and the focus are cleared without messages, and only
        // if they belong to `hwnd` or its descendants. State that has already moved elsewhere is
        // kept.
        if (!next) {
            if (state().active == hwnd) state().active = 0;
            if (state().focus && (state().focus == hwnd || is_ancestor(hwnd, state().focus))) state().focus = 0;
        }
    }
    if (next) activate(next, WA_ACTIVE);
}

// Takes the focus away when it lies in `hwnd` or below it; focus elsewhere is left alone. The
// state is cleared before WM_KILLFOCUS is sent, so a handler that calls GetFocus gets 0 and not
// the window that is losing it.
void focus_leaving(HWND hwnd) {
    HWND old;
    {
        Lock lock(mutex());
        old = state().focus;
        if (!old || (old != hwnd && !is_ancestor(hwnd, old))) return;
        state().focus = 0;
    }
    send(old, WM_KILLFOCUS, 0, 0);
}

// Climbs from the child and tells each parent in turn, until it meets a window that is not
// WS_CHILD, has WS_EX_NOPARENTNOTIFY, or has no living parent. Each level is looked up afresh
// under the lock, because the handler of the level before may have changed or destroyed windows.
void parent_notify(HWND child, WPARAM wp, LPARAM lp) {
    HWND h = child;
    while (true) {
        HWND parent;
        {
            Lock lock(mutex());
            Window* w = get(h);
            if (!w || !(w->style & WS_CHILD) || (w->ex_style & WS_EX_NOPARENTNOTIFY)) return;
            parent = w->parent;
            if (!get(parent)) return;
        }
        send(parent, WM_PARENTNOTIFY, wp, lp);
        h = parent;
    }
}

}  // namespace win::wm

using namespace win::wm;

// Moves the focus in steps: hook, activation of the top-level window, WM_KILLFOCUS to the old
// window, WM_SETFOCUS to the new one. Each step can run foreign code, so the state is read again
// after it. An unknown window or a refusal by the hook gives 0.
HWND SetFocus(HWND hwnd) {
    HWND old;
    {
        Lock lock(mutex());
        old = state().focus;
        if (hwnd && !get(hwnd)) return 0;
    }
    if (!hwnd) {
        {
            Lock lock(mutex());
            state().focus = 0;
        }
        if (old && alive(old)) send(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    if (call_cbt(HCBT_SETFOCUS, hwnd, old)) return 0;
    HWND top;
    bool need_activate;
    {
        Lock lock(mutex());
        top = top_level_of(hwnd);
        need_activate = state().active != top;
    }
    if (need_activate) activate(top, WA_ACTIVE);
    {
        Lock lock(mutex());
        // Activation may itself have moved the focus, for instance when a WM_ACTIVATE handler
        // calls SetFocus, so the earlier `old` is out of date. If the focus is already on `hwnd`,
        // nothing more is sent and `hwnd` itself is returned.
        old = state().focus;
        if (old == hwnd || !get(hwnd)) return old;
        state().focus = hwnd;
    }
    if (old && alive(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    {
        Lock lock(mutex());
        // A WM_KILLFOCUS handler may have put the focus somewhere else. The window then gets no
        // WM_SETFOCUS for a focus it no longer has.
        if (state().focus != hwnd) return old;
    }
    send(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus() {
    Lock lock(mutex());
    return state().focus;
}

// Returns the window that was active before the call, even if a hook then refuses the change. 0
// means an unknown or disabled window, or that none was active.
HWND SetActiveWindow(HWND hwnd) {
    HWND old;
    {
        Lock lock(mutex());
        old = state().active;
        Window* w = get(hwnd);
        if (!w || (w->style & WS_DISABLED)) return 0;
    }
    activate(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    Lock lock(mutex());
    return state().active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
// SetActiveWindow also returns 0 when it succeeds with no window active before, so the second test
// checks the outcome itself.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != 0 || GetActiveWindow() == hwnd; }

// Handle 0 ends the capture. An unknown handle changes nothing and returns the present holder.
HWND SetCapture(HWND hwnd) {
    Lock lock(mutex());
    HWND old = state().capture;
    if (hwnd && !get(hwnd)) return old;
    state().capture = hwnd;
    return old;
}

BOOL ReleaseCapture() {
    Lock lock(mutex());
    state().capture = 0;
    return TRUE;
}

HWND GetCapture() {
    Lock lock(mutex());
    return state().capture;
}

// Reads the calling thread's own key table, not the injected state. A table byte of 0x81 (down and
// toggled) becomes 0x8001; 0x01 (toggled, now up) stays 0x0001.
SHORT GetKeyState(int vk) {
    auto q = current_queue();
    Lock lock(mutex());
    BYTE k = q->keys[vk & 0xFF];
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    Lock lock(mutex());
    BYTE k = state().async_keys[vk & 0xFF];
    return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return FALSE;
    auto q = current_queue();
    Lock lock(mutex());
    std::memcpy(keys, q->keys, 256);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* keys) {
    if (!keys) return FALSE;
    auto q = current_queue();
    Lock lock(mutex());
    std::memcpy(q->keys, keys, 256);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    Lock lock(mutex());
    *p = state().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Lock lock(mutex());
    RECT s = get_or_desktop(kDesktop)->rect;
    // The right and bottom edges are exclusive: on a desktop 800 wide, x = 900 becomes 799. Only
    // the stored position changes; no mouse message is queued.
    state().cursor = POINT{std::clamp<LONG>(x, 0, s.right - 1), std::clamp<LONG>(y, 0, s.bottom - 1)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
    if (!p) return FALSE;
    Lock lock(mutex());
    Window* w = get_or_desktop(hwnd);
    if (!w) return FALSE;
    // The desktop's client coordinates are screen coordinates already, so the point stays as it
    // is.
    if (hwnd == kDesktop) return TRUE;
    POINT o = client_origin_on_screen(*w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
    if (!p) return FALSE;
    Lock lock(mutex());
    Window* w = get_or_desktop(hwnd);
    if (!w) return FALSE;
    if (hwnd == kDesktop) return TRUE;
    POINT o = client_origin_on_screen(*w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

// Measures how far apart the two client origins are on the screen and shifts each point by that.
// With origins at (100,50) and (30,20) the offset is (70,30), so (5,5) becomes (75,35). A window
// ClientToScreen does not know leaves its origin at (0,0) and so counts as the screen. The offset
// is returned even when `points` is null.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    ClientToScreen(from ? from : kDesktop, &a);
    ClientToScreen(to ? to : kDesktop, &b);
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each half keeps only 16 bits, so an offset of -5 is packed as 0xFFFB and has to be read back
    // as signed.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

// Group boxes and static controls without SS_NOTIFY answer HTTRANSPARENT
// to hit testing: a click goes to what lies below them. They are the
// stand-in's own classes, so their answer is known here under the lock.
bool transparent_to_clicks(const Window& w) {
    if (!w.cls) return false;
    const char* n = w.cls->name.c_str();
    // The button kind is a number in the low four bits, so the whole field is compared. Testing
    // single bits would also match other kinds.
    if (strcasecmp(n, "button") == 0) return (w.style & 0xF) == 0x7;  // BS_GROUPBOX
    if (strcasecmp(n, "static") == 0) return !(w.style & 0x100);      // SS_NOTIFY
    return false;
}

// The deepest visible window under a screen point; a disabled child gives
// its parent, as WindowFromPoint does.
HWND window_at(POINT screen) {
    // The caller holds the lock. The first child that contains the point wins, so the order of the
    // children list decides between overlapping windows. Top-level rectangles are compared in
    // screen coordinates, child rectangles in their parent's client coordinates.
    for (HWND t : get_or_desktop(kDesktop)->children) {
        Window* w = get(t);
        if (!w || !(w->style & WS_VISIBLE) || !win::rect_contains(w->rect, screen)) continue;
        HWND found = t;
        bool deeper = true;
        while (deeper) {
            deeper = false;
            Window* fw = get(found);
            POINT o = client_origin_on_screen(*fw);
            POINT local{screen.x - o.x, screen.y - o.y};
            RECT box{0, 0, fw->client.right - fw->client.left, fw->client.bottom - fw->client.top};
            // A point on the frame or caption belongs to the window itself, so its children are
            // not searched.
            if (!win::rect_contains(box, local)) break;
            for (HWND c : fw->children) {
                Window* cw = get(c);
                if (!cw || !(cw->style & WS_VISIBLE) || !win::rect_contains(cw->rect, local)) continue;
                // Goes on to the next sibling, so a control that lies under a group box is still
                // found.
                if (transparent_to_clicks(*cw)) continue;
                // Leaves `deeper` false, which ends the search with the parent as the answer.
                // Siblings under the disabled child are not tried.
                if (cw->style & WS_DISABLED) break;
                found = c;
                deeper = true;
                break;
            }
        }
        return found;
    }
    return 0;
}

}  // namespace

HWND WindowFromPoint(POINT p) {
    Lock lock(mutex());
    return window_at(p);
}

// Looks one level down only, and counts hidden and disabled children too, unlike window_at. `p` is
// in the parent's client coordinates. Outside that area the answer is 0; inside it, but on no
// child, the parent.
HWND ChildWindowFromPoint(HWND parent, POINT p) {
    Lock lock(mutex());
    Window* w = get_or_desktop(parent);
    if (!w) return 0;
    RECT box{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (parent != kDesktop && !win::rect_contains(box, p)) return 0;
    for (HWND c : w->children)
        if (Window* cw = get(c); cw && win::rect_contains(cw->rect, p)) return c;
    return parent;
}

namespace {

std::mutex g_shapes_mutex;
struct Shape {
    HINSTANCE instance;
    std::string name;
    bool icon;
};
// Callers hold g_shapes_mutex. The vector is never freed, so it stays usable while other static
// objects are destroyed at exit. A handle is kFirstShape plus an index, so entries must not be
// removed or reordered.
std::vector<Shape>& shapes() {
    static auto* s = new std::vector<Shape>();
    return *s;
}

// Lies above the system cursor numbers, which end at 32651 (0x7F8B), so the two ranges of handles
// cannot meet.
constexpr HCURSOR kFirstShape = 0xB000;

// Gives out a handle for a cursor or icon by name, without reading any image. Loading the same
// instance, name and kind again returns the same handle. A null name, a system number out of range
// or a full table gives 0.
HANDLE load_shape(HINSTANCE instance, LPCSTR name, bool icon) {
    if (!name) return 0;
    if (!instance && IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        // The system's own: the resource number is the handle.
        if (id >= 32512 && id <= 32651) return icon ? id + 0x10000u : id;
        return 0;
    }
    // A numeric resource is stored as "#" and its number, so 101 becomes "#101" and matches the
    // string "#101". Lower-casing then makes lookups ignore case.
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : name;
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(g_shapes_mutex);
    auto& s = shapes();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].instance == instance && s[i].name == key && s[i].icon == icon) return kFirstShape + static_cast<HANDLE>(i);
    // Caps the table at 4096 entries, which keeps its handles within 0xB000 to 0xBFFF, below the
    // shifted icon numbers.
    if (s.size() >= 0x1000) return 0;
    s.push_back(Shape{instance, key, icon});
    return kFirstShape + static_cast<HANDLE>(s.size() - 1);
}

// `hidden` is a count, not a flag: the caret shows only at 0. It starts at 1, so a new caret needs
// one ShowCaret, and each HideCaret needs another to undo it.
struct Caret {
    HWND owner = 0;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hidden = 1;
    UINT blink = 530;
};
// One caret serves the whole process. Callers hold mutex() while they use the reference.
Caret& caret() {
    static Caret c;
    return c;
}

}  // namespace

std::string win::cursor_name(HCURSOR c) {
    switch (c) {
    case 32512: return "arrow";
    case 32513: return "ibeam";
    case 32514: return "wait";
    case 32515: return "cross";
    case 32516: return "uparrow";
    case 32640: return "size";
    case 32642: return "sizenwse";
    case 32643: return "sizenesw";
    case 32644: return "sizewe";
    case 32645: return "sizens";
    case 32646: return "sizeall";
    case 32648: return "no";
    case 32650: return "appstarting";
    default: break;
    }
    // A registered shape answers with its stored key, such as "#101". Shifted system icon handles
    // are also above kFirstShape, but their index lies past the table, so they fall through to the
    // decimal number. Handle 0 gives "none".
    if (c >= kFirstShape) {
        std::lock_guard lock(g_shapes_mutex);
        size_t i = c - kFirstShape;
        if (i < shapes().size()) return shapes()[i].name;
    }
    return c ? std::to_string(c) : "none";
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        Lock lock(mutex());
        old = state().cursor_shape;
        state().cursor_shape = cursor;
    }
    // Only a real change is journaled, so a window that sets the same cursor on every move adds no
    // entries. The lock is already released here.
    if (old != cursor) win::journal_add("cursor " + win::cursor_name(cursor));
    return old;
}

HCURSOR GetCursor() {
    Lock lock(mutex());
    return state().cursor_shape;
}

int ShowCursor(BOOL show) {
    Lock lock(mutex());
    return show ? ++state().cursor_show : --state().cursor_show;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return load_shape(instance, name, false); }
HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return load_shape(instance, name, true); }
// Handles are shared between callers and name lasting table entries, so there is nothing to
// release and the handle stays usable.
BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    Lock lock(mutex());
    if (!get(hwnd)) return FALSE;
    // Replaces any earlier caret, whoever owned it. The blink time is carried over, since it is a
    // setting of its own and not part of one caret.
    caret() = Caret{hwnd, width, height, POINT{0, 0}, 1, caret().blink};
    return TRUE;
}

BOOL DestroyCaret() {
    Lock lock(mutex());
    caret().owner = 0;
    caret().hidden = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    Lock lock(mutex());
    if (!caret().owner || (hwnd && hwnd != caret().owner)) return FALSE;
    // Stops at 0, so extra ShowCaret calls are not saved up against a later HideCaret.
    if (caret().hidden > 0) --caret().hidden;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    Lock lock(mutex());
    if (!caret().owner || (hwnd && hwnd != caret().owner)) return FALSE;
    ++caret().hidden;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    Lock lock(mutex());
    if (!caret().owner) return FALSE;
    caret().pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT p) {
    if (!p) return FALSE;
    Lock lock(mutex());
    *p = caret().pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    Lock lock(mutex());
    return caret().blink;
}

BOOL SetCaretBlinkTime(UINT ms) {
    Lock lock(mutex());
    caret().blink = ms;
    return TRUE;
}

namespace win {
namespace {

// The last press that may become the first half of a double click. The default window 0 matches no
// target, so a reset record cannot pair with anything. It is used under mutex().
struct LastClick {
    HWND hwnd = 0;
    MouseButton button = MouseButton::left;
    std::uint64_t time = 0;
    POINT pt{0, 0};
};
LastClick g_last_click;

// Builds the MK_ flags from the injected key state; the caller holds the lock.
WPARAM mouse_keys() {
    auto& k = state().async_keys;
    WPARAM w = 0;
    if (k[VK_LBUTTON] & 0x80) w |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) w |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) w |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) w |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) w |= MK_CONTROL;
    return w;
}

// Where a mouse event goes, and whether the point is in its client area.
struct MouseTarget {
    HWND hwnd = 0;
    LRESULT hit = HTNOWHERE;
    bool top_disabled = false;
};

// Stores the cursor position first, even if no window is hit, then picks the target. The
// WM_NCHITTEST send comes after the lock is released, as it runs the window's own code.
MouseTarget mouse_target(POINT screen) {
    MouseTarget t;
    {
        Lock lock(mutex());
        state().cursor = screen;
        // Capture overrides hit testing and the disabled check. The event counts as a client one
        // even when the point is outside the window.
        if (state().capture) {
            t.hwnd = state().capture;
            t.hit = HTCLIENT;
            return t;
        }
        t.hwnd = window_at(screen);
        if (!t.hwnd) return t;
        Window* top = get(top_level_of(t.hwnd));
        // The window is still reported, but its hit stays HTNOWHERE and it is not asked; callers
        // test `top_disabled` before they queue anything.
        if (top && (top->style & WS_DISABLED)) {
            t.top_disabled = true;
            return t;
        }
    }
    t.hit = send(t.hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    return t;
}

// Appends to the input queue of the window's thread and wakes it. A window that is gone or has no
// queue drops the event.
void post_input(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool coalesce_move) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w || !w->queue) return;
    MSG m{hwnd, msg, wp, lp, static_cast<DWORD>(clock_now()), state().cursor};
    auto& in = w->queue->input;
    // A move replaces the last entry only if that is the same message for the same window. Move,
    // move, press, move is therefore queued as move, press, move, and no move crosses a click.
    if (coalesce_move && !in.empty() && in.back().message == msg && in.back().hwnd == hwnd) in.back() = m;
    else in.push_back(m);
    notify(*w->queue);
}

LPARAM client_point(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    // A point left of or above the client area is negative and wraps in 16 bits: -1 becomes
    // 0xFFFF. This is normal under capture, and the receiver has to read the halves as signed.
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

void inject_mouse_move(POINT screen) {
    MouseTarget t = mouse_target(screen);
    if (!t.hwnd) return;
    // Sent directly, so the cursor shape is settled before the move is queued. It also goes out
    // over a disabled top-level window, though the move itself does not.
    send(t.hwnd, WM_SETCURSOR, t.hwnd, MAKELPARAM(static_cast<WORD>(t.hit), WM_MOUSEMOVE));
    if (t.top_disabled) return;
    WPARAM keys;
    {
        Lock lock(mutex());
        keys = mouse_keys();
    }
    if (t.hit == HTCLIENT) post_input(t.hwnd, WM_MOUSEMOVE, keys, client_point(t.hwnd, screen), true);
    else post_input(t.hwnd, WM_NCMOUSEMOVE, static_cast<WPARAM>(t.hit),
                    MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), true);
}

void inject_mouse_button(POINT screen, MouseButton button, bool down) {
    // The button state changes before the target is sought, so it is right even if the event
    // reaches no window. It also means MK_LBUTTON is set in the wParam of a left press and clear
    // in that of its release.
    BYTE vk = button == MouseButton::left ? VK_LBUTTON : button == MouseButton::right ? VK_RBUTTON : VK_MBUTTON;
    {
        Lock lock(mutex());
        if (down) state().async_keys[vk] |= 0x80;
        else state().async_keys[vk] &= 0x7F;
    }
    MouseTarget t = mouse_target(screen);
    if (!t.hwnd) return;
    UINT base = button == MouseButton::left ? WM_LBUTTONDOWN : button == MouseButton::right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    // Each button's messages are numbered down, up, double click in a row, so + 1 gives the
    // release and + 2, further down, the double click.
    UINT msg = down ? base : base + 1;
    if (t.top_disabled) {
        // A click into a window that a modal box disables goes nowhere.
        if (down) MessageBeep(0);
        return;
    }
    if (down) {
        HWND top, active;
        {
            Lock lock(mutex());
            top = top_level_of(t.hwnd);
            active = state().active;
        }
        if (top && top != active) {
            // The window under the point decides whether its top-level window is activated and
            // whether the click survives. The "eat" answers return before the click is recorded,
            // so an eaten press cannot be the first half of a double click.
            LRESULT ma = send(t.hwnd, WM_MOUSEACTIVATE, top, MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(msg)));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) activate(top, WA_CLICKACTIVE);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
        }
        send(t.hwnd, WM_SETCURSOR, t.hwnd, MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(msg)));
        // A second press close enough in time and place is a double click.
        std::uint64_t now = clock_now();
        bool dbl = false;
        {
            Lock lock(mutex());
            Window* w = get(t.hwnd);
            bool class_dbl = w && w->cls && (w->cls->style & CS_DBLCLKS);
            auto& lc = g_last_click;
            // Window, button, time and place must all match. The size is halved because it spans
            // both sides of the first press: a metric of 4 allows 2 pixels either way. Client
            // clicks also need CS_DBLCLKS on the class; clicks on the frame do not.
            if (lc.hwnd == t.hwnd && lc.button == button && now - lc.time <= GetDoubleClickTime() &&
                std::abs(lc.pt.x - screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(lc.pt.y - screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && (class_dbl || t.hit != HTCLIENT)) {
                dbl = true;
                // Forgets the pair, so a third quick press counts as a new first click and not as
                // another double click.
                lc = LastClick{};
            } else {
                lc = LastClick{t.hwnd, button, now, screen};
            }
        }
        if (dbl) msg = base + 2;
    }
    WPARAM keys;
    {
        Lock lock(mutex());
        keys = mouse_keys();
    }
    // The non-client messages run in the same order as the client ones, so a fixed shift converts
    // them: WM_RBUTTONUP, 0x205 - 0x201 + 0xA1, gives 0xA5, WM_NCRBUTTONUP. These carry the hit
    // code and screen coordinates instead of key flags and client ones.
    if (t.hit == HTCLIENT) post_input(t.hwnd, msg, keys, client_point(t.hwnd, screen), false);
    else post_input(t.hwnd, msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN, static_cast<WPARAM>(t.hit),
                    MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), false);
}

// Updates the injected key state, picks the window and queues one message. The state changes even
// when no window can take the key. Calling it again with `down` while the key is held acts as
// auto-repeat.
void inject_key(UINT vk, bool down) {
    vk &= 0xFF;
    HWND target;
    bool sys, was_down;
    {
        Lock lock(mutex());
        auto& k = state().async_keys;
        was_down = k[vk] & 0x80;
        if (down) {
            // The toggle bit flips only on the first press, so holding Caps Lock does not switch
            // it back and forth.
            if (!was_down) k[vk] ^= 0x01;
            k[vk] |= 0x80;
        } else {
            k[vk] &= 0x7F;
        }
        // The Alt key's own release has already cleared its bit above. Testing `vk` as well keeps
        // that release a WM_SYSKEYUP.
        bool alt = (k[VK_MENU] & 0x80) || vk == VK_MENU;
        target = state().focus;
        // Ctrl together with Alt makes an ordinary key message, not a system one.
        sys = (alt && !(k[VK_CONTROL] & 0x80)) || vk == VK_F1 + 9;  // F10 is a system key
        if (!target) {
            target = state().active;
            sys = true;
        }
        if (!target || !get(target)) return;
    }
    // Starts with a repeat count of 1. Bit 29 is Alt held, bit 30 the key was down before, bit 31
    // a release. A first press gives 0x00000001, a repeat 0x40000001, a release 0xC0000001.
    DWORD lp = 1u;
    {
        Lock lock(mutex());
        if (state().async_keys[VK_MENU] & 0x80) lp |= 1u << 29;
    }
    if (was_down) lp |= 1u << 30;
    if (!down) lp |= (1u << 30) | (1u << 31);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    post_input(target, msg, vk, static_cast<LPARAM>(lp), false);
}

// Works from the given key table alone, so char_to_key can run it on made-up tables. Ctrl is
// tested before Shift for letters, digits and punctuation.
int key_to_char(UINT vk, const BYTE* keys) {
    bool shift = keys[VK_SHIFT] & 0x80;
    bool ctrl = keys[VK_CONTROL] & 0x80;
    bool caps = keys[VK_CAPITAL] & 0x01;
    bool num = keys[VK_NUMLOCK] & 0x01;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel out: either alone gives a capital, both together a small
        // letter. Caps Lock affects letters only.
        bool upper = shift != caps;
        return static_cast<int>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl) return -1;
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<int>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return num ? static_cast<int>('0' + (vk - VK_NUMPAD0)) : -1;
    struct Oem {
        UINT vk;
        char plain, shifted, control;
    };
    static const Oem oems[] = {{VK_OEM_1, ';', ':', 0},   {VK_OEM_PLUS, '=', '+', 0},  {VK_OEM_COMMA, ',', '<', 0},
                               {VK_OEM_MINUS, '-', '_', 0x1F}, {VK_OEM_PERIOD, '.', '>', 0}, {VK_OEM_2, '/', '?', 0},
                               {VK_OEM_3, '`', '~', 0},   {VK_OEM_4, '[', '{', 0x1B}, {VK_OEM_5, '\\', '|', 0x1C},
                               {VK_OEM_6, ']', '}', 0x1D}, {VK_OEM_7, '\'', '"', 0}};
    for (const auto& o : oems)
        if (o.vk == vk) {
            // A zero in `control` marks a key that makes nothing with Ctrl. Ctrl+[ gives 0x1B,
            // while Ctrl+; gives -1.
            if (ctrl) return o.control ? o.control : -1;
            return shift ? o.shifted : o.plain;
        }
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? '\n' : '\r';
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? -1 : '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return num ? '.' : -1;
    case VK_DIVIDE: return '/';
    default: return -1;
    }
}

// Inverts key_to_char by trying keys until one makes `c`, so the two cannot disagree. The order is
// letters, digits, then the candidates. The keypad is not tried, so '*' comes back as Shift+8. On
// false the outputs are left untouched.
bool char_to_key(char c, UINT* vk, bool* shift) {
    BYTE none[256] = {};
    BYTE shifted[256] = {};
    shifted[VK_SHIFT] = 0x80;
    static const UINT candidates[] = {VK_SPACE, VK_RETURN, VK_BACK, VK_TAB, VK_ESCAPE, VK_OEM_1, VK_OEM_PLUS,
                                      VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3, VK_OEM_4,
                                      VK_OEM_5, VK_OEM_6, VK_OEM_7};
    auto try_key = [&](UINT k) {
        // The cast matters for characters above 0x7F: where char is signed, 0xFF would be -1 and
        // equal the "no character" result of every silent key. The plain table comes first, so a
        // key that ignores Shift, such as space, is reported without it.
        if (key_to_char(k, none) == static_cast<unsigned char>(c)) {
            *vk = k;
            *shift = false;
            return true;
        }
        if (key_to_char(k, shifted) == static_cast<unsigned char>(c)) {
            *vk = k;
            *shift = true;
            return true;
        }
        return false;
    };
    // Enter makes '\r', so a newline is typed as Enter too. The lambda captures `c` by reference
    // and sees the change.
    if (c == '\n') c = '\r';
    for (UINT k = 'A'; k <= 'Z'; ++k)
        if (try_key(k)) return true;
    for (UINT k = '0'; k <= '9'; ++k)
        if (try_key(k)) return true;
    for (UINT k : candidates)
        if (try_key(k)) return true;
    return false;
}

}  // namespace win
