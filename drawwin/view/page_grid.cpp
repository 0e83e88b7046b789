/*
 * Turns the sheet's grid cells and the zoom into a line spacing per axis and draws the result on
 * the view window. SetGridMode drops the old tiles, changes the shown flag and lets BuildGridTiles
 * refill the view record with origin and spacing. With a nonzero density on both axes that leaves
 * a repeating bitmap for PaintGridTiles; with a fixed axis or no bitmap, PaintGridLines works from
 * the stored spacing and origin. The view record is the shared state, so the painting reflects
 * whatever the last build left in it.
 */
#include "drawwin/view/page_grid.h"

#include <algorithm>
#include <cmath>

#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/ruler_grid_cells.h"
#include "drawwin/view/unit_ladder.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_toggle_command.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/painting.h"
#include "render/render_context.h"
#include "shell/commands/command_table.h"
#include "drawwin/view/view_window.h"
#include "ui/text_fitting.h"

namespace {

constexpr ErrorCode kErrNotDrawingWindow = 8301;
constexpr WORD kMasterBlockType = 30;

bool UiColoursAsRgb() { return UseRgbUiColours(); }
COLORREF GridForeground() { return UiColoursAsRgb() ? rsvd_appcb.ColorGridForeground : PALETTEINDEX(32); }
COLORREF GridBackground() { return UiColoursAsRgb() ? rsvd_appcb.ColorGridBackground : PALETTEINDEX(33); }
COLORREF OffPageColour(bool master) {
    if (master) return UiColoursAsRgb() ? rsvd_appcb.ColorStencilBackground : PALETTEINDEX(38);
    return UiColoursAsRgb() ? rsvd_appcb.ColorNonPage : PALETTEINDEX(27);
}

double Dpi(bool vertical) {
    return static_cast<double>(std::max<LONG>(vertical ? rsvd_appcb.ScreenLogPixelsY : rsvd_appcb.ScreenLogPixelsX, 1));
}

void FillRect(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// One axis of the grid's fields.
struct GridAxis {
    // Both pointers lead into the view record, so writing through them stores the result. On
    // entry, spacing holds the value from the cells; the other fields are copies.
    double* spacing;
    double* pixels;
    INT major;
    double unitPixels;
    bool vertical;
};

GridAxis AxisOf(DrawingViewRecord* view, bool vertical) {
    return vertical ? GridAxis{&view->gridSpacingY, &view->gridPixelsY, view->majorPixelsY, view->unitPixelsY, true}
                    : GridAxis{&view->gridSpacingX, &view->gridPixelsX, view->majorPixelsX, view->unitPixelsX, false};
}

// Page lengths on either axis as whole device pixels, without the y axis's sign.
INT PixelsOf(DrawingViewRecord* view, double length, bool vertical) {
    INT p;
    if (vertical)
        PageLengthToDeviceY(&view->render, length, &p);
    else
        PageLengthToDeviceX(&view->render, length, &p);
    return p < 0 ? -p : p;
}

double PageLengthOfPixel(DrawingViewRecord* view, bool vertical) {
    double l;
    if (vertical)
        DeviceLengthToPageY(&view->render, 1, &l);
    else
        DeviceLengthToPageX(&view->render, 1, &l);
    return std::fabs(l);
}

// The smallest whole multiple of the cell spacing that is at least 4 pixels.
void FixedSpacing(DrawingViewRecord* view, bool vertical) {
    GridAxis a = AxisOf(view, vertical);
    const double cell = *a.spacing >= kMinFixedGridSpacing && std::isfinite(*a.spacing) ? *a.spacing
                                                                                          : kMinFixedGridSpacing;
    const double perCell = cell / PageLengthOfPixel(view, vertical);  // pixels, unrounded
    double k = 1;
    // With perCell 1.5 the first guess is ceil(2.33) = 3. Two cells make 3 pixels, so k is not
    // lowered; three make 4.5, so it is not raised either. The loops correct the guess against
    // what PixelsOf really yields, and 1e9 bounds the second one. A pixel length of zero makes
    // perCell infinite, and k stays 1.
    if (perCell > 0 && std::isfinite(perCell)) {
        // A rounded length reaches 4 pixels from 3.5 on.
        k = std::max(1.0, std::ceil(3.499999999 / perCell));
        while (k > 1 && PixelsOf(view, (k - 1) * cell, vertical) >= 4) k -= 1;
        while (PixelsOf(view, k * cell, vertical) < 4 && k < 1e9) k += 1;
    }
    *a.spacing = k * cell;
    *a.pixels = PixelsOf(view, k * cell, vertical);
}

// The ladder step inside one major interval nearest the density's target.
void VariableSpacing(DrawingViewRecord* view, BYTE density, bool vertical) {
    GridAxis a = AxisOf(view, vertical);
    // The density must not be 0 here; the ComputeGridSpacing functions send that case to
    // FixedSpacing. At 96 dots per inch, density 4 gives a target of 24 pixels.
    const double target = Dpi(vertical) / density;
    const double w = a.major;
    double best = 1;
    if (w > 0) {
        // The stored spacing serves only as a lower bound: it can raise the minimum above 80
        // percent of the target. The result then overwrites it, so the cells have to be read again
        // before another calculation.
        double minimum = 0.8 * target;
        if (*a.spacing > 0 && std::isfinite(*a.spacing)) {
            const double cellPixels = PixelsOf(view, *a.spacing, vertical);
            if (cellPixels > minimum) minimum = cellPixels;
        }
        best = w;
        // A major interval below the minimum is used in whole multiples: 10 pixels against 19.2
        // gives 20. The ladder loop then stops at its first candidate. The extra step covers a
        // product that rounding leaves just short.
        if (best < minimum) {
            best = std::ceil(minimum / w) * w;
            if (best < minimum) best += w;
        }
        double bestDifference = std::fabs(best - target);
        WORD p;
        double s;
        // Suppose w is 96, the target 24, the minimum 19.2 and the ladder yields 2, 4 and 8: 48
        // beats 96, 24 matches exactly, and 12 ends the search. The break relies on splits that
        // grow from step to step; p and s carry the ladder's position between the calls.
        DWORD c = FirstUnitSplit(view->drawingUnit, w, a.unitPixels, &p, &s);
        while (c > 0) {
            const double candidate = w / c;
            if (candidate < minimum) break;
            if (std::fabs(candidate - target) < bestDifference) {
                best = candidate;
                bestDifference = std::fabs(candidate - target);
            }
            c = NextUnitSplit(view->drawingUnit, w, a.unitPixels, &p, &s);
        }
    }
    *a.pixels = best;
    *a.spacing = PageLengthOfPixel(view, vertical) * best;
}

// The level of line i of n per tile: how many ladder steps down it first lies on.
WORD LineLevel(BYTE unit, double span, double unitLength, DWORD n, DWORD i) {
    WORD p;
    double s;
    WORD k = 0;
    DWORD c = FirstUnitSplit(unit, span, unitLength, &p, &s);
    while (c > 0 && k < 4 && c <= n && i % (n / c) != 0) {
        ++k;
        c = NextUnitSplit(unit, span, unitLength, &p, &s);
    }
    return k;
}

void DrawTileLinesOfAxis(HDC dc, WORD level, double length, double across, double spacing, double unitPixels,
                         BYTE unit, bool vertical) {
    const DWORD n = static_cast<DWORD>(length / spacing);
    SelectGridBrush(dc, level, vertical ? 1 : 0);
    for (DWORD i = 0;; ++i) {
        const double at = i * spacing;
        if (!(at < length)) break;
        if (LineLevel(unit, length, unitPixels, n, i) != level) continue;
        if (vertical)
            PatBlt(dc, static_cast<int>(at), 0, 1, static_cast<int>(across), PATCOPY);
        else
            PatBlt(dc, 0, static_cast<int>(at), static_cast<int>(across), 1, PATCOPY);
    }
}

// Clearing the handles means a second call deletes nothing, and PaintGridTiles returns at once for
// a null bitmap.
void DeleteTiles(DrawingViewRecord* view) {
    if (view->gridTilePage) DeleteObject(view->gridTilePage);
    if (view->gridTileOffPage) DeleteObject(view->gridTileOffPage);
    view->gridTilePage = view->gridTileOffPage = 0;
}

bool ShowsMaster(const DrawingViewRecord* view) {
    return view->shownSheetRef && view->shownSheetRef->type == kMasterBlockType;
}

}  // namespace

ErrorCode ReadGridCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX, double* spacingY,
                        double* originX, double* originY) {
    BYTE dx, dy;
    double sx, sy, ox, oy;
    // Reading into locals leaves the caller's outputs untouched when the read fails.
    if (ErrorCode e = ReadRulerGridGridCells(sheet, &dx, &dy, &sx, &sy, &ox, &oy)) return e;
    // A fixed spacing that is not a positive, finite number reads as the
    // smallest one; a variable grid's lower bound that is none is ignored.
    auto checked = [](BYTE density, double s) {
        if (density == 0) return s >= kMinFixedGridSpacing && std::isfinite(s) ? s : kMinFixedGridSpacing;
        return s > 0 && std::isfinite(s) ? s : 0.0;
    };
    if (densityX) *densityX = dx;
    if (densityY) *densityY = dy;
    if (spacingX) *spacingX = checked(dx, sx);
    if (spacingY) *spacingY = checked(dy, sy);
    if (originX) *originX = std::isfinite(ox) ? ox : 0;
    if (originY) *originY = std::isfinite(oy) ? oy : 0;
    return 0;
}

