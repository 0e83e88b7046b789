/*
 * Turns a finished drag into one command. DrawingWindowDrop sends text to the text editing window,
 * shapes that return to their source window to DropBackHome, and the rest to Drop On Page.
 * DropBackHome follows the plan made from the drag's tail: a placed duplicate, a move of several
 * shapes, or MoveDraggedShape, which builds a full record for one shape and carries its glue
 * along. The tail is read only after HasShapeTail has checked the record's size and content.
 */
#include "drawwin/tools/pointer/window_drop.h"

#include <cmath>
#include <cstring>

#include "drawwin/glue/master_source.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/shapes/stamp_tool.h"
#include "formula/eval/cell_inheritance.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kDragText = 107;

// Gives 0 when no services are registered or the slot is empty, so callers pass on a null data
// object instead of failing.
DWORD DataObjectOf(const DragRecord* drag) {
    const ShapeDragServices* s = ShapeDragHooks();
    return s && s->DragDataObject ? s->DragDataObject(drag) : 0;
}

void SetEffect(DragRecord* drag, DWORD effect) {
    const ShapeDragServices* s = ShapeDragHooks();
    if (s && s->SetDragEffect) s->SetDragEffect(drag, effect);
}

// The effect is worked out afresh from the drag's kind, the keys and whether source and target are
// the same window, with all effects on offer.
DWORD EffectOf(const DragRecord* drag) {
    DropSituation s{};
    s.kind = drag->kind;
    s.keys = drag->targetKeys;
    s.inSourceWindow = drag->target == drag->source;
    s.offered = kAllDropEffects;
    return DecideDropEffect(s).effect;
}

// The size test must come first: for a shorter record the subtraction below would wrap to a huge
// size and the tail would be read past the record's end.
bool HasShapeTail(const DragRecord* drag) {
    return drag->track.size >= sizeof(ShapeDragRecord) &&
           IsShapeDragTailSound(reinterpret_cast<const BYTE*>(drag) + sizeof(DragRecord),
                                drag->track.size - sizeof(DragRecord));
}

// A move this small counts as none when glue is carried over, so rounding noise does not pass for
// a move.
constexpr double kTiny = 1e-9;
constexpr DWORD kItemOpenedOrInside = kItemOpenedGroup | kItemInside;

// A cell takes nine bytes, one byte and then an eight-byte double, so cell 2 starts at byte 18 and
// its value at 19. The value is unaligned, hence the memcpy.
double Cell(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, 8);
    return v;
}

// What a glue list entry glues to, as the snap kinds name it.
WORD SnapKindOfGlue(DWORD kind) {
    if (kind == kGlueToGuideX || kind == kGlueToGuideY) return kSnapGuide;
    if (kind == kGlueToShape) return kSnapShape;
    return kSnapConnection;
}

// Only the target is taken over; the slot's coordinate and reference stay as the caller left them.
void TakeGlueTarget(SnapPart* slot, const GlueRecord& g) {
    slot->kind = SnapKindOfGlue(g.kind);
    slot->sheet = g.target.sheet;
    slot->row = g.target.row;
    slot->section = g.target.section;
    slot->cell = g.target.cell;
}

// A guide holds a shape along one axis, while a shape or a point holds it along both.
bool GluesAlongX(DWORD kind) { return kind == kGlueToGuideX || kind == kGlueToShape || kind == kGlueToPoint; }
bool GluesAlongY(DWORD kind) { return kind == kGlueToGuideY || kind == kGlueToShape || kind == kGlueToPoint; }

