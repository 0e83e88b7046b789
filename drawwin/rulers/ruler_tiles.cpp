/*
 * Draws one major interval of a ruler into a bitmap: dithered background, base line, then a line
 * per tick. Each tick's level comes from walking the drawing unit's splits, coarse to fine, and
 * the level then sets how far across the ruler the tick reaches. The two public builders differ
 * only in direction, and the caller owns the bitmap they return.
 */
#include "drawwin/rulers/ruler_tiles.h"

#include <algorithm>
#include <cstdint>

#include "core/base/app_control_block.h"
#include "drawwin/view/unit_ladder.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/strings.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/windows/program_windows.h"
#include "ui/looks.h"

namespace {

// A ladder that never reaches the tick's level ends the walk all the same.
constexpr WORD kMaxLevels = 64;

HBITMAP BuildTile(HWND ruler, INT majorPixels, double unitPixels, INT tickPixels, BYTE unit, bool vertical) {
    RECT client{};
    if (!ruler || majorPixels <= 0 || tickPixels <= 0 || !GetClientRect(ruler, &client)) return 0;
    const int thickness = vertical ? client.right - client.left : client.bottom - client.top;
    if (thickness <= 0) return 0;
    const int width = vertical ? thickness : majorPixels, height = vertical ? majorPixels : thickness;
    HDC screen = GetDC(ruler);
    if (!screen) return 0;
    HDC dc = CreateCompatibleDC(screen);
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and a tile
    // compatible with it would have no colours.
    HBITMAP tile = dc ? CreateCompatibleBitmap(screen, width, height) : 0;
    ReleaseDC(ruler, screen);
    if (!tile) {
        if (dc) DeleteDC(dc);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, tile);
    const RECT all{0, 0, width, height};
    FillRectDithered(dc, rsvd_appcb.ColorRulerBackground, &all);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The base line: the bottom row, or the right column of the vertical ruler.
    if (vertical)
        PatBlt(dc, width - 1, 0, 1, height, PATCOPY);
    else
        PatBlt(dc, 0, height - 1, width, 1, PATCOPY);
    // Ticks run across the ruler, so the vertical ruler's minimum length uses the horizontal
    // resolution; 96 dpi gives 96 / 30 = 3 pixels.
    const int dpi = vertical ? rsvd_appcb.ScreenLogPixelsX : rsvd_appcb.ScreenLogPixelsY;
    const DWORD n = static_cast<DWORD>(majorPixels / tickPixels);
    for (DWORD i = 0; static_cast<int64_t>(i) * tickPixels < majorPixels; ++i) {
        const int at = static_cast<int>(i) * tickPixels;
        const WORD level = RulerTickLevel(unit, majorPixels, unitPixels, n, i);
        const int start = RulerTickStart(thickness, level, dpi / 30);
        if (vertical)
            PatBlt(dc, start, at, thickness - start, 1, PATCOPY);
        else
            PatBlt(dc, at, start, 1, thickness - start, PATCOPY);
    }
    SelectObject(dc, oldBrush);
    // A bitmap can be selected into only one DC at a time, so the tile must leave this one before
    // painting uses it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return tile;
}

}  // namespace

WORD RulerTickLevel(BYTE unit, double majorPixels, double unitPixels, DWORD n, DWORD i) {
    WORD position;
    double size;
    WORD k = 0;
    DWORD c = FirstUnitSplit(unit, majorPixels, unitPixels, &position, &size);
    while (c > 0 && c <= n && k < kMaxLevels) {
        // With n = 10 and splits 1, 2, 10, tick 5 gives 0 at c = 1, then 2 * 5 / 10 * 5 = 5 at c =
        // 2, so the level is 2.
        const uint64_t back = static_cast<uint64_t>(c) * i / n * (n / c);
        if (back == i) break;
        ++k;
        c = NextUnitSplit(unit, majorPixels, unitPixels, &position, &size);
    }
    return k ? static_cast<WORD>(k + 1) : 0;
}

int RulerTickStart(int thickness, WORD level, int minimum) {
    // At thickness 21 and minimum 3, level 2 starts at 6, while level 7 would start at 21 and is
    // held at 18.
    return std::min(MulDiv(thickness, level, 7), thickness - minimum);
}

HBITMAP BuildHorzRulerTile(const DrawingViewRecord*, HWND ruler, INT majorPixels, double unitPixels, INT tickPixels,
                           BYTE unit) {
    return BuildTile(ruler, majorPixels, unitPixels, tickPixels, unit, false);
}

HBITMAP BuildVertRulerTile(const DrawingViewRecord*, HWND ruler, INT majorPixels, double unitPixels, INT tickPixels,
                           BYTE unit) {
    return BuildTile(ruler, majorPixels, unitPixels, tickPixels, unit, true);
}
