/*
 * Computes the window size that suits a number of masters from a proposed size and one rule per
 * axis. PickCase turns the two rules into a case, the case yields a count of columns, rows or
 * both, and the counts are turned back into pixels. Cell sizes come from the grid code, so the
 * result follows the same view modes; a side without a count keeps its proposed size.
 */
#include "stencil/arrangement/preferred_size.h"

#include <algorithm>

#include "core/base/app_control_block.h"
#include "platform/user/system/metrics.h"
#include "stencil/arrangement/grid_layout.h"

namespace {

// Whole cells in an amount, at least 1: rule 6 rounds up, 7 to the nearest, any other down. An
// amount of 240 with cells of 100 gives 3, 2 and 2.
int Snap(int amount, int cell, WORD rule) {
    const int z = std::max(1, cell);
    int k = rule == 6 ? (amount + z - 1) / z : rule == 7 ? (amount + z / 2) / z : amount / z;
    return std::max(1, k);
}

enum Case { kKeep, kA, kB, kC, kD, kE, kF, kG, kH };

// Rules above 7 count as 0. Rules 5 to 7 fit a side to the proposed size and 2 to 4 ask for a
// preset count. Rule 1 lets a side follow from the other, so 5 with 1 gives kC: columns from the
// width, then the rows they need.
Case PickCase(WORD rx, WORD ry) {
    if (rx > 7) rx = 0;
    if (ry > 7) ry = 0;
    if (rx == 0) return ry <= 1 ? kKeep : ry <= 4 ? kG : kB;
    if (rx == 1) return ry <= 1 ? kKeep : ry <= 4 ? kH : kD;
    if (rx <= 4) return ry == 0 ? kF : kH;
    return ry == 0 ? kA : ry == 1 ? kC : ry <= 4 ? kH : kE;
}

}  // namespace

void StencilPreferredSize(int n, WORD mode, PreferredSizeRecord* rec) {
    rec->width = rec->proposedWidth;
    rec->height = rec->proposedHeight;
    const Case c = PickCase(rec->ruleX, rec->ruleY);
    if (c == kKeep) return;
    const int ppi = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96;
    const int cw = CellWidthPixels(mode), ch = CellHeightPixels(mode);
    // The 4 pixels taken off here are added again at the end.
    const int pw = std::max<LONG>(1, rec->proposedWidth - 4), ph = std::max<LONG>(1, rec->proposedHeight - 4);
    int extraW = 32, extraH = 32;
    if (mode == kViewNamesOnly) {
        extraW = 2 * rsvd_appcb.IconsAndNamesGridWidth;
        WORD points = rsvd_appcb.EffFontSizeMasterNameOnly;
        if (!points || points == 0xFFFF) points = rsvd_appcb.FontSizeMasterNameOnly;
        if (!points || points == 0xFFFF) points = 8;
        extraH = points * ppi / 72;
    } else if (mode != kViewIconsOnly) {
        extraH = rsvd_appcb.IconsAndNamesGridHeight + (ppi - 96) / 4 - rsvd_appcb.IconsOnlyGridWidth + 32;
    }
    const int homeX = int(rsvd_appcb.StencilHomeBorder[0]), homeY = int(rsvd_appcb.StencilHomeBorder[1]);
    // The last column counts with extraW instead of a full cell, hence the subtracted cell width.
    // With cells of 96 and extraW 32, three columns take 2 * 96 + 32 = 224 pixels before scroll
    // bar and borders.
    const int overW = GetSystemMetrics(SM_CXVSCROLL) - cw + 2 * homeX + extraW - 1;
    const int overH = 2 * homeY - ch + extraH;
    const int availW = std::max(1, pw - overW), availH = std::max(1, ph - overH);
    // Without masters this still yields 1, so the divisions by columns or rows stay valid.
    auto clamp = [n](int k) { return std::max(1, std::min(n, k)); };
    int columns = -1, rows = -1;  // -1: that side is kept
    switch (c) {
        case kA: columns = Snap(availW, cw, rec->ruleX); break;
        case kB: rows = Snap(availH, ch, rec->ruleY); break;
        case kC:
            columns = clamp(Snap(availW, cw, rec->ruleX));
            // Rows are those needed, up to those that fit: 10 masters in 4 columns need 3 rows,
            // but get 2 if only 2 fit.
            rows = std::min(Snap(availH, ch, 5), Snap(n, columns, 6));
            break;
        case kD:
            rows = clamp(Snap(availH, ch, rec->ruleY));
            columns = std::min(Snap(availW, cw, 5), Snap(n, rows, 6));
            break;
        case kE: {
            const int k = Snap(availW, cw, rec->ruleX), m = Snap(availH, ch, rec->ruleY);
            columns = clamp(k);
            // Both sides are fitted, yet rows beyond those needed for n masters are dropped.
            rows = std::min(Snap(n, k, 6), clamp(m));
            break;
        }
        case kF:
        case kG:
        case kH: {
            // An empty stencil has no count to work from, so kH then uses the same fixed numbers
            // as kF and kG.
            const bool defaults = c != kH || n == 0;
            if (c == kF || (c == kH && defaults))
                columns = rec->ruleX == 3 ? 1 : rec->ruleX == 4 ? 50 : mode == kViewNamesOnly ? 1 : 3;
            if (c == kG || (c == kH && defaults)) rows = rec->ruleY == 4 ? 25 : 1;
            if (c == kH && !defaults) {
                const int most = mode == kViewIconsOnly ? 10 : mode == kViewNamesOnly ? 25 : 6;
                columns = rec->ruleX == 3 ? 1 : rec->ruleX == 4 ? n : std::max(1, std::min(n, 3));
                // Under rule 2 on both axes, 40 masters give 3 columns and 40 / 3 = 13 rows, cut
                // to 6 with icons and names or 10 with icons only.
                rows = rec->ruleY == 3 ? 1 : rec->ruleY == 4 ? n : std::max(1, std::min(most, n / 3));
            }
            break;
        }
        default: break;
    }
    if (columns >= 0) rec->width = cw * columns + overW + 4;
    if (rows >= 0) rec->height = ch * rows + overH + 4;
}
