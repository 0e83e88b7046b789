/*
 * Turns the end state of a shape drag into the operands of the command that finishes it.
 * BuildDropParams fills the operand for a drop on a page; for a drop back into the same window
 * PlanInWindowDrop picks the command and distances, and BuildDuplicateDrop uses that plan when the
 * command is Duplicate. The functions only compute and fill records.
 */
#include "drawwin/tools/pointer/drop_params.h"

#include <cstring>

#include "drawwin/tools/pointer/move_objects.h"

namespace {

constexpr double kTiny = 1e-9;

// Distances within 1e-9 count as rounding noise and become exactly 0, as does an axis with a base
// lock: 5e-10 gives 0, and 0.25 stays 0.25 only when unlocked.
double Kept(double distance, DWORD baseLock) { return (distance <= kTiny && distance >= -kTiny) || baseLock ? 0 : distance; }

}  // namespace

WORD DropShapeKind(WORD shapeKind) {
    return shapeKind == kDragKindOneD || shapeKind == kDragKindTwoD || shapeKind == kDragKindOther ? shapeKind
                                                                                                  : kDragKindSeveral;
}

void BuildDropParams(const ShapeDragTail& tail, WORD dragKind, DWORD dataObject, DWORD effect, DropTarget target,
                     DropParams* out) {
    std::memset(out, 0, sizeof *out);
    out->length = sizeof(DropParams);
    out->dataObject = dataObject;
    const WORD kind = DropShapeKind(tail.info.shapeKind);
    out->shapeKind = kind;
    out->effect = effect;
    out->beginGlue = tail.beginGlue;
    out->endGlue = tail.endGlue;
    const bool oneD = kind == kDragKindOneD;
    const PageRect box = tail.currentBox, start = tail.info.startBox;
    double x = oneD ? (tail.currentLine[0] + tail.currentLine[2]) / 2 : (box.left + box.right) / 2;
    double y = oneD ? (tail.currentLine[1] + tail.currentLine[3]) / 2 : (box.top + box.bottom) / 2;
    // Takes the scaled middle of the starting position off the drop point. With a start box from 2
    // to 4, scale 0.5 and a current middle of 10, x becomes 10 - 3 * 0.5 = 8.5.
    if (dragKind == 1) {
        const DragInfo& i = tail.info;
        x -= (oneD ? i.lineBeginX + i.lineEndX : start.left + start.right) / 2 * tail.scale;
        y -= (oneD ? i.lineBeginY + i.lineEndY : start.top + start.bottom) / 2 * tail.scale;
    }
    out->dropX = x;
    out->dropY = y;
    // Without a lookup both fields stay zero from the memset, so targetShape means something only
    // when targetFlag is set.
    if (target.lookedFor) {
        out->targetFlag = 1;
        out->targetShape = target.shape;
    }
}

InWindowDrop PlanInWindowDrop(const ShapeDragTail& tail, DWORD effect) {
    const DragInfo& i = tail.info;
    double dx, dy;
    if (i.shapeKind == kDragKindOneD) {
        // A 1-D shape is measured at its begin point, from the glue record's coordinate; other
        // kinds compare the left and top edges of the boxes.
        dx = tail.beginGlue.part[0].coordinate - i.lineBeginX;
        dy = tail.beginGlue.part[1].coordinate - i.lineBeginY;
    } else {
        dx = tail.currentBox.left - i.startBox.left;
        dy = tail.currentBox.top - i.startBox.top;
    }
    InWindowDrop plan{0, Kept(dx, i.baseXLock), Kept(dy, i.baseYLock)};
    // Copying is decided before the shape kind, so a copied single shape gets Duplicate too; a
    // move of a single 1-D or 2-D shape leaves the command at 0.
    if (effect & 1) plan.command = kCmdDuplicatePlaced;
    else if (i.shapeKind != kDragKindOneD && i.shapeKind != kDragKindTwoD) plan.command = kCmdMoveObjects;
    return plan;
}

void BuildDuplicateDrop(const ShapeDragTail& tail, const InWindowDrop& plan, DuplicateParams* out) {
    std::memset(out, 0, sizeof *out);
    out->length = sizeof *out;
    out->storageId = 0xFFFF;
    out->offsetGiven = 1;
    out->offset = plan.dx;
    out->offsetY = plan.dy;
    out->endMode = DropShapeKind(tail.info.shapeKind);
    std::memcpy(out->snap, &tail.beginGlue, sizeof out->snap);
    std::memcpy(out->secondSnap, &tail.endGlue, sizeof out->secondSnap);
    const PageRect b = tail.info.startBox;
    // The operand's order is left, right, bottom, top.
    out->rect[0] = b.left, out->rect[1] = b.right, out->rect[2] = b.bottom, out->rect[3] = b.top;
}
