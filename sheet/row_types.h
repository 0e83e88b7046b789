// The row types 130 to 183: one RowTypeDescriptor per type giving where the
// row lies, its default formulas, its cell names, its cells and the byte
// ranges of its record that row undo saves as a whole.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_descriptors.h"

struct SheetCursor;

constexpr WORD kFirstRowType = 130;
constexpr WORD kLastRowType = 183;
constexpr WORD kRowTypeCount = kLastRowType - kFirstRowType + 1;  // 54
constexpr WORD kUnusedRowType = 181;
constexpr WORD kNoRowType = 0xFFFF;

// Placement words.
constexpr WORD kRowFoundByType = 0xFFFF;     // a single row of section 1
constexpr WORD kRowFoundByEntryId = 0xFFFE;  // a User or Prop row

struct RowSaveRange {
    WORD offset;
    WORD length;  // 0 ends a list
};

struct RowTypeDescriptor {
    WORD rowNumber;          // row inside section 1 for the single rows, 0 otherwise, 0xFFFF for 181
    WORD placement;          // kRowFoundByType, kRowFoundByEntryId, or a position offset
    DWORD defaultsId;        // RCDATA of the default formulas, 0 none
    DWORD namesId;           // RCDATA of the cell names (even; + 1 the local form), 0 none
    BYTE descriptorCount;    // cells + 1 (the flag pseudo-cell last); 0 for the unused type
    BYTE reserved;
    const CellDescriptor* cells;
    WORD reserved2;
    const RowSaveRange* saveRanges;  // null when the type has none
};

inline bool IsRowType(WORD type) { return type >= kFirstRowType && type <= kLastRowType; }

// Table lookups: null outside 130 to 183.
const RowTypeDescriptor* GetRowTypeDescriptor(WORD rowType);
const RowSaveRange* GetRowSaveRanges(WORD rowType);
// The registered fixed size of a row block of the type (0 for 181 and
// unknown types).
WORD RowRecordSize(WORD rowType);

// 2401 for an unknown row type; 1 when the index is not below the cell count;
// 252, 253 and 254 select the flag pseudo-cell, 252 giving its offset + 1.
ErrorCode GetCellDescriptor(WORD rowType, BYTE cell, WORD* offset, WORD* typeWord);
// Cells of the type (descriptor count - 1; 0 for unknown types).
WORD GetRowCellCount(WORD rowType);
// The fixed size of the row block's type: where its cell parts begin.
WORD GetRowFixedSize(const BlockRef* row);
// The offset of the flag pseudo-cell of the cursor's row type (0 when unknown).
WORD GetRowFlagsOffset(const SheetCursor* cursor);
// The addresses of the current row's two flag bytes; 2301 without a row.
ErrorCode GetRowFlagBytes(const SheetCursor* cursor, BYTE** first, BYTE** second);
