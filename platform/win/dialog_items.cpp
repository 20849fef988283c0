// The dialog manager's calls on items: texts and numbers, check boxes and
// radio buttons, messages by id, and dialog units.
#include "dialog_state.h"

#include "gdi_objects.h"
#include "module_bits.h"
#include "pack16.h"
#include "queue.h"
#include "window.h"
#include "wm_state.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// Windows' reading of a number: blanks, a sign when signed, digits, blanks;
// anything else, or a value outside the caller's int, is no number.
bool parse_number(const std::string& text, bool is_signed, bool sixteen, long long* out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // An unsigned reading leaves the sign in place, so "-5" then fails for want of digits.
    if (is_signed && i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = i;
    long long v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i++] - '0');
        // Stopping here keeps v far from overflowing a long long, however many digits the text
        // has.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (i == digits) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    // Text left after the trailing blanks spoils the number: "12a" and "1 2" are both refused.
    if (i != text.size()) return false;
    if (negative) v = -v;
    // The caller's int size sets the limits: "40000" read as signed fails for 16 bits and passes
    // for 32, while "65535" read as unsigned passes for both.
    long long lo = is_signed ? (sixteen ? -32768 : INT_MIN) : 0;
    long long hi = is_signed ? (sixteen ? 32767 : INT_MAX) : (sixteen ? 65535 : UINT_MAX);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// `ok` may be null. It is cleared first, so that the early returns report failure; without it a
// caller cannot tell a failed reading from a real 0.
UINT item_int(HWND dialog, int id, BOOL* ok, BOOL is_signed, bool sixteen) {
    if (ok) *ok = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    char buf[64] = "";
    win::wm::send(item, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    long long v = 0;
    if (!parse_number(buf, is_signed != 0, sixteen, &v)) return 0;
    if (ok) *ok = TRUE;
    // A negative value comes back as its 32-bit pattern, also for a 16-bit caller: -5 returns
    // 0xFFFFFFFB.
    return static_cast<UINT>(v);
}

}  // namespace

using namespace win;

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    return static_cast<BOOL>(wm::send(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    // The buffer is emptied before the lookup, so a missing item still leaves a terminated string.
    if (buffer && size > 0) buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    if (!item || !buffer || size <= 0) return 0;
    return static_cast<UINT>(wm::send(item, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    char buf[32];
    // Only the low word counts for a 16-bit caller: 65535 is written as "-1" when signed, and
    // 65541 as "5".
    if (SK_CALLER_BITS() == 16) {
        if (is_signed) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<short>(value)));
        else std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(static_cast<WORD>(value)));
    } else if (is_signed) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    } else {
        std::snprintf(buf, sizeof buf, "%u", value);
    }
    return SetDlgItemTextA(dialog, id, buf);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed) {
    return item_int(dialog, id, ok, is_signed, SK_CALLER_BITS() == 16);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    if (SK_CALLER_BITS() == 16) {
        // The item goes along because message numbers depend on the control: WM_USER + 1 means
        // LB_ADDSTRING to a list box.
        auto p = pack::from16(item, msg, wp, lp);
        return wm::send(item, p.msg, p.wp, p.lp);
    }
    return wm::send(item, msg, wp, lp);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    wm::send(item, BM_SETCHECK, check, 0);
    // TRUE says that the item exists, not that it took the check.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A missing item and an unchecked button both give 0.
    return item ? static_cast<UINT>(wm::send(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    bool found = false;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        // Ids are compared, not positions, so the buttons may stand anywhere among the children.
        // If `check` lies outside the range, the whole range is unchecked and the result is FALSE.
        if (id < first || id > last) continue;
        wm::send(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        found = found || id == check;
    }
    return found ? TRUE : FALSE;
}

LONG GetDialogBaseUnits() {
    // Measured on the first call and kept for the life of the process.
    static const SIZE units = font_base_units(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return FALSE;
    dlg::Dialog* d = dlg::dialog_of(dialog);
    // A window without dialog state still has its rectangle converted, by the system font's units,
    // but the result is FALSE.
    SIZE u = d ? d->units : SIZE{LOWORD(GetDialogBaseUnits()), HIWORD(GetDialogBaseUnits())};
    // Multiplying first keeps the fraction: 10 units at a width of 7 give 70 / 4 = 17, where
    // dividing first would give 14.
    rect->left = rect->left * u.cx / 4;
    rect->right = rect->right * u.cx / 4;
    rect->top = rect->top * u.cy / 8;
    rect->bottom = rect->bottom * u.cy / 8;
    return d ? TRUE : FALSE;
}
