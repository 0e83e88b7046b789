/*
 * Holds an icon as two layers of one byte per pixel and does the editing arithmetic on them,
 * without drawing anything. Lifting moves pixels from the image into the floating layer and leaves
 * transparent ones behind; after that the offset alone moves the selection until it is dropped or
 * cleared. Stamping, dropping, composing and outlining add the offset, in whole cells, to find
 * where a floating cell shows, and skip cells shifted off the icon. Points given in grid
 * coordinates go through IconGridCell before they reach a pixel.
 */
#include "stencil/icons/icon_editor_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "stencil/icons/icon_image.h"

namespace {

constexpr BYTE kWhite = 15;

// A floating cell's shown cell.
int ShownColumn(const IconLayers& l, int c) { return c + l.offsetX / kIconCell; }
int ShownRow(const IconLayers& l, int r) { return r + l.offsetY / kIconCell; }

BYTE FloatingAt(const IconLayers& l, int c, int r) { return l.floating[size_t(r) * l.width + size_t(c)]; }

}  // namespace

void InitIconLayers(IconLayers* l, WORD height, WORD width, const BYTE* pixels) {
    l->height = height;
    l->width = width;
    const size_t n = size_t(height) * width;
    l->image.assign(n, kWhite);
    if (pixels) std::memcpy(l->image.data(), pixels, n);
    l->floating.assign(n, kIconEmptyCell);
    l->offsetX = l->offsetY = 0;
    l->selection = false;
}

RECT IconGridRect(WORD height, WORD width) {
    return RECT{kIconGridMargin, kIconGridMargin, kIconGridMargin + kIconCell * width,
                kIconGridMargin + kIconCell * height};
}

int IconGridCell(int coordinate, WORD cells, bool* inside) {
    // With a margin of 2, coordinate 17 gives (17 - 2) / 8 = 1. Rounding toward zero also puts -5
    // to 1 in cell 0, with inside true.
    const int q = (coordinate - kIconGridMargin) / kIconCell;  // toward zero, as the grid maps
    // An icon with no cells still gives cell 0, but never inside, so a caller must test before
    // using it as an index.
    const int last = cells ? cells - 1 : 0;
    if (inside) *inside = q >= 0 && q <= last && cells;
    return std::clamp(q, 0, last);
}

POINT ClampToIconGrid(POINT p, WORD height, WORD width) {
    const RECT g = IconGridRect(height, width);
    return POINT{std::clamp(p.x, g.left, g.right), std::clamp(p.y, g.top, g.bottom)};
}

std::vector<POINT> IconCellLine(POINT from, POINT to, WORD height, WORD width) {
    const POINT a{IconGridCell(from.x, width), IconGridCell(from.y, height)};
    const POINT b{IconGridCell(to.x, width), IconGridCell(to.y, height)};
    if (a.x == b.x && a.y == b.y) return {a};
    std::vector<POINT> cells;
    const int dx = b.x - a.x, dy = b.y - a.y;
    // One cell per step along the longer axis (the vertical one on a tie).
    if (std::abs(dx) > std::abs(dy)) {
        const int step = dx > 0 ? 1 : -1;
        // From cell (0, 0) to (4, 2) the rows are 0, 0.5, 1 and 1.5, rounded to 0, 1, 1 and 2. The
        // end cell is left for the next segment to start with.
        for (int x = a.x; x != b.x; x += step)
            cells.push_back(POINT{x, a.y + int(std::lround(double(x - a.x) * dy / dx))});
    } else {
        const int step = dy > 0 ? 1 : -1;
        for (int y = a.y; y != b.y; y += step)
            cells.push_back(POINT{a.x + int(std::lround(double(y - a.y) * dx / dy)), y});
    }
    return cells;
}

void PaintIconCellLine(IconLayers* l, POINT from, POINT to, BYTE colour, std::vector<POINT>* painted) {
    for (const POINT& c : IconCellLine(from, to, l->height, l->width)) {
        // Clamping already keeps the cells on the icon unless it has no rows or columns, when cell
        // (0, 0) does not exist.
        if (!l->Inside(c.x, c.y)) continue;
        l->Image(c.x, c.y) = colour;
        if (painted) painted->push_back(c);
    }
}

