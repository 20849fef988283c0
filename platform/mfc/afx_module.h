// Whose module a piece of the framework works for. One copy of the
// framework serves every program and DLL of a process, as one window system
// does, but each of them has its own application object and its own
// resources (a mail DLL's dialogs are the DLL's, the viewer's menus the
// viewer's). So the framework asks, where it must:
//   - for calls made by a module's own code (AfxMessageBox with a string
//     id, CString::LoadString, AfxGetApp): the module whose code called;
//   - for objects (frames, views, dialogs, templates): the module that
//     defines the object's class (its message map or run-time class lives
//     there), else the module of whoever made it;
//   - else the application of the running task, else the process's program.
#pragma once

#include "win_types.h"

class CWinApp;

namespace afx {

// Application objects register under the module whose data holds them (a
// program's or DLL's global object) when they are made.
void register_app(CWinApp* app);
void unregister_app(CWinApp* app);

// The application object of a module, or null.
CWinApp* app_of_module(HINSTANCE module);
// The application of the running task's program, else the one the
// process's program holds, else the first one made; null when none.
CWinApp* current_app();

// The module (program instance or DLL of the suite) that holds `address`,
// or 0 (the framework's own code, the stand-ins, no module).
HINSTANCE module_of(const void* address);
// Whose resources a caller means: the module of `address` when it is one,
// else the current application's, else the process's program.
HINSTANCE resource_module(const void* address);
// The application a caller at `address` belongs to: its module's
// application, else the current one.
CWinApp* app_for(const void* address);

}  // namespace afx
