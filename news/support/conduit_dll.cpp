// CONDUIT.DLL (conduit.so) and CONDUITASYNC.DLL (conduitasync.so): one
// 16-bit module built twice, with the seven calls by name and ordinal.
// Loading notes the instance; unloading frees the records still listed
// (their sockets go with the tasks' WinSock clean-up) and the hidden
// windows, whose procedure goes with the library.
#include "conduit_exports.h"
#include "conduit_io.h"
#include "dll_exports.h"
#include "module_bits.h"
#include "modules.h"

SK_MODULE_BITS(16)

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) conduit::set_library_instance(instance);
    if (reason == DLL_PROCESS_DETACH) {
        conduit::library_ending();
        conduit::free_all_connections();
    }
    return TRUE;
}

}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(CONDUIT_CONNECT, 1),
    SK_EXPORT(CONDUIT_GETCHAR, 2),
    SK_EXPORT(CONDUIT_PUT_DATA, 3),
    SK_EXPORT(CONDUIT_CLOSE, 4),
    SK_EXPORT(CONDUIT_GETHOSTNAME, 5),
    SK_EXPORT(CONDUIT_PUT_DATA_BUFFERED, 6),
    SK_EXPORT(CONDUIT_PUT_DATA_FLUSH, 7))
