// Merging the fonts, styles and masters that copied data needs: each step
// walks its table in order, finds the object in the target or copies it
// there, writes the target id and state into the entry, records an undo
// entry for what it creates and ends by updating the table's identity flag.
// Copies of sheets (styles, the sheets of masters, shapes) then have their
// style, master and font ids rewritten through the tables.
#pragma once

#include <functional>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

constexpr WORD kSheetCopiedBits = 0x0002;  // bit 1 of a sheet's state word

// What the rewriting of a copied sheet translates.
struct CopyContext {
    BlockRef* tables;
    bool fonts;
    bool styles;
    bool masters;
};

// The copied sheet under the cursor: bit 1 of its state cleared, its style
// ids (default 0) and master id (default 0xFFFF) through the tables, the font
// ids of its Char rows through the fonts table (an unlisted font becomes 0),
// its rows' marks cleared (through the masters' side).
ErrorCode TranslateSheetIds(SheetCursor* cursor, const CopyContext& context);
ErrorCode TranslateFontCells(SheetCursor* cursor, const CopyContext& context);
ErrorCode AfterSheetCopy(SheetCursor* cursor);
// Calls f on every sheet of a store in id order, the cursor standing on it;
// the first error ends the walk.
ErrorCode ForEachSheetOf(BlockRef* store, const std::function<ErrorCode(SheetCursor*)>& f);

// All three on every sheet of a store.
ErrorCode TranslateCopiedStore(BlockRef* store, const CopyContext& context);


// The user-defined names of the User and Prop rows of the copied sheet under
// the cursor, defined in the target document (their use raised by one) and
// the rows' name lists pointed at them; nothing within one document.
ErrorCode CopyUserNames(DocumentRecord* source, DocumentRecord* target, SheetCursor* cursor);

ErrorCode MergeFonts(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags, UndoLog* undoLog);
ErrorCode MergeStyles(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags, BYTE styleOption,
                      UndoLog* undoLog);
// Gives each created style's set bases the target of its first set base.
void FixStyleBases(DocumentRecord* target, BlockRef* tables);
ErrorCode MergeMasters(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags,
                       BYTE masterOptions, BYTE keepPositions, double dx, double dy, bool fresh, UndoLog* undoLog);

