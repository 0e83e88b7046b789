// The lstr string functions, MulDiv and the wsprintf formatter.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// A null string has length 0; copying or appending a null source copies nothing.
int lstrlenA(LPCSTR s);
LPSTR lstrcpyA(LPSTR dest, LPCSTR src);
// Copies at most max - 1 characters and always ends dest with a NUL (max > 0).
LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int max);
LPSTR lstrcatA(LPSTR dest, LPCSTR src);

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// The period's formatter: %[-][#][0][width][.precision][h|l]type with types
// d i u x X c s (and C S for a wide character or string) and %%; no floating
// point and no '*'. Output is at most 1024 bytes including the NUL; the result
// is the number of characters written, NUL excluded. An unknown type character
// is written as it stands.
constexpr int kWsprintfMax = 1024;
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);
int wsprintfA(LPSTR out, LPCSTR format, ...);
