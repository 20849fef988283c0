// The framework's window procedure and how a CWnd hands a message on:
// to its message map, to OnCommand and the command route, or to the
// window's default procedure.
#include "afx_app.h"
#include "afx_module.h"
#include "afx_wnd.h"
#include "afx_wnd_internal.h"
#include "pack16.h"

namespace {

// The message being handled on this thread, for Default.
thread_local MSG g_current{};

}  // namespace

// Records the message in g_current for the length of the WindowProc call, so that Default and
// GetCurrentMessage can find it. The time and point are set to zero, so neither can be read from
// there.
LRESULT afx::call_window_proc(CWnd* w, HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    // Messages nest: a handler may send another message on this thread before it calls Default.
    // Putting the saved copy back afterwards makes the outer handler's Default pass on its own
    // message and not the inner one.
    MSG saved = g_current;
    g_current = MSG{hwnd, message, wp, lp, 0, POINT{0, 0}};
    LRESULT r = w->WindowProc(message, wp, lp);
    g_current = saved;
    return r;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    // A window without a permanent object gets one attempt at attaching, then a second lookup. If
    // there is still no object, the system's default procedure answers and g_current is left
    // untouched.
    if (!w) {
        afx::attach_late(hwnd);
        w = CWnd::FromHandlePermanent(hwnd);
        if (!w) return ::DefWindowProcA(hwnd, message, wp, lp);
    }
    return afx::call_window_proc(w, hwnd, message, wp, lp);
}

// The pointer is to this thread's record, which changes whenever a nested message arrives; a
// caller that needs the message for longer must copy it.
const MSG* CWnd::GetCurrentMessage() { return &g_current; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    if (!OnWndMsg(message, wp, lp, &r)) r = DefWindowProc(message, wp, lp);
    return r;
}

// FALSE means unhandled and leaves *result alone; WindowProc then takes its answer from
// DefWindowProc. WM_COMMAND goes to OnCommand and is not looked up here as a plain window message.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wp, lp)) return FALSE;
        *result = 1;
        return TRUE;
    }
    const AfxMsgMapEntry* e = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (!e) return FALSE;
    afx::Call call{message, wp, lp, 0, nullptr};
    *result = DispatchEntry(e, call, m_hWnd);
    return TRUE;
}

// Returns TRUE when the command is finished with, even if no handler ran; FALSE sends the
// WM_COMMAND on to the default procedure.
BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
    UINT id = LOWORD(wp);
    auto control = static_cast<HWND>(lp);
    int code = HIWORD(wp);
    if (id == 0) return FALSE;
    if (!control) {
        // A menu item or accelerator: one that its handlers have disabled
        // since the menu was shown is not carried out.
        afx::TestCmdUI state;
        state.m_nID = id;
        // Runs the command's update handler against a scratch state object; whether one was found
        // does not matter, just the enabled flag it leaves behind.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        // The high word tells menu from accelerator and is dropped here: wParam 0x00000065 (menu)
        // and 0x00010065 (accelerator) both become command 101 with CN_COMMAND and reach the same
        // handler.
        code = CN_COMMAND;
    } else if (afx::notifications_locked_out(m_hWnd)) {
        // A control's notification during a lockout is swallowed: TRUE keeps it from the default
        // procedure as well.
        return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// FALSE tells the parent's OnCtlColor, OnDrawItem and the like that the control did not answer, so
// they fall back to Default.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // When m_pfnSuper is set, unhandled messages go to that procedure, which must be called
    // through CallWindowProcA and not directly.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wp, lp);
    return ::DefWindowProcA(m_hWnd, message, wp, lp);
}

// Takes the message from g_current, so it makes sense just while a message is being handled on
// this thread.
LRESULT CWnd::Default() { return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam); }

namespace {
// Rewrites the message in place when the calling code is 16-bit, whose parameters are packed
// differently; other callers' values pass unchanged.
void caller_packing(const void* caller, HWND hwnd, UINT& message, WPARAM& wp, LPARAM& lp) {
    if (win::bits_of_address(caller) == 16) {
        win::pack::Msg m = win::pack::from16(hwnd, message, wp, lp);
        message = m.msg;
        wp = m.wp;
        lp = m.lp;
    }
}
}  // namespace

