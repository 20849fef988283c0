// SETUPX.DLL, Windows 95 setup's library, as far as network components use
// it: the registry calls, by ordinal (39 SURegCloseKey, 40 SURegCreateKey,
// 47 SURegOpenKey, 50 SURegQueryValueEx, 53 SURegSetValueEx), over the
// registry stand-in. Results are the registry's error numbers (registry.h).
// Keys open for reading and writing, as the 16-bit registry opened them.
#pragma once

#include "registry.h"
#include "win_types.h"

extern "C" {

LONG WINAPI SURegCloseKey(HKEY key);
LONG WINAPI SURegCreateKey(HKEY key, LPCSTR subkey, HKEY* result);
LONG WINAPI SURegOpenKey(HKEY key, LPCSTR subkey, HKEY* result);
LONG WINAPI SURegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG WINAPI SURegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
}
