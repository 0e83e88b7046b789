// The run rows of a shape's Char, Para or Tabs section bound to the sheet:
// the counts are the first two bytes of each row as the shape model stores
// it, written with the row's save range logged for undo; copies are new rows
// of the same type holding the row's cells and formulas; a section the
// shape only inherits is made its own (a fresh row when nothing is there to
// inherit).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "sheet/sheet_cursor.h"
#include "textlayout/text_runs.h"

struct UndoLog;

struct SheetRunRows {
    RunRows rows{};
    SheetCursor cursor{};
    WORD sheet = 0;
    BYTE section = 0;
    UndoLog* undoLog = nullptr;
};

// Section 3, 4 or 5 of the shape; release with ReleaseSheetRunRows.
ErrorCode BindSheetRunRows(SheetRunRows* out, BlockRef* store, WORD shape, BYTE section, UndoLog* undoLog);
void ReleaseSheetRunRows(SheetRunRows* rows);
