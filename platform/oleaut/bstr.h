// BSTR: a counted string of OLECHARs. The 4-byte length in bytes sits just
// before the first character and a NUL character follows the last, so a BSTR
// may hold embedded NULs and still pass as a C string. A null BSTR is the
// empty string.
#pragma once

#include "platform/com/unknown.h"

using BSTR = OLECHAR*;

// A copy of the NUL-terminated text; null for null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// len characters from text (embedded NULs kept); a null text gives len zero
// characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
// bytes bytes from text, then a NUL character; a null text gives zero bytes.
// The length in bytes may be odd.
BSTR SysAllocStringByteLen(LPCSTR text, UINT bytes);
// Replace *bstr by a new copy of text (text may point into *bstr). FALSE,
// with *bstr unchanged, when memory runs out.
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT len);
UINT SysStringLen(BSTR bstr);      // characters; 0 for null
UINT SysStringByteLen(BSTR bstr);  // bytes; 0 for null
void SysFreeString(BSTR bstr);     // null is ignored
