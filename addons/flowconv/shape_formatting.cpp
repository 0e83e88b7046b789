// Typed setters of the current shape's line, fill, shadow, size and end-point
// cells, the attribute records and the palette match.
#include <cstdlib>

#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

// Red goes in the lowest byte and blue in the third, so RGB3(255, 0, 0) is 0x0000FF.
// NearestPaletteIndex compares byte by byte and relies on its argument having the same order.
#define RGB3(r, g, b) (static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16))
// A position in this table is the number written to the colour cells, so reordering or inserting
// entries changes the colours drawn. The search loop has the length 24 written out and must change
// with the table.
const DWORD kFlowPalette[24] = {
    RGB3(0, 0, 0),       RGB3(255, 255, 255), RGB3(255, 0, 0),     RGB3(0, 255, 0),     RGB3(0, 0, 255),
    RGB3(255, 255, 0),   RGB3(255, 0, 255),   RGB3(0, 255, 255),   RGB3(128, 0, 0),     RGB3(0, 128, 0),
    RGB3(0, 0, 128),     RGB3(128, 128, 0),   RGB3(128, 0, 128),   RGB3(0, 128, 128),   RGB3(192, 192, 192),
    RGB3(230, 230, 230), RGB3(205, 205, 205), RGB3(179, 179, 179), RGB3(154, 154, 154), RGB3(128, 128, 128),
    RGB3(102, 102, 102), RGB3(77, 77, 77),    RGB3(51, 51, 51),    RGB3(26, 26, 26),
};
#undef RGB3

// The distance is the sum of the differences in red, green and blue. For (200, 200, 200), entry 14
// (192 each) is 24 away and entry 16 (205 each) is 15 away, so 16 is returned.
SHORT NearestPaletteIndex(DWORD rgb) {
    rgb &= 0x00FFFFFF;
    int best = 0, bestDistance = 0;
    for (int i = 0; i < 24; ++i) {
        const DWORD p = kFlowPalette[i];
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d += std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((p >> shift) & 0xFF));
        // The first entry seeds the search, and the strict comparison keeps the lower index when
        // two entries are equally near.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        // Nothing can beat an exact match, so the search ends there.
        if (bestDistance == 0) break;
    }
    return static_cast<SHORT>(best);
}

// A missing shape is reported as kFlowObjectNotSet, apart from a write that failed. The write goes
// through groups, so formatting a group formats the shapes inside it.
int DrawingContext::WriteCurrent(const char* cell, double value) {
    if (!currentShape_.get()) return kFlowObjectNotSet;
    return SUCCEEDED(SetCellResultDeep(currentShape_.get(), cell, value)) ? kFlowOk : kFlowFailed;
}

int DrawingContext::SetLinePattern(SHORT code) { return WriteCurrent("LinePattern", code); }
int DrawingContext::SetScaledLineWeight(LONG length) {
    if (!currentShape_.get()) return kFlowObjectNotSet;
    // The length is scaled before it is snapped, because the snapping steps are fractions of an
    // inch. The write then reaches group members as WriteCurrent's does.
    return SUCCEEDED(SetLineWeight(currentShape_.get(), ScaleLength(length), true)) ? kFlowOk : kFlowFailed;
}
int DrawingContext::SetLineColorIndex(SHORT index) { return WriteCurrent("LineColor", index); }
// The cell receives a palette index, not the colour itself, so a colour outside the table is drawn
// as its nearest entry. The other Rgb setters work the same way.
int DrawingContext::SetLineColorRgb(DWORD rgb) { return WriteCurrent("LineColor", NearestPaletteIndex(rgb)); }
int DrawingContext::SetBeginArrow(SHORT code) { return WriteCurrent("BeginArrow", code); }
int DrawingContext::SetEndArrow(SHORT code) { return WriteCurrent("EndArrow", code); }
int DrawingContext::SetArrowSize(SHORT code) { return WriteCurrent("ArrowSize", code); }
// A rounding length is scaled but, unlike a line weight, not snapped.
int DrawingContext::SetRounding(LONG length) { return WriteCurrent("Rounding", ScaleLength(length)); }
int DrawingContext::SetFillPattern(SHORT code) { return WriteCurrent("FillPattern", code); }
int DrawingContext::SetFillForegndIndex(SHORT index) { return WriteCurrent("FillForegnd", index); }
int DrawingContext::SetFillForegndRgb(DWORD rgb) { return WriteCurrent("FillForegnd", NearestPaletteIndex(rgb)); }
int DrawingContext::SetFillBkgndIndex(SHORT index) { return WriteCurrent("FillBkgnd", index); }
int DrawingContext::SetFillBkgndRgb(DWORD rgb) { return WriteCurrent("FillBkgnd", NearestPaletteIndex(rgb)); }
int DrawingContext::SetShdwPattern(SHORT code) { return WriteCurrent("ShdwPattern", code); }
int DrawingContext::SetShdwForegndIndex(SHORT index) { return WriteCurrent("ShdwForegnd", index); }
int DrawingContext::SetShdwForegndRgb(DWORD rgb) { return WriteCurrent("ShdwForegnd", NearestPaletteIndex(rgb)); }
int DrawingContext::SetShdwBkgndIndex(SHORT index) { return WriteCurrent("ShdwBkgnd", index); }
int DrawingContext::SetShdwBkgndRgb(DWORD rgb) { return WriteCurrent("ShdwBkgnd", NearestPaletteIndex(rgb)); }

