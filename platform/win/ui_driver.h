// The UI driver: scripts that act on the windows of this process as a
// person would, for tests and for programs a test runs.
#pragma once

#include <string>

namespace win {

// Whether a driver script is running in this process (message boxes then
// wait for it instead of taking their default).
bool ui_driver_active();

}  // namespace win

namespace win {
// Starts the driver on the script file that SK_UI_SCRIPT names, if any.
void ui_start_from_environment();
// Waits for a started driver to end; false when its script failed.
bool ui_finish();
}  // namespace win
