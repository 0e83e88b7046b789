// A cursor put back where it stood when the scope ends.
#pragma once

#include "sheet/cell_ref.h"
#include "sheet/sheet_cursor.h"

// Puts the cursor back where it stood.
struct CursorSpot {
    SheetCursor* c;
    CellRef at;
    explicit CursorSpot(SheetCursor* cursor) : c(cursor), at(CursorCellRef(cursor)) {}
    ~CursorSpot() {
        if (at.sheet != kNoSheetId) SeekSheetCell(c, at.sheet, at.section, at.row, at.cell);
    }
};
