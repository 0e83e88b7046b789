// Undo of cell parts (entry kind 331): the part records of a cell saved
// before they are rewritten or removed, and their replay. A saved formula is
// stored again through the formula engine, so that its references are
// registered, unless it was saved as bytes (its references are kept up by
// the caller, as the reference upkeep does); other parts are written back.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoCellParts = 331;
constexpr WORD kSavedAsBytes = 1;  // flag: part 2 goes back as bytes
constexpr WORD kSavedAppend = 2;   // flag: the data continues the part of the entry replayed before
constexpr WORD kSavedRecalc = 4;   // flag: the cell is recalculated once its formula is back

// Saves the cursor's cell's record of the part (nothing when it has none)
// into the log; records too long for one entry take several.
ErrorCode SaveCellPartForUndo(SheetCursor* cursor, BYTE part, WORD flags, UndoLog* undoLog);
// Replays the entry the log stands on through the cursor.
WORD ReplayCellParts(UndoLog* log, SheetCursor* cursor);