void FloodFillIcon(IconLayers* l, int x, int y, BYTE colour, std::vector<POINT>* painted) {
    if (!l->Inside(x, y)) return;
    const BYTE match = l->Image(x, y);
    // Painted cells must stop matching, or the loop below would find them again for ever.
    if (match == colour) return;
    const int last = l->width - 1;
    auto is = [&](int c, int r) { return l->Image(c, r) == match; };
    while (x < last && is(x + 1, y)) ++x;
    // Every seed is a pixel of the region that ends a run, and each run is
    // filled once; the stack never holds more than width x height seeds.
    std::vector<std::pair<int, int>> seeds{{y, x}};
    while (!seeds.empty()) {
        auto [row, xr] = seeds.back();
        seeds.pop_back();
        int xl = xr + 1;
        // A seed may be reached from two rows and be filled already; xl then lies past xr and
        // nothing is painted.
        if (is(xr, row)) {
            xl = xr;
            while (xl > 0 && is(xl - 1, row)) --xl;
        }
        for (int c = xl; c <= xr; ++c) {
            l->Image(c, row) = colour;
            if (painted) painted->push_back(POINT{c, row});
        }
        for (int next : {row - 1, row + 1}) {
            if (next < 0 || next >= l->height) continue;
            // The neighbour run that crosses column xr can reach further right. If this run is
            // columns 3 to 5 and the next row matches from 2 to 7, end becomes 7 and the one seed
            // pushed is column 7.
            int end = xr - 1;
            if (is(xr, next)) {
                end = xr;
                while (end < last && is(end + 1, next)) ++end;
            }
            for (int c = end; c >= xl; --c)
                if (is(c, next) && (c == last || !is(c + 1, next))) seeds.push_back({next, c});
        }
    }
}

void LiftIconRectangle(IconLayers* l, POINT press, POINT current) {
    const int c0 = IconGridCell(press.x, l->width), c1 = IconGridCell(current.x, l->width);
    const int r0 = IconGridCell(press.y, l->height), r1 = IconGridCell(current.y, l->height);
    LiftIconCells(l, [&](int c, int r) {
        return c >= std::min(c0, c1) && c <= std::max(c0, c1) && r >= std::min(r0, r1) && r <= std::max(r0, r1);
    });
}

void SelectAllIconCells(IconLayers* l) {
    LiftIconCells(l, [](int, int) { return true; });
    l->offsetX = l->offsetY = 0;
}

void StampFloatingSelection(IconLayers* l) {
    for (int r = 0; r < l->height; ++r)
        for (int c = 0; c < l->width; ++c) {
            const BYTE v = FloatingAt(*l, c, r);
            const int sc = ShownColumn(*l, c), sr = ShownRow(*l, r);
            if (v != kIconEmptyCell && l->Inside(sc, sr)) l->Image(sc, sr) = v;
        }
}

void DropFloatingSelection(IconLayers* l) {
    if (!l->selection) return;
    for (int r = 0; r < l->height; ++r)
        for (int c = 0; c < l->width; ++c) {
            const BYTE v = FloatingAt(*l, c, r);
            const int sc = ShownColumn(*l, c), sr = ShownRow(*l, r);
            // Transparent cells (255) and cells shifted off the icon stay in the layer, which is
            // why the window wipes it before reuse.
            if (v < kIconEmptyCell && l->Inside(sc, sr)) {
                l->Image(sc, sr) = v;
                l->Floating(c, r) = kIconEmptyCell;
            }
        }
    l->offsetX = l->offsetY = 0;
    l->selection = false;
}

void ClearFloatingSelection(IconLayers* l) {
    std::fill(l->floating.begin(), l->floating.end(), kIconEmptyCell);
    l->offsetX = l->offsetY = 0;
    l->selection = false;
}

