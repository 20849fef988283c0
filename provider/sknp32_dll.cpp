// SKNP32.DLL: the export table and DllMain. The provider's logic lives in
// the sk_provider library; the entry points are listed here under the
// ordinals of the network-provider interface.
#include "dll_exports.h"
#include "modules.h"
#include "np_entry_points.h"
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
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(NPGetConnection, 12),
    SK_EXPORT(NPGetCaps, 13),
    SK_EXPORT(NPGetUser, 16),
    SK_EXPORT(NPAddConnection, 17),
    SK_EXPORT(NPCancelConnection, 18),
    SK_EXPORT(NPOpenEnum, 33),
    SK_EXPORT(NPEnumResource, 34),
    SK_EXPORT(NPCloseEnum, 35),
    SK_EXPORT(NPGetResourceParent, 41),
    SK_EXPORT(NPValidLocalDevice, 42),
    SK_EXPORT(NPLogon, 43),
    SK_EXPORT(NPLogoff, 44),
    SK_EXPORT(NPGetHomeDirectory, 45),
    SK_EXPORT(NPFormatNetworkName, 46),
    SK_EXPORT(NPChangePassword, 47),
    SK_EXPORT(NPGetConnectionPerformance, 49),
    SK_EXPORT(NPGetPolicyPath, 50),
    SK_EXPORT(NPGetPasswordStatus, 51),
    SK_EXPORT(NPGetResourceInformation, 52))