// Each mask bit says whether its field counts: a mask of 0x05 writes the pattern and the colour
// and leaves the weight as it is. The first failure ends the call with its code, and the
// attributes written before it stay.
int DrawingContext::ApplyLineStyle(const LineStyleRecord& s) {
    int r = kFlowOk;
    // The setter runs only when the bit is set, since && stops at a clear bit, and r then keeps
    // the code to return.
    if ((s.mask & 0x01) && (r = SetLinePattern(s.pattern)) != kFlowOk) return r;
    if ((s.mask & 0x02) && (r = SetScaledLineWeight(s.weight)) != kFlowOk) return r;
    if ((s.mask & 0x04) && (r = SetLineColorRgb(s.colour)) != kFlowOk) return r;
    if ((s.mask & 0x08) && (r = SetBeginArrow(s.beginArrow)) != kFlowOk) return r;
    if ((s.mask & 0x10) && (r = SetEndArrow(s.endArrow)) != kFlowOk) return r;
    if ((s.mask & 0x20) && (r = SetArrowSize(s.arrowSize)) != kFlowOk) return r;
    if ((s.mask & 0x40) && (r = SetRounding(s.rounding)) != kFlowOk) return r;
    return kFlowOk;
}

// This works by mask and stops at the first failure as ApplyLineStyle does, but the bits have
// their own meaning here: 0x02 is the background and 0x04 the foreground.
int DrawingContext::ApplyFillStyle(const FillStyleRecord& s) {
    int r = kFlowOk;
    if ((s.mask & 0x01) && (r = SetFillPattern(s.fillPattern)) != kFlowOk) return r;
    if ((s.mask & 0x02) && (r = SetFillBkgndRgb(s.fillBackground)) != kFlowOk) return r;
    if ((s.mask & 0x04) && (r = SetFillForegndRgb(s.fillForeground)) != kFlowOk) return r;
    if ((s.mask & 0x08) && (r = SetShdwPattern(s.shadowPattern)) != kFlowOk) return r;
    if ((s.mask & 0x10) && (r = SetShdwBkgndRgb(s.shadowBackground)) != kFlowOk) return r;
    if ((s.mask & 0x20) && (r = SetShdwForegndRgb(s.shadowForeground)) != kFlowOk) return r;
    return kFlowOk;
}

// The size goes to the shape's own cell, even for a group, where the formatting setters would
// write to each member instead. A missing shape is a plain failure here, not kFlowObjectNotSet.
int DrawingContext::SetCurrentWidth(LONG length) {
    if (!currentShape_.get()) return kFlowFailed;
    return SUCCEEDED(SetCellResult(currentShape_.get(), "Width", ScaleLength(length))) ? kFlowOk : kFlowFailed;
}

int DrawingContext::SetCurrentHeight(LONG length) {
    if (!currentShape_.get()) return kFlowFailed;
    return SUCCEEDED(SetCellResult(currentShape_.get(), "Height", ScaleLength(length))) ? kFlowOk : kFlowFailed;
}

namespace {
// Moves an end of a one-dimensional shape, or the pin of a two-dimensional one.
int MoveShapePoint(IShapeProxy* shape, bool wantOneD, HRESULT (IShapeProxy::*move)(double, double), PagePoint p) {
    if (!shape) return kFlowFailed;
    bool oneD = false;
    // A shape of the wrong kind is refused before anything moves, and so is one whose kind cannot
    // be read.
    if (FAILED(IsOneD(shape, &oneD)) || oneD != wantOneD) return kFlowFailed;
    // The member pointer chooses which point moves, so the three callers share the checks above.
    return SUCCEEDED((shape->*move)(p.x, p.y)) ? kFlowOk : kFlowFailed;
}
}  // namespace

// Begin and end points need a one-dimensional shape, while SetCenterPoint needs a two-dimensional
// one. The source coordinates go through MapPoint first.
int DrawingContext::SetBeginPoint(LONG x, LONG y) {
    return MoveShapePoint(currentShape_.get(), true, &IShapeProxy::SetBegin, MapPoint(x, y));
}
int DrawingContext::SetEndPoint(LONG x, LONG y) {
    return MoveShapePoint(currentShape_.get(), true, &IShapeProxy::SetEnd, MapPoint(x, y));
}
int DrawingContext::SetCenterPoint(LONG x, LONG y) {
    return MoveShapePoint(currentShape_.get(), false, &IShapeProxy::SetCenter, MapPoint(x, y));
}

// Having no current shape counts as success here and in the two setters below, so a caller cannot
// learn from the result that nothing was written. Only the shape's own cell is set, with no
// descent into a group.
int DrawingContext::SetShapeCell(const char* cell, double value) {
    if (!currentShape_.get()) return kFlowOk;
    return SUCCEEDED(SetCellResult(currentShape_.get(), cell, value)) ? kFlowOk : kFlowFailed;
}

// The value is written without the comparison that SetShapeCell gets from SetCellResult.
int DrawingContext::SetShapeCellAt(SHORT section, SHORT row, SHORT cell, double value) {
    if (!currentShape_.get()) return kFlowOk;
    return SUCCEEDED(SetCellResultSRC(currentShape_.get(), section, row, cell, value)) ? kFlowOk : kFlowFailed;
}

int DrawingContext::SetShapeFormula(const char* cell, const char* formula) {
    if (!currentShape_.get()) return kFlowOk;
    return SUCCEEDED(SetCellFormulaByName(currentShape_.get(), cell, formula)) ? kFlowOk : kFlowFailed;
}
