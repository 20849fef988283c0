// Test provider: NPGetCaps under its ordinal and a DllMain that writes its
// notifications to the debugger output.
#include "debug.h"
#include "dll_exports.h"
#include "modules.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    OutputDebugStringA(reason == DLL_PROCESS_ATTACH ? "testnp attach\n" : "testnp detach\n");
    return TRUE;
}

DWORD NPGetCaps(DWORD index) { return index == 12 ? 1 : 0; }

}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(NPGetCaps, 13))
