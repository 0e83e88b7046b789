// Writes the program's small artwork, drawn from the descriptions below:
// cursors 10000 to 10048 (32 x 32, one bit a pixel, with their hot spots),
// the program's icon 1, the document icons 2, 3, 4 and 25, and icons 12000 to 12036 (32 x 32 in 16 colours with
// a mask) and the glyph strip, bitmap 2003 (96 x 256 in 16 colours, cells of 16 x 16), and the
// toolbar's button strips 2004 to 2010.
//   plexa_make_artwork out-folder
// Each file is written beside its final name and renamed into place.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/bitmap_file.h"

namespace {

// The sixteen colours of the icons and the glyph strip.
enum Colour : uint8_t {
    Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver, Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White
};
constexpr uint32_t kColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint8_t kClear = 0xFF;  // not drawn: the mask keeps the screen there

// A picture of colour indexes (kClear where it is transparent).
struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height, uint8_t fill = kClear) : w(width), h(height), px(width * height, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && x < w && y >= 0 && y < h) px[y * w + x] = c;
    }
    uint8_t At(int x, int y) const { return px[y * w + x]; }
    void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, uint8_t c) {
        Fill(x0, y0, x1, y0 + 1, c), Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c), Fill(x1 - 1, y0, x1, y1, c);
    }
    void Line(int x0, int y0, int x1, int y1, uint8_t c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int e = dx + dy;;) {
            Set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * e;
            if (e2 >= dy) e += dy, x0 += sx;
            if (e2 <= dx) e += dx, y0 += sy;
        }
    }
    void Circle(int cx, int cy, int r, uint8_t edge, uint8_t inside) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const int d = x * x + y * y;
                if (d <= r * r) Set(cx + x, cy + y, d >= (r - 1) * (r - 1) ? edge : inside);
            }
    }
    // Every drawn pixel's clear neighbours in the colour: an outline.
    void Outline(uint8_t c) {
        Picture copy = *this;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (copy.At(x, y) != kClear && copy.At(x, y) != c) continue;
                if (copy.At(x, y) == c) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && nx < w && ny >= 0 && ny < h && copy.At(nx, ny) != kClear &&
                            copy.At(nx, ny) != c)
                            Set(x, y, c);
                    }
            }
    }
    void Paste(const Picture& p, int x0, int y0) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (p.At(x, y) != kClear) Set(x0 + x, y0 + y, p.At(x, y));
    }
};

// ---- cursors ---------------------------------------------------------------

// The main figure of a cursor and where its hot spot is.
enum Figure { Arrow, Cross, IBeam, Lens, SplitLeftRight, SplitUpDown, Pen, Hand, Forbidden, Turn, Square };
// A small mark beside the figure, telling the tools apart.
enum Badge { None, Plus, Minus, Box, Line, Arc, Dot, Link, Star, Letter, Corner, Bars };

struct CursorArt {
    int id;
    Figure figure;
    Badge badge;
};

// 10000 to 10048: pointers and tools of the drawing windows.
const CursorArt kCursors[] = {
    {10000, Arrow, Box},      {10001, Arrow, Plus},      {10002, SplitLeftRight, None}, {10003, SplitUpDown, None},
    {10004, SplitLeftRight, Dot}, {10005, Cross, Box},   {10006, Cross, Line},      {10007, Hand, None},
    {10008, Arrow, Corner},   {10009, Pen, None},        {10010, Pen, Arc},         {10011, Cross, Arc},
    {10012, Cross, Corner},   {10013, Cross, Dot},       {10014, Cross, Star},      {10015, Arrow, Star},
    {10016, Arrow, Link},     {10017, IBeam, Letter},    {10018, Turn, None},       {10019, Square, Corner},
    {10020, Square, Box},     {10021, Lens, Plus},       {10022, Lens, Minus},      {10023, Arrow, Line},
    {10024, Arrow, Arc},      {10025, Cross, Plus},      {10026, Cross, Minus},     {10027, Arrow, Dot},
    {10028, Cross, Link},     {10029, Arrow, Bars},      {10030, Forbidden, None},  {10031, Arrow, Minus},
    {10032, Arrow, Letter},   {10033, Hand, Plus},       {10034, Hand, Minus},      {10035, Pen, Plus},
    {10036, Pen, Minus},      {10037, Arrow, Plus},      {10038, Arrow, Minus},     {10039, Cross, Letter},
    {10040, Cross, Bars},     {10041, Turn, Dot},        {10042, Arrow, Corner},    {10043, Square, Dot},
    {10044, Arrow, None},     {10045, Pen, Dot},         {10046, Lens, None},       {10047, SplitLeftRight, Bars},
    {10048, SplitUpDown, Bars},
};

