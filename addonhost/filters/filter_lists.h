// The lists of graphic filters: the import and export filter libraries named
// by the settings (or the defaults) whose files are there, with the program's
// own metafile and bitmap formats, sorted by name; the filter for a file name.
#pragma once

#include <cstddef>

#include "addonhost/pictures/picture_placement.h"  // the built-in types, in library[0] of a built-in entry
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr BYTE kFilterKindLibrary = 2;
constexpr BYTE kFilterKindBuiltIn = 4;

constexpr ErrorCode kErrFilterMissing = 908;
constexpr ErrorCode kErrFilterLoad = 909;
constexpr ErrorCode kErrNoImportFilter = 916;
constexpr ErrorCode kErrNoExportFilter = 917;
constexpr ErrorCode kErrFilterStrings = 2913;

#pragma pack(push, 1)
struct FilterEntry {
    BYTE kind;
    char extension1[5];  // ".png", lower case
    char extension2[5];  // all zero when there is none
    char library[265];   // full path, lower case; a built-in's format in byte 0
    char name[64];
};
#pragma pack(pop)
static_assert(sizeof(FilterEntry) == 340);
static_assert(offsetof(FilterEntry, library) == 11 && offsetof(FilterEntry, name) == 276);

// The list: a store block (type 308) under the application's store root,
// made for one use: a 16-bit count and a 32-bit handle of the block itself,
// then the entries.
constexpr size_t kFilterListHeader = 6;
struct FilterList {
    BlockRef* block = nullptr;
    WORD Count() const;
    const FilterEntry& Entry(int index) const;
};

ErrorCode BuildImportFilterList(FilterList** out);
ErrorCode BuildExportFilterList(FilterList** out);
void FreeFilterList(FilterList** list);
// The first entry whose extension is the file name's (no case); -1 and 916
// (importing) or 917 when there is none.
ErrorCode FindFilterForFile(const char* fileName, const FilterList* list, int* index, bool importing);

// The export filter of the path's extension copied into entry (340 bytes).
ErrorCode FindExportFilter(const char* path, BYTE* entry);
// The import filter at the position of the list copied into entry; 916
// outside the list.
ErrorCode GetImportFilterEntry(int index, BYTE* entry);
// The extensions (without their point) of the import filters, in list order:
// how many were written.
struct PictureFilterExtensions;
int GetPictureImportFilters(PictureFilterExtensions* out, int max);

// Fills the file dialogs' table of graphic filters.
void InstallGraphicFilters();
