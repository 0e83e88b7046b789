// Samples of the line ends (arrowheads) in lists and dialogs: the outline
// of the kind, in pixels of a given arrow unit, with its tip on a point of a
// horizontal line.
#pragma once

#include "platform/types.h"

// How far the sample reaches back from its tip (0 for a kind without an
// outline: nothing is drawn).
int ArrowheadSampleSize(BYTE kind, int unit);
// The outline pointing right with its tip at (x, y), or left when mirrored
// (the begin end of a line); filled figures in the colour, stroked ones
// drawn with a one-pixel pen of it.
void DrawArrowheadSample(HDC dc, BYTE kind, int x, int y, int unit, bool mirrored, COLORREF colour);
