// The UI driver: runs scripts (ui_script.h) against the windows of this
// process as a person would act on them, on a thread of its own, waiting
// after each action until every queue is idle, and writes what it did to
// the journal (journal.h) as "driver LINE".
//
// A modal loop that nobody answers does not hang a test: a message box
// that is up when the script ends (or fails) ends unanswered with the
// journal on standard error. A failed action stops the script; run from
// SK_UI_SCRIPT, a failure prints the line, why and the journal and ends
// the process with status 70, and a program that still runs
// SK_UI_LINGER ms (10000) after its script ended is ended with status 71.
#pragma once

#include "message_box.h"
#include "ui_script.h"

#include <string>

namespace win {

struct UiResult {
    bool ok = true;
    int line = 0;
    std::string error;  // "line N: why"
};

// Runs a script while the calling thread serves its own windows (its
// messages are pumped until the script ends); returns how it went.
UiResult ui_run(const std::string& script);

// Whether a driver script is running in this process (message boxes then
// wait for it instead of taking their default).
bool ui_driver_active();

// Counts the scripts that ended: a box that waits for the driver gives up
// once the script that ran when it opened has ended.
unsigned ui_scripts_ended();

// The answer an `answer` action queued for the next message box.
bool ui_take_box_answer(BoxAnswer* out);

// Starts the driver on the script file that SK_UI_SCRIPT names, if any.
void ui_start_from_environment();
// Waits for a started driver to end; false when its script failed.
bool ui_finish();

// Pictures of windows for the `shot` action (GDI's; false when the window
// has no picture): a top-level window with what it owns over it and, when
// `open_menu` names an item of its menu bar, that menu open.
bool window_shot(HWND hwnd, const std::string& path, const std::string& open_menu = {});

}  // namespace win
