/*
 * Answers message boxes from a script, from the UI driver, or with the default button when neither
 * is there. MessageBoxA picks the source first, then, unless the default applies or the script has
 * run dry, builds the box as a dialog, disables the windows it blocks and runs it modally until
 * box_proc or the script's time limit answers it. A Box on MessageBoxA's stack carries the answer
 * between the two. Scripted answers, the journal and the list of open boxes share one State behind
 * a mutex, which is not held while a box is up, so boxes can nest and be queried.
 */
#include "message_box.h"

#include "dialog.h"
#include "picture_window.h"
#include "dialog_state.h"
#include "gdi_dc.h"
#include "gdi_drawtext.h"
#include "gdi_objects.h"

#include "input.h"
#include "journal.h"
#include "paint.h"
#include "queue.h"
#include "script_file.h"
#include "system_metrics.h"
#include "task.h"
#include "ui_driver.h"
#include "window.h"
#include "clock.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>

namespace win {
namespace {

// A journal that a runaway loop of boxes fills stops growing here.
constexpr size_t kMaxJournal = 1000;
// Ids of the text and the icon, far from the button ids 1 to 7, so that neither can be taken for
// an answer.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 0xFFFE;

struct State {
    std::mutex mutex;
    // Stays set when the answers run out. That is how a box beyond the script's end is told from a
    // run without a script.
    bool scripted = false;
    std::deque<BoxAnswer> answers;
    std::vector<MessageBoxRecord> journal;
    size_t unscripted = 0;
    std::vector<HWND> open;  // boxes up, innermost last
};

State& state() {
    // Allocated once and not freed, so that it can still be used while other static objects are
    // being destroyed at exit.
    static auto* s = new State();
    return *s;
}

// The buttons from left to right. The order matters: msgbox_default_answer indexes this list with
// the style's default-button number. An unknown type gets OK alone.
std::vector<int> buttons_of(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// The name used in the journal and accepted in scripts. 0, the answer of a box that nobody
// answered, reads UNSCRIPTED.
const char* button_name(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDABORT: return "ABORT";
    case IDRETRY: return "RETRY";
    case IDIGNORE: return "IGNORE";
    case IDYES: return "YES";
    case IDNO: return "NO";
    default: return "UNSCRIPTED";
    }
}

const char* button_text(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
    }
}

// Accepts a name with or without "ID", in either case, or a number from 1 to 99: "IDYES", "yes"
// and "6" all give IDYES. Trailing characters, as in "6x", are refused.
std::optional<int> parse_button(std::string word) {
    if (word.rfind("ID", 0) == 0 || word.rfind("id", 0) == 0) word = word.substr(2);
    for (int id = IDOK; id <= IDNO; ++id)
        if (strcasecmp(word.c_str(), button_name(id)) == 0) return id;
    char* end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    if (!word.empty() && end && *end == '\0' && n > 0 && n < 100) return static_cast<int>(n);
    return std::nullopt;
}

// Takes the first answer of the shared script file; nullopt when it holds none.
std::optional<BoxAnswer> take_from_file(const std::string& path) {
    BoxAnswer a;
    auto line = take_script_line(path, [&](const std::string& l) { return msgbox_parse_answer(l, &a); });
    if (!line) return std::nullopt;
    // Parsed again from the line actually returned, so the result does not depend on which lines
    // the test above was run on.
    msgbox_parse_answer(*line, &a);
    return a;
}

std::string line_of(const MessageBoxRecord& r) {
    // 64 bytes are enough: the fixed text takes 23 characters, a 32-bit owner up to 10, the style
    // 8 and the longest name 10, which makes 51.
    char head[64];
    std::snprintf(head, sizeof head, "owner=%u style=0x%x answer=%s", r.owner, r.style, button_name(r.answer));
    return std::string(head) + " caption=\"" + journal_escape(r.caption) + "\" text=\"" + journal_escape(r.text) + "\"";
}

void append_journal_file(const MessageBoxRecord& r) {
    const char* path = std::getenv("SK_MSGBOX_JOURNAL");
    if (!path || !*path) return;
    std::string line = line_of(r) + "\n";
    // One record is one write with O_APPEND, so it lands at the file's end even when several
    // processes share the file. A failure is ignored: the journal must not change how a box
    // behaves.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

// One box's state, the parameter of its dialog.
struct Box {
    int answer = 0;
    bool done = false;
    UINT style = 0;
    int def_id = IDOK;
};

// What Escape or Close means for a style: Cancel where there is one, OK for a box with OK alone,
// and 0 for Yes/No or Abort/Retry/Ignore, which have to be answered by a button.
int cancel_answer(UINT style) {
    auto b = buttons_of(style);
    for (int id : b)
        if (id == IDCANCEL) return IDCANCEL;
    return b.size() == 1 ? b[0] : 0;
}

// The box's dialog procedure: a button answers; Escape and Close answer
// Cancel where the box has it (or OK alone), else nothing.
BOOL CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* box = reinterpret_cast<Box*>(lp);
        // Kept with the window because later messages do not carry the pointer.
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        SendMessageA(hwnd, DM_SETDEFID, static_cast<WPARAM>(box->def_id), 0);
        if (HWND def = GetDlgItem(hwnd, box->def_id)) goto_dialog_control(hwnd, def);
        // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
        // first control.
        return FALSE;
    }
    case WM_COMMAND: {
        auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
        int id = LOWORD(wp);
        // The pointer is null once MessageBoxA has let go of the window, and `done` keeps a second
        // click from changing the first answer.
        if (!box || box->done || id == kTextId || HIWORD(wp) != BN_CLICKED) return TRUE;
        if (id == IDCANCEL) id = cancel_answer(box->style);
        // No answer for Escape in this style: the message is consumed and the box stays up.
        if (!id) return TRUE;
        box->answer = id;
        box->done = true;
        EndDialog(hwnd, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Windows that a box disables while it is up: its owner's top-level window,
// or every enabled top-level window of the task for a task-modal box.
std::vector<HWND> disable_for(HWND owner, UINT style) {
    std::vector<HWND> out;
    if (style & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
        HTASK task = GetCurrentTask();
        EnumTaskWindows(task, [](HWND h, LPARAM p) {
            // Windows that are already disabled are left out, since the caller enables everything
            // in this list again: a nested box must not enable what an outer box disabled.
            if (IsWindowEnabled(h) && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&out));
    } else if (owner && IsWindow(owner)) {
        HWND top = owner;
        while (GetWindowLongA(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
        if (IsWindowEnabled(top)) out.push_back(top);
    }
    return out;
}

LPCSTR icon_of(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The box as a dialog of the dialog manager: its text wrapped at a width
// that keeps it on the screen, an icon before it, the buttons centred
// below, in 8-point MS Sans Serif as Windows 95 draws boxes.
HWND make_box(HWND owner, const MessageBoxRecord& r, Box* box) {
    auto buttons = buttons_of(r.style);
    LOGFONTA lf{};
    // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, so 11 pixels. The text is measured in
    // the same font as the template below asks for.
    lf.lfHeight = -11;
    lf.lfWeight = 400;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    SIZE u = font_base_units(font);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text{0, 0, 0, 0};
    DrawTextA(dc, r.text.c_str(), -1, &text, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    // Text is first measured unwrapped, then wrapped at five eighths of the screen if wider: 400
    // pixels on a screen of 640.
    int limit = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
    if (text.right > limit) {
        text = RECT{0, 0, limit, 0};
        DrawTextA(dc, r.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    }
    // The font has to be out of the DC before it is deleted.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    DeleteObject(font);
    // Pixels into dialog units, rounded up.
    auto du_x = [&](LONG px) { return static_cast<short>((px * 4 + u.cx - 1) / u.cx); };
    auto du_y = [&](LONG px) { return static_cast<short>((px * 8 + u.cy - 1) / u.cy); };
    LPCSTR icon = icon_of(r.style);
    short icon_w = icon ? du_x(32) : 0;
    short tx = static_cast<short>(icon ? 7 + icon_w + 7 : 7), tw = du_x(text.right), th = du_y(text.bottom);
    short text_h = std::max<short>(th, icon ? du_y(32) : 0);
    short n = static_cast<short>(buttons.size());
    // Buttons are 50 units wide with gaps of 4: three of them take 3 * 50 + 2 * 4 = 158, so such a
    // box is at least 172 wide with its margins.
    short row = static_cast<short>(n * 50 + (n - 1) * 4);
    short cx = static_cast<short>(std::max<int>(tx + tw + 7, row + 14));
    short cy = static_cast<short>(7 + text_h + 7 + 14 + 7);
    std::vector<SkDialogItem> items;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    if (icon) items.push_back(SkDialogItem{"STATIC", "", kIconId, kChild | SS_ICON, 0, 7, 7, icon_w, du_y(32)});
    // Text shorter than the icon is centred beside it: 8 units next to 20 start at 7 + 6 = 13. The
    // extra unit of width keeps rounding from wrapping the last word.
    items.push_back(SkDialogItem{"STATIC", r.text.c_str(), kTextId, kChild | SS_LEFT | SS_NOPREFIX, 0, tx,
                                 static_cast<short>(7 + (text_h - th) / 2), static_cast<short>(tw + 1), th});
    short x = static_cast<short>((cx - row) / 2);
    for (int id : buttons) {
        // WS_GROUP goes on the first button, the one added when just the text and perhaps the icon
        // are in the list, so the arrow keys stay among the buttons.
        bool first = items.size() == (icon ? 2u : 1u);
        items.push_back(SkDialogItem{"BUTTON", button_text(id), static_cast<WORD>(id),
                                     kChild | WS_TABSTOP | (first ? WS_GROUP : 0u), 0, x,
                                     static_cast<short>(cy - 7 - 14), 50, 14});
        x = static_cast<short>(x + 54);
    }
    SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_VISIBLE |
                           ((r.style & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0u),
                       (r.style & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0u, 0, 0, cx, cy, r.caption.c_str(), nullptr,
                       nullptr, 8, "MS Sans Serif", items.data(), items.size()};
    // Must be set before the dialog is created, because WM_INITDIALOG reads it during that call.
    box->def_id = msgbox_default_answer(r.style);
    HWND hwnd = CreateDialogIndirectParamA(0, &t, owner, box_proc, reinterpret_cast<LPARAM>(box));
    if (hwnd && icon) SendDlgItemMessageA(hwnd, kIconId, STM_SETICON, LoadIconA(0, icon), 0);
    if (hwnd) {
        UpdateWindow(hwnd);
        gdi::shot_modal(hwnd);
    }
    return hwnd;
}

}  // namespace

int msgbox_default_answer(UINT style) {
    auto buttons = buttons_of(style);
    // The button number sits in bits 8 to 11: MB_YESNO with MB_DEFBUTTON2 (0x100) gives 1, which
    // is No. A number beyond the last button falls back to the first.
    size_t which = (style & MB_DEFMASK) >> 8;
    return which < buttons.size() ? buttons[which] : buttons[0];
}

// Reads "yes" or "yes after 500", the delay in milliseconds. A second word other than "after", or
// a missing or negative number, fails the whole line and leaves `out` untouched.
bool msgbox_parse_answer(const std::string& text, BoxAnswer* out) {
    std::istringstream in(text);
    std::string word, after;
    if (!(in >> word)) return false;
    auto b = parse_button(word);
    if (!b) return false;
    BoxAnswer a{*b, 0};
    if (in >> after) {
        long ms = -1;
        if (strcasecmp(after.c_str(), "after") != 0 || !(in >> ms) || ms < 0) return false;
        a.after_ms = static_cast<DWORD>(ms);
    }
    if (out) *out = a;
    return true;
}

// Starts afresh: besides replacing the answers it clears the journal and the count of unscripted
// boxes. An empty list still counts as a script, so the next box is unscripted.
void msgbox_script_install_timed(std::vector<BoxAnswer> answers) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = true;
    s.answers.assign(answers.begin(), answers.end());
    s.journal.clear();
    s.unscripted = 0;
}

void msgbox_script_install(std::vector<int> answers) {
    std::vector<BoxAnswer> a;
    for (int id : answers) a.push_back(BoxAnswer{id, 0});
    msgbox_script_install_timed(std::move(a));
}

// Adds to the answers without clearing the journal, and switches scripting on if it was off.
void msgbox_script_append(BoxAnswer answer) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = true;
    s.answers.push_back(answer);
}

// Later boxes go by the script file, the driver or the default again; the journal stays readable.
void msgbox_script_remove() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = false;
    s.answers.clear();
}

size_t msgbox_script_left() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.answers.size();
}

std::vector<MessageBoxRecord> msgbox_journal() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.journal;
}

size_t msgbox_unscripted() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.unscripted;
}

std::string msgbox_journal_text() {
    std::string out;
    // Works on the copy that msgbox_journal makes under the lock; taking the mutex here as well
    // would deadlock.
    for (const auto& r : msgbox_journal()) out += line_of(r) + "\n";
    return out;
}

HWND msgbox_current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.open.empty() ? 0 : s.open.back();
}

}  // namespace win

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    using namespace win;
    MessageBoxRecord r;
    r.owner = owner;
    r.text = text ? text : "";
    // Windows shows "Error" when the caption is null.
    r.caption = caption ? caption : "Error";
    r.style = style;

