/*
 * Runs the three drop commands through the phases of the action layer: describe gives the record
 * size, do imports the data object and undo takes the imports back. Each do phase works on a
 * checked copy of the caller's record and writes it back with the ids of what was created. A page
 * drop goes on from the import to FinishDrop, and its redo repeats that step from the ids in the
 * record, so the record must last from do to redo. The imports are found again by the context's
 * document and undo unit.
 */
#include "exchange/drop_commands.h"

#include <cstring>

#include "core/names/name_lists.h"
#include "document/documents/document_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/translation_tables.h"
#include "document/store/file_store.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/view/view_window.h"
#include "exchange/drop_records.h"
#include "exchange/import_data.h"
#include "exchange/transfer_formats.h"
#include "formula/events/event_cells.h"
#include "geometry/editing/action_links.h"
#include "model/commands/geometry_row_commands.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr SHORT kLine = 31400;
// The reported place is kLine plus __LINE__, so 90 gives 31490; a SHORT holds the sum up to a
// __LINE__ of 1367.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kEventRow = 5;
constexpr BYTE kEventDropCell = 4;
constexpr DWORD kEffectMove = 2;
constexpr WORD kPlaceOneD = 1, kPlaceTwoD = 2;
constexpr DWORD kRootMasterShapesProtected = 31;
constexpr ErrorCode kErrRedoRefused = 0xFFFF;

// Fills in the record size and takes the repeatable flag away, leaving the other flags as they
// came. A null parameter is accepted and changes nothing.
WORD Describe(void* parameter, WORD size) {
    if (auto* props = static_cast<CommandProperties*>(parameter)) {
        props->parameterSize = size;
        props->flags &= ~kPropRepeatable;
    }
    return 0;
}

// Whether the shape is one-dimensional (its kind code even, 4 to 14).
bool IsOneDShape(BlockRef* page, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    WORD code = 0;
    // Codes 4, 6, 8, 10, 12 and 14 pass; 7 and 16 do not. A shape that cannot be found or read
    // also gives false, so FinishDrop treats it as two-dimensional.
    const bool oneD = SeekSheet(&c, shape) == 0 && GetShapeKindCode(&c, shape, c.sheetType, &code) == 0 &&
                      code >= 4 && code <= 14 && !(code & 1);
    ReleaseSheetCursor(&c);
    // A failed seek is an answer here, not an error, so its trace must not stay behind for the
    // command.
    ClearErrorTrace();
    return oneD;
}

bool HasCustomProperties(BlockRef* page, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    // Seeks the section alone, with no row or cell, so the section's presence is enough.
    const bool props = SeekSheetCell(&c, shape, static_cast<BYTE>(kPropSection), kNoRow, kNoCell) == 0;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return props;
}

// The new shape placed by the drop's records, its EventDrop triggered and,
// with custom properties, their dialog made the next command. False when the
// placement does not suit the shape's dimension: then nothing of it runs.
ErrorCode FinishDrop(ActionContext* context, const TransferTarget& target, const DropParams& p, WORD shape,
                     DWORD merged, bool* placed) {
    *placed = false;
    // No shape or no page is a success with placed left false, which also keeps DropData from
    // connecting anything.
    if (shape == 0xFFFF || !target.object) return 0;
    // A merged import skips this test, so its placement below runs whatever the shape's dimension.
    if (!merged) {
        const bool oneD = IsOneDShape(target.object, shape);
        if ((p.shapeKind == kPlaceTwoD && oneD) || (p.shapeKind == kPlaceOneD && !oneD)) return 0;
    }
    UndoLog* log = nullptr;
    // Without an undo unit or a log for this document the log stays null, and the steps below are
    // still run.
    if (context->undoUnit && FindUnitLog(context->undoUnit, context->document, &log) != 0) {
        ClearErrorTrace();
        log = nullptr;
    }
    if (p.shapeKind == kPlaceOneD || p.shapeKind == kPlaceTwoD) {
        const auto* first = reinterpret_cast<const BYTE*>(&p.beginGlue);
        const auto* second = reinterpret_cast<const BYTE*>(&p.endGlue);
        if (ErrorCode e = SetShapeFrameCells(target.object, log, shape, p.shapeKind, first, second))
            return Fail(e, __LINE__);
    }
    *placed = true;
    // Triggered after the frame cells are set, so the event's formula meets the shape in its final
    // place.
    TriggerSheetCell(target.object, shape, kSectionSingleRows, kEventRow, kEventDropCell, false, log);
    ClearErrorTrace();  // an event formula's failure does not undo the drop
    // A drop that comes from Automation never brings up the dialog.
    if (context->source != kSourceAutomation && HasCustomProperties(target.object, shape))
        SelectCurrentCommand(kCmdCustomProperties);
    return 0;
}

