// What passes between the program and a graphic filter library: the
// file-spec and picture records, the entry points looked up by name and the
// results a filter gives. The filter kit's libraries include this too.
#pragma once

#include <cstddef>

#include "platform/types.h"

// The file named to a filter (zero-filled): bytes 4-7 carry an export's type
// characters (the extension's point and two letters), bytes 12-271 the full
// path of the picture file.
struct FilterFileSpec {
    BYTE reserved0[4];
    char type[4];
    BYTE reserved8[4];
    char path[260];
    BYTE reserved272[4];
};
static_assert(sizeof(FilterFileSpec) == 276);
static_assert(offsetof(FilterFileSpec, type) == 4 && offsetof(FilterFileSpec, path) == 12);
constexpr int kFilterPathChars = 259;

// The picture a filter reads or writes: a Windows metafile, its bounds in
// metafile units and the units per inch.
struct FilterPicture {
    DWORD metafile;  // an HMETAFILE
    LONG left, top, right, bottom;
    DWORD unitsPerInch;
};
static_assert(sizeof(FilterPicture) == 24);

extern "C" {
// (1, 0, out preferences, out file types): 2 for an import filter.
using GetFilterInfoFn = int (*)(int version, int reserved, HGLOBAL* preferences, HGLOBAL* fileTypes);
using GetFilterPrefFn = int (*)(HINSTANCE instance, HWND frame, HGLOBAL preferences, int reserved);
using ImportGRFn = int (*)(HDC reference, FilterFileSpec* file, FilterPicture* picture, HGLOBAL preferences);
using ExportGRFn = int (*)(FilterFileSpec* file, FilterPicture* picture, HGLOBAL preferences);
}

constexpr int kFilterInfoImport = 2;
constexpr int kFilterInfoExport = 3;

// Filter results.
constexpr int kFilterOk = 0;
constexpr int kFilterUnrecognised = 5301;  // not this filter's format, or damaged
constexpr int kFilterTooBig = 5302;
constexpr int kFilterNoMemory = 5311;
constexpr int kFilterWriteFailed = 5320;
constexpr int kFilterUnsupported = 5342;   // a variant of the format this filter does not read
constexpr int kFilterCancelled = 5355;