void FixedGridSpacingX(DrawingViewRecord* view) { FixedSpacing(view, false); }
void FixedGridSpacingY(DrawingViewRecord* view) { FixedSpacing(view, true); }

void ComputeGridSpacingX(DrawingViewRecord* view, BYTE density) {
    if (density == 0)
        FixedSpacing(view, false);
    else
        VariableSpacing(view, density, false);
}

void ComputeGridSpacingY(DrawingViewRecord* view, BYTE density) {
    if (density == 0)
        FixedSpacing(view, true);
    else
        VariableSpacing(view, density, true);
}

void SelectGridBrush(HDC dc, WORD level, WORD orientation) {
    // Levels 0, 1 and 2 take patterns 1, 2 and 3. Levels 3 and 4 both reuse pattern 1 with
    // foreground and background exchanged, so they look alike.
    const bool inverse = level >= 3;
    // The module's table: of each pair the first brush draws horizontal lines.
    HBRUSH brush = GridPatternBrush(inverse ? 1 : level + 1, orientation ? 1 : 0);
    SetTextColor(dc, inverse ? GridBackground() : GridForeground());
    SetBkColor(dc, inverse ? GridForeground() : GridBackground());
    if (!brush) return;
    UnrealizeObject(brush);
    SelectObject(dc, brush);
}

