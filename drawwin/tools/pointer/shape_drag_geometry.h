// The geometry of a shape drag's outline: the scale applied to shapes from
// another drawing, the Shift constraint, the flags of the final snap, the
// placing of a 1-D shape's ends after their snap, the form the outline is
// drawn in and the mode text of the status bar.
#pragma once

#include "drawwin/view/view_coordinates.h"
#include "drawwin/glue/snap_search.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"

// Snap and glue bits a locked axis takes away from the final snap.
constexpr WORD kLockedSnapMask = 0x0138, kLockedGlueMask = 14;
// Status texts of the drag's mode.
constexpr WORD kStrModeReady = 2320, kStrModeMove = 2325, kStrModeAdd = 2330, kStrModeCopy = 2332;

// The factor applied to the outline: the target's scale ratio over the
// source's when the larger exceeds the smaller by more than `autoRatio`
// (0 turns scaling off), else 1. Non-positive or non-finite ratios give 1.
double ShapeDragScale(double targetRatio, double sourceScale, double autoRatio);

struct DragLocks {
    DWORD x, y;
};
// The locks of the current move: the base locks, and with Shift in the
// source window the axis along which the pointer moved less from the press.
DragLocks CurrentDragLocks(DWORD baseX, DWORD baseY, bool shift, bool inSourceWindow, int fromPressX,
                           int fromPressY);

// The flags of the final snap: 0x1000 / 0x2000 ignore a locked axis, a lock
// removing the mask 0x0138; glue only for a single shape (kinds 1 and 2), a
// lock removing the mask 14.
WORD FinalSnapFlags(WORD snapFlags, DragLocks locks);
WORD FinalGlueFlags(WORD glueFlags, WORD shapeKind, DragLocks locks);

// Places the ends of a 1-D outline after each end was snapped on its own.
// `snappedBegin`/`snappedEnd` are the snapped points, `beginGlue`/`endGlue`
// say per axis (x, y) whether that end glued, `movedBegin`/`movedEnd` the
// points before the snap; `offset` is the begin-to-end offset times the scale.
// Without any glue the end that the snap moved farther decides; an axis one
// end glues on places the other end from it unless that one glues too.
void PlaceOneDEnds(const PagePoint& movedBegin, const PagePoint& movedEnd, const bool beginGlue[2],
                   const bool endGlue[2], PagePoint offset, PagePoint* begin, PagePoint* end);
// Whether a glue record holds a target on its x (0) or y (1) axis.
bool SnapGlued(const SnapResult& glue, int axis);

enum class OutlineForm : BYTE { Line, Cross, Box, Sides };
// A 1-D outline is a line; a 2-D one of no width and height a 16-pixel
// cross; one that is a line shows two sides; else the box's four sides.
OutlineForm OutlineFormOf(bool oneD, const RECT& box);

// The mode text while the outline travels.
WORD DragModeText(bool adding, DWORD effect);