// Black figures outlined in white on a clear ground; the hot spot.
Picture DrawFigure(Figure f, int* hx, int* hy) {
    Picture p(32, 32);
    *hx = 16, *hy = 16;
    switch (f) {
        case Arrow:
            *hx = 1, *hy = 1;
            for (int y = 1; y <= 16; ++y) p.Fill(1, y, 1 + (y * 10) / 16, y + 1, Black);
            p.Line(5, 14, 10, 23, Black), p.Line(6, 14, 11, 23, Black), p.Line(7, 14, 12, 22, Black);
            break;
        case Cross:
            p.Fill(15, 4, 17, 14, Black), p.Fill(15, 19, 17, 29, Black);
            p.Fill(4, 15, 14, 17, Black), p.Fill(19, 15, 29, 17, Black);
            break;
        case IBeam:
            p.Fill(15, 6, 17, 26, Black), p.Fill(11, 5, 15, 7, Black), p.Fill(17, 5, 21, 7, Black);
            p.Fill(11, 25, 15, 27, Black), p.Fill(17, 25, 21, 27, Black);
            break;
        case Lens:
            *hx = 12, *hy = 12;
            p.Circle(12, 12, 8, Black, White);
            for (int i = 0; i < 8; ++i) p.Fill(18 + i, 18 + i, 21 + i, 21 + i, Black);
            break;
        case SplitLeftRight:
        case SplitUpDown:
            p.Fill(14, 6, 16, 26, Black), p.Fill(17, 6, 19, 26, Black);
            p.Fill(4, 15, 14, 17, Black), p.Fill(19, 15, 29, 17, Black);
            for (int i = 0; i < 4; ++i) p.Fill(4 + i, 15 - i, 5 + i, 17 + i, Black), p.Fill(28 - i, 15 - i, 29 - i, 17 + i, Black);
            if (f == SplitUpDown) {  // the same turned a quarter
                Picture t(32, 32);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) t.Set(y, x, p.At(x, y));
                p = t;
            }
            break;
        case Pen:
            *hx = 2, *hy = 29;
            for (int i = 0; i < 20; ++i) p.Fill(4 + i, 24 - i, 8 + i, 28 - i, Black);
            p.Line(2, 29, 5, 26, Black);
            break;
        case Hand:
            *hx = 10, *hy = 3;
            for (int f2 = 0; f2 < 4; ++f2) p.Fill(9 + 4 * f2, 3 + (f2 ? 5 : 0), 12 + 4 * f2, 18, Black);
            p.Fill(5, 14, 25, 26, Black), p.Fill(3, 12, 6, 18, Black);
            break;
        case Forbidden:
            p.Circle(16, 16, 11, Black, kClear), p.Circle(16, 16, 10, Black, kClear);
            for (int i = -7; i <= 7; ++i) p.Fill(16 + i - 1, 16 + i - 1, 16 + i + 1, 16 + i + 1, Black);
            break;
        case Turn:
            p.Circle(16, 16, 10, Black, kClear), p.Circle(16, 16, 9, Black, kClear);
            p.Fill(4, 15, 16, 18, kClear);
            p.Fill(3, 12, 11, 14, Black), p.Fill(9, 6, 11, 14, Black);
            break;
        case Square:
            *hx = 4, *hy = 4;
            p.Frame(4, 4, 24, 24, Black), p.Frame(5, 5, 23, 23, Black);
            break;
    }
    p.Outline(White);
    return p;
}

void DrawBadge(Picture& p, Badge b) {
    Picture m(11, 11);
    switch (b) {
        case None: return;
        case Plus: m.Fill(4, 0, 7, 11, Black), m.Fill(0, 4, 11, 7, Black); break;
        case Minus: m.Fill(0, 4, 11, 7, Black); break;
        case Box: m.Frame(0, 1, 11, 10, Black), m.Frame(1, 2, 10, 9, Black); break;
        case Line: m.Line(0, 10, 10, 0, Black), m.Line(1, 10, 10, 1, Black); break;
        case Arc: m.Circle(5, 10, 8, Black, kClear), m.Fill(0, 10, 11, 11, kClear); break;
        case Dot: m.Circle(5, 5, 4, Black, Black); break;
        case Link: m.Frame(0, 0, 5, 5, Black), m.Frame(6, 6, 11, 11, Black), m.Line(4, 4, 6, 6, Black); break;
        case Star: m.Line(5, 0, 5, 10, Black), m.Line(0, 5, 10, 5, Black), m.Line(1, 1, 9, 9, Black), m.Line(9, 1, 1, 9, Black); break;
        case Letter: m.Line(0, 10, 5, 0, Black), m.Line(5, 0, 10, 10, Black), m.Fill(2, 6, 9, 8, Black); break;
        case Corner: m.Fill(0, 0, 11, 3, Black), m.Fill(0, 0, 3, 11, Black); break;
        case Bars: m.Fill(0, 1, 11, 3, Black), m.Fill(0, 5, 11, 7, Black), m.Fill(0, 9, 11, 11, Black); break;
    }
    m.Outline(White);
    Picture placed(32, 32);
    placed.Paste(m, 20, 20);
    p.Paste(placed, 0, 0);
}

// A .cur file of one 32 x 32 image: header, colour table {black, white},
// the image rows (white where set) and the mask rows (1 where clear).
std::string CursorFile(const Picture& p, int hx, int hy) {
    return MonoCursorFile([&p](int x, int y) { return p.At(x, y) == White; },
                          [&p](int x, int y) { return p.At(x, y) == kClear; }, hx, hy);
}

// ---- icons -----------------------------------------------------------------

// What an icon shows inside its frame.
enum Motif { Sheet, Stencil, Shapes, Page, Layers, TextA, TextB, TextC, Ruler, Grid, Glue, Lock };

Motif IconMotif(int id) {
    if (id == 12034) return Stencil;
    if (id == 12030) return TextA;
    if (id == 12031) return TextB;
    if (id == 12032) return TextC;
    static const Motif kCycle[] = {Sheet, Shapes, Page, Layers, Ruler, Grid, Glue, Lock};
    return kCycle[(id - 12000) % 8];
}

// A box along one axis from `from` to `to`, across from a0 to a1; the
// distribute pictures along Y are those along X turned.
void ArrangeBox(Picture& p, bool alongY, int from, int to, int a0, int a1, uint8_t fill) {
    if (alongY) std::swap(from, a0), std::swap(to, a1);
    p.Fill(from, a0, to, a1, fill), p.Frame(from, a0, to, a1, Black);
}
void ArrangeMark(Picture& p, bool alongY, int x0, int x1, int y0, int y1) {
    if (alongY) std::swap(x0, y0), std::swap(x1, y1);
    p.Fill(x0, y0, x1, y1, Red);
}

