// Mapping a text by locale: lower case and the half-width forms of
// full-width characters, as a case- and width-free search compares texts.
#pragma once

#include "platform/types.h"

constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_HALFWIDTH = 0x00400000;

// Maps srcLength bytes (-1: up to and with the NUL) into dest and returns
// the bytes written; with destSize 0, the bytes needed. 0 on failure with the
// last error set: ERROR_INVALID_FLAGS for other flags, ERROR_INVALID_PARAMETER
// for a missing text, ERROR_INSUFFICIENT_BUFFER when dest is too small.
// Lower case follows the active code page (a double-byte character has no
// case); half width is the identity in a single-byte code page.
int LCMapStringA(LCID locale, DWORD flags, LPCSTR src, int srcLength, LPSTR dest, int destSize);
