/*
 * Keeps one process-wide table of handles by format, guarded by a mutex, and lets a single thread
 * at a time hold it open. Emptying, setting and getting data need the caller's thread to have
 * opened it; asking about formats or windows does not. The usual order is open, empty, set, close:
 * emptying is the step that makes the opening window the owner. Messages are sent and blocks freed
 * after the mutex is released.
 */
#include "clipboard.h"

#include "global_memory.h"
#include "journal.h"
#include "last_error.h"
#include "messages.h"
#include "queue.h"
#include "thread.h"
#include "window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    DWORD opener = 0;  // thread
    HWND open_window = 0;
    HWND owner = 0;
    std::map<UINT, HANDLE> data;
};

Clipboard& board() {
    // Allocated once and not destroyed, so the clipboard still works while other static objects
    // are torn down at exit.
    static auto* c = new Clipboard();
    return *c;
}

// The caller must hold c.mutex. The right belongs to the thread and not to the window it named.
bool opened_by_caller(Clipboard& c) { return c.open && c.opener == GetCurrentThreadId(); }

}  // namespace

BOOL OpenClipboard(HWND owner) {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    // The thread that has it open may open it again, which only replaces open_window.
    if (c.open && c.opener != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.opener = GetCurrentThreadId();
    c.open_window = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    if (!opened_by_caller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.open = false;
    c.opener = 0;
    c.open_window = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    HWND old_owner;
    std::map<UINT, HANDLE> old;
    {
        auto& c = board();
        std::lock_guard lock(c.mutex);
        if (!opened_by_caller(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        old_owner = c.owner;
        // The contents are moved out under the lock and dealt with after it. A window handling
        // WM_DESTROYCLIPBOARD may call clipboard functions, which would deadlock on this
        // non-recursive mutex.
        old.swap(c.data);
        c.owner = c.open_window;
    }
    // Sent before the old blocks are freed, so they still exist while the former owner handles the
    // message.
    if (old_owner && IsWindow(old_owner)) SendMessageA(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
    for (auto& [format, h] : old)
        if (h) GlobalFree(static_cast<HGLOBAL>(h));
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    HANDLE replaced = 0;
    {
        auto& c = board();
        std::lock_guard lock(c.mutex);
        if (!opened_by_caller(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return 0;
        }
        auto it = c.data.find(format);
        // Setting the same handle again must not free it, as the table still holds it.
        if (it != c.data.end() && it->second != data) replaced = it->second;
        c.data[format] = data;
    }
    if (replaced) GlobalFree(static_cast<HGLOBAL>(replaced));
    if ((format == CF_TEXT || format == CF_OEMTEXT) && data) {
        const char* text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(data)));
        if (text) {
            DWORD size = GlobalSize(static_cast<HGLOBAL>(data));
            // The length is limited by the block's size because the text may lack a NUL. OEM text
            // is journalled under the same CF_TEXT label.
            win::journal_add("clipboard CF_TEXT \"" + win::journal_escape(std::string(text, strnlen(text, size))) + "\"");
            GlobalUnlock(static_cast<HGLOBAL>(data));
        }
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    if (!opened_by_caller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    auto it = c.data.find(format);
    // The clipboard keeps the handle, so the caller must not free it.
    if (it != c.data.end()) return it->second;
    // Text is offered as OEM text and back, as Windows converts them.
    if (format == CF_OEMTEXT && c.data.count(CF_TEXT)) return c.data[CF_TEXT];
    if (format == CF_TEXT && c.data.count(CF_OEMTEXT)) return c.data[CF_OEMTEXT];
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    if (c.data.count(format)) return TRUE;
    if (format == CF_OEMTEXT || format == CF_TEXT) return c.data.count(CF_TEXT) || c.data.count(CF_OEMTEXT);
    return FALSE;
}

int CountClipboardFormats() {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    // Counts stored formats only: with just CF_TEXT set this is 1, although CF_OEMTEXT is reported
    // as available too.
    return static_cast<int>(c.data.size());
}

UINT EnumClipboardFormats(UINT format) {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    // Finds the first format above the given one, even if that one is not held. With formats 1 and
    // 8, the calls 0, 1 and 8 return 1, 8 and 0.
    auto it = format ? c.data.upper_bound(format) : c.data.begin();
    return it == c.data.end() ? 0 : it->first;
}

HWND GetClipboardOwner() {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    // Closing leaves the owner in place; only EmptyClipboard changes it.
    return c.owner;
}

HWND GetOpenClipboardWindow() {
    auto& c = board();
    std::lock_guard lock(c.mutex);
    return c.open ? c.open_window : 0;
}
