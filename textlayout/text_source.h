// What the layout reads of a shape's sheet: the Text Block Format row and
// the rows of the Char, Para and Tabs sections, each as the sheet or the
// master and styles it inherits from supply it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "textlayout/text_layout.h"

struct SheetCursor;

// Flag of the sheet's state word: its text contains fields.
constexpr WORD kSheetTextHasFields = 4;
// That flag of the sheet the cursor stands on (0 or 1; 255 without a sheet).
BYTE SheetTextFieldsFlag(const SheetCursor* cursor);

// Fills the rows of the source (its text is left as it is); a missing row
// reads as zeros, a section without rows as none.
ErrorCode ReadShapeTextRows(BlockRef* store, WORD shape, TextSource* out);
// The same on a cursor already on the shape (it is left on the shape).
ErrorCode ReadShapeTextRowsAt(SheetCursor* cursor, TextSource* out);