// The single-shape move: the first direct shape of the selection that may
// move keeps the glue of the axes it moves along.
ErrorCode MoveDraggedShape(DrawingViewRecord* view, double dx, double dy, const ShapeDragTail& tail) {
    // Without a store there is nothing to move, which counts as success.
    BlockRef* store = SelectionStore(view->selectionRef);
    if (!store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(view->selectionRef, false)) {
        if (item.flags & kItemOpenedOrInside) continue;
        // A shape locked on both axes is passed over and the next one is tried. A lock on one axis
        // only zeroes that part: dx 1 and dy 0.5 with the x lock become 0 and 0.5.
        if ((item.lockBits & kLockMoveX) && (item.lockBits & kLockMoveY)) continue;
        const double mx = (item.lockBits & kLockMoveX) ? 0 : dx, my = (item.lockBits & kLockMoveY) ? 0 : dy;
        // Even kind codes from 4 to 14 are 1-D shapes, odd ones from 5 to 15 are 2-D. Another code
        // ends the search without a command and without an error.
        const bool oneD = item.kindCode >= 4 && item.kindCode <= 14 && !(item.kindCode & 1);
        const bool twoD = item.kindCode >= 5 && item.kindCode <= 15 && (item.kindCode & 1);
        if (!oneD && !twoD) break;
        GlueList glue{};
        BYTE row[96] = {};
        // The seek has to succeed before the glue and the row are read, as both reads work from
        // the cursor's place.
        if ((e = SeekSheet(&c, item.sheet)) == 0) e = GetShapeGlueFlags(&c, &glue);
        if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, 1, row, sizeof row, nullptr, nullptr);
        if (e) break;
        if (oneD) {
            OneDMoveSizeRecord r{};
            r.length = sizeof r;
            r.shape = item.sheet;
            r.mask = kOneDBegin | kOneDEnd;
            r.height = Cell(row, 3);
            // Both ends come from the tail with their coordinates; mx and my serve here only to
            // tell whether an axis moved.
            r.beginSnap = tail.beginGlue;
            r.endSnap = tail.endGlue;
            for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i) {
                const GlueRecord& g = glue.records[i];
                SnapResult* end = g.part >= kGlueBeginX && g.part <= kGlueBegin ? &r.beginSnap
                                  : g.part >= kGlueEndX && g.part <= kGlueEnd ? &r.endSnap
                                                                               : nullptr;
                if (!end) continue;
                // A target that the drag itself snapped to wins. The old glue fills a half only if
                // it is still free and the shape moved along that axis.
                if (GluesAlongX(g.kind) && std::fabs(mx) > kTiny && end->part[0].kind == kSnapFree)
                    TakeGlueTarget(&end->part[0], g);
                if (GluesAlongY(g.kind) && std::fabs(my) > kTiny && end->part[1].kind == kSnapFree)
                    TakeGlueTarget(&end->part[1], g);
            }
            e = RunCommand(view->viewWindow, kCmdMoveObjectOneD, &r);
        } else {
            BoxMoveSizeRecord r{};
            r.length = sizeof r;
            r.shape = item.sheet;
            r.mask = kBoxPin;
            r.width = Cell(row, 2);
            r.height = Cell(row, 3);
            // The copy supplies the other fields of the pin; its coordinates are replaced at once
            // by the old pin plus the move.
            r.pin = tail.beginGlue;
            r.pin.part[0].coordinate = Cell(row, 0) + mx;
            r.pin.part[1].coordinate = Cell(row, 1) + my;
            // The first glue entry found for an axis wins, and later ones for the same axis are
            // skipped.
            bool tookX = false, tookY = false;
            for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i) {
                const GlueRecord& g = glue.records[i];
                const int axis = g.part >= kGlueLeft && g.part <= kGlueRight ? 0
                                 : g.part >= kGlueBottom && g.part <= kGlueTop ? 1
                                                                              : -1;
                if (axis < 0 || (axis == 0 ? tookX || std::fabs(mx) <= kTiny : tookY || std::fabs(my) <= kTiny))
                    continue;
                SnapPart& slot = r.pin.part[axis];
                TakeGlueTarget(&slot, g);
                // This replaces the kind that TakeGlueTarget chose; the glued edge goes into
                // extra.
                slot.kind = kSnapGuide;
                // The glued edge's place, from the pin's new one: a pin at 3 with an offset of 1
                // gives 2.
                slot.reference = slot.coordinate - g.offset;
                slot.extra = g.part;
                (axis == 0 ? tookX : tookY) = true;
            }
            e = RunCommand(view->viewWindow, kCmdMoveObjectTwoD, &r);
        }
        // One shape is moved, however many are selected.
        break;
    }
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode DropBackHome(DrawingViewRecord* view, ShapeDragRecord* drag, DWORD effect) {
    ShapeDragTail tail;
    std::memcpy(&tail, &drag->tail, sizeof tail);
    const InWindowDrop plan = PlanInWindowDrop(tail, effect);
    ErrorCode e = 0;
    if (plan.command == kCmdDuplicatePlaced) {
        DuplicateParams d;
        BuildDuplicateDrop(tail, plan, &d);
        e = RunCommand(view->viewWindow, kCmdDuplicatePlaced, &d);
    } else if (plan.command == kCmdMoveObjects) {
        MoveObjectsRecord m{sizeof(MoveObjectsRecord), plan.dx, plan.dy};
        e = RunCommand(view->viewWindow, kCmdMoveObjects, &m);
    } else {
        e = MoveDraggedShape(view, plan.dx, plan.dy, tail);
    }
    // The source must not delete the shapes after a move.
    SetEffect(&drag->head, 0);
    return e;
}

