// The entry points that SKNP32 exports to the router under the ordinals of
// the network-provider interface (np_ordinals.h). Results are the router's
// numbers (0 success, 2, 6, 8, 50, 67, 87, 234, 259, 1200, 1223, 1244,
// 1245, 1311, 2250, 2401).
#pragma once

#include "np_records.h"
#include "win_types.h"

extern "C" {

// The index picks which capability the returned number describes.
DWORD WINAPI NPGetCaps(DWORD index);                                           // 13
// On entry `size` is the capacity of `remote`; on success and on 234 alike it comes back as the
// measured length plus one, so a null `remote` asks for the size.
DWORD WINAPI NPGetConnection(LPSTR local_name, LPSTR remote, LPDWORD size);    // 12
// A null or empty `name` asks for the logon user, with 1245 when there is none; otherwise the
// answer is the user in that connection's mount entry.
DWORD WINAPI NPGetUser(LPSTR name, LPSTR user, LPDWORD size);                  // 16
// `resource->dwType` is written as well as read: a type other than disk or print becomes 3, then
// the type being tried once an attempt starts. The last three parameters are ignored.
DWORD WINAPI NPAddConnection(HWND owner, NETRESOURCEA* resource, LPSTR password, LPSTR user, DWORD flags,
                             LPSTR access_name, LPDWORD access_size, LPDWORD access_result);  // 17
// Without `force`, a drive with open files is refused with 2401; printers skip that test.
DWORD WINAPI NPCancelConnection(LPSTR name, BOOL force);                       // 18
// The handle stands for a list built in full at this call, so later connections do not show up in
// it; NPCloseEnum frees it.
DWORD WINAPI NPOpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* resource, HANDLE* handle);  // 33
DWORD WINAPI NPEnumResource(HANDLE handle, LPDWORD count, LPVOID buffer, DWORD size, LPDWORD free_bytes);  // 34
DWORD WINAPI NPCloseEnum(HANDLE handle);                                       // 35
DWORD WINAPI NPGetResourceParent(NETRESOURCEA* resource, LPVOID buffer, LPDWORD size);  // 41
DWORD WINAPI NPValidLocalDevice(DWORD type, DWORD number);                     // 42
DWORD WINAPI NPLogon(HWND owner, LOGONINFO* logon, LOGONINFO* previous, LPSTR script, DWORD script_size,
                     DWORD flags);                                             // 43
DWORD WINAPI NPLogoff(HWND owner, LOGONINFO* logon, DWORD reason);             // 44
DWORD WINAPI NPGetHomeDirectory(LPSTR directory, LPDWORD size);                // 45
DWORD WINAPI NPFormatNetworkName(LPSTR remote, LPSTR formatted, LPDWORD size, DWORD flags,
                                 DWORD chars_per_line);                        // 46
DWORD WINAPI NPChangePassword(LPVOID change, DWORD flags);                     // 47
DWORD WINAPI NPGetConnectionPerformance(LPCSTR remote, LPVOID info);           // 49
DWORD WINAPI NPGetPolicyPath(LPSTR buffer, LPDWORD size, DWORD flags);         // 50
DWORD WINAPI NPGetPasswordStatus(DWORD index);                                 // 51
DWORD WINAPI NPGetResourceInformation(NETRESOURCEA* resource, LPVOID buffer, LPDWORD size,
                                      LPSTR* system);                          // 52

}  // extern "C"
