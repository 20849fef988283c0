/*
 * Handles the messages common to the setup pages: a page's own procedure passes its PageKind to
 * page_proc, which joins the shared number fields with that page's fill, apply and command steps.
 * WM_INITDIALOG takes the settings record from the sheet page's lParam and stores the page under
 * DWL_USER, where later notices find it. Edits stay in the controls until PSN_APPLY writes them to
 * the record, and PSN_KILLACTIVE refuses to leave a page whose number is bad. g_filling is shared
 * by the pages and marks the time of the first fill.
 */
#include "page_kit.h"

#include "dialog.h"
#include "module_bits.h"
#include "system_metrics.h"
#include "input.h"
#include "queue.h"
#include "window.h"

#include <algorithm>

namespace ndi::pages {

namespace {

bool g_filling = false;

// The pages' procedures hear the packing of the module they are in: the
// 16-bit one in the library, the 32-bit one where a test links them.
bool packed16() {
    // Worked out once from the address of page_proc itself, since the module's width cannot change
    // while it is loaded.
    static const bool bits16 = win::bits_of_address(reinterpret_cast<const void*>(&page_proc)) == 16;
    return bits16;
}

struct Command {
    int id;
    WORD code;
};
// The id is in the low word of wp in both packings. The 16-bit message carries the notice code in
// the high word of lp, the 32-bit one in the high word of wp.
Command command_of(WPARAM wp, LPARAM lp) {
    if (packed16()) return {static_cast<int>(LOWORD(wp)), HIWORD(static_cast<DWORD>(lp))};
    return {static_cast<int>(LOWORD(wp)), HIWORD(wp)};
}

struct Scroll {
    WORD code;
    long pos;
    HWND bar;
};
// In 16 bits wp is the code and lp holds position and bar; in 32 bits wp holds code and position
// and lp is the bar.
Scroll scroll_of(WPARAM wp, LPARAM lp) {
    if (packed16()) return {LOWORD(wp), LOWORD(static_cast<DWORD>(lp)), HIWORD(static_cast<DWORD>(lp))};
    return {LOWORD(wp), HIWORD(wp), static_cast<HWND>(lp)};
}

void show_number(HWND page, const NumberField& f, long v) {
    SetDlgItemInt(page, f.edit, static_cast<UINT>(v), FALSE);
    SetScrollPos(GetDlgItem(page, f.bar), SB_CTL, static_cast<int>(v), TRUE);
}

void fill_numbers(HWND page, const PageKind& kind, const SKERRY_CONFIG& c) {
    for (const NumberField& f : kind.numbers) {
        // The range is set before the position, as a bar keeps its position inside its range.
        // field_number later reads the limits back from the bar, so it depends on this step.
        SetScrollRange(GetDlgItem(page, f.bar), SB_CTL, f.min, f.max, FALSE);
        show_number(page, f, c.*f.field);
    }
}

// A field's number when it is one within its bar's range.
bool field_number(HWND page, const NumberField& f, long* out) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(page, f.edit, &ok, FALSE);
    int min = 0, max = 0;
    GetScrollRange(GetDlgItem(page, f.bar), SB_CTL, &min, &max);
    // Text such as "12x" fails through ok, and 20000 in a field of 0 to 13000 fails through the
    // range. *out is left alone in both cases.
    if (!ok || static_cast<long>(v) < min || static_cast<long>(v) > max) return false;
    *out = static_cast<long>(v);
    return true;
}

// True (the user stays) when a field holds no number in its range: the
// user hears a beep and finds the focus in that field.
bool refuse_leaving(HWND page, const PageKind& kind) {
    for (const NumberField& f : kind.numbers) {
        long v = 0;
        if (field_number(page, f, &v)) continue;
        MessageBeep(0);
        SetFocus(GetDlgItem(page, f.edit));
        return true;
    }
    return false;
}

void apply_numbers(HWND page, const PageKind& kind, SKERRY_CONFIG& c) {
    for (const NumberField& f : kind.numbers) {
        long v = 0;
        // A page is left or applied only after its check; a field that
        // still holds no good number keeps the record's.
        if (field_number(page, f, &v)) c.*f.field = static_cast<uint16_t>(v);
    }
}

bool on_scroll(HWND page, const PageKind& kind, const Scroll& s) {
    const int bar = GetDlgCtrlID(s.bar);
    for (const NumberField& f : kind.numbers) {
        if (f.bar != bar) continue;
        BOOL ok = FALSE;
        // ok is not looked at: text that is no number reads as 0, and the spin starts from there.
        const long current = static_cast<long>(GetDlgItemInt(page, f.edit, &ok, FALSE));
        bool moved = false;
        const long v = spin(current, s.code, s.pos, f.step, f.min, f.max, &moved);
        if (moved) {
            show_number(page, f, v);
            changed(page);
        }
        // The bar is one of this page's, so the message counts as handled even when the notice
        // moved nothing.
        return true;
    }
    return false;
}

SKERRY_CONFIG* record_of(HWND page) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(GetWindowLongPtrA(page, DWL_USER));
    return psp ? reinterpret_cast<SKERRY_CONFIG*>(psp->lParam) : nullptr;
}