std::vector<BYTE> ComposeIconPixels(const IconLayers& l) {
    std::vector<BYTE> out = l.image;
    // Without a selection the layer may still hold leftovers of a drop, which must not show.
    if (!l.selection) return out;
    for (int r = 0; r < l.height; ++r)
        for (int c = 0; c < l.width; ++c) {
            const BYTE v = FloatingAt(l, c, r);
            const int sc = ShownColumn(l, c), sr = ShownRow(l, r);
            if (v < kIconEmptyCell && l.Inside(sc, sr)) out[size_t(sr) * l.width + size_t(sc)] = v;
        }
    return out;
}

std::vector<IconStroke> IconAntsStrokes(const IconLayers& l) {
    std::vector<IconStroke> out;
    if (!l.selection) return out;
    auto empty = [&](int c, int r) { return FloatingAt(l, c, r) == kIconEmptyCell; };
    for (int r = 0; r < l.height; ++r)
        for (int c = 0; c < l.width; ++c) {
            if (empty(c, r)) continue;
            const int C = ShownColumn(l, c), R = ShownRow(l, r);
            if (!l.Inside(C, R)) continue;
            // For cell (0, 0) the square covers pixels 2 to 8, and the strokes run along pixels 1
            // and 9 around it, meeting at the corners.
            if (r == 0 || empty(c, r - 1)) out.push_back({8 * C + 1, 8 * R + 1, 8, 1});
            if (c == 0 || empty(c - 1, r)) out.push_back({8 * C + 1, 8 * R + 1, 1, 8});
            if (c == l.width - 1 || empty(c + 1, r)) out.push_back({8 * C + 9, 8 * R + 2, 1, 8});
            if (r == l.height - 1 || empty(c, r + 1)) out.push_back({8 * C + 2, 8 * R + 9, 8, 1});
        }
    return out;
}

BYTE IconAntsRow(int phase, int y) {
    const int k = ((phase + y) % 8 + 8) % 8;
    // For k = 5, 0xF0 >> 5 is 0x07 and 0xF0 << 3 leaves 0x80 in the low byte, giving 0x87.
    return BYTE((0xF0u >> k | 0xF0u << (8 - k)) & 0xFF);
}

bool LassoStep(std::vector<POINT>* points, POINT* last, POINT point, bool* beep) {
    if (beep) *beep = false;
    const long dx = std::labs(long(point.x) - long(last->x)), dy = std::labs(long(point.y) - long(last->y));
    if (dx < kLassoStep && dy < kLassoStep) return false;
    *last = point;
    // The last point has already moved, so a full lasso beeps once per step of 8 pixels, not on
    // each movement.
    if (points->size() >= size_t(kMaxLassoPoints)) {
        if (beep) *beep = true;
        return false;
    }
    points->push_back(point);
    return true;
}

std::vector<BYTE> EncodeIconClip(const IconLayers& l) {
    const size_t n = size_t(l.height) * l.width;
    std::vector<BYTE> b(kIconHeaderBytes + n + 1, 0);
    IconHeader h{};
    h.form = kIconEditing;
    h.height = l.height;
    h.width = l.width;
    h.kept6 = 8;  // bits per pixel
    // Cut to 16 bits for large icons; PasteIconClip goes by height and width instead.
    h.dataSize = WORD(n);
    std::memcpy(b.data(), &h, sizeof h);
    if (n) std::memcpy(b.data() + kIconHeaderBytes, l.floating.data(), n);
    return b;
}

bool PasteIconClip(IconLayers* l, const BYTE* block, size_t size) {
    if (!block || size < kIconHeaderBytes) return false;
    IconHeader h;
    std::memcpy(&h, block, sizeof h);
    const size_t pixels = size_t(h.height) * h.width;
    if (size < kIconHeaderBytes + pixels + 1) return false;
    const int rows = std::min<int>(h.height, l->height), columns = std::min<int>(h.width, l->width);
    const BYTE* from = block + kIconHeaderBytes;
    // Cells outside the pasted rows and columns keep their values, so the caller empties the layer
    // first.
    for (int r = 0; r < rows; ++r)
        std::memcpy(&l->Floating(0, r), from + size_t(r) * h.width, size_t(columns));
    return true;
}
