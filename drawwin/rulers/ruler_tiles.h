// The rulers' tiles: one major interval of a ruler, its ticks pre-drawn at
// heights by their level on the drawing unit's step ladder, so that painting
// a ruler copies tiles and writes one label per interval.
#pragma once

#include "platform/types.h"

struct DrawingViewRecord;

// The ladder level of tick i of n in a major interval: 0 on the interval
// itself, else the count of steps down to the first level it falls on, plus
// one (so the first finer level is 2).
WORD RulerTickLevel(BYTE unit, double majorPixels, double unitPixels, DWORD n, DWORD i);
// Where a tick of the level starts across a ruler of the thickness: at
// level sevenths of it, but at least `minimum` pixels long.
int RulerTickStart(int thickness, WORD level, int minimum);
// A tile of the major interval (wide along the horizontal ruler, high along
// the vertical one) as thick as the ruler window's client area; 0 when the
// bitmap cannot be made.
HBITMAP BuildHorzRulerTile(const DrawingViewRecord* view, HWND ruler, INT majorPixels, double unitPixels,
                           INT tickPixels, BYTE unit);
HBITMAP BuildVertRulerTile(const DrawingViewRecord* view, HWND ruler, INT majorPixels, double unitPixels,
                           INT tickPixels, BYTE unit);
