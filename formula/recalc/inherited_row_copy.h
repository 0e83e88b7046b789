// Copying an inherited row into a sheet: the row (or the rest of its
// section) that a style or master supplies becomes the sheet's own, holding
// the supplier's values while its formulas stay inherited.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr SHORT kCopyInheritedRowLine = 2279;

// Walks with the mask (0: every source) to the first sheet that has the row;
// when the cursor's own sheet lacks it, inserts a row of the supplier's type
// at the supplier's position and entry id (User and Prop rows: with the
// supplier's name), copies the supplier's cell area into it and marks its
// string slots as holding no string. With wholeSection the following rows of
// the supplier's section are copied in turn. 0, 1 when no sheet has the row,
// or the first failure; the cursor then stands on the row asked for.
ErrorCode CopyInheritedRow(SheetCursor* cursor, BYTE section, WORD row, bool wholeSection, DWORD mask,
                           UndoLog* undoLog);