// The align pictures (12000-12007: up/down then left/right, the cross of
// no alignment first, then tops, middles, bottoms or left edges, centres,
// right edges) and the distribute ones (12008-12015: left to right, then
// top to bottom; equal gaps, then low edges, centres, high edges, each
// marked in red at equal spacing).
void DrawArrangePicture(Picture& p, int id) {
    if (id <= 12007) {
        const bool upDown = id <= 12003;
        const int choice = (id - 12000) % 4;
        const int sizes[3] = {12, 20, 8};
        for (int k = 0; k < 3; ++k) {
            const int a0 = 3 + 9 * k, a1 = a0 + 7;
            const int extent = sizes[k];
            int from = 4 + 3 * k;  // the cross: no alignment
            if (choice == 1) from = 5;
            if (choice == 2) from = 16 - extent / 2;
            if (choice == 3) from = 27 - extent;
            // Up/down: boxes side by side, aligned in y; left/right: stacked.
            ArrangeBox(p, upDown, from, from + extent, a0, a1, Silver);
        }
        if (choice == 0) {
            p.Line(4, 4, 27, 27, Red), p.Line(5, 4, 28, 27, Red);
            p.Line(4, 27, 27, 4, Red), p.Line(5, 27, 28, 4, Red);
            return;
        }
        const int at = choice == 1 ? 4 : choice == 2 ? 16 : 27;
        ArrangeMark(p, upDown, at, at + 1, 1, 31);
        return;
    }
    const bool alongY = id >= 12012;
    const int choice = (id - 12008) % 4;
    // Three boxes of widths 4, 8 and 6 whose gaps, left edges, centres or
    // right edges are equally spaced.
    static const int kSpans[4][3][2] = {
        {{2, 6}, {10, 18}, {22, 28}},
        {{3, 7}, {13, 21}, {23, 29}},
        {{4, 8}, {12, 20}, {23, 29}},
        {{5, 9}, {11, 19}, {23, 29}},
    };
    for (int k = 0; k < 3; ++k) ArrangeBox(p, alongY, kSpans[choice][k][0], kSpans[choice][k][1], 10, 22, Silver);
    for (int k = 0; k < 3; ++k) {
        const int lo = kSpans[choice][k][0], hi = kSpans[choice][k][1];
        if (choice == 0 && k < 2) ArrangeMark(p, alongY, hi, kSpans[choice][k + 1][0], 15, 17);
        if (choice == 1) ArrangeMark(p, alongY, lo, lo + 1, 4, 28);
        if (choice == 2) ArrangeMark(p, alongY, (lo + hi) / 2, (lo + hi) / 2 + 1, 4, 28);
        if (choice == 3) ArrangeMark(p, alongY, hi - 1, hi, 4, 28);
    }
}

// A pin place (0-8, rows from the top, left to right): a shape with its pin
// at one of its corners, edge middles or centre.
void DrawPinPlace(Picture& p, int k) {
    p.Fill(6, 6, 27, 27, White), p.Frame(6, 6, 27, 27, Black);
    const int x = 6 + 10 * (k % 3), y = 6 + 10 * (k / 3);
    p.Circle(x, y, 3, Black, Red);
}

// The program's own icon (1): a drawing page with a box and a circle joined
// by a connector.
Picture DrawProgramIcon() {
    Picture p(32, 32);
    p.Fill(3, 3, 29, 29, White), p.Frame(3, 3, 29, 29, Navy);
    p.Fill(6, 7, 15, 15, Blue), p.Frame(6, 7, 15, 15, Black);
    p.Circle(21, 21, 5, Black, Yellow);
    p.Line(15, 11, 21, 11, Black), p.Line(21, 11, 21, 16, Black);
    return p;
}

// The document icons the file types show (2 drawing, 3 stencil, 4 template
// and workspace) and that of an embedded drawing (25): a sheet of paper with
// its corner folded and what the file holds drawn on it.
Picture DrawDocumentIcon(int id) {
    Picture p(32, 32);
    p.Fill(6, 2, 26, 30, White), p.Frame(6, 2, 26, 30, Black);
    for (int k = 0; k < 6; ++k) p.Fill(20 + k, 2, 26, 3 + k, kClear);  // the folded corner
    p.Line(20, 2, 25, 7, Black), p.Fill(20, 2, 21, 8, Black), p.Fill(20, 7, 26, 8, Black);
    switch (id) {
        case 2:  // a box joined to a circle
        case 25:
            p.Fill(9, 11, 16, 18, Blue), p.Frame(9, 11, 16, 18, Black);
            p.Circle(19, 23, 4, Black, Yellow);
            p.Line(16, 14, 19, 14, Black), p.Line(19, 14, 19, 19, Black);
            if (id == 25) p.Fill(8, 26, 24, 28, Navy);  // the band of an embedded object
            break;
        case 3:  // masters in their cells
            for (int k = 0; k < 4; ++k) {
                const int x = 9 + 8 * (k % 2), y = 11 + 8 * (k / 2);
                if (k % 3 == 0) p.Fill(x, y, x + 6, y + 6, Teal), p.Frame(x, y, x + 6, y + 6, Black);
                else p.Circle(x + 3, y + 3, 3, Black, k == 1 ? Red : Lime);
            }
            break;
        case 4:  // a page of guides and a box outline
            for (int x = 9; x < 24; x += 2) p.Set(x, 11, Grey), p.Set(x, 25, Grey);
            for (int y = 11; y < 26; y += 2) p.Set(9, y, Grey), p.Set(23, y, Grey);
            p.Frame(12, 14, 21, 22, Maroon);
            break;
    }
    return p;
}

