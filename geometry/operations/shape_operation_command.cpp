/*
 * Runs one shape operation over a selection, with rollback on failure. ShapeOperationCommand
 * chooses the work by phase; do and redo build an OperationRun, whose Run feeds the selected
 * shapes to an operation object, lets it make the result and then deletes the shapes it marked.
 * Run only tells, through its undo flag, whether a rollback is wanted; RunShapeOperation carries
 * it out, closes the dialog and frees the operation, on success and failure alike. The
 * kItemTakenIn flag in the selection items carries the choice of shapes from the first walk to the
 * second.
 */
#include "geometry/operations/shape_operation_command.h"

#include "core/base/service_tables.h"
#include "core/text/text_helpers.h"

#include <string>

#include "core/store/block_walk.h"
#include "core/text/resource_loaders.h"
#include "geometry/base/abort_pump.h"
#include "geometry/base/geom_context.h"
#include "geometry/operations/shape_operation.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "model/structure/change_notices.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 3100;  // trace lines of this file: kLine + n
constexpr WORD kShapeSheetType = 72;
// Remains the template when no shape taken in carries kItemPrimary.
constexpr WORD kNoTemplate = 0xFFFF;
constexpr WORD kNoticeShapeDeleted = 2110;
constexpr int kTextSize = 32;

const ShapeOperationServices* g_services = nullptr;

// A zero passes through without a report, so results can be wrapped directly; n marks the place
// that failed.
ErrorCode Report(ErrorCode e, int n) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + n)) : 0; }

// A progress text: 3304 when the string table has none.
ErrorCode LoadText(UINT id, char (&buffer)[kTextSize]) {
    buffer[0] = 0;
    // The length must be above 0, so an empty string counts as missing too.
    return LoadResString(0, id, buffer, kTextSize) > 0 ? 0 : kErrNoProgressText;
}

// The message of the dialog with the running count (the assembling text
// goes through the same formatting and has nothing to fill).
// The text comes from a string table (an edition library may supply it), so
// it is never used as a format: its "%d" is replaced by the count as text.
void ShowProgress(const char* format, int count) {
    std::string text = format;
    FillTextPlaces(&text, {std::to_string(count).c_str()});
    SetAbortPumpText(text.c_str());
}

// A selection item of a shape that the command takes: a shape's item whose
// group flags are clear.
SelectionItem* TakenItem(BlockRef* block) {
    // Tests only the block's type. TakeShapes checks sheet type and group flags itself, and
    // DeleteTakenShapes relies on the mark TakeShapes left.
    if (!block || block->type != kSelectionItemType) return nullptr;
    return reinterpret_cast<SelectionItem*>(block->address);
}

// Phases 1 and 3 without the operation object's release.
struct OperationRun {
    BlockRef* selection;
    ActionContext* action;
    BlockRef* store = nullptr;
    DWORD storeHandle = 0;
    WORD page = 0;
    bool user = false;
    // Set only once ShowAbortPump has succeeded, so that the dialog is closed only if it was
    // opened.
    bool dialog = false;
    UndoLog* log = nullptr;
    CShapeOperation* operation = nullptr;
    // Kept here rather than in the methods because TakeShapes can return in the middle of a walk;
    // RunShapeOperation then releases it.
    BlockRef* walk = nullptr;
    char caption[kTextSize] = {};
    char message[kTextSize] = {};

    ErrorCode TakeShapes(WORD* templateShape, int* count, bool* undo);
    ErrorCode DeleteTakenShapes();
    ErrorCode Run(bool* undo);
};

// Marks each shape it hands to the operation and clears the mark on shape items it passes over.
// *templateShape is left alone when no primary shape is met, and *undo is set only when adding a
// shape fails.
ErrorCode OperationRun::TakeShapes(WORD* templateShape, int* count, bool* undo) {
    ErrorCode e = 0;
    while (!e) {
        // Depth first: an item's members, then its next sibling.
        const WORD moved = WalkBlockTree(selection, &walk, kWalkFirstChild);
        if (moved == 1) break;  // no further item
        if (moved) return Report(moved, 1);
        SelectionItem* item = TakenItem(walk);
        if (!item) continue;
        if (item->sheetType != kShapeSheetType || (item->flags & (kItemOpenedGroup | kItemInside))) {
            // Clearing matters when the same selection is run again, as on redo: a mark left from
            // before would get this item deleted.
            item->flags &= ~kItemTakenIn;
            continue;
        }
        ++*count;
        if (user) {
            ShowProgress(message, *count);
            if (PumpAbortMessages()) return kErrCancel;  // nothing is changed yet
        }
        // Marked before it is added, so a shape that AddShapeToOperation skips for its zero size
        // is still deleted with the others.
        item->flags |= kItemTakenIn;
        if (item->flags & kItemPrimary) *templateShape = item->sheet;
        if ((e = AddShapeToOperation(operation, item->sheet, storeHandle, page)) != 0) *undo = true;
    }
    WalkBlockTree(selection, &walk, kWalkRelease);
    return e;
}

