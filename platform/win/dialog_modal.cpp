// DialogBox and CreateDialog, EndDialog and the modal loop.
#include "dialog_state.h"

#include "clock.h"
#include "hooks.h"
#include "last_error.h"
#include "input.h"
#include "journal.h"
#include "queue.h"
#include "task.h"
#include "task_internal.h"
#include "ui_driver.h"
#include "window.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <cstdio>

namespace win::dlg {
namespace {

// The owner's top-level window, which a modal dialog disables.
HWND owner_top(HWND owner) {
    // A null owner gives null, and modal_dialog then has nothing to disable.
    HWND top = owner;
    while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    return top;
}

bool still_up(HWND dialog) {
    Dialog* d = dialog_of(dialog);
    return d && !d->ended && IsWindow(dialog);
}

}  // namespace

INT_PTR modal_dialog(HINSTANCE instance, const SkDialogTemplate* tpl, const std::string& name, HWND owner,
                     DLGPROC proc, LPARAM param, MessageFilter filter) {
    if (!tpl) {
        journal_add("dialog " + name + " not found");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    HWND top = owner_top(owner);
    // An owner that is already disabled is left alone, so a nested dialog does not enable a window
    // that an outer one disabled.
    bool disable = top && IsWindowEnabled(top);
    HWND hwnd = create_dialog(instance, tpl, name, top ? top : owner, proc, param, true);
    if (!hwnd) return -1;
    Dialog* d = dialog_of(hwnd);
    // EndDialog in WM_INITDIALOG ends it before it is ever shown modal.
    if (disable && d && !d->ended) {
        EnableWindow(top, FALSE);
        // EndDialog reads this field to give the owner back before the dialog is hidden.
        d->disabled_owner = top;
    }
    // If the dialog has already ended in WM_INITDIALOG, the loop body never runs and the stored
    // result comes straight back.
    INT_PTR result = run_modal(hwnd, filter);
    // This covers the ways out of the loop that bypass EndDialog, such as WM_QUIT or a destroyed
    // dialog, which would otherwise leave the owner disabled.
    if (disable && IsWindow(top) && !IsWindowEnabled(top)) EnableWindow(top, TRUE);
    if (IsWindow(hwnd)) {
        // The activation moves before the window goes, while GetActiveWindow can still name the
        // dialog.
        if (top && IsWindow(top) && GetActiveWindow() == hwnd) SetActiveWindow(top);
        DestroyWindow(hwnd);
    }
    journal_add("dialog end " + (name.empty() ? std::string("(memory)") : name) + " " + std::to_string(result));
    return result;
}

INT_PTR run_modal(HWND dialog, MessageFilter filter, std::uint64_t deadline) {
    auto q = wm::current_queue();
    bool driven = ui_driver_active();
    // The count is kept because the driver may be active again with another script; a changed
    // count still shows that one has ended.
    unsigned scripts = ui_scripts_ended();
    bool idle_told = false;
    while (still_up(dialog) && clock_now() < deadline) {
        MSG m{};
        bool got;
        {
            // The lock covers only the peek. Hooks, filters and window procedures run below
            // without it, as they may use the queue themselves.
            wm::Lock lock(wm::mutex());
            got = wm::peek(lock, *q, m, 0, 0, 0, PM_REMOVE);
        }
        if (got) {
            idle_told = false;
            if (m.message == WM_QUIT) {
                // The outer loop must see it too.
                PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            wm::call_getmessage_hook(m, true);
            // From here on, the first taker ends the message's path: the hook filter, then the
            // caller's filter, then the dialog manager, and at last plain dispatch for other
            // windows.
            if (CallMsgFilterA(&m, MSGF_DIALOGBOX)) continue;
            if (filter && filter(dialog, m)) continue;
            if (!IsDialogMessageA(dialog, &m)) {
                wm::translate(m);
                wm::dispatch(m);
            }
            continue;
        }
        // Reached only with nothing to fetch, so input that is already queued is handled before
        // the dialog is given up.
        if (driven && (!ui_driver_active() || ui_scripts_ended() != scripts)) {
            // Nobody is left to answer it: end it rather than hang.
            journal_add("dialog unanswered " + std::string(dialog_of(dialog) ? dialog_of(dialog)->template_name : ""));
            std::fprintf(stderr, "dialog still up when the UI script ended:\n%s", journal_text().c_str());
            EndDialog(dialog, -1);
            break;
        }
        // The owner hears WM_ENTERIDLE once per quiet spell, until another message arrives. The
        // loop then goes round again, since the owner's handler may have posted something.
        if (!idle_told) {
            idle_told = true;
            HWND owner = GetWindow(dialog, GW_OWNER);
            if (owner && !(GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG))
                SendMessageA(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, static_cast<LPARAM>(dialog));
            continue;
        }
        task_mark_started();
        // Only a wait with a finite deadline moves the virtual clock itself; without one the loop
        // sleeps in wm::idle_wait below.
        if (clock_is_virtual() && deadline != UINT64_MAX) {
            // Let the others finish what they do, then move time on to
            // what falls due next.
            wm::settle(*q, 2000);
            wm::Lock lock(wm::mutex());
            if (wm::queue_has_work(*q, clock_now())) continue;
            // The earliest timer of all queues is taken, but never past the deadline: at 1000,
            // with a timer due at 1200 and a deadline of 5000, the clock goes to 1200.
            std::uint64_t next = std::min(wm::next_timer_due_all(), deadline);
            lock.unlock();
            // The clock is moved only forward, and after the lock is released.
            if (next > clock_now()) clock_set(next);
            continue;
        }
        wm::Lock lock(wm::mutex());
        // Work may have come in since the peek, so it is looked for again under the lock that is
        // then handed to the wait.
        if (wm::queue_has_work(*q, clock_now())) continue;
        wm::idle_wait(lock, *q, std::min(wm::next_timer_due(*q), deadline));
    }
    // The state is fetched anew because a handler may have destroyed the dialog, in which case the
    // result is -1.
    Dialog* d = dialog_of(dialog);
    return d ? d->result : -1;
}

}  // namespace win::dlg

using namespace win;
using namespace win::dlg;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    return modal_dialog(instance, find_dialog_template(instance, name), template_label(name), owner, proc, param);
}

INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return modal_dialog(instance, find_dialog_template(instance, name), template_label(name), owner, proc, 0);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const SkDialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param) {
    // A template from memory has no name, and the journal shows it as "(memory)".
    return modal_dialog(instance, tpl, "", owner, proc, param);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const SkDialogTemplate* tpl = find_dialog_template(instance, name);
    // create_dialog returns 0 for a null template without a word, so the journal entry and the
    // error code are set here.
    if (!tpl) {
        journal_add("dialog " + template_label(name) + " not found");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return create_dialog(instance, tpl, template_label(name), owner, proc, param, false);
}

HWND CreateDialogA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParamA(instance, name, owner, proc, 0);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const SkDialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param) {
    return create_dialog(instance, tpl, "", owner, proc, param, false);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Dialog* d = dialog_of(dialog);
    if (!d) return FALSE;
    // Nothing is destroyed here: the procedure that called this runs on with a live window, and
    // run_modal sees `ended` at its next turn.
    d->result = result;
    d->ended = true;
    // The owner comes back first, so that it takes the activation when the
    // dialog goes.
    if (HWND owner = d->disabled_owner; owner && IsWindow(owner)) {
        // Clearing the field keeps a second EndDialog from enabling the owner again.
        d->disabled_owner = 0;
        EnableWindow(owner, TRUE);
        if (GetActiveWindow() == dialog) SetActiveWindow(owner);
    }
    // A modeless dialog ended this way only hides, as Windows does; the
    // modal loop destroys its own.
    ShowWindow(dialog, SW_HIDE);
    // A modal loop asleep in wm::idle_wait has to go round once more to notice `ended`.
    wake_queue(dialog);
    return TRUE;
}
