// Hooks: SetWindowsHookEx (and the older SetWindowsHook of 16-bit Windows)
// for one task or thread. Kinds called: WH_KEYBOARD when a key message is
// about to be taken from the queue (HC_ACTION, or HC_NOREMOVE for a peek
// that leaves it; a non-zero result drops the message), WH_GETMESSAGE when
// GetMessage/PeekMessage returns a message, WH_MSGFILTER from modal loops
// (CallMsgFilter), WH_CBT on creation, destruction, activation and focus.
// Newest hook first; CallNextHookEx passes on down the chain.
#pragma once

#include "messages.h"
#include "win_types.h"

using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM wp, LPARAM lp);

constexpr int WH_MSGFILTER = -1;
constexpr int WH_JOURNALRECORD = 0;
constexpr int WH_JOURNALPLAYBACK = 1;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int WH_SYSMSGFILTER = 6;
constexpr int WH_MOUSE = 7;

constexpr int HC_ACTION = 0;
constexpr int HC_GETNEXT = 1;
constexpr int HC_SKIP = 2;
constexpr int HC_NOREMOVE = 3;

constexpr int HCBT_MOVESIZE = 0;
constexpr int HCBT_MINMAX = 1;
constexpr int HCBT_QS = 2;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_DESTROYWND = 4;
constexpr int HCBT_ACTIVATE = 5;
constexpr int HCBT_CLICKSKIPPED = 6;
constexpr int HCBT_KEYSKIPPED = 7;
constexpr int HCBT_SYSCOMMAND = 8;
constexpr int HCBT_SETFOCUS = 9;

constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MESSAGEBOX = 1;
constexpr int MSGF_MENU = 2;
constexpr int MSGF_SCROLLBAR = 5;
constexpr int MSGF_NEXTWINDOW = 6;

struct CBT_CREATEWNDA {
    struct CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
};

// `thread` is a thread id (GetCurrentThreadId) or a task handle; 0 with a
// module means every task (kept for the caller's task: the stand-in has no
// system-wide hooks).
HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);
// 16-bit forms: the hook is the procedure itself; SetWindowsHook returns
// the procedure to call next (as a FARPROC-sized handle for DefHookProc).
HOOKPROC SetWindowsHookA(int kind, HOOKPROC proc);
BOOL UnhookWindowsHook(int kind, HOOKPROC proc);
LRESULT DefHookProc(int code, WPARAM wp, LPARAM lp, HOOKPROC* next);
BOOL CallMsgFilterA(MSG* msg, int code);

#define SetWindowsHookEx SetWindowsHookExA
#define SetWindowsHook SetWindowsHookA
#define CallMsgFilter CallMsgFilterA
