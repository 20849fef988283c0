// CreateWindow and DestroyWindow, with the messages in the order programs
// rely on (see window.h).
#include "hooks.h"
#include "journal.h"
#include "last_error.h"
#include "menu.h"
#include "modules.h"
#include "pack16.h"
#include "system_metrics.h"
#include "task.h"
#include "task_internal.h"
#include "thread.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <algorithm>

namespace win::wm {
namespace {

// CW_USEDEFAULT16 asks for a default only when the caller is 16-bit; from other callers that value
// is an ordinary coordinate or size.
bool is_default(int v, int bits) { return v == CW_USEDEFAULT || (bits == 16 && v == CW_USEDEFAULT16); }

// Where an overlapped window made with CW_USEDEFAULT goes: a cascade over
// the screen, as Windows places new windows.
POINT default_position() {
    // The count is shared by the windows placed this way. With a caption of 20 and a frame of 4
    // the step is 24, so the third window goes to 48,48 and the ninth is back at 0,0.
    static int next = 0;
    int k = next++ % 8;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    return POINT{k * step, k * step};
}

HMENU class_menu(const Class& c) {
    if (c.menu_name.empty()) return 0;
    // A name such as "#12" stands for the numbered resource 12, so the digits are parsed and
    // passed as an integer resource.
    if (c.menu_name[0] == '#') {
        long id = std::strtol(c.menu_name.c_str() + 1, nullptr, 10);
        return LoadMenuA(c.instance, MAKEINTRESOURCEA(static_cast<WORD>(id)));
    }
    return LoadMenuA(c.instance, c.menu_name.c_str());
}

// Frees a window and its children, sending WM_NCDESTROY (children first).
void free_tree(HWND hwnd) {
    std::vector<HWND> children;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        // Copied because each child takes itself out of this list as it is freed, and because the
        // procedures must be called without the lock.
        children = w->children;
    }
    for (HWND c : children) free_tree(c);
    WNDPROC proc = nullptr;
    {
        // Looked up again after the children: their WM_NCDESTROY runs program code, which may have
        // freed this window or changed its procedure.
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        proc = w->proc;
    }
    call_proc(proc, hwnd, WM_NCDESTROY, 0, 0);
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) return;
    auto& s = state();
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (s.capture == hwnd) s.capture = 0;
    kill_window_timers(hwnd);
    // A top-level window hangs from kDesktop, so this lookup reaches the desktop's child list as
    // well.
    if (Window* p = get_or_desktop(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
    // Owned windows left (made while this one was going) lose their owner.
    for (auto& other : s.windows)
        if (other && other->owner == hwnd) other->owner = 0;
    if (w->cls) --w->cls->windows;
    // The id is a menu handle in a top-level window but a control number in a child, so a child's
    // must not reach DestroyMenu.
    HMENU menu = (!(w->style & WS_CHILD)) ? static_cast<HMENU>(w->id) : 0;
    HMENU sysmenu = w->sysmenu;
    // Built before remove_window, after which w must not be used.
    std::string name = describe_locked(*w);
    remove_window(hwnd);
    lock.unlock();
    changed(hwnd, WindowChange::destroyed);
    // A window's own menu goes with it, as Windows destroys it.
    if (menu) DestroyMenu(menu);
    if (sysmenu) DestroyMenu(sysmenu);
    journal_add("destroy " + name);
}

// Sends WM_DESTROY from the top of the tree downwards, while the windows still exist. The child
// list is read after the window's own call, since its handler may destroy or add children.
void send_destroy(HWND hwnd) {
    WNDPROC proc = nullptr;
    std::vector<HWND> children;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        proc = w->proc;
    }
    call_proc(proc, hwnd, WM_DESTROY, 0, 0);
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        children = w->children;
    }
    for (HWND c : children) send_destroy(c);
}

}  // namespace

std::string describe_locked(const Window& w) {
    char head[16];
    // A handle up to 0xFFFF gives exactly six characters, such as 0x0124, and create_window cuts
    // the parent's description to those six.
    std::snprintf(head, sizeof head, "0x%04x", w.hwnd);
    return std::string(head) + " " + (w.cls ? w.cls->name : "?") + " \"" + journal_escape(w.text) + "\"";
}

