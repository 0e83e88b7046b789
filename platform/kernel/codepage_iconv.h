// The code pages the layer takes from the system's iconv: the single-byte
// ANSI pages 874 and 1250 to 1258, the DOS pages (850, 852, 855, 857, 860
// to 866, 869) and the double-byte pages 936, 949 and 950. Used by
// codepage.cpp only.
#pragma once

#include <cstddef>

#include "platform/types.h"

bool IsIconvPage(UINT page);
bool IsIconvDoubleBytePage(UINT page);
bool IsIconvLeadByte(UINT page, BYTE c);
// One character at s[0..n): false for a byte (sequence) the page leaves
// undefined (one byte used, U+FFFD).
bool IconvDecodeChar(UINT page, const BYTE* s, size_t n, size_t* used, WCHAR* out);
// The bytes (one or two) of a character; 0 when the page has no form for it.
int IconvEncodeChar(UINT page, WCHAR ch, BYTE out[2]);
