// The message-map entries that take a window message apart for its
// handler (ON_WM_CREATE() calls int OnCreate(LPCREATESTRUCT), and so on):
// each names the handler by its usual name, and the compiler checks it
// against the form below. Included by afx_wnd.h.
#pragma once

#include "afx_gdi.h"
#include "afx_menu.h"

// Turns raw wParam and lParam values into the typed arguments of a window class's handler. An
// ON_WM_ entry puts the address of one function template instance into the message map, with the
// handler baked in as the template argument F. When that instance is called, it gets the object
// from self<F>, unpacks the Call and invokes the member. Its result is the handler's own where
// Windows reads an answer, and otherwise a fixed 0 or 1. No state is kept between calls. The
// ON_BN_, ON_EN_, ON_LBN_ and ON_CBN_ entries bypass these templates and go through ON_CONTROL.
class CScrollBar;

namespace afx::mm {

// One overload for each parameter type, since a message may carry its window handle in either one;
// a call with c.wParam or c.lParam then matches exactly, without a cast.
inline CWnd* wnd(WPARAM v) { return CWnd::FromHandle(static_cast<HWND>(v)); }
inline CWnd* wnd(LPARAM v) { return CWnd::FromHandle(static_cast<HWND>(v)); }

// For messages whose parameters the handler does not need. F is an auto parameter, so it carries
// the handler's full member type, and a handler that cannot take these arguments fails to compile.
template <auto F>
LRESULT v_v(CCmdTarget* t, const Call&) {
    (self<F>(t)->*F)();
    return 0;
}
template <auto F>
LRESULT create(CCmdTarget* t, const Call& c) {
    // The handler's int is the answer to WM_CREATE: 0 lets creation go on, -1 makes Windows
    // destroy the window and the create call fail.
    return (self<F>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
}
template <auto F>
LRESULT timer(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam));
    return 0;
}
// The new client size is packed in lParam, width in the low word and height in the high:
// 0x01E00280 gives 640 and 480.
template <auto F>
LRESULT size(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam), LOWORD(static_cast<std::uintptr_t>(c.lParam)),
                     HIWORD(static_cast<std::uintptr_t>(c.lParam)));
    return 0;
}
// Positions are signed, so GET_X_LPARAM and GET_Y_LPARAM are used where size takes plain words. An
// lParam of 0xFFF60014 is x 20, y -10; HIWORD would have given 65526 for y.
template <auto F>
LRESULT move(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
    return 0;
}
template <auto F>
LRESULT erase(CCmdTarget* t, const Call& c) {
    // Nonzero tells Windows that the background is done; zero leaves it marked for erasing at the
    // next paint.
    return (self<F>(t)->*F)(CDC::FromHandle(static_cast<HDC>(c.wParam)));
}
// wParam holds the MK_ flags of the buttons and modifier keys that are down; the point is in
// client coordinates.
template <auto F>
LRESULT mouse(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam), CPoint(c.lParam));
    return 0;
}
template <auto F>
LRESULT key(CCmdTarget* t, const Call& c) {
    // The low word is the repeat count, the high word the scan code with its flag bits. For
    // 0xC01E0001 the handler gets a count of 1 and flags 0xC01E, whose top two bits are the
    // previous state and the release.
    auto lp = static_cast<std::uintptr_t>(c.lParam);
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam), LOWORD(lp), HIWORD(lp));
    return 0;
}
// The window passed is the other party: for WM_SETFOCUS the one that lost the focus, for
// WM_KILLFOCUS the one that receives it.
template <auto F>
LRESULT focus(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(wnd(c.wParam));
    return 0;
}
template <auto F>
LRESULT init_menu(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(CMenu::FromHandle(static_cast<HMENU>(c.wParam)));
    return 0;
}
template <auto F>
LRESULT init_menu_popup(CCmdTarget* t, const Call& c) {
    // The low word is the popup's position in its parent menu, the high word is nonzero for the
    // window menu.
    auto lp = static_cast<std::uintptr_t>(c.lParam);
    (self<F>(t)->*F)(CMenu::FromHandle(static_cast<HMENU>(c.wParam)), LOWORD(lp), HIWORD(lp));
    return 0;
}
// The item (a popup's position for a popup), its flags, and the menu that
// holds it; flags 0xFFFF with no menu when the menu closes.
template <auto F>
LRESULT menu_select(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(LOWORD(c.wParam), HIWORD(c.wParam), static_cast<HMENU>(c.lParam));
    return 0;
}
// wParam is split around the window argument: the WA_ state from its low word comes first, the
// minimized flag from its high word last.
template <auto F>
LRESULT activate(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(LOWORD(c.wParam), wnd(c.lParam), HIWORD(c.wParam));
    return 0;
}
template <auto F>
LRESULT bool_arg(CCmdTarget* t, const Call& c) {
    // The result must go back: when wParam is FALSE, a FALSE answer to WM_NCACTIVATE stops the
    // change to the inactive look.
    return (self<F>(t)->*F)(static_cast<BOOL>(c.wParam));
}
template <auto F>
LRESULT mouse_activate(CCmdTarget* t, const Call& c) {
    // The low word is the hit-test code, the high word the mouse message that caused the
    // activation.
    auto lp = static_cast<std::uintptr_t>(c.lParam);
    // The answer is an MA_ code, which decides whether the window is activated and whether the
    // click is then delivered or dropped.
    return (self<F>(t)->*F)(wnd(c.wParam), LOWORD(lp), HIWORD(lp));
}
// The second argument is 0 when the message comes from a ShowWindow call, otherwise an SW_ reason
// such as the parent being minimized.
template <auto F>
LRESULT show(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
    return 0;
}
// The handler answers by changing the structure in place; Windows reads the limits from it after
// the call, so the result itself carries nothing.
template <auto F>
LRESULT minmax(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return 0;
}
// The seven 32-bit WM_CTLCOLOR messages in one handler: the kind is the
// 16-bit CTLCOLOR_* value.
template <auto F>
LRESULT ctl_color(CCmdTarget* t, const Call& c) {
    // The subtraction works because the seven messages are consecutive and in the order of the
    // CTLCOLOR_ values: WM_CTLCOLORSTATIC, 0x0138, less WM_CTLCOLORMSGBOX, 0x0132, is 6,
    // CTLCOLOR_STATIC. The brush handle returned is the one Windows paints the control's
    // background with.
    return static_cast<LRESULT>((self<F>(t)->*F)(CDC::FromHandle(static_cast<HDC>(c.wParam)), wnd(c.lParam),
                                                 c.message - WM_CTLCOLORMSGBOX));
}
// wParam is passed whole. Windows uses its low four bits itself, so a handler has to mask with
// 0xFFF0 before comparing with an SC_ value.
template <auto F>
LRESULT sys_command(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam), c.lParam);
    return 0;
}
// Bar is a template parameter so that the static_cast depends on it and is checked on
// instantiation. CScrollBar is just declared here, and naming it directly would not compile; a
// source file that uses ON_WM_VSCROLL or ON_WM_HSCROLL needs its full definition.
template <auto F, class Bar = CScrollBar>
LRESULT scroll(CCmdTarget* t, const Call& c) {
    // lParam is the scroll bar control, or 0 when the window's own scroll bar sent the message.
    // The position beside it has 16 bits, so a thumb at 70000 arrives as 4464.
    Bar* bar = static_cast<Bar*>(wnd(c.lParam));
    (self<F>(t)->*F)(LOWORD(c.wParam), HIWORD(c.wParam), bar);
    return 0;
}
template <auto F>
LRESULT set_cursor(CCmdTarget* t, const Call& c) {
    auto lp = static_cast<std::uintptr_t>(c.lParam);
    // TRUE ends the processing of WM_SETCURSOR, so a handler that has set a cursor must return it
    // or the default one may replace its choice.
    return (self<F>(t)->*F)(wnd(c.wParam), LOWORD(lp), HIWORD(lp));
}
// wParam says whether a dialog box or a menu is idle, and lParam is the window of that dialog or
// menu.
template <auto F>
LRESULT enter_idle(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<UINT>(c.wParam), wnd(c.lParam));
    return 0;
}
// lParam goes on undecoded because its meaning depends on the event: a child's handle for creation
// and destruction, the cursor position for a button press. The high word of wParam is not passed.
template <auto F>
LRESULT parent_notify(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(LOWORD(c.wParam), c.lParam);
    return 0;
}
template <auto F>
LRESULT query_end(CCmdTarget* t, const Call&) {
    // FALSE objects to the end of the session, so the handler's answer must reach Windows.
    return (self<F>(t)->*F)();
}
// The argument is TRUE when the session is really ending, FALSE when the earlier query was turned
// down.
template <auto F>
LRESULT end_session(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<BOOL>(c.wParam));
    return 0;
}
// WM_SIZE and WM_MOVE are sent by the default processing of this message, so a handler that does
// not pass it on also stops OnSize and OnMove.
template <auto F>
LRESULT pos_changed(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return 0;
}
template <auto F>
LRESULT draw_item(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
    // A fixed 1, since TRUE is the reply for a handled owner-draw message and the handler itself
    // returns nothing.
    return 1;
}
// The handler writes the item's size into the structure, which Windows reads after the call.
template <auto F>
LRESULT measure_item(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
    return 1;
}
template <auto F>
LRESULT compare_item(CCmdTarget* t, const Call& c) {
    // The result is the sort order, negative, zero or positive, and so cannot be replaced by a
    // fixed value as in the other owner-draw messages.
    return (self<F>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<COMPAREITEMSTRUCT*>(c.lParam));
}
template <auto F>
LRESULT delete_item(CCmdTarget* t, const Call& c) {
    (self<F>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<DELETEITEMSTRUCT*>(c.lParam));
    return 1;
}
// WM_MDIACTIVATE, 32-bit: wParam the child losing activation, lParam the
// one gaining it.
template <auto F>
LRESULT mdi_activate(CCmdTarget* t, const Call& c) {
    // The object is kept in a variable because its own handle is needed to tell which side of the
    // switch it is on.
    auto* self_wnd = self<F>(t);
    // Both children get the same two handles. In a switch from A to B, A compares B with itself
    // and gets FALSE, while B gets TRUE; both then receive B as the gaining and A as the losing
    // window.
    HWND gaining = static_cast<HWND>(c.lParam);
    (self_wnd->*F)(gaining == self_wnd->m_hWnd, wnd(c.lParam), wnd(c.wParam));
    return 0;
}

}  // namespace afx::mm

