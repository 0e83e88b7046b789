/*
 * Puts plain text into a drawing, either into text being edited or into a new shape. ImportText
 * reads a clipboard global into a string block, and the target's format set then picks
 * InsertAtCaret or CreateTextShape. When the caller gives a parent record the block stays in the
 * store, where InsertTextIntoShape can find it and run the same caret insertion again. The undo
 * log is handed down to the calls that change the drawing.
 */
#include "addonhost/transfer/text_import.h"

#include <cmath>
#include <cstring>

#include "addonhost/transfer/plain_text.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "model/glue/placement_setters.h"
#include "model/masters/master_services.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "textedit/add_text_shape.h"
#include "textedit/text_edit_commands.h"
#include "textlayout/text_drawing.h"

namespace {

constexpr SHORT kLine = 29900;
// The sum has to fit a SHORT: 29900 plus a source line of up to 2867 stays within 32767.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kTextShapeStyle = 1;
constexpr DWORD kShapeTextLimit = 0xFFFE;

// The text at the caret of the selection's edited text, in one edit.
ErrorCode InsertAtCaret(BlockRef* selection, const char* text, DWORD length, UndoLog* undoLog) {
    // 1023 bytes pass and 1024 are refused, which also keeps the later cast to WORD from losing
    // anything.
    if (length > kCaretTextLimit) return Fail(kErrClipboardTextTooLarge, __LINE__);
    if (!selection) return Fail(kErrNullRef, __LINE__);
    TextWalkRecord record;
    SetWalkText(&record, reinterpret_cast<const BYTE*>(text), static_cast<WORD>(length));
    record.wholeText = 1;
    WORD shape = kNoSheetId;
    return WalkShapeText(selection, &record, &shape, true, undoLog);
}

}  // namespace

ErrorCode CreateTextShape(const TransferTarget& target, double x, double y, WORD* shapeId, const char* text,
                          DWORD length, UndoLog* undoLog) {
    if (shapeId) *shapeId = kNoSheetId;
    if (!target.object || (!text && length)) return Fail(kErrNullRef, __LINE__);
    // A shape's text holds at most 65,534 bytes with its zero.
    if (length + 1 > kShapeTextLimit) return Fail(kErrClipboardTextTooLarge, __LINE__);
    WORD shape = kNoSheetId;
    ErrorCode e;
    {
        AutomationEventsSuspended quiet;  // the new shape's event comes once it is whole
        SheetCursor c;
        InitSheetCursor(&c, target.object, 0);
        e = CreateShape(&c, target.pageSheet, 0.5, 0.5, 1, 1, undoLog);
        // Kept apart from the cursor: it tells the cleanup whether there is a shape to delete, and
        // lets SeekSheet bring the cursor back to it.
        if (!e) shape = c.sheet;
        if (!e) e = AddTextBoxGeometry(&c, undoLog);
        if (!e) e = SetSheetStylesChecked(&c, kTextShapeStyle, kTextShapeStyle, kTextShapeStyle, undoLog);
        if (!e) e = SeekSheet(&c, shape);
        // The count takes in the closing zero, so text must have one right after its length bytes:
        // 5 characters are passed as 6 bytes. An empty text skips this step.
        if (!e && length)
            e = ReplaceTextRange(&c, 0, 0xFFFF, reinterpret_cast<const BYTE*>(text), static_cast<WORD>(length + 1),
                                 undoLog);
        double w = 0, h = 0;
        if (!e) e = LayoutShapeText(target.object, shape, HUGE_VAL, &w, &h);
        if (!e) e = SeekSheet(&c, shape);
        // The local pin is half the measured size, so (x, y) becomes the middle of the text: a 2
        // by 0.5 text gets its pin at 1, 0.25.
        if (!e) e = SetShapePlacementRelative(&c, x, y, w, h, w / 2, h / 2, 0, undoLog);
        ReleaseSheetCursor(&c);  // before a deletion, which an open cursor on the shape would stop
        if (e && shape != kNoSheetId) DeleteShape(target.object, shape, undoLog);
        if (e) return Fail(e, __LINE__);
        NotifyChange(kChangeSheetCreated, target.object, kSheetShape, shape, 0);
    }
    // Fired after the block has ended, because quiet holds Automation events back until it is
    // destroyed.
    FireShapeAdded(target.object, shape);
    if (shapeId) *shapeId = shape;
    return 0;
}

ErrorCode ImportText(WORD format, const TransferTarget& target, double x, double y, WORD* shapeId, HGLOBAL text,
                     BlockRef* parent, UndoLog* undoLog) {
    if (shapeId) *shapeId = kNoSheetId;
    if (format != kFormatAnsiText && format != kFormatAnsiText + 1) return Fail(kErrFormatNotImportable, __LINE__);
    BlockRef* owner = parent ? parent : GetApplicationStoreRoot();
    BlockRef* block = nullptr;
    if (ErrorCode e = ReadClipboardText(owner, text, &block)) return e;
    const char* plain = reinterpret_cast<const char*>(GetBlockPayload(block));
    const DWORD length = plain ? static_cast<DWORD>(std::strlen(plain)) : 0;
    const ErrorCode e = target.formatSet == kTargetText ? InsertAtCaret(target.selection, plain, length, undoLog)
                                                         : CreateTextShape(target, x, y, shapeId, plain, length, undoLog);
    // Kept for redo under the paste's record; otherwise it has served.
    if (!parent) DeleteStringBlock(&block);
    else ReleaseBlock(&block, nullptr, 0);
    return e;
}

ErrorCode InsertTextIntoShape(BlockRef* pasteRecord, BlockRef* selection, UndoLog* undoLog) {
    // String blocks live in their owner's string pool.
    BlockRef* pool = pasteRecord ? GetStringPool(pasteRecord, false, nullptr) : nullptr;
    if (!pool) return Fail(kErrNullRef, __LINE__);
    BlockRef* child = nullptr;
    ErrorCode r = kErrNullRef;  // no text kept to insert
    bool found = false;
    for (WORD e = OpenBlockStep(pool, &child, 0, kStepFirst); e == 0 && !found; e = StepBlockRef(child, kStepNext)) {
        if (child->type != kStringType) continue;
        const char* plain = reinterpret_cast<const char*>(GetBlockPayload(child));
        // The block's size bounds the search, so a payload without a zero is not read past its
        // end.
        const DWORD length = plain ? static_cast<DWORD>(strnlen(plain, GetBlockSizeWord(child))) : 0;
        r = InsertAtCaret(selection, plain, length, undoLog);
        found = true;
        break;
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&pool, nullptr, 0);
    // Only the case of no string block is reported here. A kErrNullRef that came from the
    // insertion passes through unchanged, since InsertAtCaret reports its own null selection.
    return r == kErrNullRef && !found ? Fail(r, __LINE__) : r;
}