    // Sources in order of precedence: an installed script, the script file, the driver, and last
    // the default answer, which shows no window.
    enum class Source { script, driver, terminal } source = Source::terminal;
    BoxAnswer planned;
    bool unscripted = false;
    auto& s = state();
    {
        std::unique_lock lock(s.mutex);
        if (s.scripted) {
            source = Source::script;
            if (s.answers.empty()) unscripted = true;
            else {
                planned = s.answers.front();
                s.answers.pop_front();
            }
        } else if (const char* file = std::getenv("SK_MSGBOX_SCRIPT"); file && *file) {
            source = Source::script;
            // Released while the file is read, so that other threads can use the state meanwhile.
            lock.unlock();
            auto a = take_from_file(file);
            lock.lock();
            if (a) planned = *a;
            else unscripted = true;
        } else if (ui_driver_active()) {
            // An `answer` of the driver's script answers like a script;
            // else the box waits for the driver to click or type.
            source = ui_take_box_answer(&planned) ? Source::script : Source::driver;
        }
    }
    if (source == Source::terminal) {
        r.answer = msgbox_default_answer(style);
        std::fprintf(stderr, "[%s] %s\n(%s)\n", r.caption.c_str(), r.text.c_str(), button_name(r.answer));
    }
    // A box whose script has run out is not shown; it goes straight to the journal and the report
    // below.
    if (!unscripted && source != Source::terminal) {
        journal_add("box \"" + journal_escape(r.caption) + "\" \"" + journal_escape(r.text) + "\"");
        Box box;
        box.style = style;
        // Collected before the box exists, so that a task-modal box does not find and disable
        // itself.
        std::vector<HWND> disabled = disable_for(owner, style);
        for (HWND h : disabled) EnableWindow(h, FALSE);
        HWND hwnd = make_box(owner, r, &box);
        if (hwnd) {
            std::lock_guard lock(s.mutex);
            s.open.push_back(hwnd);
        }
        if (source == Source::script) {
            // The box stays up for the time the script gives, then takes its
            // answer unless something (a click) answered it first.
            if (hwnd) dlg::run_modal(hwnd, nullptr, clock_now() + planned.after_ms);
            // Also covers a box whose window could not be created: the scripted answer still
            // counts.
            if (!box.done) {
                box.answer = planned.button;
                box.done = true;
            }
        } else {
            // The driver answers it, or its script ends without doing so.
            if (hwnd) dlg::run_modal(hwnd);
            if (!box.done) unscripted = true;
        }
        r.answer = box.done ? box.answer : 0;
        {
            std::lock_guard lock(s.mutex);
            auto& open = s.open;
            open.erase(std::remove(open.begin(), open.end(), hwnd), open.end());
        }
        // The windows are enabled before the box is destroyed; the other way round, Windows would
        // find no enabled window of the task to activate and could turn to another program.
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        if (hwnd && IsWindow(hwnd)) {
            // The Box is about to go out of scope, so the window drops its pointer before messages
            // sent during destruction can reach box_proc.
            SetWindowLongPtrA(hwnd, GWL_USERDATA, 0);
            DestroyWindow(hwnd);
        }
        if (owner && IsWindow(owner)) SetActiveWindow(owner);
    }
    std::unique_lock lock(s.mutex);
    // Beyond the limit records are dropped from memory, but they still go to the journal file.
    if (s.journal.size() < kMaxJournal) s.journal.push_back(r);
    journal_add("box answer " + std::string(button_name(r.answer)) + " caption=\"" + journal_escape(r.caption) + "\"");
    // Prints every recorded box and the interface journal, so that a failed run shows what led up
    // to the unanswered box. The lock is still held because the records are read here.
    if (unscripted) {
        ++s.unscripted;
        std::string lines;
        for (const auto& j : s.journal) lines += "  " + line_of(j) + "\n";
        std::fprintf(stderr, "message box without a scripted answer:\n%s", lines.c_str());
        std::fprintf(stderr, "user interface journal:\n%s", journal_text().c_str());
    }
    lock.unlock();
    append_journal_file(r);
    return r.answer;
}
