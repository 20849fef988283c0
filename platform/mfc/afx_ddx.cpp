/*
 * Moves values between a dialog's controls and its members, and checks them. UpdateData makes a
 * CDataExchange and passes it to DoDataExchange, where the DDX_ functions copy one value each and
 * the DDV_ functions test the value just copied. m_bSaveAndValidate gives the direction, and
 * PrepareCtrl records the control in use so that Fail can return the user to it. Once m_bFailed is
 * set, the exchange functions that follow do nothing, so the user sees one message for one
 * mistake. Each DDV_ call must therefore directly follow the DDX_ call for its control.
 */
#include "afx_ddx.h"

#include "afx_app.h"
#include "afx_module.h"
#include "afx_strings.h"
#include "afx_wnd_internal.h"
#include "controls.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// The window whose controls' notifications are set aside while its
// exchange writes into them (a text set by the exchange is no user edit).
thread_local HWND g_lockout = 0;

// Shows the framework's message `id` with up to two texts filled in. The application that owns the
// dialog's module shows it, else the current one, else a plain message box. Callers run this
// before Fail, so the focus is set after the box has closed.
void tell(CDataExchange* dx, UINT id, LPCSTR a1 = nullptr, LPCSTR a2 = nullptr) {
    HINSTANCE module = dx->m_pDlgWnd->GetResourceModule();
    CString format = afx::framework_string(module, id), text;
    LPCSTR args[] = {a1, a2};
    AfxFormatStrings(text, format, args, 2);
    CWinApp* app = afx::app_of_module(module);
    if (!app) app = afx::current_app();
    if (app) app->DoMessageBox(text, MB_ICONEXCLAMATION, id);
    else ::MessageBoxA(dx->m_pDlgWnd->m_hWnd, text, "", MB_OK | MB_ICONEXCLAMATION);
}

CString control_text(HWND h) {
    CString s;
    // The length leaves out the NUL, so the call that copies is given n + 1.
    int n = ::GetWindowTextLengthA(h);
    ::GetWindowTextA(h, s.GetBuffer(n), n + 1);
    s.ReleaseBuffer();
    return s;
}

// A decimal number with blanks around it, in [min, max]; a sign only
// where `is_signed`. Anything else (a number too large among it) is no
// number of the type.
bool parse_number(const CString& text, bool is_signed, long long min, long long max, long long* out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        // A plus is accepted for unsigned types too; a minus is refused even in "-0".
        if (!is_signed && *p == '-') return false;
        negative = *p == '-';
        ++p;
    }
    // At least one digit must come right after the sign: an empty text, "+" and "- 5" all fail.
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Tested at each digit, so v can't overflow however long the text is: it is at most
        // 4294967296 before the next step, which a long long holds ten times over.
        if (v > static_cast<long long>(UINT_MAX) + 1) return false;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return false;
    // The sign goes on before the range test, so for an int "-2147483648" passes while
    // "2147483648" fails.
    if (negative) v = -v;
    if (v < min || v > max) return false;
    *out = v;
    return true;
}

// One body for all the number types; the caller gives the limits. On a failed parse `value` keeps
// what it held.
template <class T>
void exchange_number(CDataExchange* dx, int id, T& value, bool is_signed, long long min, long long max) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) return;
    if (!dx->m_bSaveAndValidate) {
        char text[32];
        if (is_signed) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        else std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        ::SetWindowTextA(h, text);
        return;
    }
    long long v = 0;
    if (!parse_number(control_text(h), is_signed, min, max, &v)) {
        tell(dx, is_signed ? afx::IDP_PARSE_INT : afx::IDP_PARSE_UINT);
        dx->Fail();
        return;
    }
    // The range test has already shown that v fits T, so the cast loses nothing.
    value = static_cast<T>(v);
}

// Both limits are allowed values. Nothing is tested while the controls are being filled, so a
// member out of range is still shown.
template <class T>
void check_range(CDataExchange* dx, T value, T min, T max, UINT id) {
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
    if (value >= min && value <= max) return;
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, std::is_signed_v<T> ? "%lld" : "%llu", static_cast<long long>(min));
    std::snprintf(hi, sizeof hi, std::is_signed_v<T> ? "%lld" : "%llu", static_cast<long long>(max));
    tell(dx, id, lo, hi);
    dx->Fail();
}

// List and combo boxes differ in their message numbers, which the caller passes in, and in the
// combo's edit. Saving reads the selected item; loading searches for the value and selects the
// match.
void exchange_string_list(CDataExchange* dx, int id, CString& value, UINT find, UINT get_len, UINT get_text,
                          UINT get_sel, UINT set_sel, bool combo) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        auto index = static_cast<int>(::SendMessageA(h, get_sel, 0, 0));
        if (index >= 0) {
            auto n = static_cast<int>(::SendMessageA(h, get_len, static_cast<WPARAM>(index), 0));
            ::SendMessageA(h, get_text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(value.GetBuffer(n)));
            value.ReleaseBuffer();
        } else if (combo) {
            // A combo box's edit holds what was typed.
            value = control_text(h);
        } else {
            value.Empty();
        }
        return;
    }
    // -1 starts the search at the top. With a prefix search, "Ann" can select an item "Anna",
    // which the next save then stores; the Exact variants avoid that.
    LRESULT index = ::SendMessageA(h, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    if (index >= 0) {
        ::SendMessageA(h, set_sel, static_cast<WPARAM>(index), 0);
    } else if (combo) {
        ::SendMessageA(h, set_sel, static_cast<WPARAM>(-1), 0);
        ::SetWindowTextA(h, value);
    } else {
        ::SendMessageA(h, set_sel, static_cast<WPARAM>(-1), 0);
    }
}

}  // namespace

