// SKNP32.DLL: the export table and DllMain. The provider's logic lives in
// the sk_provider library; the entry points are listed here under the
// ordinals of the network-provider interface.
#include "dll_exports.h"
#include "modules.h"
#include "provider_state.h"
#include "sknp32_init.h"

extern "C" {

// Start-up and shutdown ride on process attach and detach. The attach
// always succeeds, so the library stays loaded after a failed start-up and
// the router learns from NPGetCaps that the provider did not start.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        sknp32::provider_state().instance = instance;
        sknp32::provider_state().startup_result = sknp32::SKNP32Init();
    } else if (reason == DLL_PROCESS_DETACH) {
        sknp32::SKNP32Cleanup();
    }
    return TRUE;
}

}  // extern "C"

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0))
