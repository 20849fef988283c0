// The records and numbers of the network-provider interface that the router
// and its providers share.
#pragma once

#include "win_types.h"

struct NETRESOURCEA {
    DWORD dwScope;
    DWORD dwType;
    DWORD dwDisplayType;
    DWORD dwUsage;
    LPSTR lpLocalName;
    LPSTR lpRemoteName;
    LPSTR lpComment;
    LPSTR lpProvider;
};

// Resource types; NPSDeviceGetNumberA's type mask uses the first two.
constexpr DWORD RESOURCETYPE_ANY = 0;
constexpr DWORD RESOURCETYPE_DISK = 1;
constexpr DWORD RESOURCETYPE_PRINT = 2;

// Browsing: the scopes of NPOpenEnum, and the display types and usage bits
// of the records it lists.
constexpr DWORD RESOURCE_CONNECTED = 1;
constexpr DWORD RESOURCE_GLOBALNET = 2;
constexpr DWORD RESOURCE_CONTEXT = 5;
constexpr DWORD RESOURCEDISPLAYTYPE_DOMAIN = 1;
constexpr DWORD RESOURCEDISPLAYTYPE_SERVER = 2;
constexpr DWORD RESOURCEDISPLAYTYPE_SHARE = 3;
constexpr DWORD RESOURCEUSAGE_CONNECTABLE = 1;
constexpr DWORD RESOURCEUSAGE_CONTAINER = 2;

// Router results (the Windows error numbers).
constexpr DWORD WN_SUCCESS = 0;
constexpr DWORD WN_BAD_HANDLE = 6;
constexpr DWORD WN_OUT_OF_MEMORY = 8;
constexpr DWORD WN_NOT_SUPPORTED = 50;
constexpr DWORD WN_BAD_VALUE = 87;
constexpr DWORD WN_MORE_DATA = 234;
constexpr DWORD WN_NO_MORE_ENTRIES = 259;
constexpr DWORD WN_BAD_LOCALNAME = 1200;
constexpr DWORD WN_CANCEL = 1223;

// The logon record of NPLogon and NPLogoff: user name and password and the
// sizes of their buffers.
struct LOGONINFO {
    LPSTR lpUsername;
    LPSTR lpPassword;
    UINT cbUsername;
    UINT cbPassword;
};

// NPAddConnection's flags.
constexpr DWORD CONNECT_UPDATE_PROFILE = 0x01;
constexpr DWORD CONNECT_INTERACTIVE = 0x08;
// NPLogon's flags and NPLogoff's reasons.
constexpr DWORD LOGON_DONE = 0x01;
constexpr DWORD LOGON_PRIMARY = 0x02;
constexpr DWORD LOGON_MUST_VALIDATE = 0x04;
constexpr DWORD LOGOFF_PENDING = 1;
constexpr DWORD LOGOFF_COMMIT = 2;
constexpr DWORD LOGOFF_CANCEL = 3;
