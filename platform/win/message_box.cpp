#include "message_box.h"

#include "gdi.h"
#include "picture_window.h"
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
constexpr WORD kTextId = 0xFFFF;

struct State {
    std::mutex mutex;
    bool scripted = false;
    std::deque<BoxAnswer> answers;
    std::vector<MessageBoxRecord> journal;
    size_t unscripted = 0;
    std::vector<HWND> open;  // boxes up, innermost last
};

State& state() {
    static auto* s = new State();
    return *s;
}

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
    msgbox_parse_answer(*line, &a);
    return a;
}

std::string line_of(const MessageBoxRecord& r) {
    char head[64];
    std::snprintf(head, sizeof head, "owner=%u style=0x%x answer=%s", r.owner, r.style, button_name(r.answer));
    return std::string(head) + " caption=\"" + journal_escape(r.caption) + "\" text=\"" + journal_escape(r.text) + "\"";
}

void append_journal_file(const MessageBoxRecord& r) {
    const char* path = std::getenv("SK_MSGBOX_JOURNAL");
    if (!path || !*path) return;
    std::string line = line_of(r) + "\n";
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

// One box's state, reached from its window through GWL_USERDATA.
struct Box {
    int answer = 0;
    bool done = false;
    UINT style = 0;
    unsigned scripts_ended = 0;  // the driver's count when the box opened
};

int cancel_answer(UINT style) {
    auto b = buttons_of(style);
    for (int id : b)
        if (id == IDCANCEL) return IDCANCEL;
    return b.size() == 1 ? b[0] : 0;
}

Box* box_of(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, GWL_USERDATA)); }

LRESULT CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Box* box = box_of(hwnd);
    switch (msg) {
    case WM_COMMAND:
        if (box && !box->done && LOWORD(wp) != kTextId) {
            int id = LOWORD(wp);
            if (id == IDCANCEL && !cancel_answer(box->style)) return 0;
            box->answer = id;
            box->done = true;
        }
        return 0;
    case WM_CLOSE:
        if (box && !box->done && cancel_answer(box->style)) {
            box->answer = cancel_answer(box->style);
            box->done = true;
        }
        return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The box's text, in the plain message font, broken at blanks.
LRESULT CALLBACK text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, gdi::look::menu_font());
    gdi::look::static_text(dc, r, win::window_text(hwnd), DT_WORDBREAK | DT_NOPREFIX | DT_LEFT, false);
    EndPaint(hwnd, &ps);
    return 0;
}

// The box's buttons: Enter and Space press the focused one, Escape cancels.
// The focused button is the default one and shows it.
LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HWND parent = GetParent(hwnd);
    int id = GetDlgCtrlID(hwnd);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        SelectObject(dc, gdi::look::menu_font());
        gdi::look::Button b;
        b.text = win::window_text(hwnd);
        b.focused = b.is_default = GetFocus() == hwnd;
        b.pushed = GetCapture() == hwnd;
        gdi::look::push_button(dc, r, b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        bool had = GetCapture() == hwnd;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (had && p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom)
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), static_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_SPACE)
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), static_cast<LPARAM>(hwnd));
        else if (wp == VK_ESCAPE) SendMessageA(parent, WM_COMMAND, IDCANCEL, 0);
        else if (wp == VK_TAB || wp == VK_RIGHT || wp == VK_LEFT) {
            HWND next = GetWindow(hwnd, (wp == VK_LEFT) ? GW_HWNDPREV : GW_HWNDNEXT);
            if (!next || GetDlgCtrlID(next) == kTextId) next = GetWindow(hwnd, (wp == VK_LEFT) ? GW_HWNDLAST : GW_HWNDFIRST);
            if (next && GetDlgCtrlID(next) == kTextId) next = GetWindow(next, GW_HWNDNEXT);
            if (next) SetFocus(next);
        }
        return 0;
    case WM_CHAR: {
        // A button's mnemonic answers from any button of the box.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(wp)));
        for (HWND b = GetWindow(parent, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
            char text[32];
            GetWindowTextA(b, text, sizeof text);
            const char* amp = std::strchr(text, '&');
            if (amp && std::toupper(static_cast<unsigned char>(amp[1])) == c)
                SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(b)), 0), static_cast<LPARAM>(b));
        }
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void register_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = box_proc;
        wc.hbrBackground = COLOR_BTNFACE + 1;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "SkMessageBox";
        register_system_class(&wc);
        wc.lpfnWndProc = button_proc;
        wc.lpszClassName = "SkBoxButton";
        register_system_class(&wc);
        wc.lpfnWndProc = text_proc;
        wc.lpszClassName = "SkBoxText";
        register_system_class(&wc);
    });
}

