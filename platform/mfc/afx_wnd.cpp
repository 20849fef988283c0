// CWnd's life: the handle maps, creation with the object attached before
// the first message, subclassing, and destruction.
#include "afx_wnd.h"

#include "afx_app.h"
#include "afx_frame.h"
#include "afx_handle_map.h"
#include "afx_module.h"
#include "afx_wnd_internal.h"
#include "hooks.h"
#include "thread.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace afx {

HandleMap<CWnd, HWND>& windows() {
    thread_local HandleMap<CWnd, HWND> m([](CWnd* t) { t->m_hWnd = 0; });
    return m;
}

namespace {

// The object whose window CreateEx is making on this thread: the creation
// hook attaches it to the first window made, before that window's first
// message.
thread_local CWnd* g_init = nullptr;
thread_local HHOOK g_hook = 0;

void attach_new(CWnd* w, HWND hwnd) {
    w->Attach(hwnd);
    auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWL_WNDPROC));
    if (proc != AfxWndProc) {
        // A window of another class (a control, a dialog): its messages come
        // here first and go on to its own procedure.
        w->m_pfnSuper = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    }
}

LRESULT CALLBACK creation_hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && g_init) {
        CWnd* w = g_init;
        g_init = nullptr;
        attach_new(w, static_cast<HWND>(wp));
    }
    return ::CallNextHookEx(g_hook, code, wp, lp);
}

}  // namespace

void hook_creation(CWnd* w) {
    g_init = w;
    if (!g_hook) g_hook = ::SetWindowsHookExA(WH_CBT, creation_hook, 0, ::GetCurrentThreadId());
}

bool unhook_creation(CWnd* w) {
    bool never_attached = g_init == w;
    g_init = nullptr;
    if (g_hook) {
        ::UnhookWindowsHookEx(g_hook);
        g_hook = 0;
    }
    return never_attached;
}

void attach_late(HWND hwnd) {
    if (g_init) {
        CWnd* w = g_init;
        g_init = nullptr;
        attach_new(w, hwnd);
    }
}

}  // namespace afx

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // The derived parts are gone: what runs now is CWnd's own handling,
    // which lets go of the window without deleting anything.
    if (m_hWnd && !afx::windows().is_temporary(this)) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return afx::windows().from_handle(hwnd, [](HWND h) {
        auto* t = new CWnd;
        t->m_hWnd = h;
        return t;
    });
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd ? afx::windows().permanent(hwnd) : nullptr; }

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd) return FALSE;
    m_hWnd = hwnd;
    afx::windows().add_permanent(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) afx::windows().remove_permanent(h, this);
    m_hWnd = 0;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!::IsWindow(hwnd) || FromHandlePermanent(hwnd) || !Attach(hwnd)) return FALSE;
    auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : 0;
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& r, CWnd* parent, UINT id,
                  CCreateContext* context) {
    afx::CreatePlace at = afx::create_place(r);
    return CreateEx(0, class_name, title, style | WS_CHILD, at.x, at.y, at.cx, at.cy, parent ? parent->m_hWnd : 0,
                    static_cast<HMENU>(id), context);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu_or_id, LPVOID param) {
    CREATESTRUCT cs{};
    cs.dwExStyle = ex_style;
    cs.lpszClass = class_name;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parent;
    cs.hMenu = menu_or_id;
    cs.hInstance = GetResourceModule();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    afx::hook_creation(this);
    HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    bool never_attached = afx::unhook_creation(this);
    if (hwnd) return TRUE;
    // A refused creation has already run PostNcDestroy at WM_NCDESTROY;
    // one that never got as far as a window runs it here, so that either
    // way a frame that deletes itself has done so.
    if (never_attached) PostNcDestroy();
    return FALSE;
}

BOOL CWnd::DestroyWindow() {
    HWND h = m_hWnd;
    if (!h) return FALSE;
    // A window whose messages come here lets go of this object at
    // WM_NCDESTROY (which may delete it); any other is let go of here.
    bool ours = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWL_WNDPROC)) == AfxWndProc;
    BOOL done = ::DestroyWindow(h);
    if (!ours && m_hWnd == h && !::IsWindow(h)) Detach();
    return done;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
    // A program ends when its main window goes.
    if (CWinApp* app = afx::current_app(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        if (!app->IsDllApp()) ::PostQuitMessage(0);
    }
    Default();
    if (m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    Detach();
    PostNcDestroy();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) {
    DWORD style = GetStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    if (swp_flags)
        ::SetWindowPos(m_hWnd, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swp_flags);
    return TRUE;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    while (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) {
        HWND p = ::GetParent(h);
        if (!p) break;
        h = p;
    }
    return FromHandle(h);
}

CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }
