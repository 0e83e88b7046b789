/*
 * Works out which part of the window a shape covers and marks it for repainting. The box comes
 * from the render cache in page units, is widened for what is drawn around the shape, and is then
 * converted to window pixels. InvalidateShape joins the present box with the one saved from before
 * a change and hands the result to InvalidateAccumulated, which keeps a running union and count in
 * the view. GetShapeCellRect does not use the cache but reads the shape's row or computes its
 * extents.
 */
#include "drawwin/view/view_invalidation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr WORD kRowOneD = 4;
constexpr WORD kMaxCountedInvalidations = 5;

LONG Dpi(bool vertical) {
    return std::max<LONG>(vertical ? rsvd_appcb.ScreenLogPixelsY : rsvd_appcb.ScreenLogPixelsX, 1);
}

// The shape's box as the cache has it now, or (saved) the box it had before
// a change made the entry stale: the area it covered until it is drawn again.
bool CachedBox(DrawingViewRecord* view, WORD shape, PageRect* out, bool saved = false) {
    double box[4];  // xmin, xmax, ymin, ymax
    // The cache lists both x values before both y values, so ymax at index 3 becomes the top. On
    // failure the output is left untouched.
    if (GetCachedShapeBox(view->render.renderCache, shape, box, saved) != 0) return false;
    *out = {box[0], box[3], box[1], box[2]};
    return true;
}

bool IsPoint(const PageRect& r) { return r.left == r.right && r.top == r.bottom; }

void Inflate(RECT* r, LONG left, LONG top, LONG right, LONG bottom) {
    r->left -= left;
    r->top -= top;
    r->right += right;
    r->bottom += bottom;
}

void Unite(RECT* into, const RECT& r) {
    into->left = std::min(into->left, r.left);
    into->top = std::min(into->top, r.top);
    into->right = std::max(into->right, r.right);
    into->bottom = std::max(into->bottom, r.bottom);
}

}  // namespace

ErrorCode GetCachedShapeRect(DrawingViewRecord* view, WORD shape, WORD rowType, PageRect* out) {
    if (!CachedBox(view, shape, out)) return 1;
    // A point guide has no area, so it gets a box a quarter inch wide and high around it: at 96
    // pixels an inch, 24 pixels, 12 to each side.
    if (rowType == kMemberGuide && IsPoint(*out)) {
        double dx, dy;
        DeviceLengthToPageX(&view->render, Dpi(false) / 4, &dx);
        DeviceLengthToPageY(&view->render, Dpi(true) / 4, &dy);
        dx = std::fabs(dx) / 2;
        dy = std::fabs(dy) / 2;
        *out = {out->left - dx, out->top + dy, out->right + dx, out->bottom - dy};
    }
    return 0;
}

namespace {

// A box of the page on the window, with what is drawn around it: the
// connection points' marks, a guide's width, a point guide's cross.
void BoxWindowRect(DrawingViewRecord* view, PageRect page, WORD rowType, RECT* out) {
    const bool guide = rowType == kMemberGuide;
    // This has to come before PageRectToDevice, which reads an unbounded side as 0 and would cut
    // the guide off there. The page rectangle is a copy, so the caller's box is not changed.
    if (guide) {
        // A guide spans the window along its unbounded sides.
        PageRect client;
        RECT c = {};
        if (view->viewWindow) GetClientRect(view->viewWindow, &c);
        WindowRectToPage(view, &c, &client);
        if (IsUnboundedCoord(page.left)) page.left = client.left;
        if (IsUnboundedCoord(page.right)) page.right = client.right;
        if (IsUnboundedCoord(page.top)) page.top = client.top;
        if (IsUnboundedCoord(page.bottom)) page.bottom = client.bottom;
    }
    RECT r;
    PageRectToDevice(view, &page, &r);
    if (!guide) {
        if (view->connectDisplay) Inflate(&r, 3, 3, 3, 3);
    } else if (!IsPoint(page)) {
        // The right and bottom edges of a RECT are exclusive, hence the larger margin there: a
        // vertical guide at column 100 gives 99 to 102, which covers columns 99, 100 and 101.
        Inflate(&r, 1, 1, 2, 2);
    } else {
        // At 96 pixels an inch this is 96 / 4 / 2 + 1 = 13 pixels to each side.
        const LONG h = Dpi(false) / 4 / 2 + 1, v = Dpi(true) / 4 / 2 + 1;
        Inflate(&r, h, v, h, v);
    }
    DeviceRectToWindow(view, &r, out);
}

}  // namespace

ErrorCode GetShapeWindowRect(DrawingViewRecord* view, WORD shape, WORD rowType, RECT* out, bool cache) {
    (void)cache;
    PageRect page;
    if (!CachedBox(view, shape, &page)) return 1;
    BoxWindowRect(view, page, rowType, out);
    return 0;
}

