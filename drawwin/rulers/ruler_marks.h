// The position marks tools show on the rulers while they drag: a one-pixel
// inverted line across each ruler per value, three at most per ruler, drawn
// again to erase.
#pragma once

#include "platform/types.h"

struct DrawingViewRecord;

constexpr int kMaxRulerMarks = 3;

// The rulers' thickness: dx wide (the vertical ruler, plus e), dy high.
struct RulerMetrics {
    int dx, dy, e;
};
RulerMetrics CurrentRulerMetrics();

// Erases the shown marks, keeps the first three values of each axis (page
// x values for the horizontal ruler, page y for the vertical) and draws them.
void SetRulerMarks(DrawingViewRecord* view, int horzCount, const double* x, int vertCount, const double* y);
// Erases the shown marks and forgets them.
void ClearRulerMarks(DrawingViewRecord* view);
// Inverts the marks on a ruler's context (drawing twice erases).
void DrawHorzRulerMarks(HDC dc, const DrawingViewRecord* view);
void DrawVertRulerMarks(HDC dc, const DrawingViewRecord* view);
