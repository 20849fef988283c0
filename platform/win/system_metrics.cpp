/*
 * Answers queries about the screen and its look, and stands in for beeps, help and colour changes
 * by recording them. Metrics are worked out from the desktop window's rectangle and constants.
 * Beeps, help calls and the double-click time live in one shared record behind its own mutex,
 * which the accessors for tests read and reset. Beeps, help calls and accepted colour changes also
 * leave a line in the journal.
 */
#include "system_metrics.h"

#include "journal.h"
#include "messages.h"
#include "queue.h"
#include "window.h"
#include "wm_state.h"

#include <cstdio>
#include <mutex>

namespace win {
namespace {

// The mutex guards the other fields, so each access below takes it first.
struct Look {
    std::mutex mutex;
    int beeps = 0;
    std::vector<HelpCall> help;
    UINT double_click = 500;
};

// Made on first use and not deleted, so calls made late in the process's exit still find it.
Look& look() {
    static auto* l = new Look();
    return *l;
}

}  // namespace

int beep_count() {
    std::lock_guard lock(look().mutex);
    return look().beeps;
}

void beep_reset() {
    std::lock_guard lock(look().mutex);
    look().beeps = 0;
}

std::vector<HelpCall> help_calls() {
    std::lock_guard lock(look().mutex);
    return look().help;
}

void help_calls_reset() {
    std::lock_guard lock(look().mutex);
    look().help.clear();
}

}  // namespace win

int GetSystemMetrics(int index) {
    // The desktop's rectangle is fixed once the window manager starts, so
    // it is read without the lock (callers may hold it).
    const RECT screen = win::wm::get_or_desktop(win::wm::kDesktop)->rect;
    // The right and bottom edges serve as width and height, which relies on the desktop starting
    // at 0, 0.
    const int w = screen.right, h = screen.bottom;
    switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXFULLSCREEN: return w;
    // The height less the 19 pixels of a caption: 461 on a screen 480 high.
    case SM_CYFULLSCREEN: return h - 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 2;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMAXTRACK: return w + 12;
    case SM_CYMAXTRACK: return h + 12;
    // A maximized window is larger than the screen by a 4-pixel frame on each side: 648 for a
    // width of 640.
    case SM_CXMAXIMIZED: return w + 8;
    case SM_CYMAXIMIZED: return h + 8;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    default: return 0;
    }
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours) {
    // A count of 0 may come with null arrays.
    if (count < 0 || (count > 0 && (!indexes || !colours))) return FALSE;
    if (!gdi::set_sys_colours(count, indexes, colours)) return FALSE;
    win::journal_add("syscolors " + std::to_string(count));
    // Every top-level window hears of it, and everything is drawn anew.
    std::vector<HWND> tops;
    {
        win::wm::Lock lock(win::wm::mutex());
        // The list is copied so that the messages are posted without the window manager's lock.
        tops = win::wm::get_or_desktop(win::wm::kDesktop)->children;
    }
    for (HWND h : tops) {
        PostMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
        win::wm::Lock lock(win::wm::mutex());
        // A window may have gone since the list was copied, so its handle is looked up again under
        // the lock.
        if (auto* w = win::wm::get(h)) win::wm::invalidate_locked(*w, nullptr, true, true);
    }
    return TRUE;
}

BOOL MessageBeep(UINT type) {
    {
        std::lock_guard lock(win::look().mutex);
        ++win::look().beeps;
    }
    char line[32];
    std::snprintf(line, sizeof line, "beep 0x%x", type);
    win::journal_add(line);
    return TRUE;
}

BOOL WinHelpA(HWND hwnd, LPCSTR file, UINT command, ULONG_PTR data) {
    win::HelpCall call{hwnd, file ? file : "", command, data, {}};
    // For these commands data is the address of a text; for others it may be a plain number, such
    // as a context id, and must not be read through.
    if ((command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND) && data)
        call.key = reinterpret_cast<const char*>(data);
    {
        std::lock_guard lock(win::look().mutex);
        win::look().help.push_back(call);
    }
    char line[64];
    std::snprintf(line, sizeof line, " command=0x%x data=%lu", command, static_cast<unsigned long>(data));
    win::journal_add("help \"" + win::journal_escape(call.file) + "\"" + line +
                     (call.key.empty() ? "" : " key=\"" + win::journal_escape(call.key) + "\""));
    return TRUE;
}

UINT GetDoubleClickTime() {
    std::lock_guard lock(win::look().mutex);
    return win::look().double_click;
}

BOOL SetDoubleClickTime(UINT ms) {
    std::lock_guard lock(win::look().mutex);
    // 0 restores the default of 500 ms.
    win::look().double_click = ms ? ms : 500;
    return TRUE;
}
