// Version resources of module files: the resource (type 16, id 1) copied
// out of a loaded module, or out of a module file's version section
// (kernel/version_section.h) without loading it, and its values looked up by path ("\" the fixed part,
// "\VarFileInfo\Translation", "\StringFileInfo\040904E4\ProductVersion").
// The resource is the layer's ANSI form: each node {u16 length with its
// children, u16 value length, key and NUL, padding to 4 bytes, value,
// padding to 4 bytes, children}.
#pragma once

#include "platform/types.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD kVersionSignature = 0xFEEF04BD;

// The size of the module's version resource, 0 when it has none
// (ERROR_RESOURCE_TYPE_NOT_FOUND) or the module cannot be found; *handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
// Copies at most size bytes of it into data.
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// The value the path names inside a copied resource and its length (bytes
// for the fixed part and binary values, characters with the NUL for
// texts). FALSE when the path names nothing or the nodes on the way do
// not fit inside their parents.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
