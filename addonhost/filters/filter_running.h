// Running one import or export through a filter library: the support
// library and the filter loaded by full path for that one operation, the
// system's open-file error boxes off meanwhile, the filter's results mapped
// to the program's errors.
#pragma once

#include "addonhost/filters/filter_interface.h"
#include "addonhost/filters/filter_lists.h"

constexpr ErrorCode kErrFilterUnrecognised = 918;
constexpr ErrorCode kErrFilterTooBig = 919;
constexpr ErrorCode kErrExportFailed = 920;
constexpr ErrorCode kErrImportFailed = 929;
constexpr ErrorCode kErrFilterUnsupported = 933;

struct FilterRunContext {
    HINSTANCE instance = 0;  // the program's, for a filter's options
    HWND frame = 0;
    HDC reference = 0;       // the document's reference device context (import)
    bool skipOptions = false;
};

// The program's error for a filter's result.
ErrorCode MapFilterResult(int result, bool importing);

// Fills the picture from the file; on success picture->metafile is the
// filter's metafile, the caller's to delete.
ErrorCode RunImportFilter(const FilterEntry& entry, const char* path, const FilterRunContext& context,
                          FilterPicture* picture);
// Writes the picture into the file.
ErrorCode RunExportFilter(const FilterEntry& entry, const char* path, const FilterRunContext& context,
                          FilterPicture* picture);