void DrawGridTileLines(HDC dc, double width, double height, double spacingX, double spacingY, double unitPixelsX,
                       double unitPixelsY, BYTE unit) {
    if (!(spacingX > 0) || !(spacingY > 0)) return;
    // SelectGridBrush does not hand back the brush it replaces, so a stock brush is selected first
    // to obtain the one restored at the end.
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Level 0 comes last because PATCOPY overwrites: where lines of different levels cross, the
    // coarser one stays on top.
    for (int level = 4; level >= 0; --level) {
        DrawTileLinesOfAxis(dc, static_cast<WORD>(level), width, height, spacingX, unitPixelsX, unit, true);
        DrawTileLinesOfAxis(dc, static_cast<WORD>(level), height, width, spacingY, unitPixelsY, unit, false);
    }
    SelectObject(dc, old);
}

HBITMAP CreateGridTile(DrawingViewRecord* view, HWND window, double width, double height, double spacingX,
                       double spacingY, COLORREF background, double unitPixelsX, double unitPixelsY, BYTE unit) {
    (void)view;
    const int w = static_cast<int>(std::max(width, spacingX)), h = static_cast<int>(std::max(height, spacingY));
    if (w <= 0 || h <= 0 || !FitsBitmapLimit(w, h)) return 0;
    HDC dc = GetDC(window);
    if (!dc) return 0;
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is made from the window's context, since a new memory context holds a monochrome
    // bitmap and would pass that format on. On success the caller owns the bitmap.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, w, h) : 0;
    HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : 0;
    if (!old) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        ReleaseDC(window, dc);
        return 0;
    }
    FillRect(memory, RECT{0, 0, w, h}, background);
    DrawGridTileLines(memory, w, h, spacingX, spacingY, unitPixelsX, unitPixelsY, unit);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return bitmap;
}

