// Test DLL: two exports with ordinals, one by name only, and a DllMain that
// writes each notification to the debugger output.
#include "debug.h"
#include "dll_exports.h"
#include "local_memory.h"
#include "modules.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    OutputDebugStringA(reason == DLL_PROCESS_ATTACH ? "testdll attach\n" : "testdll detach\n");
    return TRUE;
}

int Answer() { return 42; }
int Twice(int n) { return 2 * n; }
int ByNameOnly() { return 7; }

// Local memory of the DLL's own heap, for the tests of per-module heaps.
HLOCAL LocalInDll(UINT bytes) { return LocalAlloc(LMEM_FIXED, bytes); }
LPVOID LockInDll(HLOCAL h) { return LocalLock(h); }
HLOCAL FreeInDll(HLOCAL h) { return LocalFree(h); }
unsigned LocalCountInDll() { return win::local_block_count(); }

}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(Answer, 7),
    SK_EXPORT(Twice, 8),
    SK_EXPORT(ByNameOnly, 0),
    SK_EXPORT(LocalInDll, 0),
    SK_EXPORT(LockInDll, 0),
    SK_EXPORT(FreeInDll, 0),
    SK_EXPORT(LocalCountInDll, 0))
