// Profile (.ini) files: sections of key=value lines, read and written with the
// behaviour callers rely on. Names compare without case, an absent key differs
// from an empty one, and a write keeps every other line (comments, blank and
// damaged lines, order) as it was. A file name without a folder is taken in the
// settings folder; WIN.INI there backs the GetProfile* forms.
//
// Texts are bytes in the ANSI code page. Writes replace the file through a
// temporary created exclusively beside it, so a failed write leaves the old
// file whole.
#pragma once

#include <string>

#include "platform/types.h"

// Value of the key, or with a null section the list of section names, or with
// a null key the list of the section's keys (each ended by NUL, the list by a
// second NUL). Returns the count copied without the final NUL; a value cut to
// fit returns size - 1, a list cut to fit returns size - 2.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
// The value's leading decimal number (sign allowed), or the default when the
// key is absent or empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// The section's key=value lines as a NUL-separated list; returns as the list
// form above.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets the key; a null value deletes the key, a null key deletes the section.
// All three null only drops the read cache and answers FALSE.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Replaces the section's keys by the NUL-separated key=value list; a null list
// deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

// The layer's own lookup: the key's value as GetPrivateProfileStringA gives it
// (trimmed, quotes stripped), or false when the key is absent. A null file
// name means WIN.INI.
bool ProfileLookup(LPCSTR fileName, LPCSTR section, LPCSTR key, std::string& value);