// Sends without looking at the caller, for parameters that are already in the system's own
// packing.
LRESULT afx::send(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return ::SendMessageA(hwnd, message, wp, lp); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wp, LPARAM lp) {
    // The return address has to be taken in this method itself: inside caller_packing it would
    // point back into this code instead of the caller's module.
    caller_packing(__builtin_return_address(0), m_hWnd, message, wp, lp);
    return ::SendMessageA(m_hWnd, message, wp, lp);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wp, LPARAM lp) {
    caller_packing(__builtin_return_address(0), m_hWnd, message, wp, lp);
    return ::PostMessageA(m_hWnd, message, wp, lp);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wp, LPARAM lp) {
    // The control is looked up first because the conversion needs the window the message is for. A
    // missing control gives 0.
    HWND item = ::GetDlgItem(m_hWnd, id);
    caller_packing(__builtin_return_address(0), item, message, wp, lp);
    return item ? ::SendMessageA(item, message, wp, lp) : 0;
}

namespace {
void send_to_descendants(HWND parent, UINT message, WPARAM wp, LPARAM lp, BOOL deep) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessageA(c, message, wp, lp);
        // The handler may have destroyed the child, so it is checked before its own children are
        // walked.
        if (deep && ::IsWindow(c)) send_to_descendants(c, message, wp, lp, deep);
    }
}
}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wp, LPARAM lp, BOOL deep) {
    // Converted once here; the recursion lives in a separate function so that the parameters are
    // not converted again at each level.
    caller_packing(__builtin_return_address(0), m_hWnd, message, wp, lp);
    send_to_descendants(m_hWnd, message, wp, lp, deep);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // The return address picks the application of the calling module, so a DLL's box can carry the
    // DLL's own name when no caption is given.
    CWinApp* app = afx::app_for(__builtin_return_address(0));
    if (!caption) caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

// The default handlers: what the window's default procedure does.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their arguments, because Default passes on the recorded message. An
// override that calls its base with changed values does not change what the default procedure
// sees.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }

namespace {
// The object of the control a WM_CTLCOLOR, owner-draw or compare message
// is about, when the framework owns one.
CWnd* control_object(HWND parent, const MSG& m) {
    // The colour messages carry the control's handle in lParam; the others carry its identifier in
    // wParam. Null means no such control or no permanent object, and the callers then use Default.
    HWND control = 0;
    if (m.message >= WM_CTLCOLORMSGBOX && m.message <= WM_CTLCOLORSTATIC) control = static_cast<HWND>(m.lParam);
    else control = ::GetDlgItem(parent, static_cast<int>(m.wParam));
    return control ? CWnd::FromHandlePermanent(control) : nullptr;
}
}  // namespace

// Offers the message to the control's own object first; if that accepts it, the result it stored
// is the brush to paint with.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    LRESULT r = 0;
    if (CWnd* c = control_object(m_hWnd, g_current);
        c && c->OnChildNotify(g_current.message, g_current.wParam, g_current.lParam, &r))
        return static_cast<HBRUSH>(r);
    return static_cast<HBRUSH>(Default());
}

// A control that accepts the message has done the drawing; its result is dropped, and Default is
// skipped.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
    LRESULT r = 0;
    if (CWnd* c = control_object(m_hWnd, g_current);
        c && c->OnChildNotify(g_current.message, g_current.wParam, g_current.lParam, &r))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
    LRESULT r = 0;
    if (CWnd* c = control_object(m_hWnd, g_current);
        c && c->OnChildNotify(g_current.message, g_current.wParam, g_current.lParam, &r))
        return;
    Default();
}

int CWnd::OnCompareItem(int, COMPAREITEMSTRUCT*) {
    LRESULT r = 0;
    // Here the control's result matters: it is the sort order handed back to the list that asked.
    if (CWnd* c = control_object(m_hWnd, g_current);
        c && c->OnChildNotify(g_current.message, g_current.wParam, g_current.lParam, &r))
        return static_cast<int>(r);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, DELETEITEMSTRUCT*) {
    LRESULT r = 0;
    if (CWnd* c = control_object(m_hWnd, g_current);
        c && c->OnChildNotify(g_current.message, g_current.wParam, g_current.lParam, &r))
        return;
    Default();
}

// Handlers above without an entry here, such as OnPaint, run when a derived class maps their
// message; otherwise WindowProc goes straight to the default procedure.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
END_MESSAGE_MAP()
