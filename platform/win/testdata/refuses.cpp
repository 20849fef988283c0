// Test DLL whose process attach fails.
#include "debug.h"
#include "dll_exports.h"
#include "modules.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    OutputDebugStringA(reason == DLL_PROCESS_ATTACH ? "refuses attach\n" : "refuses detach\n");
    // Any reason other than process attach, thread notifications included, prints the detach text
    // above and returns TRUE.
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}

SK_EXPORT_TABLE(SK_EXPORT(DllMain, 0))
