// CreateFile, DeviceIoControl and CloseHandle for devices ("\\.\NAME"), the
// road by which Windows programs reach a virtual device driver such as the
// Skerryvane file-system driver (\\.\VSKERRY).
//
// A device is registered by the stand-in that implements it
// (win::device_register); when CreateFile names a device nobody has
// registered yet, the device's module is loaded from the build's library
// directory, as Windows loads a dynamically loadable VxD, and registers
// itself from its initialiser. A device handle is a handle of the common
// handle table; CloseHandle closes it.
//
// The printer ports "LPT1".."LPT9" (also with a colon, or as "\\.\LPT1")
// are devices too: the driver stand-in registers them, and a port opens
// only while the driver has it connected to a network printer. WriteFile
// sends a device handle's bytes to its device.
//
// CreateFile of anything but a device goes to the file opener that the
// file services install (win::set_file_opener); with none, it fails with
// ERROR_FILE_NOT_FOUND.
#pragma once

#include "handles.h"
#include "win_types.h"

#include <memory>
#include <string_view>

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE template_file);
// Sends a control code to a device; nonzero on success, else FALSE with the
// device's status as the last error. Overlapped I/O is not offered
// (ERROR_INVALID_PARAMETER).
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                     LPDWORD returned, LPOVERLAPPED overlapped);
// Writes to a device handle; nonzero with *written = size on success.
// Overlapped I/O is not offered (ERROR_INVALID_PARAMETER).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);

namespace win {

class DeviceObject : public HandleObject {
public:
    // One control call: in and out may be the same buffer. Returns TRUE, or
    // FALSE after SetLastError.
    virtual BOOL io_control(DWORD code, const void* in, DWORD in_size, void* out, DWORD out_size,
                            DWORD* returned) = 0;
    // Bytes written to the device; a device that takes none answers
    // ERROR_INVALID_FUNCTION.
    virtual BOOL write(const void* bytes, DWORD size, DWORD* written);
};

// Opens one handle's object of a device. On failure null, with the Win32
// error in `error` (ERROR_FILE_NOT_FOUND when the driver is not loaded).
using DeviceOpener = std::shared_ptr<DeviceObject> (*)(DWORD access, DWORD share, DWORD& error);

// Registers a device under its name (without "\\.\", case-blind).
void device_register(std::string_view name, DeviceOpener opener);

using FileOpener = HANDLE (*)(LPCSTR name, DWORD access, DWORD share, DWORD disposition, DWORD flags);
void set_file_opener(FileOpener opener);

}  // namespace win
