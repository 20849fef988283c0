// IsBadReadPtr and its kin, answered from what the stand-in knows: a
// pointer into a global block is good for the block's rounded size (its
// segment limit), into a local heap for the heap's 64 KB segment, into a
// freed or moved-away block never; any other pointer is good where the
// process has the memory mapped with the access asked for. Addresses in
// the first 64 KB (null and small integers) are always bad.
#pragma once

#include "win16_types.h"

// A length of 0 is never bad.
BOOL IsBadReadPtr(LPCVOID p, UINT bytes);
BOOL IsBadWritePtr(LPVOID p, UINT bytes);
BOOL IsBadHugeReadPtr(LPCVOID p, DWORD bytes);
BOOL IsBadHugeWritePtr(LPVOID p, DWORD bytes);
// Whether the address can be run.
BOOL IsBadCodePtr(FARPROC p);
// Whether a string up to its NUL, or its first `max` characters, can be read.
BOOL IsBadStringPtr(LPCSTR p, UINT max);
