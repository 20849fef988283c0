// The Windows client of the Skerryvane file-system driver (\\.\VSKERRY),
// shared by the provider (SKNP32) and the helper process (SKHELPER).
//
// The device is opened once, at start (sk_driver_open), read and write, no
// sharing, open existing; every request is one DeviceIoControl with control
// code 100 + request and the same API_Buffer as input and output, both of
// its full size. Nonzero return is success, else the last-error value is
// the driver's status, which these functions return (0 = success).
//
// After requests 5 and 7 the buffer must still begin with API_SIGNATURE:
// otherwise the driver speaks another version of the records, and the
// client shows "Skerryvane version mismatch\n" (caption "Skerryvane 95
// Error", warning icon, text also to the debugger output) and answers
// SK_NOT_LOADED, the record discarded.
#pragma once

#include "mount.h"

#include <cstdint>
#include <string_view>

namespace sk {

inline constexpr const char* DRIVER_DEVICE_NAME = "\\\\.\\VSKERRY";

// Opens the device. 0, or the Win32 error of CreateFile (2: the driver is
// not loaded). Opening an open client is a no-op that returns 0.
uint32_t sk_driver_open();
void sk_driver_close();
bool sk_driver_is_open();

// One request on an API_Buffer (or, for request 32, the HELPER_REQUEST)
// of `size` bytes, changed in place. SK_NOT_LOADED when the device is not
// open; the signature check of requests 5 and 7 is made here.
uint32_t sk_driver_request(RequestCode code, void* buffer, uint32_t size);

// Requests 7 and 8.
uint32_t sk_get_sk_info(SK_INFO& info);
uint32_t sk_set_sk_info(const SK_INFO& info);

// Request 5 by device (disk or printer kind), by remote name (kinds as
// asked; both when neither), or by mount-table index (an entry that is not
// in use comes back without MNT_IN_USE; kinds adds SEL_DISK and SEL_PRINTER
// to the selector).
uint32_t sk_get_mnt_by_device(uint8_t device, bool printer, MNT_ENTRY& entry);
uint32_t sk_get_mnt_by_name(std::string_view name, bool disk, bool printer, MNT_ENTRY& entry);
uint32_t sk_get_mnt_by_index(uint8_t index, MNT_ENTRY& entry, uint16_t kinds = 0);

// Request 3 with the CONNECT_REQUEST of the parameters; request 4 for an
// entry (its disconnect name and device).
uint32_t sk_connect(const ConnectParams& params);
uint32_t sk_disconnect(const MNT_ENTRY& entry);

// Request 32: blocks until the driver has a job; the block carries the
// previous job's result in and the next job out.
uint32_t sk_helper_wait(HELPER_REQUEST& block);

}  // namespace sk