// A null window is never locked out, though g_lockout is 0 between exchanges.
bool afx::notifications_locked_out(HWND hwnd) { return hwnd && hwnd == g_lockout; }

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) {
        // A template without the control the exchange names: nothing more
        // can be trusted to match.
        m_bFailed = TRUE;
        return 0;
    }
    // Kept for Fail and DDV_MaxChars, which work on the control prepared last.
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Must come after PrepareCtrl, which clears the flag.
    if (h) m_bEditLastControl = TRUE;
    return h;
}

// The flag is set in both directions, but the focus moves just when saving. An edit's text is
// selected as a whole, so that typing replaces the rejected entry.
void CDataExchange::Fail() {
    m_bFailed = TRUE;
    if (!m_bSaveAndValidate || !m_hWndLastControl) return;
    win::goto_dialog_control(m_pDlgWnd->m_hWnd, m_hWndLastControl);
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
    CDataExchange dx(this, save_and_validate);
    // The old window is put back afterwards, so an UpdateData of another window that runs inside
    // this exchange doesn't end the outer lockout. The lockout also covers the messages shown by
    // failed checks.
    HWND old = g_lockout;
    g_lockout = m_hWnd;
    DoDataExchange(&dx);
    g_lockout = old;
    return !dx.m_bFailed;
}

// No controls to exchange by default; a dialog overrides this with its DDX_ and DDV_ calls, which
// serve both directions.
void CWnd::DoDataExchange(CDataExchange*) {}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = control_text(h);
    else ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { exchange_number(dx, id, value, true, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { exchange_number(dx, id, value, false, 0, UINT_MAX); }
void DDX_Text(CDataExchange* dx, int id, long& value) {
    exchange_number(dx, id, value, true, INT32_MIN, INT32_MAX);  // the 16-bit programs' long is 32 bits
}
void DDX_Text(CDataExchange* dx, int id, short& value) { exchange_number(dx, id, value, true, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { exchange_number(dx, id, value, false, 0, UCHAR_MAX); }

// The value is the check state itself: 0, 1, or 2 for indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

namespace {
bool is_radio(HWND h) {
    // Asks the control what it is instead of reading its class name, so a subclassed radio button
    // that still answers this message counts.
    if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return false;
    return true;
}
}  // namespace

// The value is the checked button's place in its group, counted from 0, or -1 for none; `id` names
// the group's first button. Loading 1 into a group of three checks the second and clears the other
// two.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    // The group runs from the first button to the next control that starts
    // a group of its own.
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The first button normally has WS_GROUP itself, hence the test that c is past it.
        if (c != h && (::GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
        // Other controls among the buttons are passed over without using up an index.
        if (!is_radio(c)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(c, BM_GETCHECK, 0, 0) != 0) value = index;
        } else {
            ::SendMessageA(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// Loading selects the first item that begins with the value; saving without a selection gives an
// empty string.
void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    exchange_string_list(dx, id, value, LB_FINDSTRING, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL, LB_SETCURSEL,
                         false);
}
void DDX_LBStringExact(CDataExchange* dx, int id, CString& value) {
    exchange_string_list(dx, id, value, LB_FINDSTRINGEXACT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL, LB_SETCURSEL,
                         false);
}
// When no item matches, the value goes into the combo's edit; when none is selected, the text
// there is saved.
void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    exchange_string_list(dx, id, value, CB_FINDSTRING, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL, CB_SETCURSEL,
                         true);
}
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
    exchange_string_list(dx, id, value, CB_FINDSTRINGEXACT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL,
                         CB_SETCURSEL, true);
}

// -1 stands for no selection in both directions.
void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    else ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->m_bFailed) return;
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
    else ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // An object that already has a window is left alone, so later UpdateData calls don't subclass
    // the control a second time. The direction doesn't matter: the first exchange attaches it.
    if (dx->m_bFailed || control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (h && !control.SubclassWindow(h)) dx->m_bFailed = TRUE;
}

// When loading, this sets the limit on the edit prepared last; when saving, it tests the length,
// and a text of exactly `max_chars` passes.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars) {
    if (dx->m_bFailed) return;
    if (!dx->m_bSaveAndValidate) {
        // Typing stops at the limit; only a text set otherwise can pass it.
        if (dx->m_hWndLastControl && dx->m_bEditLastControl)
            ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0);
        return;
    }
    if (value.GetLength() <= max_chars) return;
    char n[16];
    std::snprintf(n, sizeof n, "%d", max_chars);
    tell(dx, afx::IDP_PARSE_STRING_SIZE, n);
    dx->Fail();
}

// The typed DDV_ functions differ in the type compared and in the message: signed types name the
// integer range, unsigned ones the unsigned range.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
    check_range(dx, value, min, max, afx::IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
    check_range(dx, value, min, max, afx::IDP_PARSE_UINT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max) {
    check_range(dx, value, min, max, afx::IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD min, DWORD max) {
    check_range(dx, value, min, max, afx::IDP_PARSE_UINT_RANGE);
}
// With limits 1 and 100, a 0 brings up the message with "1" and "100" filled in, and the exchange
// fails.
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max) {
    check_range(dx, value, min, max, afx::IDP_PARSE_UINT_RANGE);
}
