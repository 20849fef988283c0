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

// Router results (the Windows error numbers).
constexpr DWORD WN_SUCCESS = 0;
constexpr DWORD WN_NOT_SUPPORTED = 50;
constexpr DWORD WN_MORE_DATA = 234;
constexpr DWORD WN_BAD_LOCALNAME = 1200;
