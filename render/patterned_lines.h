// Dashed and dotted lines drawn by the program rather than by device pen
// styles, so that they look the same on every device and at every zoom:
// dash and gap lengths are multiples of the line weight measured along the
// path on paper. Thin lines and round-capped lines draw each dash with the
// pen; wide square-capped lines fill each dash as quadrilaterals with
// mitred joins where a dash turns a corner.
#pragma once

#include "geometry/base/render_context.h"
#include "platform/gdi/gdi_types.h"

constexpr INT kMaxDashElements = 6;
constexpr BYTE kLinePatternTableSize = 24;  // 24 and above draw solid

// Corner classes of two consecutive segments (ClassifyCorner).
enum CornerClass : INT {
    kCornerStraight = 0,
    kCornerReversal = 1,
    kCornerSlightRight = 2,  // c > 0: turning clockwise on the screen
    kCornerSlightLeft = 3,
    kCornerRight = 4,
    kCornerLeft = 5,
    kCornerSharpRight = 6,
    kCornerSharpLeft = 7,
};

// One segment of the polyline in hand.
struct DashSegment {
    POINT from, to, delta;
    double leftX, leftY;    // the left edge's offset from the centre line
    double rightX, rightY;  // the right edge's offset
    POINT startLeft, startRight;  // edge points where the slot's current piece starts
};

struct DashPattern {
    DWORD drawn[kMaxDashElements];  // 1 dash, 0 gap; element 0 is a dash
    double lengths[kMaxDashElements];
    INT count;    // 1, 2, 4 or 6
    INT current;  // the element in hand
    // Drawing state.
    double unitX, unitY, unitXY;  // paper length of one device unit along x, y, and their product
    DashSegment slots[2];         // used alternately along the polyline
    INT slot;
    double walked;  // paper length walked in the element in hand
    HDC dc;
    DWORD polygonMode;
    INT mustMove;  // the pen must move before the next line
    double halfLeft, halfRight;
    INT closed;
    HGDIOBJ savedPen, savedBrush;
    HGDIOBJ madePen, madeBrush;
};

// The elements of the line pattern at unit w (polygonMode read from the
// record): pen mode draws each dash one unit shorter and each gap one longer.
void SetupDashPattern(DashPattern* pattern, BYTE linePattern, double w);
// With restart the first element, else the next one cyclically.
void NextDashElement(DashPattern* pattern, double* length, DWORD* drawn, INT restart);

void SelectPatternDrawingObjects(DashPattern* state, HPEN pen);
void RestorePatternDrawingObjects(DashPattern* state);

// The corner between the state's previous and next slot.
INT ClassifyCorner(const DashPattern* state);

// Draws polylines of device points: counts[i] points each, polylines of
// them in all, one after the other in points.
void DrawPatternedPolylines(const RenderContext* ctx, double weight, INT width, BYTE linePattern, BYTE lineCap,
                            const POINT* points, const DWORD* counts, DWORD polylines, HPEN pen);

// Samples of a pattern on one row y of a list or menu item, and of a dialog.
void DrawLinePatternSample(HDC dc, HPEN pen, INT weight, INT left, INT right, INT y, BYTE linePattern, BYTE lineCap);
void DrawThinPatternSample(HDC dc, HPEN pen, INT weight, INT left, INT right, INT y, BYTE linePattern);