// Windows that a box disables while it is up: its owner's top-level window,
// or every enabled top-level window of the task for a task-modal box.
std::vector<HWND> disable_for(HWND owner, UINT style) {
    std::vector<HWND> out;
    if (style & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
        HTASK task = GetCurrentTask();
        EnumTaskWindows(task, [](HWND h, LPARAM p) {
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

HWND make_box(HWND owner, const MessageBoxRecord& r, Box* box) {
    register_classes();
    auto buttons = buttons_of(r.style);
    int bw = 75, bh = 23, gap = 6;
    int text_w = std::min(400, std::max(120, static_cast<int>(r.text.size()) * 6));
    int width = std::max(text_w + 40, static_cast<int>(buttons.size()) * (bw + gap) + 24);
    int lines = 1 + static_cast<int>(std::count(r.text.begin(), r.text.end(), '\n')) + static_cast<int>(r.text.size()) / 64;
    int height = 19 + 6 + 16 + lines * 13 + 16 + bh + 16;
    int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, "SkMessageBox", r.caption.c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, (sx - width) / 2, (sy - height) / 2, width,
                                height, owner, 0, 0, nullptr);
    if (!hwnd) return 0;
    SetWindowLongPtrA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(box));
    RECT c;
    GetClientRect(hwnd, &c);
    CreateWindowA("SkBoxText", r.text.c_str(), WS_CHILD | WS_VISIBLE, 16, 16, c.right - 32, lines * 13, hwnd,
                  static_cast<HMENU>(kTextId), 0, nullptr);
    int total = static_cast<int>(buttons.size()) * bw + static_cast<int>(buttons.size() - 1) * gap;
    int x = (c.right - total) / 2, y = c.bottom - bh - 12;
    HWND def = 0;
    int def_id = msgbox_default_answer(r.style);
    for (int id : buttons) {
        HWND b = CreateWindowA("SkBoxButton", button_text(id), WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, bw, bh, hwnd,
                               static_cast<HMENU>(id), 0, nullptr);
        if (id == def_id) def = b;
        x += bw + gap;
    }
    ShowWindow(hwnd, SW_SHOW);
    if (def) SetFocus(def);
    gdi::shot_modal(hwnd);
    return hwnd;
}

}  // namespace

int msgbox_default_answer(UINT style) {
    auto buttons = buttons_of(style);
    size_t which = (style & MB_DEFMASK) >> 8;
    return which < buttons.size() ? buttons[which] : buttons[0];
}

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

void msgbox_script_append(BoxAnswer answer) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = true;
    s.answers.push_back(answer);
}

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
    if (!unscripted && source != Source::terminal) {
        journal_add("box \"" + journal_escape(r.caption) + "\" \"" + journal_escape(r.text) + "\"");
        Box box;
        box.style = style;
        box.scripts_ended = ui_scripts_ended();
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
            pump_until(clock_now() + planned.after_ms, [](void* p) { return static_cast<Box*>(p)->done; }, &box);
            if (!box.done) {
                box.answer = planned.button;
                box.done = true;
            }
        } else {
            pump_until(UINT64_MAX, [](void* p) {
                auto* b = static_cast<Box*>(p);
                return b->done || !ui_driver_active() || ui_scripts_ended() != b->scripts_ended;
            }, &box);
            if (!box.done) unscripted = true;
        }
        r.answer = box.done ? box.answer : 0;
        {
            std::lock_guard lock(s.mutex);
            auto& open = s.open;
            open.erase(std::remove(open.begin(), open.end(), hwnd), open.end());
        }
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        if (hwnd && IsWindow(hwnd)) {
            SetWindowLongPtrA(hwnd, GWL_USERDATA, 0);
            DestroyWindow(hwnd);
        }
        if (owner && IsWindow(owner)) SetActiveWindow(owner);
    }
    std::unique_lock lock(s.mutex);
    if (s.journal.size() < kMaxJournal) s.journal.push_back(r);
    journal_add("box answer " + std::string(button_name(r.answer)) + " caption=\"" + journal_escape(r.caption) + "\"");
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
