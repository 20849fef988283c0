// The exports of MPR.DLL, found by name (GetProcAddress). The password
// dialog's NPSAuthenticationDialogA joins this table when it arrives.
#include "device_number.h"
#include "dll_exports.h"

SK_EXPORT_TABLE(
    SK_EXPORT(NPSDeviceGetNumberA, 0))
