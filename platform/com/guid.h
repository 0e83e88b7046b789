// GUIDs in their text form, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, and new
// random GUIDs.
#pragma once

#include "platform/com/unknown.h"

// Characters of the text form, braces included, without the terminating NUL.
constexpr int kGuidTextLength = 38;

// Parse the braced text form (hex digits of either case). A null text gives
// GUID_NULL and S_OK. Anything else gives CO_E_CLASSSTRING (CLSIDFromString)
// or E_INVALIDARG (IIDFromString), and *out is GUID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
HRESULT IIDFromString(LPCOLESTR text, IID* out);

// Writes the braced form in upper case. Returns the characters written
// including the NUL (39), or 0 when cch is too small (nothing is written).
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch);

// The braced form in a new task-allocator block (CoTaskMemFree frees it).
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out);
HRESULT StringFromIID(REFIID iid, LPOLESTR* out);

// ANSI forms of the same, for registry keys and the program's own texts.
// GuidFromStringA is false for anything but the exact braced form.
bool GuidFromStringA(LPCSTR text, GUID* out);
int GuidToStringA(REFGUID guid, LPSTR buffer, int size);

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* out);
