// Global atoms within the process: 16-bit numbers for names, compared without
// case (code page 1252). String atoms run from 0xC000 up and are counted: each
// add of the same name adds a reference, each delete takes one away. Integer
// atoms ("#123" or MAKEINTATOM(123), 1 to 0xBFFF) are the number itself and
// need no deleting.
#pragma once

#include "platform/types.h"

#define MAKEINTATOM(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
constexpr ATOM MAXINTATOM = 0xC000;
constexpr int kMaxAtomNameLength = 255;

ATOM GlobalAddAtomA(LPCSTR name);   // 0 on failure (ERROR_INVALID_PARAMETER, ERROR_NOT_ENOUGH_MEMORY)
ATOM GlobalFindAtomA(LPCSTR name);  // 0 with ERROR_FILE_NOT_FOUND when absent
// Copies the name (an integer atom reads "#123"), cut to size - 1 characters
// and ended with a NUL; returns the characters copied, 0 on failure
// (ERROR_INVALID_HANDLE for an unknown atom).
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
ATOM GlobalDeleteAtom(ATOM atom);  // 0 on success, the atom on failure
