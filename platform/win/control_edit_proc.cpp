// The EDIT class's window procedure: its messages.
#include "control_common.h"
#include "control_edit.h"
#include "control_table.h"

#include "dialog.h"
#include "input.h"
#include "queue.h"
#include "window.h"

#include <algorithm>
#include <cstring>

namespace win::edit {

// Declared here because control_edit.h offers just edit_of, while this procedure also makes and
// drops the entries.
ControlTable<Edit>& edit_table();

namespace {

// A negative position means the end of the text, and one beyond the text is brought back to it.
size_t clamp_pos(const Edit& e, LPARAM v) {
    if (v < 0) return e.text.size();
    return std::min(static_cast<size_t>(v), e.text.size());
}

LRESULT line_index(const Edit& e, WPARAM wp, bool multi) {
    if (!multi) return 0;
    // Going through int makes a 32-bit -1 negative even where WPARAM is wider. A negative number
    // asks for the caret's line.
    long n = static_cast<long>(static_cast<int>(wp));
    size_t li = n < 0 ? line_of(e.lines, e.caret) : static_cast<size_t>(n);
    if (li >= e.lines.size()) return -1;
    return static_cast<LRESULT>(e.lines[li].start);
}

LRESULT line_length(const Edit& e, WPARAM wp, bool multi) {
    if (!multi) return static_cast<LRESULT>(e.text.size());
    // The parameter is a character position inside the line wanted, not a line number.
    long pos = static_cast<long>(static_cast<int>(wp));
    if (pos < 0) {
        // The unselected characters of the lines the selection touches.
        size_t a = line_of(e.lines, sel_lo(e)), b = line_of(e.lines, sel_hi(e));
        return static_cast<LRESULT>((sel_lo(e) - e.lines[a].start) + (e.lines[b].end - std::min(sel_hi(e), e.lines[b].end)));
    }
    const Line& l = e.lines[line_of(e.lines, std::min(static_cast<size_t>(pos), e.text.size()))];
    return static_cast<LRESULT>(l.end - l.start);
}

// EM_GETLINE: the first WORD of the buffer says how much it holds; no NUL.
LRESULT get_line(const Edit& e, WPARAM wp, LPARAM lp, bool multi) {
    char* buf = reinterpret_cast<char*>(lp);
    if (!buf) return 0;
    WORD size;
    // The size must be read before the text is copied, since the text overwrites it. memcpy does
    // so whatever the buffer's alignment.
    std::memcpy(&size, buf, sizeof size);
    size_t li = multi ? static_cast<size_t>(wp) : 0;
    if (li >= e.lines.size()) return 0;
    const Line& l = e.lines[li];
    size_t n = std::min<size_t>(l.end - l.start, size);
    std::memcpy(buf, e.text.data() + l.start, n);
    return static_cast<LRESULT>(n);
}

// Tells the dialog manager which keys the field wants. When asked about Enter itself, a multi-line
// field with ES_WANTRETURN claims the message; otherwise Enter would press the default button.
LRESULT dlg_code(HWND hwnd, LPARAM lp) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (m && m->message == WM_KEYDOWN && multiline(hwnd)) {
        if (m->wParam == VK_RETURN && (ctl::style_of(hwnd) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
    }
    return code;
}

void notify_focus(HWND hwnd, Edit& e, bool gained) {
    // Set before show_caret, which moves the system caret only for a focused field. The caret must
    // also have been created by then, and a new one stays hidden until ShowCaret.
    e.focused = gained;
    if (gained) {
        CreateCaret(hwnd, 0, 1, e.line_h);
        show_caret(hwnd, e);
        ShowCaret(hwnd);
    } else {
        DestroyCaret();
    }
    // The highlight depends on the focus unless ES_NOHIDESEL is set, so the picture changes with
    // it.
    ctl::redraw(hwnd);
    ctl::notify(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// A window's Edit lives from WM_NCCREATE to WM_NCDESTROY. Messages before and after that find no
// state and get the default handling.
LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Edit* e = edit_of(hwnd);
    if (!e) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        e = edit_table().make(hwnd);
        return r;
    }
    bool multi = multiline(hwnd);
    switch (msg) {
    case WM_CREATE:
        e->limit = ctl::sixteen_bit(hwnd) ? 30000u : 32767u;
        // The initial text is stored directly, not through replace_selection, so it is neither
        // filtered nor held to a limit, tells the parent nothing and leaves nothing to undo.
        e->text = window_text(hwnd);
        // Measures the system font and lays the text out, which gives e->lines its first contents;
        // the text must be in place by now.
        set_font(hwnd, *e, 0);
        return 0;
    case WM_NCDESTROY:
        // The state is gone after this, so e must not be used again.
        edit_table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SETTEXT: {
        const char* t = reinterpret_cast<const char*>(lp);
        size_t anchor = e->anchor, caret = e->caret;
        // Selects everything so that the replacement takes the whole text. The text limit does not
        // apply to this source, but the space cap may refuse it, and then the old selection is put
        // back.
        e->anchor = 0;
        e->caret = e->text.size();
        bool ok = replace_selection(hwnd, *e, t ? t : "", Source::set_text, false);
        if (!ok) {
            e->anchor = anchor;
            e->caret = caret;
        } else {
            // The replacement left the caret at the end and may have scrolled there; a new text is
            // shown from its start.
            e->first_line = 0;
            e->left = 0;
            set_selection(hwnd, *e, 0, 0);
        }
        return ok;
    }
    case WM_GETTEXT: {
        std::string t = shown_text(*e);
        if (!lp || wp == 0) return 0;
        // Leaves room for the NUL: a buffer of 4 gets "hel" of "hello", and 3 is returned.
        size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
        reinterpret_cast<char*>(lp)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    // Measured on the same string WM_GETTEXT hands out, so the soft breaks are counted when
    // EM_FMTLINES is on.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(shown_text(*e).size());
    case WM_GETDLGCODE: return dlg_code(hwnd, lp);
    case WM_SETFONT:
        set_font(hwnd, *e, static_cast<HFONT>(wp));
        if (lp) ctl::redraw(hwnd);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(e->font);
    case WM_SIZE: relayout(hwnd, *e); return 0;
    case WM_SETFOCUS: notify_focus(hwnd, *e, true); return 0;
    case WM_KILLFOCUS: notify_focus(hwnd, *e, false); return 0;
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    case WM_KEYDOWN:
        if (on_key(hwnd, *e, static_cast<UINT>(wp))) return 0;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR: on_char(hwnd, *e, static_cast<char>(wp)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: on_mouse(hwnd, *e, msg, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_VSCROLL: {
        WORD code = LOWORD(wp);
        RECT r;
        GetClientRect(hwnd, &r);
        int page = std::max(1, static_cast<int>(r.bottom) / e->line_h);
        int by = code == SB_LINEUP ? -1 : code == SB_LINEDOWN ? 1 : code == SB_PAGEUP ? -page : code == SB_PAGEDOWN ? page : 0;
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) by = static_cast<int>(HIWORD(wp)) - e->first_line;
        if (code == SB_TOP) by = -e->first_line;
        // Overshoots on purpose; scroll_lines clamps it to the last page.
        if (code == SB_BOTTOM) by = static_cast<int>(e->lines.size());
        scroll_lines(hwnd, *e, by);
        return 0;
    }
    case WM_CUT:
        copy(hwnd, *e);
        [[fallthrough]];
    case WM_CLEAR:
        // Both tests belong here: replace_selection does not look at ES_READONLY, and with an
        // empty selection it would still replace the undo state and notify the parent.
        if (!(ctl::style_of(hwnd) & ES_READONLY) && sel_lo(*e) != sel_hi(*e))
            replace_selection(hwnd, *e, "", Source::replace, true);
        return 0;
    case WM_COPY: copy(hwnd, *e); return 0;
    case WM_PASTE: paste(hwnd, *e); return 0;
    case WM_UNDO:
    case EM_UNDO: undo(hwnd, *e); return TRUE;
    case EM_CANUNDO: return e->undo.can;
    case EM_EMPTYUNDOBUFFER: e->undo = UndoState{}; return 0;
    case EM_GETSEL:
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(sel_lo(*e));
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(sel_hi(*e));
        // The packed result holds 16 bits of each position, so a caller with a longer text needs
        // the two pointers.
        return MAKELONG(static_cast<WORD>(sel_lo(*e)), static_cast<WORD>(sel_hi(*e)));
    case EM_SETSEL: {
        // A start of -1 takes the selection away; an end of -1 is the end.
        if (static_cast<LPARAM>(wp) == -1 || static_cast<int>(wp) == -1) {
            set_selection(hwnd, *e, e->caret, e->caret);
            return 0;
        }
        size_t a = clamp_pos(*e, static_cast<LPARAM>(static_cast<int>(wp)));
        size_t c = clamp_pos(*e, lp < 0 ? -1 : static_cast<LPARAM>(static_cast<int>(lp)));
        set_selection(hwnd, *e, a, c);
        return 0;
    }
    case EM_REPLACESEL: {
        const char* t = reinterpret_cast<const char*>(lp);
        // Without undo, replace_selection also throws away the earlier undo state. A 16-bit
        // program's replacement can be undone whatever wParam says.
        replace_selection(hwnd, *e, t ? t : "", Source::replace, wp != 0 || ctl::sixteen_bit(hwnd));
        return 0;
    }
    case EM_LIMITTEXT: {
        size_t n = static_cast<size_t>(wp);
        // Zero asks for the largest limit. Text already longer than a new limit is kept; the limit
        // is checked when typing or replacing makes the text grow.
        if (n == 0) n = ctl::sixteen_bit(hwnd) ? 65535u : 0x7FFFFFFEu;
        e->limit = n;
        return 0;
    }
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_SETREADONLY: {
        DWORD s = ctl::style_of(hwnd);
        // The style bit is the sole record of being read-only; keys, paste and painting look it up
        // each time.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wp ? (s | ES_READONLY) : (s & ~ES_READONLY)));
        ctl::redraw(hwnd);
        return TRUE;
    }
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_GETLINECOUNT: return multi ? static_cast<LRESULT>(e->lines.size()) : 1;
    case EM_LINEINDEX: return line_index(*e, wp, multi);
    case EM_LINELENGTH: return line_length(*e, wp, multi);
    case EM_LINEFROMCHAR: {
        if (!multi) return 0;
        // A negative position asks for the line where the selection starts.
        long pos = static_cast<long>(static_cast<int>(wp));
        return static_cast<LRESULT>(line_of(e->lines, pos < 0 ? sel_lo(*e) : std::min(static_cast<size_t>(pos), e->text.size())));
    }
    case EM_GETLINE: return get_line(*e, wp, lp, multi);
    case EM_FMTLINES:
        // Changes how the text is handed out, not the stored text or its offsets.
        e->fmt = wp != 0;
        return wp != 0;
    case EM_GETFIRSTVISIBLELINE: return multi ? e->first_line : 0;
    case EM_LINESCROLL:
        if (multi) scroll_lines(hwnd, *e, static_cast<int>(lp));
        return TRUE;
    case EM_SCROLLCARET: show_caret(hwnd, *e); ctl::redraw(hwnd); return TRUE;
    case EM_SETPASSWORDCHAR: e->password = static_cast<char>(wp); ctl::redraw(hwnd); return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(e->password);
    case EM_SETTABSTOPS: {
        // One value: that many dialog units between stops; none: 32.
        int units = wp >= 1 && lp ? reinterpret_cast<const int*>(lp)[0] : 32;
        // A horizontal dialog unit is a quarter of the font's base width: 32 units at a base of 8
        // make 64 pixels. Wrapping depends on the tabs, hence the new layout.
        e->metrics.tab = std::max(1, static_cast<int>(font_base_units(ctl::font_or_system(e->font)).cx) * units / 4);
        relayout(hwnd, *e);
        return TRUE;
    }
    case EM_GETHANDLE:
    case EM_SETHANDLE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *e); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The constructor of the static object below registers the class as the program starts, before any
// window is made.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        // Without this style the window would get a second WM_LBUTTONDOWN instead of the double
        // click that selects a word.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = edit_proc;
        wc.hCursor = LoadCursorA(0, IDC_IBEAM);
        wc.lpszClassName = "EDIT";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace
}  // namespace win::edit
