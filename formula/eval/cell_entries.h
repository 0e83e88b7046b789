// Sorted lists of cell entries: array blocks (type 205, a 2-byte header and
// 12-byte elements) of {store or master id, kind, sheet, row, section, cell,
// extra}, kept in order so that a cell can be tested against the list by a
// binary search. A field that holds 0xFFFF (255 for section and cell) is a
// wildcard and covers every value. The change lists of master edits and the
// temporary lists of masters and sheets to recalculate use them.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "platform/types.h"

constexpr WORD kCellEntryListType = 205;
constexpr WORD kCellEntryListHeader = 2;
constexpr WORD kCellEntryKindSheet = 20;
constexpr DWORD kCellEntryCompactAbove = 5333;
constexpr WORD kAnyWord = 0xFFFF;
constexpr BYTE kAnyByte = 255;

#pragma pack(push, 1)
struct CellEntry {
    WORD store;    // master or store id
    WORD kind;
    WORD sheet;
    WORD row;
    BYTE section;
    BYTE cell;
    WORD extra;
};
#pragma pack(pop)
static_assert(sizeof(CellEntry) == 12);
static_assert(offsetof(CellEntry, kind) == 2);
static_assert(offsetof(CellEntry, sheet) == 4);
static_assert(offsetof(CellEntry, row) == 6);
static_assert(offsetof(CellEntry, section) == 8);
static_assert(offsetof(CellEntry, cell) == 9);
static_assert(offsetof(CellEntry, extra) == 10);

// Compares the first `depth` fields (1 to 6) in the order store, kind, sheet,
// section, row, cell, each unsigned: -1, 0 or 1.
int CompareCellEntries(const CellEntry& a, const CellEntry& b, int depth = 6);
// 1 when a covers b, -1 when b covers a, 0 when they are disjoint.
int EntryCovers(const CellEntry& a, const CellEntry& b);

// Creates an empty list under the parent (the application store root when
// null).
ErrorCode CreateCellEntryList(BlockRef* parent, BlockRef** out);
ErrorCode InsertCellEntry(BlockRef* list, WORD store, WORD kind, WORD sheet, BYTE section, WORD row, BYTE cell,
                          WORD extra);
ErrorCode CompactCellEntries(BlockRef* list);
ErrorCode InsertSheetEntry(BlockRef* list, WORD store, WORD sheet);
ErrorCode FindEntriesOf(BlockRef* list, WORD store, WORD* first, WORD* count);
int ListHasMasterSheet(BlockRef* list, WORD store, WORD sheet);
int IsCoveredByList(BlockRef* list, const CellEntry& entry);

// The registration record of the list type (for the engine's start-up list).
const TypeDescriptor* CellEntryListTypeDescriptor();