ErrorCode DropData(ActionContext* context, DropParams* p) {
    // Only the low three bits count and they must equal 2: an effect of 10 is a move (10 & 7 = 2),
    // one of 3 is not.
    const bool move = (p->effect & 7) == kEffectMove;
    WORD format = 0, mode = 0;
    TransferTarget target;
    if (ErrorCode e = ChooseDropFormat(context, p->dataObject, &format, &mode, &target)) return e;
    // The link override waits for data objects that offer a link source: the
    // program's own offer none.
    if (target.formatSet != kTargetText && format != kFormatText) ClearViewSelection(context);
    ImportResult r;
    ErrorCode e = ImportDataObject(p->dataObject, format, mode, target, context->undoUnit, p->dropX, p->dropY, &r,
                                   true, move);
    // Stored before the import's error is looked at, so the record holds this run's results either
    // way. The fields not set here, such as iconPicture, become 0.
    DropResultFields out{};
    out.newId = r.shape;
    out.secondId = r.second;
    out.mergeFlag = r.merged;
    SetDropResults(p, out);
    if (e) return e;
    if (target.formatSet != kTargetDrawing) return 0;
    bool placed = false;
    e = FinishDrop(context, target, *p, r.shape, r.merged, &placed);
    // Connects only a new shape that was placed, and only to a real target other than itself; a
    // merged import gets no connector.
    if (!e && placed && p->targetFlag && p->targetShape != 0 && p->targetShape != kNoTargetShape && !r.merged &&
        p->targetShape != r.shape)
        e = DropConnectorBetweenShapes(context, p->targetShape, r.shape);
    if (e) {
        // Nothing of a drop that failed part way stays.
        UndoImports(context->document, context->undoUnit);
        ClearErrorTrace();
        return Fail(e, __LINE__);
    }
    return 0;
}

// Must follow RedoImports: the shape is found by the id that the do phase stored, so it has to
// exist again. Placement, EventDrop and the dialog choice then run as in the first drop.
ErrorCode RedoDropData(ActionContext* context, DropParams* p) {
    const DropResultFields r = DropResultsOf(*p);
    TransferTarget target;
    target.object = ActionTargetStore(context);
    bool placed = false;
    ErrorCode e = FinishDrop(context, target, *p, r.newId, r.mergeFlag, &placed);
    if (e) {
        UndoImports(context->document, context->undoUnit);
        return e;
    }
    return 0;
}

// A null parameter counts as 0 bytes held, which the reader refuses, so the result is null.
// Otherwise it points to the caller's copy, and changes reach the record only through CopyBack.
DropParams* DropRecord(ActionContext* context, void* parameter, DropParams* copy) {
    const size_t held = parameter ? ActionRecordLength(context, parameter) : 0;
    return ReadDropParams(parameter, held, copy) == 0 ? copy : nullptr;
}

TextDropParams* TextRecord(ActionContext* context, void* parameter, TextDropParams* copy) {
    const size_t held = parameter ? ActionRecordLength(context, parameter) : 0;
    return ReadTextDropParams(parameter, held, copy) == 0 ? copy : nullptr;
}

// A stencil that cannot take masters refuses the drop.
ErrorCode CheckStencilWritable(ActionContext* context) {
    const StencilWindowRecord* w = CommandStencilWindow(context);
    // The stencil window's document goes first; the context's own serves when the command has no
    // such window. DropDataOnStencil chooses the same way, so the store checked is the one written
    // to.
    DocumentRecord* d = w ? w->doc.document : context->document;
    if (!d || !d->root) return Fail(kErrNullRef, __LINE__);
    if (IsStoreReadOnly(d->root)) return Fail(kErrStencilReadOnly, __LINE__);
    // The size test keeps the read inside the block: a root of 31 bytes or fewer has no such byte
    // and counts as unprotected.
    if (d->root->size > kRootMasterShapesProtected && d->root->address[kRootMasterShapesProtected])
        return Fail(kErrMastersProtected, __LINE__);
    return 0;
}