Picture DrawIcon(int id) {
    Picture p(32, 32);
    if (id >= 12000 && id <= 12015) {
        DrawArrangePicture(p, id);
        return p;
    }
    if (id >= 12016 && id <= 12024) {
        DrawPinPlace(p, id - 12016);
        return p;
    }
    const uint8_t accent = static_cast<uint8_t>(9 + (id - 12000) % 6);  // red, lime, yellow, blue, fuchsia, aqua
    switch (IconMotif(id)) {
        case Sheet:
            p.Fill(6, 3, 26, 29, White), p.Frame(6, 3, 26, 29, Black);
            for (int y = 8; y < 26; y += 4) p.Fill(9, y, 23, y + 1, Grey);
            p.Fill(9, 5, 23, 7, accent);
            break;
        case Stencil:
            p.Fill(4, 4, 28, 28, White), p.Frame(4, 4, 28, 28, Black);
            p.Fill(5, 5, 12, 12, Teal), p.Circle(20, 10, 4, Black, accent);
            p.Fill(8, 17, 15, 24, accent), p.Frame(8, 17, 15, 24, Black);
            p.Line(17, 24, 24, 17, Black);
            break;
        case Shapes:
            p.Fill(4, 6, 16, 18, accent), p.Frame(4, 6, 16, 18, Black);
            p.Circle(21, 21, 7, Black, Yellow);
            break;
        case Page:
            p.Fill(9, 5, 27, 29, Grey), p.Fill(5, 3, 24, 27, White), p.Frame(5, 3, 24, 27, Black);
            p.Fill(8, 8, 16, 14, accent);
            break;
        case Layers:
            for (int k = 0; k < 3; ++k) {
                p.Fill(6 + 3 * k, 6 + 6 * k, 24 + 3 * k, 14 + 6 * k, k == 2 ? accent : uint8_t{Silver});
                p.Frame(6 + 3 * k, 6 + 6 * k, 24 + 3 * k, 14 + 6 * k, Black);
            }
            break;
        case TextA:
        case TextB:
        case TextC: {
            const uint8_t ink = IconMotif(id) == TextA ? Black : IconMotif(id) == TextB ? Navy : Maroon;
            p.Fill(3, 3, 29, 29, White), p.Frame(3, 3, 29, 29, Grey);
            for (int t = 0; t < 3; ++t) p.Line(8 + t, 25, 15 + t, 7, ink), p.Line(16 + t, 7, 23 + t, 25, ink);
            p.Fill(11, 18, 22, 20, ink);
            if (IconMotif(id) == TextC) p.Fill(7, 26, 26, 28, ink);
            if (IconMotif(id) == TextB) p.Fill(7, 5, 26, 6, ink);
            break;
        }
        case Ruler:
            p.Fill(2, 11, 30, 21, Yellow), p.Frame(2, 11, 30, 21, Black);
            for (int x = 5; x < 30; x += 4) p.Fill(x, 11, x + 1, x % 8 == 5 ? 17 : 15, Black);
            break;
        case Grid:
            p.Fill(4, 4, 28, 28, White);
            for (int k = 4; k <= 28; k += 6) p.Fill(k, 4, k + 1, 29, accent), p.Fill(4, k, 29, k + 1, accent);
            break;
        case Glue:
            p.Fill(3, 8, 13, 24, Silver), p.Frame(3, 8, 13, 24, Black);
            p.Fill(19, 8, 29, 24, Silver), p.Frame(19, 8, 29, 24, Black);
            p.Fill(13, 15, 19, 17, accent);
            break;
        case Lock:
            p.Circle(16, 12, 7, Black, kClear), p.Circle(16, 12, 6, Black, kClear);
            p.Fill(7, 14, 25, 28, accent), p.Frame(7, 14, 25, 28, Black);
            p.Fill(15, 18, 17, 24, Black);
            break;
    }
    return p;
}

// A .ico file of one 32 x 32 image in 16 colours with its mask.
std::string IconFile(const Picture& p) {
    std::string image;
    BitmapInfoHeader(image, 32, 64, 4, 16);
    for (uint32_t c : kColours) PutColour(image, c);
    for (int y = 31; y >= 0; --y) {
        std::string row(16, '\0');
        for (int x = 0; x < 32; ++x) {
            const uint8_t c = p.At(x, y) == kClear ? uint8_t{Black} : p.At(x, y);
            row[x / 2] = char(row[x / 2] | (x % 2 ? c : c << 4));
        }
        image += row;
    }
    for (int y = 31; y >= 0; --y) {
        std::string row(4, '\0');
        for (int x = 0; x < 32; ++x)
            if (p.At(x, y) == kClear) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        image += row;
    }
    std::string out;
    Put16(out, 0), Put16(out, 1), Put16(out, 1);
    out += char(32), out += char(32), out += char(16), out += char(0);
    Put16(out, 1), Put16(out, 4);
    Put32(out, static_cast<uint32_t>(image.size())), Put32(out, 22);
    return out + image;
}

// ---- the glyph strip -------------------------------------------------------

// Six cells across, sixteen down. Rows 0, 16 and 32 hold 7 x 7 glyphs at
// offset 5 in their cells, copied as they stand; the rows below hold 16 x 16
// glyphs drawn through a mask: column 0 is the mask (black where the glyph
// covers), the other columns images (black where the screen shows through).
constexpr int kStripWidth = 96, kStripHeight = 256;

// The small handle glyphs of a cell: (column, row) -> its picture.
void SmallGlyph(Picture& s, int column, int row, uint8_t edge, uint8_t inside, bool round) {
    const int x = column + 5, y = row + 5;
    if (round) {
        s.Fill(x, y, x + 7, y + 7, White);
        s.Circle(x + 3, y + 3, 3, edge, inside);
    } else {
        s.Fill(x, y, x + 7, y + 7, inside);
        s.Frame(x, y, x + 7, y + 7, edge);
    }
}

// A masked glyph in row `row`: the shape `draw` makes (in one colour per
// image column).
template <typename Draw>
void MaskedGlyph(Picture& s, int row, const uint8_t* colours, int count, Draw draw) {
    Picture shape(16, 16);
    draw(shape);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool covered = shape.At(x, y) != kClear;
            s.Set(x, row + y, static_cast<uint8_t>(covered ? Black : White));
            for (int k = 0; k < count; ++k) s.Set(16 * (k + 1) + x, row + y, covered ? colours[k] : static_cast<uint8_t>(Black));
        }
}

