// Message queues: one for each 32-bit thread and each 16-bit task that
// uses windows or messages, made on first use.
//
// A queue holds, and GetMessage/PeekMessage hand out in this order:
//   1. messages sent from other threads (served inside the call, never
//      returned: the target's procedure runs on the target's thread while
//      the sender waits, itself serving what is sent to it meanwhile);
//   2. posted messages (PostMessage, PostThreadMessage), at most the
//      queue's size: a 16-bit task's queue holds 8 messages unless
//      SetMessageQueue or the machine setting win.queue16 says more, a
//      32-bit thread's 10000 (win.queue32); a post to a full queue fails;
//   3. WM_QUIT, once PostQuitMessage was called and 1-2 are empty;
//   4. input (mouse and keyboard), with the keyboard hooks of the task;
//   5. WM_PAINT for a visible window with an update region (a parent before
//      its children), made anew until the window is validated;
//   6. WM_TIMER for a timer that is due (timer.h).
// A 16-bit task gives up the Win16 lock (task.h) while it waits here.
#pragma once

#include "messages.h"
#include "win_types.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE;

constexpr DWORD WAIT_IO_COMPLETION = 0xC0;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostThreadMessageA(DWORD thread_id, UINT msg, WPARAM wp, LPARAM lp);
// 16-bit: posts to the queue of a task.
BOOL PostAppMessageA(HTASK task, UINT msg, WPARAM wp, LPARAM lp);
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int code);
BOOL InSendMessage();
BOOL ReplyMessage(LRESULT result);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL SetMessageQueue(int size);
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
UINT RegisterWindowMessageA(LPCSTR name);
// Waits for one of the handles or for queue input of the kinds in `mask`;
// WAIT_OBJECT_0 + count when input came.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms, DWORD mask);

#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define PostAppMessage PostAppMessageA
#define SendNotifyMessage SendNotifyMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA

namespace win {

// Runs `work` on the thread that owns `hwnd`, as a sent message is served
// there (inside its GetMessage, PeekMessage or modal loop), and returns its
// result; runs it at once when the window is the caller's. For the UI
// driver and for stand-ins whose work must happen on a window's thread.
LRESULT run_on_window_thread(HWND hwnd, LRESULT (*work)(void*), void* context);

// Wakes the thread that owns `hwnd` (or every queue for 0) so that it looks
// at its queue again: stand-ins whose state a wait depends on call this.
void wake_queue(HWND hwnd);

// Whether every queue of the process is waiting with nothing to do (no
// sent, posted or input message, no window to paint, no timer due).
bool all_queues_idle();
// Waits, up to `ms` of real time, until all_queues_idle().
bool wait_all_idle(DWORD ms);

// Processes what is due for the calling thread, with the same order as
// GetMessage, until the clock reaches `deadline` (clock.h) or `done`
// returns true; dispatches every message (modal loops use this). In
// virtual time an idle wait moves the clock on to the next timer that is
// due before the deadline. Returns false when WM_QUIT was taken (it is
// posted again for the outer loop, as a modal loop must).
bool pump_until(std::uint64_t deadline, bool (*done)(void*), void* context);

}  // namespace win