ErrorCode DropDataOnStencil(ActionContext* context, TextDropParams* p) {
    WORD format = 0, mode = 0;
    TransferTarget target;
    // The stencil's formats, whatever the command's window: a document's
    // Drop comes with no stencil window of its own.
    if (ErrorCode e = ChooseDropFormat(context, p->dataObject, &format, &mode, &target, nullptr, kTargetStencil))
        return e;
    StencilWindowRecord* w = CommandStencilWindow(context);
    DocumentRecord* d = w ? w->doc.document : context->document;
    if (!d || !d->masterList) return Fail(kErrNullRef, __LINE__);
    target.document = d;
    // The import goes into the master list, not a page, whatever target the format choice gave.
    target.object = d->masterList;
    if (format == kFormatMasters) mode = kImportMastersOnStencil;
    if (w) ClearMasterSelection(w->window);
    ImportResult r;
    const ErrorCode e = ImportDataObject(p->dataObject, format, mode, target, context->undoUnit, p->x, p->y, &r, false,
                                         (p->effect & 7) == kEffectMove);
    // Filled in on failure too, since the caller copies the record back before it returns the
    // error.
    p->newId = r.shape;
    p->mergeFlag = r.merged;
    p->secondId = r.second;
    return e;
}

template <class Record>
void CopyBack(void* parameter, const Record& r) {
    // Needs a parameter of at least sizeof r bytes, which the record readers have proved before
    // any call.
    std::memcpy(parameter, &r, sizeof r);
}

}  // namespace

WORD DropDataCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(DropParams));
        case kPhaseDo:
        case kPhaseRedo: {
            DropParams copy;
            DropParams* p = DropRecord(context, parameter, &copy);
            if (!p) return Fail(kErrBadRecord, __LINE__);
            ErrorCode e = 0;
            if (context->phase == kPhaseDo) {
                e = DropData(context, p);
            } else {
                // The shapes must be back before they are placed; if that fails, the placement is
                // skipped.
                e = RedoImports(context->document, context->undoUnit);
                if (!e) e = RedoDropData(context, p);
            }
            CopyBack(parameter, *p);
            return e;
        }
        case kPhaseUndo: return UndoImports(context->document, context->undoUnit);
        default: return 0;
    }
}

WORD DropIntoTextCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(TextDropParams));
        case kPhaseDo: {
            TextDropParams copy;
            TextDropParams* p = TextRecord(context, parameter, &copy);
            if (!p) return Fail(kErrBadRecord, __LINE__);
            WORD format = 0, mode = 0;
            TransferTarget target;
            if (ErrorCode e = ChooseDropFormat(context, p->dataObject, &format, &mode, &target, nullptr, kTargetText))
                return e;
            ImportResult r;
            // The point is passed as 0, 0: the record's x and y are not used for a text drop.
            const ErrorCode e =
                ImportDataObject(p->dataObject, format, mode, target, context->undoUnit, 0, 0, &r, false, false);
            p->newId = r.shape;
            p->mergeFlag = r.merged;
            p->secondId = r.second;
            CopyBack(parameter, *p);
            return e;
        }
        case kPhaseUndo: return UndoImports(context->document, context->undoUnit);
        // A text drop can be undone but not redone; the refusal touches nothing.
        case kPhaseRedo: return kErrRedoRefused;
        default: return 0;
    }
}

WORD DropOntoStencilCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(TextDropParams));
        case kPhaseDo: {
            TextDropParams copy;
            TextDropParams* p = TextRecord(context, parameter, &copy);
            if (!p) return Fail(kErrBadRecord, __LINE__);
            // Checked before the import, so a refused drop leaves neither masters nor a changed
            // record. Redo checks again because the stencil's state may have changed since.
            if (ErrorCode e = CheckStencilWritable(context)) return e;
            const ErrorCode e = DropDataOnStencil(context, p);
            CopyBack(parameter, *p);
            return e;
        }
        case kPhaseUndo: return UndoImports(context->document, context->undoUnit);
        case kPhaseRedo:
            if (ErrorCode e = CheckStencilWritable(context)) return e;
            return RedoImports(context->document, context->undoUnit);
        default: return 0;
    }
}

void RegisterDropCommands() {
    static const CommandTableRecord kCommands[] = {
        {kCmdDropOnText, DropIntoTextCommand},
        {kCmdDropOnStencil, DropOntoStencilCommand},
        {kCmdDropOnPage, DropDataCommand},
    };
    // The count must match the rows of kCommands.
    RegisterCommandTable(kCommands, 3);
    // A drop on a stencil or into a text needs their window, not an operand.
    static const CommandProperties kWindowDrop = {kLevelWindow, sizeof(TextDropParams), {0, 0, 0, 0, 0}, kPropRecorded};
    SetCommandPropertyRecord(kCmdDropOnText, &kWindowDrop);
    SetCommandPropertyRecord(kCmdDropOnStencil, &kWindowDrop);
}
