// CWnd: a window as a framework object. A CWnd owns its window from
// Create (or Attach, or SubclassWindow) until the window is destroyed; the
// framework's window procedure hands each message to WindowProc, which
// offers it to the object's message map and gives what nobody takes to
// DefWindowProc (the window's own class procedure for a subclassed
// window, the MDI default procedures for MDI frames and children).
//
// Windows made by Create are attached before their first message
// (WM_GETMINMAXINFO, WM_NCCREATE), so that OnCreate runs in the object.
// When the window is destroyed the object lets go of it at WM_NCDESTROY
// and PostNcDestroy runs; frames and views delete themselves there.
//
// SendMessage, PostMessage and SendDlgItemMessage read their parameters
// in the packing of the module that calls them (pack16.h), as the window
// system's own calls do.
#pragma once

#include "afx_cmd_target.h"
#include "afx_geometry.h"
#include "afx_string.h"
#include "dialog.h"
#include "input.h"
#include "message_box.h"
#include "resource.h"
#include "menu.h"
#include "paint.h"
#include "queue.h"
#include "timer.h"
#include "window.h"

class CDC;
class CDataExchange;
class CMenu;
class CFrameWnd;
class CScrollBar;
struct CCreateContext;

// Private messages of the framework (published values).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;  // wParam string id, or lParam the text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;   // wParam: disable commands without handlers
constexpr UINT WM_INITIALUPDATE = 0x0364;     // sent to a new view's children by its frame
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_SIZECHILD = 0x0369;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;  // destroys a window it still owns
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The owner of `hwnd`, else a temporary object (deleted at idle time).
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Takes an existing window over: its messages come to this object
    // first and go on to its own procedure.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR class_name, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu_or_id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Overridables.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();
    virtual LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wp, LPARAM lp);
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // A child window's own say in a message its parent got for it
    // (WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, WM_CTLCOLOR);
    // TRUE with `result` set when it answered.
    virtual BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);

    // The procedure messages go on to (the window's own before subclassing).
    WNDPROC m_pfnSuper = nullptr;

    // Windows.
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swp_flags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : 0)); }
    // The nearest frame window above this one (null when none).
    CFrameWnd* GetParentFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    CWnd* GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
    // The window that receives this one's notifications (its parent unless
    // SetOwner named another; control bars report to their frame).
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_hWndOwner = owner ? owner->m_hWnd : 0; }
    BOOL IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, wnd->m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }

    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(class CFont* font, BOOL redraw = TRUE);
    class CFont* GetFont() const;

    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
        ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : 0, points, count);
    }
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
    // Centres the window over `alternate` (its owner or parent when null,
    // the screen for a top-level window without one), kept on the screen.
    void CenterWindow(CWnd* alternate = nullptr);

    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd* FindWindow(LPCSTR class_name, LPCSTR title) { return FromHandle(::FindWindowA(class_name, title)); }
    static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
    void SetRedraw(BOOL redraw = TRUE);

    UINT_PTR SetTimer(UINT_PTR id, UINT ms, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, ms, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetSystemMenu(BOOL revert) const;

    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    int GetDlgItemText(int id, LPSTR buffer, int size) const {
        return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, size));
    }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, is_signed); }
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL is_signed = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, ok, is_signed);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : 0, previous));
    }
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const {
        return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : 0, previous));
    }

    // Data exchange between the window's controls and the object's
    // members: FALSE fills the controls, TRUE reads and checks them. A
    // failed check (the user was told why, the focus is on the control)
    // answers FALSE, and nothing after it is exchanged.
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    LRESULT SendMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0);
    BOOL PostMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wp = 0, LPARAM lp = 0);
    // To every child (and, when `deep`, their children), in z-order.
    void SendMessageToDescendants(UINT message, WPARAM wp = 0, LPARAM lp = 0, BOOL deep = TRUE);

    // A box owned by this window; the caption is the application's title
    // when none is given.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // The message being handled (what Default passes on).
    static const MSG* GetCurrentMessage();

protected:
    // What the window's default procedure does with the current message.
    LRESULT Default();
    // Hands a message to the map: TRUE when an entry took it.
    BOOL OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);

    DECLARE_MESSAGE_MAP()

protected:
    // The default message handlers: each does what the window's default
    // procedure does. Derived classes' maps name their own.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnInitMenu(CMenu* menu);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
    afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg int OnMouseActivate(CWnd* top, UINT hit, UINT message);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    afx_msg void OnSysCommand(UINT id, LPARAM lp);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg void OnEnterIdle(UINT why, CWnd* who);
    afx_msg void OnParentNotify(UINT message, LPARAM lp);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL ending);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    // The owner-draw family goes to the control's object when it has one.
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw_item);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure_item);
    afx_msg int OnCompareItem(int id, COMPAREITEMSTRUCT* compare_item);
    afx_msg void OnDeleteItem(int id, DELETEITEMSTRUCT* delete_item);

    HWND m_hWndOwner = 0;

    friend LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
    friend struct AfxWndAccess;
};

namespace afx {
// SendMessage in the 32-bit packing and numbering, whoever calls: the
// control objects' inline members go through it, so that a 16-bit
// module's copy of them sends what the framework means.
LRESULT send(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
}  // namespace afx

// The framework's window procedure: every framework window's class has it.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

// A class name of the framework's own for windows with this class style,
// cursor, background brush and icon (the same values give the same name),
// registered for the caller's module.
LPCSTR AfxRegisterWndClass(UINT style, HCURSOR cursor = 0, HBRUSH background = 0, HICON icon = 0);

#include "afx_msg_crackers.h"