constexpr WORD kFirstConnectingTool = 128;

// With the connector tool (or a later one), a current master of several
// shapes, and a 2-D shape the primary item of the selection, the drop
// connects that shape to what is dropped; 0xFFFF when it looked for one and
// the selection has none.
DropTarget ConnectTarget(const DrawingViewRecord* view) {
    // False means that no connection is wanted, unlike true with kNoTargetShape, which means that
    // one was wanted but no shape fits.
    if (view->toolMode < kFirstConnectingTool || !HasCurrentMaster() || CurrentMasterIsSingle()) return {false, 0};
    for (const SelectionTopItem& item : SelectionTopItems(view->selectionRef, false))
        if (item.flags & kItemPrimary) {
            const bool twoD = item.kindCode >= 5 && item.kindCode <= 15 && (item.kindCode & 1);
            return {true, twoD ? item.sheet : kNoTargetShape};
        }
    return {true, kNoTargetShape};
}

}  // namespace

// A missing or rejected drag ends with 0 and changes nothing.
WORD DrawingWindowDrop(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* drag = static_cast<DragRecord*>(parameter);
    if (!record || !drag || drag->rejected) return 0;
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return ReportError(kErrShapeDragNoView, nullptr, kLine + __LINE__);
    const DWORD effect = EffectOf(drag);
    // Text is handled before the tail check, so a text drag needs no shape tail.
    if (drag->kind == kDragText) {
        if (!view->textEditWindow) return ReportError(kErrShapeDragNoView, nullptr, kLine + __LINE__);
        DropOnTextParams p{};
        p.length = sizeof p;
        p.dataObject = DataObjectOf(drag);
        return RunCommand(view->textEditWindow, kCmdDropOnText, &p);
    }
    if (!HasShapeTail(drag)) return ReportError(kErrShapeDragRecord, nullptr, kLine + __LINE__);
    auto* shapes = reinterpret_cast<ShapeDragRecord*>(drag);
    if ((drag->kind == kDragMoveShapes || drag->kind == kDragCopyShapes) && drag->source == record->target)
        return DropBackHome(view, shapes, effect);
    ShapeDragTail tail;
    std::memcpy(&tail, &shapes->tail, sizeof tail);
    DropParams p;
    // ConnectTarget reads the primary item of the selection, so the record must be built before
    // the selection is cleared below.
    BuildDropParams(tail, drag->kind, DataObjectOf(drag), effect, ConnectTarget(view), &p);
    if (ErrorCode e = ClearSelection(view, 0)) return e;
    ActivateViewWindow(record->target);
    // The drag may lack a target window; the window that got the message then takes the command.
    return RunCommand(drag->target ? drag->target : record->target, kCmdDropOnPage, &p);
}
