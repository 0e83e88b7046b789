/*
 * Keeps the position marks shown in the two rulers and draws them by inverting pixels. Drawing the
 * same marks twice removes them, so SetRulerMarks draws the old set to erase it, stores the new
 * one and draws again. This works only while the stored marks and the view's page mapping are
 * unchanged between the two drawings.
 */
#include "drawwin/rulers/ruler_marks.h"

#include <algorithm>

#include "core/base/app_control_block.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "ui/app_palette.h"

namespace {

constexpr WORD kPlatformOldShell = 120;

// The marks' dotted brush with palette colours 0 on 1 (or their RGB values).
template <typename Draw>
void WithMarkBrush(HDC dc, Draw draw) {
    // With PATINVERT, black brush pixels leave the ruler as it is and white ones invert it, which
    // makes the mark dotted. The brush and both colours are put back, so the caller's DC keeps its
    // settings.
    HBRUSH brush = GridPatternBrush(3, 0);
    HGDIOBJ old = SelectObject(dc, brush ? brush : GetStockObject(BLACK_BRUSH));
    const COLORREF text = SetTextColor(dc, UseRgbUiColours() ? RGB(0, 0, 0) : PALETTEINDEX(0));
    const COLORREF back = SetBkColor(dc, UseRgbUiColours() ? RGB(255, 255, 255) : PALETTEINDEX(1));
    draw();
    SetBkColor(dc, back);
    SetTextColor(dc, text);
    SelectObject(dc, old);
}

// Window positions of the marks on one axis, those on the pixel of the one before skipped.
int MarkPositions(const DrawingViewRecord* view, const double* values, int count, bool horizontal, int* out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const PagePoint p{horizontal ? values[i] : 0, horizontal ? 0 : values[i]};
        POINT w{};
        PageToWindow(view, &p, &w);
        const int at = horizontal ? w.x : w.y;
        // Two inversions on one pixel would cancel out, so positions 10, 10, 12 become 10, 12.
        // Only neighbours are compared, so marks that share a pixel must be adjacent in the array.
        if (n > 0 && out[n - 1] == at) continue;
        out[n++] = at;
    }
    return n;
}

void Redraw(DrawingViewRecord* view) {
    if (view->horzRulerWindow)
        if (HDC dc = GetDC(view->horzRulerWindow)) {
            DrawHorzRulerMarks(dc, view);
            ReleaseDC(view->horzRulerWindow, dc);
        }
    if (view->vertRulerWindow)
        if (HDC dc = GetDC(view->vertRulerWindow)) {
            DrawVertRulerMarks(dc, view);
            ReleaseDC(view->vertRulerWindow, dc);
        }
}

}  // namespace

RulerMetrics CurrentRulerMetrics() {
    // A sixth of the logical pixels per inch in whole pixels: 96 gives 16.
    return RulerMetrics{rsvd_appcb.ScreenLogPixelsX / 6, rsvd_appcb.ScreenLogPixelsY / 6,
                        rsvd_appcb.PlatformKind == kPlatformOldShell ? 0 : 1};
}

void DrawHorzRulerMarks(HDC dc, const DrawingViewRecord* view) {
    const RulerMetrics m = CurrentRulerMetrics();
    int at[kMaxRulerMarks];
    const int n = MarkPositions(view, view->horzMarks, std::min<int>(view->horzMarkCount, kMaxRulerMarks), true, at);
    WithMarkBrush(dc, [&] {
        // Shifts from view to ruler coordinates: with dx 16 and e 1, a mark at 100 in the view is
        // drawn at 83.
        for (int i = 0; i < n; ++i) PatBlt(dc, at[i] - (m.dx + m.e), 0, 1, m.dy, PATINVERT);
    });
}

void DrawVertRulerMarks(HDC dc, const DrawingViewRecord* view) {
    const RulerMetrics m = CurrentRulerMetrics();
    int at[kMaxRulerMarks];
    const int n = MarkPositions(view, view->vertMarks, std::min<int>(view->vertMarkCount, kMaxRulerMarks), false, at);
    WithMarkBrush(dc, [&] {
        for (int i = 0; i < n; ++i) PatBlt(dc, 0, at[i] - m.dy, m.dx + m.e, 1, PATINVERT);
    });
}

void SetRulerMarks(DrawingViewRecord* view, int horzCount, const double* x, int vertCount, const double* y) {
    if (!view) return;
    // Has to run before the counts and values change, since it erases the old marks by drawing
    // them again.
    Redraw(view);
    // A null array counts as no marks, and larger counts are cut to what the view's arrays hold.
    view->horzMarkCount = static_cast<WORD>(x ? std::clamp(horzCount, 0, kMaxRulerMarks) : 0);
    view->vertMarkCount = static_cast<WORD>(y ? std::clamp(vertCount, 0, kMaxRulerMarks) : 0);
    std::copy_n(x ? x : view->horzMarks, view->horzMarkCount, view->horzMarks);
    std::copy_n(y ? y : view->vertMarks, view->vertMarkCount, view->vertMarks);
    Redraw(view);
}

// With both counts at 0, the first redraw erases the old marks and the second draws nothing.
void ClearRulerMarks(DrawingViewRecord* view) { SetRulerMarks(view, 0, nullptr, 0, nullptr); }
