/*
 * Reads a shape's help reference from one cell and turns it into a shown help topic. Both
 * selection functions walk the top-level items and go through HasReference, which reads the cell
 * into a throwaway buffer and takes a failed read as no reference. Showing reads the cell again,
 * splits the text into file and keyword, looks for the file on the help path and opens it at the
 * keyword.
 */
#include "model/shapes/shape_help.h"

#include <vector>

#include "formula/recalc/cell_text.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/help/help_calls.h"
#include "shell/help/help_reference.h"
#include "text/units.h"

namespace {

constexpr WORD kHelpRow = 16;
constexpr BYTE kHelpCell = 0;
constexpr int kHelpFileChars = 265;

bool HasReference(BlockRef* store, WORD shape) {
    char text[kShapeHelpReferenceChars + 1] = {};
    return GetShapeHelpReference(store, shape, text, sizeof text) == 0 && text[0] != 0;
}

}  // namespace

// Only a bad argument or a failed seek gives an error. The buffer is emptied before the store is
// tested, so it holds a valid string even then.
ErrorCode GetShapeHelpReference(BlockRef* store, WORD shape, char* buffer, int size) {
    if (!buffer || size < 1) return kErrNullRef;
    buffer[0] = 0;
    if (!store) return kErrNullRef;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e && GetCellTextBuffer(&c, kSectionSingleRows, kHelpRow, kHelpCell, kCellValueOrSlot, 0, kUnitNone, 0, buffer,
                                size) != 0)
        buffer[0] = 0;  // a shape without the cell has no reference
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode ShowShapeHelpReference(BlockRef* store, WORD shape) {
    char text[kShapeHelpReferenceChars + 1] = {};
    if (ErrorCode e = GetShapeHelpReference(store, shape, text, sizeof text)) return e;
    if (!text[0]) return 0;
    char file[kHelpFileChars], keyword[kShapeHelpReferenceChars + 1], path[kHelpFileChars];
    SplitHelpReference(text, file, sizeof file, keyword, sizeof keyword);
    // Returns 0 here too, so the result does not tell whether help was opened.
    if (!file[0] || !FindHelpFileOnHelpPath(file, path, sizeof path)) return 0;
    ShowHelpKeyword(path, keyword);
    return 0;
}

ErrorCode ShowSelectionHelp(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    // The search ends at the first shape with a reference, even if its file is then not found.
    for (const SelectionTopItem& item : SelectionTopItems(selection, false))
        if (item.sheetType == kSheetShape && HasReference(store, item.sheet)) return ShowShapeHelpReference(store, item.sheet);
    return 0;
}

bool SelectionHasShapeHelp(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return false;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false))
        if (item.flags & kItemPrimary) return HasReference(store, item.sheet);
    return false;
}
