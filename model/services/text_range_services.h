// The run rows of a shape's Char, Para and Tabs sections that cover a range
// of its text, as the text engine keeps them: filled in at start-up by the
// text layout. With nothing registered no range can be limited to a text or
// split (2419) and the rows found are row 0, one row.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct UndoLog;

struct TextRangeServices {
    // Limits the range to the shape's text; for the Para and Tabs sections
    // it is widened to whole paragraphs.
    ErrorCode (*ClampTextRange)(BlockRef* store, WORD shape, BYTE section, WORD* start, WORD* end);
    // Splits the section's runs at the range's ends (the section made the
    // shape's own first) and gives the rows that cover it.
    ErrorCode (*SplitTextRuns)(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first,
                               WORD* count, UndoLog* undoLog);
    // The rows that cover the range without changing them; row 0, one row,
    // when they cannot be found.
    ErrorCode (*FindTextRunRows)(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first,
                                 WORD* count);
};
void RegisterTextRangeServices(const TextRangeServices* services);
const TextRangeServices* TextRanges();

// The table's calls with what the program does when nothing is registered.
ErrorCode ClampShapeTextRange(BlockRef* store, WORD shape, BYTE section, WORD* start, WORD* end);
ErrorCode SplitShapeTextRuns(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first,
                             WORD* count, UndoLog* undoLog);
void FindShapeTextRunRows(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first, WORD* count);
