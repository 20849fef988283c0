/*
 * Gives each task its own hidden window, whose procedure turns posted socket events into state on
 * the matching connection. A table pairs tasks with windows, and a slot whose window is 0 is free.
 * A task calls make_hidden_window first, since hidden_window gives 0 until then. All the windows
 * share one class, registered when first needed and dropped once no slot holds a live window.
 */
#include "conduit_window.h"

#include "conduit_box.h"
#include "conduit_events.h"
#include "conduit_record.h"
#include "queue.h"
#include "task.h"
#include "window.h"

namespace conduit {
namespace {

constexpr const char* kClassName = "ConduitClass";
constexpr unsigned kMaxTasks = 32;

struct TaskWindow {
    HTASK task;
    HWND window;
};

TaskWindow g_windows[kMaxTasks];
bool g_class_registered = false;

TaskWindow* slot_of(HTASK task) {
    for (TaskWindow& w : g_windows)
        if (w.window && w.task == task) return &w;
    return nullptr;
}

// A window of an ended task went with its task.
void forget_dead_windows() {
    // Otherwise a new task given the same task handle would be matched to a window that is gone.
    for (TaskWindow& w : g_windows)
        if (w.window && !IsWindow(w.window)) w = TaskWindow{};
}

void unregister_when_unused() {
    forget_dead_windows();
    for (const TaskWindow& w : g_windows)
        if (w.window) return;
    // When unregistering fails the flag stays set, so the next make_hidden_window does not
    // register the class twice.
    if (g_class_registered && UnregisterClassA(kClassName, library_instance())) g_class_registered = false;
}

// WinSock puts the socket in wp, the event in the low word of lp and the error in the high word:
// lp 0x00000010 is FD_CONNECT without error. An event for a socket with no connection changes no
// state.
LRESULT CALLBACK conduit_events(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSocketMessage) {
        if (Connection* c = find_by_socket(static_cast<winsock16::SOCKET>(wp))) {
            auto reply = static_cast<DWORD>(lp);
            if (!apply_event(c->state, c->event_error, LOWORD(reply), HIWORD(reply)))
                show_text(kTextUnexpectedEvent);
        }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

Result make_hidden_window() {
    forget_dead_windows();
    HTASK task = GetCurrentTask();
    if (slot_of(task)) return CONDUIT_OK;
    if (!g_class_registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = conduit_events;
        wc.hInstance = library_instance();
        wc.lpszClassName = kClassName;
        if (!RegisterClassA(&wc)) {
            show_text(kTextRegisterClass);
            return CONDUIT_ERR_INIT;
        }
        g_class_registered = true;
    }
    TaskWindow* free_slot = nullptr;
    for (TaskWindow& w : g_windows)
        if (!w.window && !free_slot) free_slot = &w;
    // A full table ends in the same failure path as a window that could not be made.
    HWND window = free_slot ? CreateWindowA(kClassName, "WINSOCK", WS_MINIMIZE, 0, 0, 0, 0, 0, 0,
                                            library_instance(), nullptr)
                            : 0;
    if (!window) {
        show_text(kTextCreateWindow);
        // The class may have been registered above for this window alone.
        unregister_when_unused();
        return CONDUIT_ERR_INIT;
    }
    *free_slot = TaskWindow{task, window};
    return CONDUIT_OK;
}

HWND hidden_window() {
    TaskWindow* w = slot_of(GetCurrentTask());
    return w ? w->window : 0;
}

void drop_every_hidden_window() {
    for (TaskWindow& w : g_windows) {
        if (w.window) DestroyWindow(w.window);
        w = TaskWindow{};
    }
    unregister_when_unused();
}

void drop_hidden_window() {
    if (TaskWindow* w = slot_of(GetCurrentTask())) {
        DestroyWindow(w->window);
        *w = TaskWindow{};
    }
    unregister_when_unused();
}

}  // namespace conduit
