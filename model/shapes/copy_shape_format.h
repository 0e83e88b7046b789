// Giving a shape the look of another shape of the same store: its line,
// fill and text block formats, its Char, Para, Tabs and Fields sections and
// its styles, taken from what the source holds or else inherits from its
// master, and optionally its text.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

ErrorCode CopyShapeFormat(BlockRef* store, WORD target, WORD source, bool withoutText, UndoLog* undoLog);
// The steps, on cursors standing on the target, the source and (null when
// the source has no master) the source's master sheet.
ErrorCode CopySingleRowFormat(SheetCursor* target, SheetCursor* source, SheetCursor* sourceMaster, WORD row,
                              UndoLog* undoLog);
ErrorCode CopyTextSectionFormat(SheetCursor* target, SheetCursor* source, SheetCursor* sourceMaster, BYTE section,
                                UndoLog* undoLog);
ErrorCode TrimTextRuns(SheetCursor* target, BYTE section, UndoLog* undoLog);