// Expects the old tiles to be deleted already, since it overwrites their handles. The cells are
// read before the spacing is computed, because that step takes the raw spacing from the record and
// replaces it.
ErrorCode BuildGridTiles(DrawingViewRecord* view) {
    if (view->majorPixelsX == 0 || view->majorPixelsY == 0)
        return ReportError(kErrNotDrawingWindow, nullptr, __LINE__);
    BYTE dx, dy;
    double ox = view->gridOriginX, oy = view->gridOriginY;
    // Only a view with sheet id 0 takes its origin from the cells; otherwise the null outputs
    // leave ox and oy at the values already in the record.
    const bool ownOrigin = view->shownSheetId == 0;
    if (ErrorCode e = ReadGridCells(view->shownSheetRef, &dx, &dy, &view->gridSpacingX, &view->gridSpacingY,
                                    ownOrigin ? &ox : nullptr, ownOrigin ? &oy : nullptr))
        return e;
    view->gridOriginX = ox;
    view->gridOriginY = oy;
    PageLengthToDeviceX(&view->render, ox, &view->gridOriginDeviceX);
    PageLengthToDeviceY(&view->render, oy, &view->gridOriginDeviceY);
    ComputeGridSpacingX(view, dx);
    ComputeGridSpacingY(view, dy);
    if (dx == 0 || dy == 0) return 0;  // a fixed axis: painted line by line
    view->gridTilePage = CreateGridTile(view, view->viewWindow, view->majorPixelsX, view->majorPixelsY,
                                        view->gridPixelsX, view->gridPixelsY, view->pageColour, view->unitPixelsX,
                                        view->unitPixelsY, view->drawingUnit);
    if (!view->gridTilePage) return ReportError(kErrGridTileTooLarge, nullptr, __LINE__);
    if (rsvd_appcb.GridNonPage) {
        view->gridTileOffPage = CreateGridTile(view, view->viewWindow, view->majorPixelsX, view->majorPixelsY,
                                               view->gridPixelsX, view->gridPixelsY, OffPageColour(ShowsMaster(view)),
                                               view->unitPixelsX, view->unitPixelsY, view->drawingUnit);
        if (!view->gridTileOffPage) {
            DeleteTiles(view);
            return ReportError(kErrGridTileTooLarge, nullptr, __LINE__);
        }
    }
    return 0;
}