Picture DrawStrip() {
    Picture s(kStripWidth, kStripHeight, White);
    // Masked rows start with a mask that keeps everything and no image.
    for (int row = 48; row < kStripHeight; row += 16) {
        s.Fill(0, row, 16, row + 16, White);
        s.Fill(16, row, kStripWidth, row + 16, Black);
    }
    // Row 0: selection handles; 16: vertices; 32: control handles.
    const uint8_t handles[][2] = {{Black, Lime}, {Black, Green}, {Black, Silver}, {Grey, White}, {Black, Aqua}, {Black, Red}};
    for (int k = 0; k < 6; ++k) {
        SmallGlyph(s, 16 * k, 0, handles[k][0], handles[k][1], false);
        SmallGlyph(s, 16 * k, 16, handles[k][0], handles[k][1], true);
        SmallGlyph(s, 16 * k, 32, Black, k % 2 ? Yellow : Fuchsia, k >= 3);
    }
    const uint8_t blueRed[] = {Blue, Red, Grey, Green, Black};
    // Row 48: a check mark.
    MaskedGlyph(s, 48, blueRed, 5, [](Picture& p) {
        for (int t = 0; t < 2; ++t) p.Line(3, 8 + t, 6, 11 + t, Black), p.Line(6, 11 + t, 12, 4 + t, Black);
    });
    // Row 64: a diamond; 80: a ring; 96: a square; 112: a plus.
    MaskedGlyph(s, 64, blueRed, 5, [](Picture& p) {
        for (int i = 0; i < 5; ++i) p.Fill(8 - i, 3 + i, 8 + i, 4 + i, Black), p.Fill(8 - i, 12 - i, 8 + i, 13 - i, Black);
    });
    MaskedGlyph(s, 80, blueRed, 5, [](Picture& p) { p.Circle(7, 7, 5, Black, kClear), p.Circle(7, 7, 4, Black, kClear); });
    MaskedGlyph(s, 96, blueRed, 5, [](Picture& p) { p.Frame(3, 3, 13, 13, Black), p.Frame(4, 4, 12, 12, Black); });
    MaskedGlyph(s, 112, blueRed, 5, [](Picture& p) { p.Fill(7, 2, 9, 14, Black), p.Fill(2, 7, 14, 9, Black); });
    // Row 192: the drop mark of a text field; 240: the smaller one of a
    // palette button. Both point down.
    MaskedGlyph(s, 192, blueRed, 5, [](Picture& p) {
        for (int i = 0; i < 4; ++i) p.Fill(4 + i, 6 + i, 11 - i, 7 + i, Black);
    });
    MaskedGlyph(s, 240, blueRed, 5, [](Picture& p) {
        for (int i = 0; i < 3; ++i) p.Fill(5 + i, 7 + i, 10 - i, 8 + i, Black);
    });
    // Row 224: the connection point, an x of two-pixel strokes.
    MaskedGlyph(s, 224, blueRed, 5, [](Picture& p) {
        for (int i = 0; i < 9; ++i) {
            p.Fill(3 + i, 3 + i, 5 + i, 5 + i, Black);
            p.Fill(11 - i, 3 + i, 13 - i, 5 + i, Black);
        }
    });
    return s;
}


// ---- the toolbar strips ------------------------------------------------------

