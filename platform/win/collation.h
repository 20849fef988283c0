// lstrcmp and lstrcmpi: strings of the Windows ANSI set compared by
// Windows' word sort, the order that sorted list boxes and merges of
// sorted lists follow. Characters compare first by their letter, digit or
// symbol alone (symbols before digits before letters; digits one by one,
// so "Conn 10" comes before "Conn 2"; accented letters with their base
// letter; æ, œ and ß as two letters), then by their accents, then by case
// (lower case first), and only then by the hyphens and apostrophes that
// the first three rounds pass over, so that "coop" and "co-op" sort
// together. Strings equal in every round compare by their bytes.
#pragma once

#include "win16_types.h"

// Negative, 0 or positive, as a before b, equal, after.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
inline int lstrcmpA(LPCSTR a, LPCSTR b) { return lstrcmp(a, b); }
inline int lstrcmpiA(LPCSTR a, LPCSTR b) { return lstrcmpi(a, b); }

// The plain string calls that go with them.
int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR to, LPCSTR from);
// At most size - 1 characters and a NUL.
LPSTR lstrcpyn(LPSTR to, LPCSTR from, int size);
LPSTR lstrcat(LPSTR to, LPCSTR from);
inline int lstrlenA(LPCSTR s) { return lstrlen(s); }
inline LPSTR lstrcpyA(LPSTR to, LPCSTR from) { return lstrcpy(to, from); }
inline LPSTR lstrcpynA(LPSTR to, LPCSTR from, int size) { return lstrcpyn(to, from, size); }
inline LPSTR lstrcatA(LPSTR to, LPCSTR from) { return lstrcat(to, from); }