// A dialog procedure hands its real result over in DWL_MSGRESULT; the TRUE it returns only says
// that one is there.
BOOL answer(HWND page, LRESULT result) {
    SetWindowLongPtrA(page, DWL_MSGRESULT, result);
    return TRUE;
}

}  // namespace

long spin(long current, WORD code, long thumb, long step, long min, long max, bool* changed) {
    long v = current;
    *changed = true;
    switch (code) {
    case SB_LINEUP:
    // Up tests below 30 and down tests up to 30, so the two undo each other around the change of
    // step: with step 10, 30 goes up to 40, 40 back to 30, and 30 down to 29.
    case SB_PAGEUP: v = current < 30 ? current + 1 : current + step; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: v = current <= 30 ? current - 1 : current - step; break;
    case SB_THUMBPOSITION: v = thumb; break;
    case SB_TOP: v = 32767; break;
    case SB_BOTTOM: v = 0; break;
    default: *changed = false; return current;
    }
    // With a maximum of 13000, 12995 plus 10 makes 13005 and ends as 13000. *changed stays true
    // even if the clamp gives the old number back.
    return std::clamp(v, min, max);
}

void changed(HWND page) {
    if (!g_filling) SendMessageA(GetParent(page), PSM_CHANGED, static_cast<WPARAM>(page), 0);
}

void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

BOOL page_proc(const PageKind& kind, HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lp);
        SetWindowLongPtrA(page, DWL_USER, reinterpret_cast<LONG_PTR>(psp));
        const auto* c = reinterpret_cast<const SKERRY_CONFIG*>(psp->lParam);
        // Filling an edit field raises EN_CHANGE just as typing does; without the flag the sheet
        // would count a freshly opened page as changed.
        g_filling = true;
        fill_numbers(page, kind, *c);
        kind.fill(page, *c);
        g_filling = false;
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        SKERRY_CONFIG* c = record_of(page);
        if (!c) return FALSE;
        // TRUE keeps the user on the page, FALSE lets the sheet move on.
        if (n->code == PSN_KILLACTIVE) return answer(page, refuse_leaving(page, kind) ? TRUE : FALSE);
        if (n->code == PSN_APPLY) {
            apply_numbers(page, kind, *c);
            kind.apply(page, *c);
            return answer(page, PSNRET_NOERROR);
        }
        return FALSE;
    }
    case WM_COMMAND: {
        const Command cmd = command_of(wp, lp);
        if (kind.command) kind.command(page, cmd.id, cmd.code);
        // The id matters for CBN_SELCHANGE because LBN_SELCHANGE has the same value: without it,
        // merely selecting a host in a list box would mark the page as changed.
        if (cmd.code == EN_CHANGE || cmd.code == BN_CLICKED || (cmd.code == CBN_SELCHANGE && cmd.id == 1073))
            changed(page);
        return TRUE;
    }
    case WM_VSCROLL: return on_scroll(page, kind, scroll_of(wp, lp)) ? TRUE : FALSE;
    case WM_HELP: {
        const auto* hi = reinterpret_cast<const HELPINFO*>(lp);
        WinHelpA(static_cast<HWND>(hi->hItemHandle), kHelpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kind.help));
        return TRUE;
    }
    case WM_CONTEXTMENU:
        WinHelpA(static_cast<HWND>(wp), kHelpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kind.help));
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace ndi::pages
