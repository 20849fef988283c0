// The one wait dialog of the library ("LPR Printing I/O Status"), shared by
// every caller of the process. Its window receives the socket's events
// (WSAAsyncSelect on WSA_MSG) and its timer, so that every connect, send
// and receive waits in a message loop of its own: bounded by a deadline,
// cancellable, and never blocking the caller's other windows. The dialog
// is made hidden and shown only when the caller asks.
//
// The dialog belongs to the thread that claims it (at a connect) until
// that thread releases it; a second caller waits for it. Its window and
// timer live on the owning thread, which runs every wait.
#pragma once

#include "win_types.h"
#include "winsock.h"

#include <cstdint>

namespace lpr {

constexpr UINT WSA_MSG = 0x3B10;
constexpr UINT_PTR IDT_TIMEOUT = 2;

constexpr int kWaitDialogTemplate = 2800;
constexpr int IDC_ACTION = 2801;       // what the call does
constexpr int IDC_STATUS = 1711;       // progress of the current step
constexpr int IDC_TRANSFERRED = 2804;  // "Transferred"
constexpr int IDC_SENT = 2805;         // bytes sent so far
constexpr int IDC_OUT_OF = 2806;       // "out of"
constexpr int IDC_TOTAL = 2807;        // total bytes
constexpr int IDC_BYTES = 2808;        // "bytes"
constexpr int IDC_CANCEL = 2615;
constexpr int IDC_UNUSED = 1710;

// The outcome of one wait.
enum WaitOutcome : int {
    kWaitEvent = 0,      // an awaited event came (or a close, or an error event)
    kWaitFailed = -1,    // no dialog, or it went
    kWaitPending = -2,   // still waiting
    kWaitTimedOut = -3,  // the wait's time ran out
};

// Waits (serving the thread's messages) until no other call holds the
// dialog, then marks it as being made by this thread. False when
// `lpr_timeout_s` seconds passed first.
[[nodiscard]] bool claim_wait_dialog(std::int32_t lpr_timeout_s);
// Gives up a claim whose dialog was never made.
void unclaim_wait_dialog();

// Makes the (hidden) dialog for `socket`, with `timeout_ms` as the time of
// each wait, and registers the socket's read, write, connect and close
// events. `errorcode` is where Cancel leaves 4601. 0 on failure (the claim
// is then given up).
HWND wsock_CreateWaitDialog(HWND parent, winsock::SOCKET socket, DWORD timeout_ms, bool read_close,
                            std::int32_t* errorcode);
HWND wait_dialog();
// Shows the dialog (when the caller asks for it); its texts follow every
// step from then on.
void show_wait_dialog();
// The socket the dialog serves; a connect that takes a new one moves it.
winsock::SOCKET wait_socket();
[[nodiscard]] bool move_wait_socket(winsock::SOCKET socket);
bool wait_reads_close();
void set_wait_timeout(DWORD ms);
// Whether Cancel was chosen since the dialog was made.
bool wait_cancelled();
// The error that the last event carried (a failed connect's reason).
int wait_event_error();

// One wait for `events` (FD_*): an outcome above.
int wsock_wait(long events);
// Lets the messages that are waiting through, without waiting for more.
void wsock_yield();

// Orderly close of the dialog's socket (shut down sending, linger up to 5
// seconds, close), then the dialog goes and the claim ends. Another socket
// is just closed.
void wsock_release(winsock::SOCKET socket);
// Close at once; for the dialog's socket the dialog goes too.
void wsock_abort(winsock::SOCKET socket);
// The dialog goes without a socket to close (its socket is already gone).
void wsock_end_wait();

void wsock_settext(const char* text);  // control 2801
void wsock_status(const char* text);   // control 1711
void wsock_setsize(DWORD total);       // shows the size controls
void wsock_setprogress(DWORD sent);

// LPR_CancelBlockingCall: posts Cancel to the dialog; false when there is
// none.
bool post_cancel();

}  // namespace lpr

// The wait dialog's procedure (exported under ordinal 510).
extern "C" BOOL CALLBACK WNWaitDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
