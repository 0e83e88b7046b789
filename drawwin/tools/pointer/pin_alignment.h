// The alignment codes of a resized shape's pin: which edges the dragged
// handle moves, read from the new corners, so that gluing to a guide keeps
// the edge the user pulled.
#pragma once

#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"

// X codes 1 left, 2 centre, 3 right; Y codes 4 bottom, 5 middle, 6 top.
struct PinAlignment {
    BYTE x, y;
};

// The codes for handle 0-7 from the new corners c0-c3 in window coordinates
// (y grows downwards) and the sector of the shape's starting angle
// (`AngleSector`: one reduction, non-finite is sector 0); an unknown handle
// gives {0, 0}.
PinAlignment SetPinAlignmentCodes(int handle, const PagePoint corners[4], double startAngle);