// Strips 2004 to 2010 of the toolbar's buttons: ten glyphs a row, each row
// the images (XOR: black where the screen shows) above their masks (AND:
// black where the glyph covers). Every glyph is designed on 16 x 16 and
// scaled to the strip's glyph size; resources/bar_glyphs.txt names them.
using GlyphDesign = void (*)(Picture& p, uint8_t accent);
void BarLines(Picture& p, int y0, int count, int step, int x0, int x1, uint8_t c) {
    for (int k = 0; k < count; ++k) p.Fill(x0, y0 + k * step, x1, y0 + k * step + 2, c);
}
const GlyphDesign kBarGlyphs[] = {
    [](Picture& p, uint8_t a) { p.Fill(3, 1, 12, 15, White), p.Frame(3, 1, 12, 15, Black), p.Circle(10, 10, 3, a, kClear); },  // 0 print preview
    [](Picture& p, uint8_t a) { p.Fill(1, 5, 15, 11, Yellow), p.Frame(1, 5, 15, 11, Black); for (int x = 3; x < 14; x += 2) p.Fill(x, 5, x + 1, x % 4 == 1 ? 9 : 7, a); },  // 1 rulers
    [](Picture& p, uint8_t a) { for (int k = 2; k < 16; k += 4) p.Fill(k, 1, k + 1, 15, a), p.Fill(1, k, 15, k + 1, a); },  // 2 grid
    [](Picture& p, uint8_t a) { for (int x = 1; x < 15; x += 3) p.Fill(x, 5, x + 2, 6, a), p.Fill(10, x, 11, x + 2, a); },  // 3 guides
    [](Picture& p, uint8_t a) { for (int i = 0; i < 8; ++i) p.Fill(4 + i, 4 + i, 6 + i, 6 + i, a), p.Fill(10 - i, 4 + i, 12 - i, 6 + i, a); },  // 4 connection points
    [](Picture& p, uint8_t a) { p.Frame(2, 1, 14, 15, Black); for (int x = 2; x < 14; x += 3) p.Fill(x, 8, x + 2, 9, a); },  // 5 page breaks
    [](Picture& p, uint8_t) { p.Fill(4, 2, 7, 14, Black), p.Fill(7, 2, 11, 4, Black), p.Fill(7, 7, 11, 9, Black), p.Fill(7, 12, 12, 14, Black), p.Fill(10, 3, 12, 8, Black), p.Fill(11, 9, 13, 13, Black); },  // 6 bold
    [](Picture& p, uint8_t) { p.Line(9, 2, 6, 13, Black), p.Line(10, 2, 7, 13, Black), p.Fill(7, 2, 12, 3, Black), p.Fill(4, 13, 9, 14, Black); },  // 7 italic
    [](Picture& p, uint8_t) { p.Fill(4, 2, 6, 11, Black), p.Fill(10, 2, 12, 11, Black), p.Fill(5, 10, 11, 12, Black), p.Fill(3, 13, 13, 14, Black); },  // 8 underline
    [](Picture& p, uint8_t a) { p.Fill(2, 6, 9, 14, Black), p.Fill(10, 1, 14, 5, a); },  // 9 superscript
    [](Picture& p, uint8_t a) { p.Fill(2, 2, 9, 10, Black), p.Fill(10, 11, 14, 15, a); },  // 10 subscript
    [](Picture& p, uint8_t) { for (int k = 0; k < 5; ++k) p.Fill(1, 2 + 3 * k, k % 2 ? 10 : 14, 4 + 3 * k, Black); },  // 11 align left
    [](Picture& p, uint8_t) { for (int k = 0; k < 5; ++k) p.Fill(k % 2 ? 4 : 1, 2 + 3 * k, k % 2 ? 12 : 15, 4 + 3 * k, Black); },  // 12 centre
    [](Picture& p, uint8_t) { for (int k = 0; k < 5; ++k) p.Fill(k % 2 ? 6 : 2, 2 + 3 * k, 15, 4 + 3 * k, Black); },  // 13 align right
    [](Picture& p, uint8_t) { BarLines(p, 2, 5, 3, 1, 15, Black); },  // 14 justify
    [](Picture& p, uint8_t a) { p.Fill(1, 1, 15, 3, Black), BarLines(p, 5, 2, 3, 3, 13, a); },  // 15 top
    [](Picture& p, uint8_t a) { p.Fill(1, 7, 15, 9, Black), BarLines(p, 3, 1, 0, 3, 13, a), BarLines(p, 11, 1, 0, 3, 13, a); },  // 16 middle
    [](Picture& p, uint8_t a) { p.Fill(1, 13, 15, 15, Black), BarLines(p, 6, 2, 3, 3, 13, a); },  // 17 bottom
    [](Picture& p, uint8_t a) { for (int k = 0; k < 2; ++k) p.Fill(1, 2 + 7 * k, 6, 7 + 7 * k, a), p.Fill(8, 4 + 7 * k, 15, 5 + 7 * k, Black); },  // 18 icons and names
    [](Picture& p, uint8_t a) { for (int k = 0; k < 4; ++k) p.Fill(1 + 8 * (k % 2), 1 + 8 * (k / 2), 7 + 8 * (k % 2), 7 + 8 * (k / 2), a); },  // 19 icons only
    [](Picture& p, uint8_t) { BarLines(p, 2, 4, 4, 2, 14, Black); },  // 20 names only
    [](Picture& p, uint8_t a) { for (int i = 0; i < 9; ++i) p.Fill(4 + i, 11 - i, 6 + i, 13 - i, a); p.Fill(2, 13, 4, 15, Black); },  // 21 pencil
    [](Picture& p, uint8_t a) { p.Fill(3, 5, 11, 13, a), p.Frame(3, 5, 11, 13, Black), p.Fill(12, 9, 14, 14, a); },  // 22 fill
    [](Picture& p, uint8_t) { for (int x = 1; x < 15; x += 3) p.Fill(x, 2, x + 2, 3, Black), p.Fill(x, 13, x + 2, 14, Black); for (int y = 2; y < 14; y += 3) p.Fill(1, y, 2, y + 2, Black), p.Fill(14, y, 15, y + 2, Black); },  // 23 select
    [](Picture& p, uint8_t a) { p.Circle(8, 7, 6, Black, kClear), p.Line(4, 12, 3, 15, a); },  // 24 lasso
    [](Picture& p, uint8_t a) { p.Frame(2, 2, 14, 14, Black), p.Fill(5, 5, 11, 11, a); },  // 25 whole page
    [](Picture& p, uint8_t a) { p.Fill(5, 2, 7, 14, a), p.Fill(9, 2, 11, 14, a), p.Fill(3, 12, 13, 14, Black); },  // 26 actual size
    [](Picture& p, uint8_t a) { p.Circle(8, 5, 4, a, kClear), p.Fill(7, 8, 9, 11, a), p.Fill(7, 12, 9, 14, a); },  // 27 help
    [](Picture& p, uint8_t a) { p.Fill(2, 6, 3, 15, Black), p.Fill(6, 2, 15, 3, Black), p.Line(2, 6, 6, 2, Black), p.Circle(4, 4, 2, a, a); },  // 28 rounding
    [](Picture& p, uint8_t a) { p.Fill(2, 7, 14, 9, Black); for (int i = 0; i < 4; ++i) p.Fill(10 + i, 4 + i, 11 + i, 12 - i, a); },  // 29 arrowheads
    [](Picture& p, uint8_t a) { p.Fill(4, 4, 14, 14, Grey), p.Fill(2, 2, 12, 12, a), p.Frame(2, 2, 12, 12, Black); },  // 30 shadow
    [](Picture& p, uint8_t a) { p.Fill(2, 2, 14, 14, a), p.Frame(2, 2, 14, 14, Black); },  // 31 fill colour
    [](Picture& p, uint8_t a) { p.Line(2, 13, 13, 2, a), p.Line(3, 13, 14, 2, a), p.Line(2, 12, 13, 1, a); },  // 32 line colour
    [](Picture& p, uint8_t) { p.Fill(1, 2, 15, 3, Black), p.Fill(1, 6, 15, 8, Black), p.Fill(1, 11, 15, 14, Black); },  // 33 line weight
    [](Picture& p, uint8_t) { for (int x = 1; x < 15; x += 4) p.Fill(x, 3, x + 2, 5, Black); for (int x = 1; x < 15; x += 2) p.Fill(x, 10, x + 1, 12, Black); },  // 34 line pattern
    [](Picture& p, uint8_t a) { for (int y = 2; y < 14; ++y) for (int x = 2; x < 14; ++x) if ((x + y) % 3 == 0) p.Set(x, y, a); p.Frame(2, 2, 14, 14, Black); },  // 35 fill pattern
    [](Picture& p, uint8_t a) { p.Fill(2, 5, 8, 13, Black), p.Fill(10, 9, 15, 11, a); },  // 36 smaller text
    [](Picture& p, uint8_t a) { p.Fill(2, 3, 9, 13, Black), p.Fill(10, 6, 15, 8, a), p.Fill(11, 4, 13, 10, a); },  // 37 larger text
    [](Picture& p, uint8_t a) { p.Line(4, 12, 8, 2, Black), p.Line(8, 2, 12, 12, Black), p.Fill(6, 8, 11, 9, Black), p.Fill(2, 13, 14, 15, a); },  // 38 text colour
    [](Picture& p, uint8_t) { for (int i = 0; i < 10; ++i) p.Fill(4, 2 + i, 5 + i * 6 / 10, 3 + i, Black); p.Line(7, 10, 10, 14, Black); },  // 39 pointer
    [](Picture& p, uint8_t) { p.Fill(2, 2, 14, 4, Black), p.Fill(7, 4, 9, 14, Black); },  // 40 text tool
    [](Picture& p, uint8_t a) { p.Line(2, 14, 14, 2, a), p.Line(2, 13, 13, 2, a); },  // 41 line tool
    [](Picture& p, uint8_t a) { p.Circle(8, 8, 6, Black, kClear), p.Line(4, 8, 12, 8, a); },  // 42 arc and circle
    [](Picture& p, uint8_t a) { p.Frame(2, 3, 14, 13, Black), p.Frame(3, 4, 13, 12, a); },  // 43 rectangle tool
    [](Picture& p, uint8_t a) { p.Fill(1, 7, 5, 11, a), p.Fill(11, 3, 15, 7, a), p.Line(5, 9, 11, 5, Black); },  // 44 connector
    [](Picture& p, uint8_t a) { p.Fill(3, 2, 13, 14, White), p.Frame(3, 2, 13, 14, Black), p.Fill(5, 5, 11, 6, a); },  // 45 new
    [](Picture& p, uint8_t a) { p.Fill(1, 5, 15, 14, a), p.Frame(1, 5, 15, 14, Black), p.Fill(1, 3, 7, 5, a); },  // 46 open
    [](Picture& p, uint8_t a) { p.Fill(2, 2, 14, 14, a), p.Fill(4, 2, 12, 7, White), p.Frame(2, 2, 14, 14, Black); },  // 47 save
    [](Picture& p, uint8_t a) { p.Fill(2, 7, 14, 12, Silver), p.Frame(2, 7, 14, 12, Black), p.Fill(4, 2, 12, 7, White), p.Frame(4, 2, 12, 7, Black), p.Fill(11, 9, 13, 10, a); },  // 48 print
    [](Picture& p, uint8_t a) { p.Circle(5, 11, 3, Black, kClear), p.Circle(11, 11, 3, Black, kClear), p.Line(5, 8, 11, 1, a), p.Line(11, 8, 5, 1, a); },  // 49 cut
    [](Picture& p, uint8_t a) { p.Fill(1, 1, 9, 11, White), p.Frame(1, 1, 9, 11, Black), p.Fill(6, 5, 15, 15, White), p.Frame(6, 5, 15, 15, a); },  // 50 copy
    [](Picture& p, uint8_t a) { p.Fill(2, 3, 12, 15, a), p.Frame(2, 3, 12, 15, Black), p.Fill(7, 7, 15, 15, White), p.Frame(7, 7, 15, 15, Black); },  // 51 paste
    [](Picture& p, uint8_t a) { p.Circle(8, 8, 5, a, kClear), p.Fill(1, 3, 5, 5, a), p.Fill(3, 1, 5, 5, a); },  // 52 undo
    [](Picture& p, uint8_t a) { p.Circle(6, 6, 4, Black, kClear), p.Line(9, 9, 14, 14, a), p.Line(10, 9, 14, 13, a); },  // 53 zoom
    [](Picture& p, uint8_t a) { for (int y = -5; y <= 5; ++y) for (int x = -7; x <= 7; ++x) if (std::abs(x * x * 25 + y * y * 49 - 1225) < 180) p.Set(8 + x, 8 + y, a); },  // 54 ellipse tool
    [](Picture& p, uint8_t a) { p.Line(1, 12, 4, 5, a), p.Line(4, 5, 8, 10, a), p.Line(8, 10, 12, 3, a), p.Line(12, 3, 15, 8, a); },  // 55 freeform tool
    [](Picture& p, uint8_t a) { p.Frame(2, 2, 14, 14, Black); for (int i = -2; i <= 2; ++i) p.Set(8 + i, 2 + i, a), p.Set(8 - i, 2 + i, a); p.Fill(7, 7, 9, 9, a); },  // 56 connection point tool
    [](Picture& p, uint8_t a) { p.Circle(8, 8, 6, a, kClear), p.Fill(10, 1, 15, 4, White), p.Fill(11, 2, 15, 6, Black), p.Fill(7, 7, 9, 9, Black); },  // 57 rotation tool
    [](Picture& p, uint8_t a) { p.Fill(2, 2, 14, 7, a), p.Frame(2, 2, 14, 7, Black), p.Fill(7, 7, 9, 15, Black); },  // 58 format painter
    [](Picture& p, uint8_t a) { p.Frame(1, 3, 15, 13, a), p.Fill(4, 5, 12, 6, Black), p.Fill(7, 6, 9, 11, Black); },  // 59 text block tool
    [](Picture& p, uint8_t a) { p.Fill(4, 1, 5, 12, Black), p.Fill(4, 11, 15, 12, Black), p.Fill(1, 4, 12, 5, a), p.Fill(11, 4, 12, 15, a); },  // 60 crop tool
    [](Picture& p, uint8_t a) { p.Fill(6, 1, 10, 7, a), p.Frame(6, 1, 10, 7, Black), p.Fill(3, 7, 13, 11, Black), p.Fill(2, 13, 14, 15, a); },  // 61 stamp tool
};
constexpr int kBarGlyphCount = sizeof kBarGlyphs / sizeof kBarGlyphs[0];
constexpr int kBarGlyphsAcross = 10;
const uint8_t kBarAccents[] = {Blue, Red, Green, Teal, Navy, Maroon, Purple, Olive};

