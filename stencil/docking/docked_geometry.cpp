/*
 * Computes where the bars, stencil area and splitter band of a set lie, from its arguments alone
 * and without keeping state. AreaInsideSplitter cuts the band off the client area first, and the
 * docked rectangles are measured from what is left. BarPosition turns an entry's index into its
 * place in the stack, and BarAtPoint tests the same rectangles that BarRect returns.
 */
#include "stencil/docking/docked_geometry.h"

#include <algorithm>

#include "platform/user/windows/nonclient.h"

namespace {

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// A font 15 high with average width 7 gives text 16, bar 20, pitch 22 and icon inset 3. The floor
// of 12 keeps a bar at least 16 high under a tiny font.
BarMetrics MakeBarMetrics(bool haveFont, int fontHeight, int averageWidth) {
    BarMetrics m;
    if (haveFont) {
        m.textHeight = fontHeight + 1;
        m.iconInset = averageWidth / 2;
    }
    m.textHeight = std::max(m.textHeight, 12);
    m.barHeight = m.textHeight + 4;
    m.barPitch = m.barHeight + 2;
    return m;
}

RECT AreaInsideSplitter(const RECT& client, WORD side) {
    RECT r = client;
    switch (side) {
        case 0: r.right -= kSplitterBand; break;
        case 1: r.bottom -= kSplitterBand; break;
        case 2: r.left += kSplitterBand; break;
        case 3: r.top += kSplitterBand; break;
        default: break;
    }
    return r;
}

// With four bars and bar 1 active, indices 0, 1, 2, 3 take positions 0, 3, 1, 2.
int BarPosition(int index, int active, int count) {
    if (active < 0 || active >= count) return index;
    if (index == active) return count - 1;
    return index > active ? index - 1 : index;
}

RECT BarRect(const RECT& client, WORD side, int count, int active, int index, const BarMetrics& m) {
    RECT inner = AreaInsideSplitter(client, side);
    if (index < 0 || index >= count) return RECT{inner.left, inner.bottom, inner.left, inner.bottom};
    int top = inner.top + kBarMargin + BarPosition(index, active, count) * m.barPitch;
    return RECT{inner.left + kBarMargin, top, inner.right - kBarMargin, top + m.barHeight};
}

RECT StencilAreaRect(const RECT& client, WORD side, int count, const BarMetrics& m) {
    if (side >= kSideFloating) return client;
    RECT r = AreaInsideSplitter(client, side);
    r.top += count * m.barPitch + kBarMargin;
    return r;
}

SIZE NonClientExtent(WORD side, int count, const BarMetrics& m) {
    if (side >= kSideFloating) return SIZE{2, 0};
    // The splitter's 4 pixels count in the width on sides 0 and 2, in the height on 1 and 3. Side
    // 0 with two default bars gives 6 by 2 * 18 + 4 = 40.
    SIZE s = side == 0 || side == 2 ? SIZE{6, 0} : SIZE{2, 4};
    s.cy += count * m.barPitch + kBarMargin;
    return s;
}

int DockedHitTest(const RECT& client, WORD side, POINT p) {
    if (side >= kSideFloating || !Inside(client, p) || Inside(AreaInsideSplitter(client, side), p)) return HTCLIENT;
    static constexpr int kEdge[4] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};
    return kEdge[side];
}

int BarAtPoint(const RECT& client, WORD side, int count, int active, POINT p, const BarMetrics& m) {
    if (side >= kSideFloating) return -1;
    for (int i = 0; i < count; ++i)
        if (Inside(BarRect(client, side, count, active, i, m), p)) return i;
    return -1;
}

bool InBarIcon(const RECT& bar, POINT p, const BarMetrics& m) {
    return Inside(bar, p) && p.x < bar.left + m.iconInset + kIconGlyph;
}

int InsertionIndexAt(const RECT& client, WORD side, int count, int y, const BarMetrics& m) {
    RECT inner = AreaInsideSplitter(client, side);
    // The result is a stack position, not an entry index. Default bars under an inner top of 0 end
    // at 20, 38 and 56, so y 40 gives 2 and y 20 gives 0.
    for (int position = count - 1; position >= 0; --position) {
        int bottom = inner.top + kBarMargin + position * m.barPitch + m.barHeight;
        if (bottom < y) return position + 1;
    }
    return 0;
}

void ShiftByExtent(PreferredSizeRecord* r, SIZE e, int sign) {
    r->proposedWidth += sign * e.cx;
    r->proposedHeight += sign * e.cy;
    r->width += sign * e.cx;
    r->height += sign * e.cy;
}

void NegotiateDockedSize(WORD side, int count, const BarMetrics& m, LONG dockedWidth, LONG dockedHeight,
                         int masters, WORD mode, PreferredSizeRecord* r) {
    if (dockedWidth >= kMinDockedExtent && r->ruleX == 2) {
        r->ruleX = 7;
        r->proposedWidth = dockedWidth;
        r->ruleY = 0;
    }
    // The width branch leaves ruleY at 0, so both cannot run: with both rules at 2 and both
    // extents stored, the width wins.
    if (dockedHeight >= kMinDockedExtent && r->ruleY == 2) {
        r->ruleY = 7;
        r->proposedHeight = dockedHeight;
        r->ruleX = 0;
    }
    SIZE extent = NonClientExtent(side, count, m);
    // The grid's calculation deals with the stencil area alone, so bars and splitter come off
    // before it and go back on after.
    ShiftByExtent(r, extent, -1);
    StencilPreferredSize(masters, mode, r);
    ShiftByExtent(r, extent, 1);
}
