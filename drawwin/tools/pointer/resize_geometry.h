// The arithmetic of resize drags, in the shape's own frame (y up, the corner
// (0, 0) at the origin): which handle a flipped shape's displayed handle is,
// when proportions are kept, how far a handle may go before it crosses the
// opposite edge, the box a handle proposes, the 0/45/90 degree constraint
// of a line's end, the height a line's side handle proposes, and how far the
// pin moves so that the edges opposite the handle stay where they are.
#pragma once

#include "platform/types.h"

// Handles of a box: corners 0 (0,0), 1 (W,0), 2 (W,H), 3 (0,H); sides 4 x=0,
// 5 x=W, 6 y=0, 7 y=H. A line: 4 its begin, 5 its end, 6 and 7 its sides.
constexpr WORD kHandleBeginPoint = 4, kHandleEndPoint = 5, kHandleLowSide = 6, kHandleHighSide = 7;

// Lock bits that take part.
constexpr WORD kResizeLockWidth = 1, kResizeLockHeight = 2, kResizeLockAspect = 16;

WORD MapHandleForFlips(WORD handle, bool flipX, bool flipY);

// Whether the drag keeps the box's proportions: never without both start
// sizes or for a text block; corners by default (Shift frees them), sides
// only with Shift; LockAspect always; LockWidth or LockHeight never free.
bool KeepsProportions(WORD handle, WORD lockBits, bool shift, double width, double height, bool textBlock);

// Holds the local point on the handle's side of the opposite edges (and on
// the middle line of a side handle); a corner that keeps proportions moves
// the point so that both extents follow the aspect.
void ClampResizePoint(WORD handle, double width, double height, bool keep, double* x, double* y);

struct BoxProposal {
    double width, height;    // never negative
    double originX, originY;  // the new box's corner (0, 0), local
};
BoxProposal ProposeBox(WORD handle, double width, double height, bool keep, double x, double y);

// The end (x, y) of a line from (fromX, fromY) held to 0, 45 or 90 degrees:
// the steeper of the two offsets wins when it is more than twice the other.
void ConstrainToEighths(double fromX, double fromY, double* x, double* y);

// A line's side handle: the height it proposes for the local y of the
// pointer, or a switch to the other side where the pin lies on the dragged
// one.
struct LineHeightStep {
    WORD handle;      // the handle after the step
    bool changed;     // a new height was proposed
    double height;
    double fromY;     // the local y the new box starts at (upwards for 6, downwards for 7)
};
LineHeightStep ProposeLineHeight(WORD handle, double startWidth, double startHeight, double locPinY, double y);

// The local shift of the pin that keeps the edges opposite the handle, for
// size changes dW, dH and the pin's fractions fx, fy of the width and height.
void PinShiftForHandle(WORD handle, double dW, double dH, double fx, double fy, double* sx, double* sy);
