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
// the build's own library folder. Its libraries stand for the suite's DLLs
// installed in the machine's system directory: a name with a path loads
// the machine's file at that path when there is one, else (a path into
// C:\WINDOWS\SYSTEM) the library of the same name; any other path that
// names no file fails with 2. GetModuleFileName answers the DOS path a
// module was loaded from, or C:\WINDOWS\SYSTEM\NAME.DLL (NAME.EXE for a
// module with a WinMain, and for the process's own program).
//
// Fault switches (ROOT/machine.ini), for the callers' failure roads:
//   modules.missing = mpr.dll, other.dll      LoadLibrary returns 2
//   modules.missing_exports = mpr.dll!NPSAuthenticationDialogA
//                                             GetProcAddress finds nothing
#pragma once

#include "module_bits.h"
#include "win_types.h"

#include <string>
#include <string_view>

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

// The module's DOS path (above), cut to the buffer; the characters copied.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// The reference count of a loaded module (1 for the program), 0 for none.
int GetModuleUsage(HINSTANCE module);

// The 16-bit names.
inline HINSTANCE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }
inline int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
    return static_cast<int>(GetModuleFileNameA(module, buffer, size < 0 ? 0 : static_cast<DWORD>(size)));
}

#include <string>
#include <string_view>

namespace win {
// What the Windows loader does, before a program's entry, for a DLL the
// program links at load time: the library is mapped already (it is one of
// the program's ELF dependencies); this enters it in the module table and
// runs its DllMain for the process attach, once. The module, or 0 when it
// is not mapped (the program does not link it).
HMODULE attach_linked_dll(LPCSTR name);
// GetModuleFileName's answer; empty for no module.
std::string module_file_name(HMODULE module);
// The host file that LoadLibrary(name) would load; empty when none.
std::string module_library(std::string_view name);
// The load address of a module (what the string tables of that module are
// registered under); null when the handle is not a module.
const void* module_base(HMODULE module);

// Loads the program module <name>.so (found as LoadLibrary finds DLLs) for
// a task. A second instance of a program that is already loaded gets a
// private copy of the module, so that its data is its own as each instance
// of a 16-bit program has its own data segment; `previous` is then the
// first instance. Results below HINSTANCE_ERROR are failures (2 not found,
// 11 not loadable). FreeLibrary unloads it.
HINSTANCE load_program_module(std::string_view name, HINSTANCE* previous);

// The module whose code or data holds `address`: a loaded DLL or program
// instance, the process's own program (GetModuleHandle(NULL)) for the
// executable, 0 for anything else (the stand-ins' own libraries). The
// framework stand-in finds by it whose resources a caller means.
HMODULE module_of_address(const void* address);

// The lower-case name of a loaded module ("news"); every instance of a
// program has the same one. Empty for a handle that is no module.
std::string module_name(HINSTANCE module);

// Another loaded instance of the module's program (same name, another
// handle), or 0.
HINSTANCE other_instance(HINSTANCE module);
// The address in module `to` of what lies at `address` in module `from`,
// where both are instances of one program (each instance runs its own copy
// of the code, so that its code finds its own data); `address` itself
// when it does not lie in `from`.
const void* rebase_address(const void* address, HINSTANCE from, HINSTANCE to);
}  // namespace win
