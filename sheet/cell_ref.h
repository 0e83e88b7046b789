// Saved cell positions: CellRef, the reference form inside formulas and the
// entry of dependents lists, and CellAddress, a cursor position with the
// store it belongs to.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kNoSheetId = 0xFFFF;
constexpr WORD kNoRow = 0xFFFF;
constexpr BYTE kNoSection = 255;
constexpr BYTE kNoCell = 255;

#pragma pack(push, 1)
struct CellRef {
    WORD sheet;    // entry id of the sheet block; 0xFFFF none
    WORD row;      // row number (NameId for User and Prop rows); 0xFFFF none
    BYTE section;  // 255 none
    BYTE cell;     // 255 none
};
struct CellAddress {
    WORD sheet;
    WORD row;
    BYTE section;
    BYTE cell;
    WORD store;  // entry id of the cursor's store; 0xFFFF without a store
};
#pragma pack(pop)
static_assert(sizeof(CellRef) == 6);
static_assert(offsetof(CellRef, row) == 2);
static_assert(offsetof(CellRef, section) == 4);
static_assert(offsetof(CellRef, cell) == 5);
static_assert(sizeof(CellAddress) == 8);
static_assert(offsetof(CellAddress, store) == 6);

constexpr CellRef kEmptyCellRef = {kNoSheetId, kNoRow, kNoSection, kNoCell};

inline bool IsEmptyCellRef(const CellRef& r) {
    return r.sheet == kNoSheetId && r.row == kNoRow && r.section == kNoSection && r.cell == kNoCell;
}
