// Modules: LoadLibrary by DLL name onto dlopen from the build's library
// folder ("MPR.DLL" finds mpr.so, in any case), GetProcAddress by name
// (case-blind) or ordinal, FreeLibrary with reference counts, DllMain run on
// process attach and detach.
//
// Module handles are small integers. As in Windows, a LoadLibrary result
// below HINSTANCE_ERROR (32) is a failure: 2 the DLL was not found, 11 it
// could not be loaded, 0 its DllMain refused the attach.
//
// The library folder is SK_LIB_PATH (a colon-separated list) when set, then
// the build's own library folder.
//
// Fault switches (ROOT/machine.ini), for the callers' failure roads:
//   modules.missing = mpr.dll, other.dll      LoadLibrary returns 2
//   modules.missing_exports = mpr.dll!NPSAuthenticationDialogA
//                                             GetProcAddress finds nothing
#pragma once

#include "win_types.h"

constexpr HINSTANCE HINSTANCE_ERROR = 32;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// `name` is a name or MAKEINTRESOURCEA(ordinal).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The handle of a loaded DLL (no reference added), or of the program itself
// when `name` is null; 0 when not loaded.
HMODULE GetModuleHandleA(LPCSTR name);

namespace win {
// The load address of a module (what the string tables of that module are
// registered under); null when the handle is not a module.
const void* module_base(HMODULE module);
}  // namespace win
