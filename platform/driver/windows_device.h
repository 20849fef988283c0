// \\.\VSKERRY: the Skerryvane file-system driver as Windows programs reach
// it, through platform/win's CreateFile, DeviceIoControl and CloseHandle:
//
//   HANDLE h = CreateFileA("\\\\.\\VSKERRY", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
//                          OPEN_EXISTING, 0, nullptr);
//   // INVALID_HANDLE_VALUE with last error 2 when the driver is not loaded,
//   // 5 when its socket is not this user's (or served by another user),
//   // 206 when the socket's path is too long, 121 when it does not answer
//   DeviceIoControl(h, 100 + request, buf, size, buf, size, &returned, nullptr);
//   // nonzero on success; else GetLastError() is the driver's status, or
//   // 121 when the driver did not answer in time
//
// Each handle keeps one connection to the machine's driver daemon; request
// 32 always travels on it (it binds the helper to the handle), while calls
// that come from other threads during a blocking request 32 use connections
// of their own. Closing the handle ends the connection, and with it the
// helper's claim (SK_INFO bit 0x0010).
//
// The printer ports "LPT1".."LPT9" are this driver's too: CreateFile of a
// port that the mount table has connected to an LPR printer opens a spool
// job on a connection of the handle's own, WriteFile adds to it, and
// CloseHandle ends it (the driver queues it for the helper; CloseHandle
// fails when it cannot). A port with no LPR connection does not open
// (error 2).
//
// The devices register themselves when this library is loaded; platform/win
// loads it on the first CreateFile of \\.\VSKERRY or of a port.
#pragma once

namespace driver {

// Registers the device with platform/win (done by the library's initialiser;
// calling it again is harmless).
void windows_device_install();

}  // namespace driver