// Builds one map entry, with the trailing comma that lets entries follow one another in the table.
// ThisClass must be in scope where it expands, and fn must not be overloaded there, since an auto
// template argument cannot choose between overloads.
#define AFX_ON_WM_(msg, cracker, fn)                                                               \
    {msg, 0, 0, 0, afx::Sig::cracked, &afx::mm::cracker<&ThisClass::fn>},

#define ON_WM_CREATE() AFX_ON_WM_(WM_CREATE, create, OnCreate)
#define ON_WM_DESTROY() AFX_ON_WM_(WM_DESTROY, v_v, OnDestroy)
#define ON_WM_NCDESTROY() AFX_ON_WM_(WM_NCDESTROY, v_v, OnNcDestroy)
#define ON_WM_CLOSE() AFX_ON_WM_(WM_CLOSE, v_v, OnClose)
#define ON_WM_TIMER() AFX_ON_WM_(WM_TIMER, timer, OnTimer)
#define ON_WM_SIZE() AFX_ON_WM_(WM_SIZE, size, OnSize)
#define ON_WM_MOVE() AFX_ON_WM_(WM_MOVE, move, OnMove)
// OnPaint must validate the window, as a CPaintDC does, or Windows goes on sending WM_PAINT.
#define ON_WM_PAINT() AFX_ON_WM_(WM_PAINT, v_v, OnPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM_(WM_ERASEBKGND, erase, OnEraseBkgnd)
#define ON_WM_MOUSEMOVE() AFX_ON_WM_(WM_MOUSEMOVE, mouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM_(WM_LBUTTONDOWN, mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM_(WM_LBUTTONUP, mouse, OnLButtonUp)
// Comes just to windows whose class has CS_DBLCLKS; others get a second button-down instead.
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM_(WM_LBUTTONDBLCLK, mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM_(WM_RBUTTONDOWN, mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM_(WM_RBUTTONUP, mouse, OnRButtonUp)
#define ON_WM_CANCELMODE() AFX_ON_WM_(WM_CANCELMODE, v_v, OnCancelMode)
// Shares its form with the key messages below, but the first argument is a character code here and
// a virtual-key code there.
#define ON_WM_CHAR() AFX_ON_WM_(WM_CHAR, key, OnChar)
#define ON_WM_KEYDOWN() AFX_ON_WM_(WM_KEYDOWN, key, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM_(WM_KEYUP, key, OnKeyUp)
#define ON_WM_SETFOCUS() AFX_ON_WM_(WM_SETFOCUS, focus, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM_(WM_KILLFOCUS, focus, OnKillFocus)
#define ON_WM_INITMENU() AFX_ON_WM_(WM_INITMENU, init_menu, OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM_(WM_INITMENUPOPUP, init_menu_popup, OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_ON_WM_(WM_MENUSELECT, menu_select, OnMenuSelect)
#define ON_WM_ACTIVATE() AFX_ON_WM_(WM_ACTIVATE, activate, OnActivate)
#define ON_WM_NCACTIVATE() AFX_ON_WM_(WM_NCACTIVATE, bool_arg, OnNcActivate)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM_(WM_MOUSEACTIVATE, mouse_activate, OnMouseActivate)
#define ON_WM_SHOWWINDOW() AFX_ON_WM_(WM_SHOWWINDOW, show, OnShowWindow)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM_(WM_GETMINMAXINFO, minmax, OnGetMinMaxInfo)
// Expands to seven entries for one handler; each brings its own comma, so none is written between
// them.
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_ON_WM_(WM_CTLCOLORMSGBOX, ctl_color, OnCtlColor)                                           \
    AFX_ON_WM_(WM_CTLCOLOREDIT, ctl_color, OnCtlColor)                                             \
    AFX_ON_WM_(WM_CTLCOLORLISTBOX, ctl_color, OnCtlColor)                                          \
    AFX_ON_WM_(WM_CTLCOLORBTN, ctl_color, OnCtlColor)                                              \
    AFX_ON_WM_(WM_CTLCOLORDLG, ctl_color, OnCtlColor)                                              \
    AFX_ON_WM_(WM_CTLCOLORSCROLLBAR, ctl_color, OnCtlColor)                                        \
    AFX_ON_WM_(WM_CTLCOLORSTATIC, ctl_color, OnCtlColor)
#define ON_WM_SYSCOMMAND() AFX_ON_WM_(WM_SYSCOMMAND, sys_command, OnSysCommand)
#define ON_WM_VSCROLL() AFX_ON_WM_(WM_VSCROLL, scroll, OnVScroll)
#define ON_WM_HSCROLL() AFX_ON_WM_(WM_HSCROLL, scroll, OnHScroll)
#define ON_WM_SETCURSOR() AFX_ON_WM_(WM_SETCURSOR, set_cursor, OnSetCursor)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM_(WM_SYSCOLORCHANGE, v_v, OnSysColorChange)
#define ON_WM_ENTERIDLE() AFX_ON_WM_(WM_ENTERIDLE, enter_idle, OnEnterIdle)
#define ON_WM_PARENTNOTIFY() AFX_ON_WM_(WM_PARENTNOTIFY, parent_notify, OnParentNotify)
#define ON_WM_QUERYENDSESSION() AFX_ON_WM_(WM_QUERYENDSESSION, query_end, OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_ON_WM_(WM_ENDSESSION, end_session, OnEndSession)
#define ON_WM_WINDOWPOSCHANGED() AFX_ON_WM_(WM_WINDOWPOSCHANGED, pos_changed, OnWindowPosChanged)
#define ON_WM_DRAWITEM() AFX_ON_WM_(WM_DRAWITEM, draw_item, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_ON_WM_(WM_MEASUREITEM, measure_item, OnMeasureItem)
#define ON_WM_COMPAREITEM() AFX_ON_WM_(WM_COMPAREITEM, compare_item, OnCompareItem)
#define ON_WM_DELETEITEM() AFX_ON_WM_(WM_DELETEITEM, delete_item, OnDeleteItem)
#define ON_WM_MDIACTIVATE() AFX_ON_WM_(WM_MDIACTIVATE, mdi_activate, OnMDIActivate)

// Notifications of the standard controls: void fn().
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
// EN_UPDATE comes before the edit control redraws the changed text, EN_CHANGE after it.
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_ERRSPACE(id, fn) ON_CONTROL(EN_ERRSPACE, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
// A list box sends its selection and double-click notifications when it has the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCANCEL(id, fn) ON_CONTROL(LBN_SELCANCEL, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
// Sent for typing in the edit part, so a CBS_DROPDOWNLIST combo box, which has none, does not send
// it.
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
