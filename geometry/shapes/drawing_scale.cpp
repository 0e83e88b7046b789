/*
 * Reads the two scales from a page's properties row and hands them out either raw or with unusable
 * values replaced. Both public readers go through ReadScaleCells, which reads the sheet directly
 * when no scope is open and otherwise fills a one-page store shared by the open scopes. The checks
 * run after that store, so it holds what the sheet holds.
 */
#include "geometry/shapes/drawing_scale.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr WORD kRowPageProperties = 10;
// A stored cell takes nine bytes, a unit byte and then a double: cell 4 has its unit at 36 and its
// value at 37.
constexpr int kPageScaleOffset = 4 * 9;
constexpr int kDrawingScaleOffset = 5 * 9;

BYTE CheckedUnit(BYTE unit) {
    if (unit < 48 || unit > 79 || unit == 48 || unit == 63 || unit == 64)
        return static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page);
    return unit;
}

double CheckedScale(double s) { return s >= 1e-9 ? s : 1.0; }  // NaN too

// The open scopes, and the cells the innermost walk read last (one page:
// a render walks one page at a time).
struct KeptScale {
    BlockRef* page = nullptr;
    ErrorCode e = 0;
    double p = 1, d = 1;
    BYTE pu = 0, du = 0;
};
int g_scopes = 0;
KeptScale g_kept;

ErrorCode ReadScaleCellsFromSheet(BlockRef* page, double* p, BYTE* pu, double* d, BYTE* du);

// The page row's two scales and their units as stored.
ErrorCode ReadScaleCells(BlockRef* page, double* p, BYTE* pu, double* d, BYTE* du) {
    if (g_scopes == 0 || !page) return ReadScaleCellsFromSheet(page, p, pu, d, du);
    // The page pointer is the key, and a failed read is kept as well, with its error and defaults.
    // Moving to another page overwrites the single slot.
    if (g_kept.page != page) {
        g_kept.e = ReadScaleCellsFromSheet(page, &g_kept.p, &g_kept.pu, &g_kept.d, &g_kept.du);
        g_kept.page = page;
    }
    *p = g_kept.p;
    *pu = g_kept.pu;
    *d = g_kept.d;
    *du = g_kept.du;
    return g_kept.e;
}

ErrorCode ReadScaleCellsFromSheet(BlockRef* page, double* p, BYTE* pu, double* d, BYTE* du) {
    BYTE row[512] = {};
    ErrorCode e = kErrNoElement;
    if (page) {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        e = SeekSheet(&c, 0);
        if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kRowPageProperties, row, sizeof row, nullptr, nullptr);
        // A row longer than the buffer is accepted, since both cells lie within the first 54
        // bytes.
        if (e == kErrBufferTooSmall) e = 0;
        ReleaseSheetCursor(&c);
    }
    *p = *d = 1.0;
    *pu = *du = 0;
    if (!e) {
        *pu = row[kPageScaleOffset];
        *du = row[kDrawingScaleOffset];
        std::memcpy(p, row + kPageScaleOffset + 1, 8);
        std::memcpy(d, row + kDrawingScaleOffset + 1, 8);
    }
    return e;
}

}  // namespace

ErrorCode GetStoredDrawingScale(BlockRef* page, double* pageScale, double* drawingScale) {
    BYTE pu, du;
    return ReadScaleCells(page, pageScale, &pu, drawingScale, &du);
}

ErrorCode GetDrawingScale(BlockRef* page, double* pageScale, BYTE* pageUnit, double* drawingScale, BYTE* drawingUnit) {
    double p, d;
    BYTE pu, du;
    ErrorCode e = ReadScaleCells(page, &p, &pu, &d, &du);
    if (pageScale) *pageScale = CheckedScale(p);
    if (drawingScale) *drawingScale = CheckedScale(d);
    if (pageUnit) *pageUnit = CheckedUnit(pu);
    if (drawingUnit) *drawingUnit = CheckedUnit(du);
    return e;
}

DrawingScaleScope::DrawingScaleScope() { ++g_scopes; }

DrawingScaleScope::~DrawingScaleScope() {
    // Cells may change between walks, so the last scope to close clears the slot.
    if (--g_scopes == 0) g_kept = KeptScale{};
}
