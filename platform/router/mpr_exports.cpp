// The exports of MPR.DLL, found by name (GetProcAddress).
#include "auth_dialog.h"
#include "device_number.h"
#include "dll_exports.h"

SK_EXPORT_TABLE(
    SK_EXPORT(NPSDeviceGetNumberA, 0),
    SK_EXPORT(NPSAuthenticationDialogA, 0))
