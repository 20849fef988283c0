// NPGetCaps, NPValidLocalDevice and the entry points that SKNP32 offers
// but does not support.
#include "np_entry_points.h"

#include "provider_state.h"

using namespace sknp32;

extern "C" DWORD WINAPI NPGetCaps(DWORD index) {
    switch (index) {
        case 1: return 0x50001;   // WNNC_SPEC_VERSION
        case 2: return 0xC0000;   // WNNC_NET_TYPE
        case 3: return 0x10001;   // WNNC_DRIVER_VERSION
        case 4: return 1;         // WNNC_USER
        case 6: return 15;        // WNNC_CONNECTION
        case 8: return 0x980;     // WNNC_DIALOG
        case 10: return 0;        // WNNC_ERROR
        case 11: return 7;        // WNNC_ENUMERATION
        case 12: return provider_state().startup_result == kStartFailed ? 0 : 1;  // WNNC_START
        case 13: return 0x80;     // WNNC_RESOURCE
        case 14: return 6;        // WNNC_AUTHENTICATION
        default: return 0;
    }
}

// Disk number 0 stands for A: to Y:, print number 0 for LPT1 to LPT9.
extern "C" DWORD WINAPI NPValidLocalDevice(DWORD type, DWORD number) {
    if (number != 0) return 0;
    if (type == RESOURCETYPE_DISK) return 0x1FFFFFF;
    if (type == RESOURCETYPE_PRINT) return 511;
    return 0;
}

extern "C" DWORD WINAPI NPGetResourceParent(NETRESOURCEA*, LPVOID, LPDWORD) { return WN_NOT_SUPPORTED; }
extern "C" DWORD WINAPI NPGetHomeDirectory(LPSTR, LPDWORD) { return WN_NOT_SUPPORTED; }
extern "C" DWORD WINAPI NPChangePassword(LPVOID, DWORD) { return WN_SUCCESS; }
extern "C" DWORD WINAPI NPGetConnectionPerformance(LPCSTR, LPVOID) { return WN_NOT_SUPPORTED; }
extern "C" DWORD WINAPI NPGetPolicyPath(LPSTR, LPDWORD, DWORD) { return WN_NOT_SUPPORTED; }
extern "C" DWORD WINAPI NPGetPasswordStatus(DWORD) { return WN_NOT_SUPPORTED; }
extern "C" DWORD WINAPI NPGetResourceInformation(NETRESOURCEA*, LPVOID, LPDWORD, LPSTR*) { return WN_NOT_SUPPORTED; }