// Must run after FinishShapeOperation, because the template that formats the new shapes is itself
// one of the shapes deleted here.
ErrorCode OperationRun::DeleteTakenShapes() {
    ErrorCode e = 0;
    while (!e) {
        const WORD moved = WalkBlockTree(selection, &walk, kWalkFirstChild);
        if (moved == 1) break;
        if (moved) {
            e = moved;
            break;
        }
        SelectionItem* item = TakenItem(walk);
        if (!item || !(item->flags & kItemTakenIn)) continue;
        // The deletion is given the undo log so that it can be rolled back, and the notice goes
        // out only for a shape that was really deleted.
        if ((e = DeleteShape(store, item->sheet, log)) == 0)
            e = NotifyChange(kNoticeShapeDeleted, store, kShapeSheetType, item->sheet, 0);
    }
    WalkBlockTree(selection, &walk, kWalkRelease);
    return Report(e, 2);
}

// Every early return leaves the dialog, the walk and the operation to RunShapeOperation, so a new
// exit needs no cleanup of its own.
ErrorCode OperationRun::Run(bool* undo) {
    const SelectionHeader* header = SelectionHeaderOf(selection);
    store = SelectionStore(selection);
    if (!header || !store) return Report(kErrNotASelection, 3);
    storeHandle = header->store;
    page = header->pageSheet;
    const GeometryModelServices* model = GeometryServices();
    log = model && model->ActionUndoLog ? model->ActionUndoLog(action) : nullptr;

    // Automation gets no dialog, no progress texts and no chance to cancel.
    user = action->source != kSourceAutomation;
    if (user) {
        if (ErrorCode e = LoadText(kStrOperationCaption, caption)) return Report(e, 4);
        if (ErrorCode e = ShowAbortPump(caption, nullptr)) return Report(e, 5);
        dialog = true;
        if (ErrorCode e = LoadText(kStrProcessingShape, message)) return Report(e, 6);
    }

    // A thousandth of a page unit, in drawing units.
    double pageScale = 0, drawingScale = 0;
    // Holds when the drawing scale can't be read or the page scale is too near 0 to divide by.
    // Otherwise a page scale of 1 and a drawing scale of 100 give 100 / 1 * 0.001 = 0.1.
    double tolerance = 0.001;
    if (GetDrawingScale(store, &pageScale, nullptr, &drawingScale, nullptr) == 0 && pageScale > 1e-9)
        tolerance = drawingScale / pageScale * 0.001;
    if (ErrorCode e = MakeShapeOperation(action->commandId, tolerance, &operation)) return Report(e, 7);

    WORD templateShape = kNoTemplate;
    int count = 0;
    if (ErrorCode e = TakeShapes(&templateShape, &count, undo)) return Report(e, 8);
    if (user) {
        // Last chance to cancel: it catches a cancel made while the last shape was being added,
        // before any result shape is made.
        if (PumpAbortMessages()) {
            *undo = true;
            return kErrCancel;
        }
        if (ErrorCode e = LoadText(kStrAssembling, message)) return Report(e, 9);
        ShowProgress(message, count);
    }
    *undo = true;  // from here on the document changes
    // Returned without another Report, since FinishShapeOperation and DeleteTakenShapes report
    // their own errors.
    if (ErrorCode e = FinishShapeOperation(operation, page, action, storeHandle, templateShape)) return e;
    if (ErrorCode e = DeleteTakenShapes()) return e;
    *undo = false;
    return 0;
}

}  // namespace

// Keeps the pointer and copies nothing, so the table must outlive the commands.
void RegisterShapeOperationServices(const ShapeOperationServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ShapeOperationServices, g_services);