struct BarStrip {
    int id, glyphWidth, glyphHeight;
    bool colour;
};
const BarStrip kBarStrips[] = {{2004, 16, 15, true}, {2005, 16, 15, false}, {2006, 24, 23, true},
                               {2007, 24, 23, false}, {2008, 21, 21, true}, {2009, 37, 37, true},
                               {2010, 18, 16, true}};

Picture DrawBarStrip(const BarStrip& strip) {
    const int rows = (kBarGlyphCount + kBarGlyphsAcross - 1) / kBarGlyphsAcross;
    Picture s(kBarGlyphsAcross * strip.glyphWidth, rows * 2 * strip.glyphHeight, Black);
    for (int n = 0; n < kBarGlyphCount; ++n) {
        Picture design(16, 16);
        kBarGlyphs[n](design, strip.colour ? kBarAccents[n % 8] : static_cast<uint8_t>(Black));
        const int x0 = (n % kBarGlyphsAcross) * strip.glyphWidth, y0 = 2 * (n / kBarGlyphsAcross) * strip.glyphHeight;
        for (int y = 0; y < strip.glyphHeight; ++y)
            for (int x = 0; x < strip.glyphWidth; ++x) {
                const uint8_t c = design.At(x * 16 / strip.glyphWidth, y * 16 / strip.glyphHeight);
                s.Set(x0 + x, y0 + y, c == kClear ? static_cast<uint8_t>(Black) : c);
                s.Set(x0 + x, y0 + strip.glyphHeight + y, c == kClear ? static_cast<uint8_t>(White) : static_cast<uint8_t>(Black));
            }
    }
    return s;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) return false;
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Setup's install-type buttons (bitmap 112): a row of 72 x 62 cells per
// button (all the options, the common ones, a choice), up in column 0 and
// pressed in column 1. Each shows a disk with a stack of sheets: full, half,
// or sheets with tick boxes.
constexpr int kSetupCellW = 72, kSetupCellH = 62, kSetupRows = 3;

