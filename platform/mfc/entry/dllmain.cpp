// The DllMain of a DLL built on the framework: the DLL's application
// object starts at the process attach (a refused InitInstance makes the
// load fail) and ends at the detach. sk_mfc_dll compiles it into each such
// DLL, whose export table lists it as SK_EXPORT(DllMain, 0).
#include "afx_dll_main.h"

#include "afx_app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) { return AfxDllMain(instance, reason); }
