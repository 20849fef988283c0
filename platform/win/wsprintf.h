// wsprintf, in the 16-bit form that 16-bit modules call (wsprintf,
// wvsprintf) and in the 32-bit form (wsprintfA, wvsprintfA).
//
// A field is %[-][#][0][width][.precision][size]type, the types c d i u x
// X s and %%. In the 16-bit form an integer without a size is a 16-bit
// value (the low word of the int passed: %d prints 70000 as 4464), "l"
// makes it a 32-bit LONG or DWORD, and the far and near markers "F" and
// "N" (%Fs, %Fd, %Ns) change nothing, every pointer being one size here.
// In the 32-bit form an integer is 32-bit and "h" makes it 16-bit. "#"
// puts 0x before hexadecimal digits; precision is the least number of
// digits, or the most characters of a string. A null string prints as
// "(null)". A character after '%' that starts no field is copied.
//
// The output, NUL included, is cut at 1024 bytes as Windows cuts it; the
// result is the number of characters written without the NUL.
#pragma once

#include "win16_types.h"

#include <cstdarg>

int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);
int wsprintfA(LPSTR out, LPCSTR format, ...);
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);