Picture DrawSetupButtons() {
    Picture p(2 * kSetupCellW, kSetupRows * kSetupCellH, Silver);
    for (int row = 0; row < kSetupRows; ++row)
        for (int col = 0; col < 2; ++col) {
            const int x0 = col * kSetupCellW, y0 = row * kSetupCellH, x1 = x0 + kSetupCellW, y1 = y0 + kSetupCellH;
            const bool pressed = col == 1;
            // The bevel: light above and left when up, dark when pressed.
            p.Frame(x0, y0, x1, y1, Black);
            for (int i = 1; i <= 2; ++i) {
                p.Line(x0 + i, y0 + i, x1 - 1 - i, y0 + i, pressed ? Grey : White);
                p.Line(x0 + i, y0 + i, x0 + i, y1 - 1 - i, pressed ? Grey : White);
                if (!pressed) {
                    p.Line(x0 + i, y1 - 1 - i, x1 - 1 - i, y1 - 1 - i, Grey);
                    p.Line(x1 - 1 - i, y0 + i, x1 - 1 - i, y1 - 1 - i, Grey);
                }
            }
            const int d = pressed ? 1 : 0;  // the picture moves with the press
            const int cx = x0 + 14 + d, cy = y0 + 12 + d;
            // A stack of sheets: three for every option, two for the
            // common ones, sheets with tick boxes for a choice.
            const int sheets = row == 0 ? 3 : 2;
            for (int k = sheets - 1; k >= 0; --k) {
                const int sx = cx + 6 * k, sy = cy + 5 * k;
                p.Fill(sx, sy, sx + 26, sy + 32, White);
                p.Frame(sx, sy, sx + 26, sy + 32, Black);
            }
            const int tx = cx + 6 * (sheets - 1), ty = cy + 5 * (sheets - 1);
            for (int line = 0; line < 4; ++line) {
                const int ly = ty + 7 + 6 * line;
                if (row == 2) {
                    p.Frame(tx + 4, ly - 2, tx + 9, ly + 3, Black);
                    if (line % 2 == 0) p.Line(tx + 5, ly, tx + 7, ly + 2, Navy), p.Line(tx + 7, ly + 2, tx + 9, ly - 3, Navy);
                    p.Line(tx + 12, ly, tx + 22, ly, Navy);
                } else if (row == 0 || line < 2) {
                    p.Line(tx + 4, ly, tx + 22, ly, Navy);
                }
            }
        }
    return p;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexa_make_artwork out-folder\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    for (const CursorArt& c : kCursors) {
        int hx, hy;
        Picture p = DrawFigure(c.figure, &hx, &hy);
        DrawBadge(p, c.badge);
        if (!WriteFile(dir + "cursor_" + std::to_string(c.id) + ".cur", CursorFile(p, hx, hy))) return 1;
    }
    if (!WriteFile(dir + "icon_1.ico", IconFile(DrawProgramIcon()))) return 1;
    for (int id : {2, 3, 4, 25})
        if (!WriteFile(dir + "icon_" + std::to_string(id) + ".ico", IconFile(DrawDocumentIcon(id)))) return 1;
    for (int id = 12000; id <= 12036; ++id)
        if (!WriteFile(dir + "icon_" + std::to_string(id) + ".ico", IconFile(DrawIcon(id)))) return 1;
    const Picture strip = DrawStrip();
    std::vector<uint8_t> indexes(strip.px);
    for (uint8_t& v : indexes)
        if (v == kClear) v = White;
    if (!WriteFile(dir + "glyph_strip.bmp", Bitmap4File(kStripWidth, kStripHeight, kColours, indexes.data()))) return 1;
    for (const BarStrip& b : kBarStrips) {
        const Picture p = DrawBarStrip(b);
        if (!WriteFile(dir + "bar_strip_" + std::to_string(b.id) + ".bmp", Bitmap4File(p.w, p.h, kColours, p.px.data())))
            return 1;
    }
    const Picture buttons = DrawSetupButtons();
    if (!WriteFile(dir + "setup_buttons.bmp", Bitmap4File(buttons.w, buttons.h, kColours, buttons.px.data()))) return 1;
    return 0;
}