// Builds the Window, enters it in the table, then lets program code run in a fixed order: CBT
// hook, WM_GETMINMAXINFO (not for a child), WM_NCCREATE, WM_CREATE, size and move, notice to the
// parent, showing. That code can destroy the window, so the handle is looked up again instead of a
// Window pointer being kept across calls. The result is 0 when creation is refused or the window
// did not survive.
HWND create_window(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                   HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, int bits) {
    auto queue = current_queue();
    HTASK task = GetCurrentTask();
    std::string cname;
    if (!class_name) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    // A class given by atom is searched for under its decimal number: 0xC001 becomes "#49153".
    cname = IS_INTRESOURCE(class_name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(class_name))
                                       : std::string(class_name);
    auto w = std::make_unique<Window>();
    {
        Lock lock(mutex());
        auto cls = find_class(cname, instance);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        if (style & WS_CHILD) {
            if (!get(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
        } else if (parent && parent != kDesktop) {
            if (!get(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            // For a window that is not a child, the parent argument names an owner. Passing a
            // button inside a dialog makes the dialog's top-level window the owner, and the new
            // window itself hangs from the desktop.
            w->owner = top_level_of(parent);
            parent = kDesktop;
        } else {
            parent = kDesktop;
        }
        w->cls = cls;
        w->proc = cls->proc;
        // A window that another instance of the class's program makes runs
        // that instance's copy of the procedure, with that instance's data.
        if (instance && cls->instance && instance != cls->instance)
            w->proc = reinterpret_cast<WNDPROC>(const_cast<void*>(
                rebase_address(reinterpret_cast<const void*>(cls->proc), cls->instance, instance)));
        w->parent = parent;
        // The show bits stay off until the ShowWindow calls at the end, so the window is not
        // picked for painting while it is being created. The caller's full style still reaches the
        // program in cs.style.
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        // Overlapped windows always have a caption, as in Windows.
        if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
        w->ex_style = ex_style;
        w->instance = instance;
        w->queue = queue;
        w->task = task;
        w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
        w->id = menu;
        w->show_state = SW_SHOWNORMAL;
        ++cls->windows;
    }
    // The class's menu is used only when the caller gave none, and not for a child, whose id is a
    // control number.
    if (!(style & WS_CHILD) && !menu) {
        std::shared_ptr<Class> cls = w->cls;
        w->id = class_menu(*cls);
    }
    // Geometry.
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (overlapped && is_default(x, bits)) {
        POINT p = default_position();
        x = p.x;
        y = p.y;
    } else if (is_default(x, bits)) {
        x = y = 0;
    }
    // The width alone decides for both sizes: on an 800 by 600 screen a default cx gives 600 by
    // 450, whatever cy was.
    if (overlapped && is_default(cx, bits)) {
        cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    } else if (is_default(cx, bits)) {
        cx = cy = 0;
    }
    if (is_default(y, bits)) y = 0;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    w->rect = RECT{x, y, x + cx, y + cy};
    w->normal_rect = w->rect;
    RECT in = nonclient_insets(w->style, w->ex_style, !(style & WS_CHILD) && w->id != 0);
    // The client area is in the same coordinates as rect. The max keeps it from turning inside
    // out: a window 0 wide at x 0 with insets of 4 gets left 4 and right 4, not -4.
    w->client = RECT{w->rect.left + in.left, w->rect.top + in.top, std::max(w->rect.left + in.left, w->rect.right - in.right),
                     std::max(w->rect.top + in.top, w->rect.bottom - in.bottom)};
    HWND hwnd = 0;
    {
        Lock lock(mutex());
        // The lock was let go while the geometry was worked out, so the parent may have vanished
        // since the first check; if so, the entry and the class's window count are undone.
        Window* p = get_or_desktop(parent);
        w->text.clear();
        hwnd = add_window(std::move(w));
        if (!hwnd) return 0;
        Window* self = get(hwnd);
        if (!p) {
            --self->cls->windows;
            remove_window(hwnd);
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A child goes below its siblings (so that controls keep the order
        // they were made in), a top-level window on top.
        if (style & WS_CHILD) p->children.push_back(hwnd);
        else p->children.insert(p->children.begin(), hwnd);
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent == kDesktop ? 0 : parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;

    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // A hook that answers non-zero refuses the window. free_tree then sends WM_NCDESTROY but no
    // WM_DESTROY, and a refused WM_NCCREATE ends the same way.
    if (call_cbt(HCBT_CREATEWND, hwnd, reinterpret_cast<LPARAM>(&cbt))) {
        free_tree(hwnd);
        return 0;
    }
    WNDPROC proc = nullptr;
    auto current_proc = [&] {
        Lock lock(mutex());
        Window* self = get(hwnd);
        return self ? self->proc : nullptr;
    };
    proc = current_proc();
    if (!(style & WS_CHILD)) {
        MINMAXINFO mm{};
        mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        call_proc(proc, hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    }
    if (!call_proc(proc, hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        free_tree(hwnd);
        return 0;
    }
    {
        Lock lock(mutex());
        if (Window* self = get(hwnd)) self->created = true;
    }
    recalc_client(hwnd);
    {
        // Journalled once it has its title, before what its WM_CREATE makes.
        Lock lock(mutex());
        Window* self = get(hwnd);
        if (!self) return 0;
        journal_add("create " + describe_locked(*self) + " parent=" +
                    (parent == kDesktop ? std::string("0") : describe_locked(*get(parent)).substr(0, 6)));
    }
    // Read afresh so that a procedure installed during WM_NCCREATE is the one to get WM_CREATE.
    proc = current_proc();
    if (!proc) return 0;
    // By now the window counts as created, so a -1 takes the full DestroyWindow path, with
    // WM_DESTROY as well as WM_NCDESTROY.
    if (call_proc(proc, hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!IsWindow(hwnd)) return 0;
    changed(hwnd, WindowChange::created);
    send_size_move(hwnd);
    // The low word is the message and the high word the child's id: id 5 gives 0x00050001.
    if ((style & WS_CHILD) && !(ex_style & WS_EX_NOPARENTNOTIFY))
        parent_notify(hwnd, MAKEWPARAM(WM_CREATE, static_cast<WORD>(menu)), static_cast<LPARAM>(hwnd));
    // Only WS_VISIBLE shows a new window; WS_MINIMIZE alone makes it iconic.
    if (style & WS_MINIMIZE) {
        if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
        else minimize_hidden(hwnd);
    }
    else if (style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : 0;
}

bool destroy_window(HWND hwnd) {
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        // Only the thread whose queue the window uses may destroy it.
        if (w->queue && w->queue->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // A procedure that calls DestroyWindow again from its own WM_DESTROY gets success at once,
        // not a second teardown.
        if (w->destroying) return true;
    }
    // Asked before anything is changed, so a refusal leaves the window whole.
    if (call_cbt(HCBT_DESTROYWND, hwnd, 0)) return false;
    std::vector<HWND> owned;
    DWORD style = 0, ex = 0;
    UINT_PTR id = 0;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return true;
        w->destroying = true;
        style = w->style;
        ex = w->ex_style;
        id = w->id;
        for (auto& other : state().windows)
            if (other && other->owner == hwnd && !other->destroying) owned.push_back(other->hwnd);
    }
    // Owned windows go first, and outside the lock, because each runs its own procedures.
    for (HWND o : owned) DestroyWindow(o);
    focus_leaving(hwnd);
    if (style & WS_VISIBLE)
        set_window_pos(hwnd, 0, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        Lock lock(mutex());
        if (state().active == hwnd) {
            // Activating another window can run program code, so the lock is dropped first.
            lock.unlock();
            activate_other_than(hwnd);
        }
    }
    if ((style & WS_CHILD) && !(ex & WS_EX_NOPARENTNOTIFY))
        parent_notify(hwnd, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(id)), static_cast<LPARAM>(hwnd));
    // Two passes over the tree. For a dialog with one button: WM_DESTROY to the dialog, then the
    // button; WM_NCDESTROY to the button, then the dialog.
    send_destroy(hwnd);
    free_tree(hwnd);
    return true;
}

}  // namespace win::wm

void win::destroy_thread_windows(DWORD tid) {
    using namespace win::wm;
    // One window is picked per pass and the search starts over, because destroying it changes the
    // table and may take others along. destroy_window refuses other threads, so this must run on
    // thread tid itself.
    while (true) {
        HWND victim = 0;
        {
            Lock lock(mutex());
            // Top-level windows first; their children go with them.
            for (auto& w : state().windows)
                if (w && w->hwnd != kDesktop && w->queue && w->queue->thread_id == tid && !w->destroying &&
                    !(w->style & WS_CHILD)) {
                    victim = w->hwnd;
                    break;
                }
            // What is left are children, for example those whose parent belongs to another thread.
            if (!victim)
                for (auto& w : state().windows)
                    if (w && w->hwnd != kDesktop && w->queue && w->queue->thread_id == tid && !w->destroying) {
                        victim = w->hwnd;
                        break;
                    }
        }
        if (!victim) return;
        // A refused window would be picked again for ever, so the loop gives up.
        if (!destroy_window(victim)) return;
    }
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The caller's bitness is passed on because it decides which default markers is_default
    // accepts.
    return win::wm::create_window(ex_style, class_name, title, style, x, y, cx, cy, parent, menu, instance, param,
                                  SK_CALLER_BITS());
}

HWND CreateWindowA(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                   HMENU menu, HINSTANCE instance, LPVOID param) {
    return win::wm::create_window(0, class_name, title, style, x, y, cx, cy, parent, menu, instance, param,
                                  SK_CALLER_BITS());
}

BOOL DestroyWindow(HWND hwnd) { return win::wm::destroy_window(hwnd) ? TRUE : FALSE; }