void InvalidateAccumulated(DrawingViewRecord* view, const RECT* rect) {
    // A count of 0 starts a new union; a rectangle left from earlier is overwritten, not joined.
    if (view->invalidCount == 0)
        view->invalidUnion = *rect;
    else
        Unite(&view->invalidUnion, *rect);
    // The count stops at 0xFFFF, because wrapping to 0 would restart the union and lose the areas
    // gathered so far.
    if (view->invalidCount < 0xFFFF) ++view->invalidCount;
    // The union and count are already updated here, so they also grow while the view has no
    // window.
    if (!view->viewWindow) return;
    // The first five calls invalidate just their own rectangle; from the sixth on, the union of
    // everything so far is invalidated.
    InvalidateRect(view->viewWindow, view->invalidCount <= kMaxCountedInvalidations ? rect : &view->invalidUnion,
                   TRUE);
}

void InvalidateTextEditArea(DrawingViewRecord* view) {
    if (view->textEditWindow) InvalidateRect(view->textEditWindow, nullptr, FALSE);
}

ErrorCode InvalidateShape(DrawingViewRecord* view, WORD shape, WORD rowType, INT margin, bool repaintTextEditor,
                          bool cache) {
    // Where the shape is now and, while its entry keeps it, where it was
    // before the change: a moved or resized shape leaves nothing behind.
    RECT r;
    PageRect was;
    const bool now = GetShapeWindowRect(view, shape, rowType, &r, cache) == 0;
    const bool before = CachedBox(view, shape, &was, true);
    // A shape with neither box has no known area, which counts as success and not as an error.
    if (!now && !before) return 0;
    if (before) {
        RECT old;
        BoxWindowRect(view, was, rowType, &old);
        if (now) Unite(&r, old);
        else r = old;
    }
    RECT client = {};
    if (view->viewWindow) GetClientRect(view->viewWindow, &client);
    // A rectangle inverted along an axis gives no usable range, so the whole client range is taken
    // instead. Each axis is checked by itself, and before the margin is added, which could hide
    // the inversion.
    if (r.right < r.left) {
        r.left = client.left;
        r.right = client.right;
    }
    if (r.top > r.bottom) {
        r.top = client.top;
        r.bottom = client.bottom;
    }
    Inflate(&r, margin, margin, margin, margin);
    InvalidateAccumulated(view, &r);
    // The text editor is a window of its own and needs its own invalidation; the flag decides
    // whether its background is erased too.
    if (view->textEditWindow && shape == view->textEditShapeId) {
        if (repaintTextEditor)
            InvalidateRect(view->textEditWindow, nullptr, TRUE);
        else
            InvalidateTextEditArea(view);
    }
    return 0;
}

ErrorCode GetShapeCellRect(SheetCursor* cursor, PageRect* out) {
    KeptCursorPosition kept(cursor);
    BYTE row[64] = {};
    ErrorCode e = GetRowWithInheritance(cursor, kSectionSingleRows, kRowOneD, row, sizeof row, nullptr, nullptr);
    // The row holds four cells of 9 bytes, each with its double at offset 1, so the values sit at
    // 1, 10, 19 and 28. Only these first 36 bytes are used, which is why a row too long for the
    // buffer is accepted. Sorting the ends makes a line from (5, 1) to (2, 4) give left 2, top 4,
    // right 5, bottom 1.
    if (e == 0 || e == kErrBufferTooSmall) {
        double v[4];
        for (int i = 0; i < 4; ++i) std::memcpy(&v[i], row + 9 * i + 1, sizeof v[i]);
        *out = {std::min(v[0], v[2]), std::max(v[1], v[3]), std::max(v[0], v[2]), std::min(v[1], v[3])};
        return 0;
    }
    // Any other error from the row lookup also leads here and is replaced by the result of the
    // extent call.
    ExtentRect x;
    // A guide's extent is its line, unbounded along it.
    if (cursor->sheetType == kMemberGuide)
        e = GetGuideExtents(cursor, cursor->sheet, &x);
    else
        e = GetShapeExtents(cursor->store, 0, &x, cursor->sheet);
    if (e) return e;
    *out = {x.xmin, x.ymax, x.xmax, x.ymin};
    return 0;
}

bool ExtentsOverlap(DrawingViewRecord* view, WORD shapeA, WORD rowTypeA, WORD shapeB, WORD rowTypeB) {
    PageRect a, b;
    if (GetCachedShapeRect(view, shapeA, rowTypeA, &a) != 0 || GetCachedShapeRect(view, shapeB, rowTypeB, &b) != 0)
        return false;
    // Boxes that merely touch count as overlapping: 0 to 2 meets 2 to 5. A shape without a current
    // cached box overlaps nothing.
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}
