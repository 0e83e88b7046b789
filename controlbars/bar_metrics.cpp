/*
 * Works out button sizes, bar height and row places from the look, the platform and the font
 * heights, without touching a window. ComputeBarHeight and PlaceBarRows share their margins: the
 * rows fit only when the bottom passed to the second comes from the height given by the first, so
 * a change in one needs its match in the other.
 */
#include "controlbars/bar_metrics.h"

#include "core/base/app_control_block.h"

BarPlatform CurrentBarPlatform() {
    switch (rsvd_appcb.PlatformKind) {
        case 'x': return BarPlatform::Win95;
        case 'n': return BarPlatform::NT;
        default: return BarPlatform::Older;
    }
}

ButtonMetrics ButtonMetricsFor(int look, bool colour, bool large) {
    // Look 2 has square buttons and look 3 a single size, whatever colour and large say; the other
    // looks choose among four strips. A small one is 24 by 22 with a glyph of 16 by 15.
    if (look == 2) {
        const int side = large ? 42 : 26;
        return {side, side, side - 5, side - 5, static_cast<WORD>(large ? 2009 : 2008)};
    }
    if (look == 3) return {26, 23, 18, 16, 2010};
    const int w = large ? 32 : 24, h = large ? 30 : 22;
    const WORD strip = large ? (colour ? 2006 : 2007) : (colour ? 2004 : 2005);
    return {w, h, w - 8, h - 7, strip};
}

int ComputeBarHeight(const BarShape& s) {
    const bool win95 = s.platform == BarPlatform::Win95;
    const bool top = s.kind == kTopBarKind;
    if (s.look == 2 && top) return s.buttonHeight + (win95 ? 2 : 0);
    const int lift = win95 ? 4 : 3;
    int h;
    if (!top && s.look != 2)
        h = s.textLineHeight + lift;
    else if (!top)
        h = (s.textLineHeight > s.controlLineHeight ? s.textLineHeight : s.controlLineHeight) + lift;
    else {
        const int cell = s.controlLineHeight + 5;  // no 3-D controls library here
        h = (cell > s.buttonHeight ? cell : s.buttonHeight) + 6;
    }
    if (s.rows > 1) {
        const int separators = s.look == 3 ? s.rows - 2 : s.rows - 1;
        // In look 3 the last row is a lower status row, so only the rows before it count at full
        // height, and no separator is added for the gap above it.
        if (top && s.look == 3) {
            if (s.rows > 2) h *= s.rows - 1;
            h += s.controlLineHeight + 3 - (win95 ? 0 : 2);
        } else {
            h *= s.rows;
        }
        h += (win95 ? 2 : 1) * separators;
    }
    if (!win95 || top) h += 2;
    return h;
}

void PlaceBarRows(const BarShape& s, int bottom, LONG (&tops)[kMaxBarRows], LONG (&bottoms)[kMaxBarRows]) {
    const bool win95 = s.platform == BarPlatform::Win95;
    const bool top = s.kind == kTopBarKind;
    const int rows = s.rows < 1 ? 1 : s.rows;
    for (int i = 0; i < kMaxBarRows; ++i) tops[i] = bottoms[i] = 0;
    if (s.look == 2) {
        // In look 2 all rows share one span over the whole height.
        for (int i = 0; i < kMaxBarRows; ++i) {
            tops[i] = top ? (win95 ? 2 : -1) : 0;
            bottoms[i] = top && !win95 ? bottom + 1 : bottom;
        }
        return;
    }
    if (!top && rows == 1) {
        tops[0] = 2;
        bottoms[0] = bottom - (win95 ? 1 : 2);
        return;
    }
    if (top && s.look == 3) {
        const int y = win95 ? 5 : 3;
        // The status row is measured up from the bottom, the button rows down from the top.
        const int statusTop = bottom + (win95 ? 0 : 1) - s.controlLineHeight - 3;
        for (int i = 0; i < rows - 1 && i < kMaxBarRows; ++i) {
            tops[i] = y + i * (s.buttonHeight + 6);
            bottoms[i] = tops[i] + s.buttonHeight;
        }
        tops[rows - 1] = statusTop;
        bottoms[rows - 1] = statusTop + s.controlLineHeight + 3;
        return;
    }
    const int t = win95 ? 0 : -1;
    const int step = (bottom - t) / rows;
    const int m = win95 ? 2 : 1;
    for (int i = 0; i < kMaxBarRows; ++i) {
        // Centres the buttons in equal steps. On Win95 with bottom 60, two rows and button 22, the
        // step is 30 and the tops are 5 and 35. Entries past the row count are filled as well.
        tops[i] = t + m + (step - s.buttonHeight - m) / 2 + i * step;
        bottoms[i] = tops[i] + s.buttonHeight;
    }
}