ErrorCode AddShapeToOperation(CShapeOperation* operation, WORD sheet, DWORD store, WORD page) {
    ShapeDrawRecord record{};
    if (ErrorCode e = GetShapeDrawInfo(store, sheet, &record)) return Report(e, 20);
    // Both must be exactly 0: a horizontal line with Height 0 but some Width is still taken in.
    // The skip counts as success.
    if (record.transform.Width.value == 0 && record.transform.Height.value == 0) return 0;
    BlockRef* s = static_cast<BlockRef*>(Handle32ToAddress(store));
    if (!s) return Report(kErrNullRef, 21);
    // The last direct return. Once the cursor is set up, errors travel in e so that the releases
    // below always run.
    if (!g_services || !g_services->MakeShapePageContext) return Report(kErrGeomUnsupported, 22);
    SheetCursor cursor;
    InitSheetCursor(&cursor, s, 0);
    IGeomContext* context = nullptr;
    IGeomShape* geometry = nullptr;
    ErrorCode e = SeekSheet(&cursor, sheet);
    if (!e) e = g_services->MakeShapePageContext(s, sheet, page, &context);
    // Reads through the cursor, which SeekSheet must have placed on the shape's sheet first.
    if (!e) e = CreateShapeGeometry(&record, &cursor, &geometry);
    if (!e) e = operation->AddShape(context, geometry, sheet);
    // Both references are given up as soon as AddShape returns, so an operation that reads from
    // them later must hold its own.
    if (geometry) geometry->Release();
    if (context) context->Release();
    // A failed release is returned only when nothing failed earlier, so the first cause is kept.
    const ErrorCode released = ReleaseSheetCursor(&cursor);
    if (!e) e = released;
    return Report(e, 23);
}

ErrorCode FinishShapeOperation(CShapeOperation* operation, WORD page, ActionContext* action, DWORD store,
                               WORD templateShape) {
    return Report(operation->Finish(page, action, store, templateShape), 24);
}

ErrorCode RunShapeOperation(BlockRef* selection, ActionContext* action) {
    if (!selection) return 0;
    // The braces fill the first two fields by position; selection and action must stay first in
    // the struct.
    OperationRun run{selection, action};
    bool undo = false;
    ErrorCode e = run.Run(&undo);
    if (run.walk) WalkBlockTree(selection, &run.walk, kWalkRelease);
    if (undo) {
        const GeometryModelServices* model = GeometryServices();
        // Rolls back to mark 0, the start of the action's log, not just to the last step.
        if (run.log && model && model->UndoToMark) model->UndoToMark(run.log, 0);
    }
    if (run.dialog) CloseAbortPump();
    delete run.operation;
    // A cancel goes back as it is, without this last report.
    return e == kErrCancel ? e : Report(e, 10);
}

ErrorCode UndoShapeOperation(ActionContext* action) {
    const GeometryModelServices* model = GeometryServices();
    UndoLog* log = model && model->ActionUndoLog ? model->ActionUndoLog(action) : nullptr;
    // Here a missing log is an error, whereas the rollback in RunShapeOperation is then just
    // skipped.
    if (!log || !model->UndoToMark) return Report(kErrGeomUnsupported, 11);
    return Report(model->UndoToMark(log, 0), 12);
}

namespace {

// The operations take a selection whose primary item is a shape, with at
// least one shape at its top level.
bool OperationApplies(const ActionContext* action) {
    auto* selection = static_cast<BlockRef*>(Handle32ToAddress(action->operand));
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h || h->topShapes == 0) return false;
    WORD sheet = 0, sheetType = 0, kind = 0;
    GetPrimarySelectionItem(selection, &sheet, &sheetType, &kind);
    return sheetType == kSheetShape;
}

}  // namespace

WORD ShapeOperationCommand(ActionContext* action, void* parameter) {
    switch (action->phase) {
        case kPhaseEnable:
            if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = OperationApplies(action) ? kStateEnabled : 0;
            return 0;
        case kPhaseDescribe:
            if (auto* p = static_cast<CommandProperties*>(parameter)) {
                p->parameterSize = 0;
                p->flags |= kPropWaitCursor;
            }
            return 0;
        case kPhaseDo:
        // Redo replays nothing: it runs the whole operation again on the operand's selection.
        case kPhaseRedo:
            return RunShapeOperation(static_cast<BlockRef*>(Handle32ToAddress(action->operand)), action);
        case kPhaseUndo: return UndoShapeOperation(action);
        default: return DefaultCommandHandler(action, parameter);
    }
}

void RegisterShapeOperationCommands() {
    // One handler serves all the ids because Run passes the action's commandId to
    // MakeShapeOperation, which picks the operation.
    for (WORD id : {kCmdUnion, kCmdCombine, kCmdFragment, kCmdIntersect, kCmdSubtract, kCmdTrim, kCmdJoin})
        SetCommandHandler(id, &ShapeOperationCommand);
}
