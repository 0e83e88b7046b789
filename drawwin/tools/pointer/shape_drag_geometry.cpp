/*
 * Works out the numbers and flags of a dragged outline from its arguments alone, keeping no state
 * between calls. The tracker takes the scale when a drag begins, the locks at each step, and the
 * final flags and line ends when the drag finishes. The locks feed the flag functions, so they
 * have to be computed first.
 */
#include "drawwin/tools/pointer/shape_drag_geometry.h"

#include <algorithm>
#include <cmath>

double ShapeDragScale(double targetRatio, double sourceScale, double autoRatio) {
    // The negated comparison also catches NaN, which a plain `<= 0` would let through.
    if (!(autoRatio > 0) || !std::isfinite(autoRatio)) return 1;
    if (!(targetRatio > 0) || !(sourceScale > 0) || !std::isfinite(targetRatio) || !std::isfinite(sourceScale))
        return 1;
    const double larger = std::max(targetRatio, sourceScale), smaller = std::min(targetRatio, sourceScale);
    // With `autoRatio` 8, a target of 100 over a source of 10 gives 10, since 100 exceeds 80; 50
    // over 10 stays at 1.
    return larger > smaller * autoRatio ? targetRatio / sourceScale : 1;
}

DragLocks CurrentDragLocks(DWORD baseX, DWORD baseY, bool shift, bool inSourceWindow, int fromPressX,
                           int fromPressY) {
    DragLocks locks{baseX, baseY};
    if (shift && inSourceWindow) {
        // Equal distances, such as 0 and 0 right at the press, lock x.
        if (std::abs(fromPressY) < std::abs(fromPressX)) locks.y = 1;
        else locks.x = 1;
    }
    return locks;
}

WORD FinalSnapFlags(WORD snapFlags, DragLocks locks) {
    WORD flags = snapFlags;
    if (locks.x) flags |= kSnapIgnoreX;
    if (locks.y) flags |= kSnapIgnoreY;
    if (locks.x || locks.y) flags &= static_cast<WORD>(~kLockedSnapMask);
    return flags;
}

WORD FinalGlueFlags(WORD glueFlags, WORD shapeKind, DragLocks locks) {
    if (shapeKind != 1 && shapeKind != 2) return 0;
    if (locks.x || locks.y) return static_cast<WORD>(glueFlags & ~kLockedGlueMask);
    return glueFlags;
}

bool SnapGlued(const SnapResult& glue, int axis) { return glue.part[axis].kind != 0; }

void PlaceOneDEnds(const PagePoint& movedBegin, const PagePoint& movedEnd, const bool beginGlue[2],
                   const bool endGlue[2], PagePoint offset, PagePoint* begin, PagePoint* end) {
    const double off[2] = {offset.x, offset.y};
    double* b[2] = {&begin->x, &begin->y};
    double* e[2] = {&end->x, &end->y};
    const bool anyGlue = beginGlue[0] || beginGlue[1] || endGlue[0] || endGlue[1];
    if (!anyGlue) {
        const double beginMoved = std::hypot(begin->x - movedBegin.x, begin->y - movedBegin.y);
        const double endMoved = std::hypot(end->x - movedEnd.x, end->y - movedEnd.y);
        // A tie goes to the begin.
        const bool endDecides = endMoved > beginMoved;
        for (int a = 0; a < 2; ++a) {
            if (endDecides) *b[a] = *e[a] - off[a];
            else *e[a] = *b[a] + off[a];
        }
        return;
    }
    for (int a = 0; a < 2; ++a) {
        // With both ends glued on an axis the extent gives way and each keeps its place.
        if (beginGlue[a] && endGlue[a]) continue;
        // The end that glues on the axis places the other; with neither the
        // begin keeps the line's extent.
        if (endGlue[a]) *b[a] = *e[a] - off[a];
        else *e[a] = *b[a] + off[a];
    }
}

OutlineForm OutlineFormOf(bool oneD, const RECT& box) {
    if (oneD) return OutlineForm::Line;
    const bool flatX = box.left == box.right, flatY = box.top == box.bottom;
    if (flatX && flatY) return OutlineForm::Cross;
    if (flatX || flatY) return OutlineForm::Sides;
    return OutlineForm::Box;
}

WORD DragModeText(bool adding, DWORD effect) {
    if (adding) return kStrModeAdd;
    // Move is tested first, so an effect holding both bits reads as a move.
    if (effect & 2) return kStrModeMove;
    if (effect & 1) return kStrModeCopy;
    return kStrModeReady;
}
