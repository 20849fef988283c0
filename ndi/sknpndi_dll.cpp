// SKNPNDI.DLL: the client's network-setup library, a 16-bit DLL that setup
// loads for the client's component and talks to through SKERRYNDIPROC.
#include "dll_exports.h"
#include "module_bits.h"
#include "modules.h"
#include "ndi_proc.h"

SK_MODULE_BITS(16)

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ndi::instance = module;
    return TRUE;
}

int WEP(int) { return 1; }
}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(WEP, 1),
    SK_EXPORT(SKERRYNDIPROC, 2))