ErrorCode SetGridMode(HWND window, WORD mode) {
    if (!IsDrawingViewWindow(window)) return ReportError(kErrNotDrawingWindow, nullptr, __LINE__);
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, __LINE__);
    // The tiles go in any mode, so kGridRebuild on a hidden grid just frees them, and a shown grid
    // is built afresh from the current cells and zoom.
    DeleteTiles(view);
    switch (mode) {
    case kGridShow: view->gridShown = 1; break;
    case kGridToggle: view->gridShown = view->gridShown ? 0 : 1; break;
    case kGridRebuild: break;
    default: view->gridShown = 0; break;
    }
    ErrorCode e = 0;
    // A tile that cannot be made leaves gridShown set. The window is still invalidated and the
    // error returned, so the caller can tell the case apart; GridCommand turns it into success.
    if (view->gridShown) e = BuildGridTiles(view);
    SetBarButtonState(kGridBarItem, view->gridShown, 0, nullptr);
    // Without tiles the grid is painted line by line: the window shows it so.
    if (e && e != kErrGridTileTooLarge) return e;
    InvalidateRect(window, nullptr, TRUE);
    return e;
}

void PaintGridTiles(HDC dc, HBITMAP bitmap, INT originX, INT originY, const RECT* rect) {
    if (!bitmap || rect->right <= rect->left || rect->bottom <= rect->top) return;
    BITMAP bm = {};
    if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    const INT tw = bm.bmWidth, th = bm.bmHeight;
    // Finds the tile edge at or before the rectangle. Division truncates towards zero, so left of
    // the origin the result can lie too far right: with tw 96, origin 10 and left -50 it gives 10,
    // and the correction moves it to -86.
    INT x0 = (rect->left - originX) / tw * tw + originX;
    if (x0 > rect->left) x0 -= tw;
    INT y0 = (rect->top - originY) / th * th + originY;
    if (y0 > rect->top) y0 -= th;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Whole tiles are copied, so they can overhang the rectangle; only the clipping of dc holds
    // them back.
    for (INT y = y0; y <= rect->bottom; y += th)
        for (INT x = x0; x <= rect->right; x += tw) BitBlt(dc, x, y, tw, th, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PaintGridLines(DrawingViewRecord* view, HDC dc, const RECT* rect, COLORREF background) {
    FillRect(dc, *rect, background);
    PageRect page;
    DeviceRectToPage(view, rect, &page);
    const INT width = rect->right - rect->left, height = rect->bottom - rect->top;
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    auto lines = [&](double from, double to, double origin, double spacing, bool vertical) {
        if (!(spacing > 0) || !std::isfinite(from) || !std::isfinite(to)) return;
        SelectGridBrush(dc, 1, vertical ? 1 : 0);
        // Starts with the line at or before the edge: from 2.3, origin 0.5 and spacing 1 give 1.5.
        // Each position is converted to pixels separately, so rounding does not add up across the
        // window.
        const double first = std::floor((from - origin) / spacing) * spacing + origin;
        for (double i = 0;; ++i) {
            const double at = first + i * spacing;
            if (!(at <= to)) break;
            INT x, y;
            PageToDevice(&view->render, vertical ? at : 0.0, vertical ? 0.0 : at, &x, &y);
            if (vertical)
                PatBlt(dc, x, rect->top, 1, height, PATCOPY);
            else
                PatBlt(dc, rect->left, y, width, 1, PATCOPY);
        }
    };
    lines(page.left, page.right, view->gridOriginX, view->gridSpacingX, true);
    // The page's y axis points up, so bottom is the smaller value and the start of the range.
    lines(page.bottom, page.top, view->gridOriginY, view->gridSpacingY, false);
    SelectObject(dc, old);
}

WORD GridCommand(ActionContext* context, void* parameter) {
    static constexpr ViewToggle kGrid = {
        // A tile too large for a bitmap leaves the grid painted line by line.
        [](HWND window) -> ErrorCode {
            const ErrorCode e = SetGridMode(window, kGridToggle);
            return e == kErrGridTileTooLarge ? 0 : e;
        },
        [](const DrawingViewRecord* view) { return view->gridShown != 0; },
        [](const DrawingViewRecord* view) { rsvd_appcb.GridPage = view->gridShown; },
    };
    return RunViewToggleCommand(context, parameter, kGrid);
}
