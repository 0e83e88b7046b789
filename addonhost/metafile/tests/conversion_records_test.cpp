// Metafile records into descriptions of shapes: the mapping and its records,
// the pending path and the geometry records, the objects with their colours
// and formats, texts and bitmaps, and damaged records read within their
// length (905).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "addonhost/metafile/conversion_records.h"
#include "addonhost/metafile/metafile_conversion.h"
#include "addonhost/bench/busy_metafile.h"
#include "addonhost/pictures/tests/picture_bytes.h"

namespace {

using picture_test::MetaBytes;

constexpr WORD kSetDibToDev = 0x0D33, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43;

// The logical point (x, y) at group point (x, 100 - y): a placeable window
// of 100 x 100 shown 100 inches wide and high.
PictureMapping Identity() {
    PictureMapping m;
    m.placeable = true;
    m.right = m.bottom = 100;
    m.width = m.height = 100;
    return m;
}

// What a playback leaves behind, copied out because the converter ends with the Play call that
// made it.
struct Played {
    ErrorCode error = 0;
    std::vector<ConversionShape> shapes;
    MappingState mapping;
};

// The order matters, as the tests expect indices: 1 is white, 2 the darker grey, 3 the lighter
// grey and 4 red.
ConversionHost Grey() {
    ConversionHost h;
    h.colours = {{0, 0, 0, 0}, {255, 255, 255, 0}, {100, 100, 100, 0}, {200, 200, 200, 0}, {255, 0, 0, 0}};
    return h;
}

// Plays the records as a complete metafile and returns even after an error, so tests can look at
// either result. Scalar parameters stand in file order, the last GDI argument first: a rectangle
// is bottom, right, top, left, and a LINETO of {20, 10} goes to x 10, y 20.
Played Play(const MetaBytes& m, const PictureMapping& picture = Identity(), ConversionHost host = Grey()) {
    MetafileConverter c(host, picture);
    const std::vector<BYTE> bits = m.Bytes();
    Played p;
    p.error = PlayMetafileBits(bits.data(), bits.size(), &c);
    p.shapes = c.shapes;
    p.mapping = c.mapping;
    return p;
}

// Keeps the end point of each row and drops the arc cells a, b and ratio.
std::vector<std::pair<double, double>> Points(const ConversionSection& s) {
    std::vector<std::pair<double, double>> out;
    for (const ConversionRow& r : s.rows) out.push_back({r.x, r.y});
    return out;
}

// Packs the bitmap's bytes into 16-bit words, low byte first, as a record stores them: the bytes
// 1, 2, 3 become 0x0201 and 0x0003. An odd length is rounded up with a zero byte.
std::vector<int> Dib(int w, int h) {
    const std::vector<BYTE> bytes = picture_test::PackedDib(w, h, [](int, int) { return RGB(1, 2, 3); });
    std::vector<int> words((bytes.size() + 1) / 2);
    for (size_t i = 0; i < bytes.size(); ++i) words[i / 2] |= bytes[i] << (8 * (i % 2));
    return words;
}

// Puts the bitmap's words after the parameters. Negative parameters wrap when narrowed, as they do
// in a file: -20 is stored as 0xFFEC.
MetaBytes& AddWithDib(MetaBytes& m, WORD function, std::vector<int> params, int w, int h) {
    const std::vector<int> dib = Dib(w, h);
    params.insert(params.end(), dib.begin(), dib.end());
    std::vector<WORD> words(params.begin(), params.end());
    return m.AddWords(function, words);
}

TEST(ConversionMapping, PicturesMapTheirWindowOntoTheirSize) {
    MappingState m;
    bool fixed = false;
    PictureMapping p;
    p.placeable = true;
    p.right = p.bottom = 1440;
    ASSERT_EQ(SetUpConversionMapping(p, &m, &fixed), 0);
    double x, y;
    ASSERT_EQ(MapMetafilePoint(m, 720, 360, &x, &y), 0);
    // The window is 1440 units wide and shown one inch wide, so 720 lands at 0.5. Metafile y runs
    // down and group y up: 360 is a quarter of the way down, hence 0.75.
    EXPECT_NEAR(x, 0.5, 1e-12);
    EXPECT_NEAR(y, 0.75, 1e-12);
    EXPECT_TRUE(fixed);
    // Anisotropic without extents: 2540 units an inch until a window extent.
    PictureMapping a;
    a.mode = 8;
    ASSERT_EQ(SetUpConversionMapping(a, &m, &fixed), 0);
    // Mode 8 leaves the mapping open to later records, while the placeable picture above fixes it.
    EXPECT_FALSE(fixed);
    ASSERT_EQ(MapMetafilePoint(m, 2540, 0, &x, &y), 0);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // A mode outside 1 to 8 without extents has no window: damaged, not an undefined scale.
    PictureMapping none;
    none.mode = 0;
    EXPECT_EQ(SetUpConversionMapping(none, &m, &fixed), kErrDamagedMetafile);
}

TEST(ConversionMapping, MappingRecordsFollowTheirRules) {
    // A placeable picture ignores SETMAPMODE.
    MetaBytes a;
    // Had the mode taken effect, the scale would no longer be the 1 that comes from 100 units over
    // 100 inches.
    a.Add(META_SETMAPMODE, {MM_TEXT}).Add(META_RECTANGLE, {50, 50, 0, 0});
    Played pa = Play(a);
    ASSERT_EQ(pa.error, 0);
    EXPECT_EQ(pa.mapping.scaleX, 1);
    // SETWINDOWEXT of 0 is damaged.
    MetaBytes z;
    // The height comes first in the record, so it is the vertical extent that is 0 here.
    z.Add(META_SETWINDOWEXT, {0, 10});
    EXPECT_EQ(Play(z).error, kErrDamagedMetafile);
    // RESTOREDC on an empty stack changes nothing; nested pairs restore last in, first out.
    MetaBytes s;
    // The origin's x goes 0, saved, 10, saved, 20. The first restore brings back 10, so a
    // rectangle starting at 0 shows at -10. The second asks for five levels with one left and
    // brings back 0.
    s.Add(META_RESTOREDC, {-1}).Add(META_SAVEDC, {}).Add(META_SETWINDOWORG, {0, 10}).Add(META_SAVEDC, {});
    s.Add(META_SETWINDOWORG, {0, 20}).Add(META_RESTOREDC, {-1});
    s.Add(META_RECTANGLE, {50, 50, 0, 0}).Add(META_RESTOREDC, {-5}).Add(META_RECTANGLE, {50, 50, 0, 0});
    Played ps = Play(s);
    ASSERT_EQ(ps.error, 0);
    ASSERT_EQ(ps.shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(ps.shapes[0].sections[0].rows[0].x, -10) << "the inner save's origin";
    EXPECT_DOUBLE_EQ(ps.shapes[1].sections[0].rows[0].x, 0) << "the outer save's origin";
    // A pending path is flushed by SETWINDOWEXT under the old mapping, not by SETMAPMODE.
    MetaBytes f;
    // The first line ends at 50 of 100 units. The extent of 200 then halves the scale, so the
    // second line's 100 units end at 50 as well.
    f.Add(META_MOVETO, {0, 0}).Add(META_LINETO, {0, 50}).Add(META_SETWINDOWEXT, {200, 200}).Add(META_LINETO, {0, 100});
    Played pf = Play(f);
    ASSERT_EQ(pf.shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(pf.shapes[0].sections[0].rows[1].x, 50);
    EXPECT_DOUBLE_EQ(pf.shapes[1].sections[0].rows[1].x, 50) << "the new extent halves the scale";
    PictureMapping free;
    free.mode = MM_TEXT;
    MetaBytes g;
    // Both line ends are one inch in their own mode, 96 pixels and 1440 twips, yet the records
    // form a single path of three points.
    g.Add(META_MOVETO, {0, 0}).Add(META_LINETO, {0, 96}).Add(META_SETMAPMODE, {MM_TWIPS}).Add(META_LINETO, {0, 1440});
    Played pg = Play(g, free);
    ASSERT_EQ(pg.shapes.size(), 1u) << "one path across SETMAPMODE";
    EXPECT_EQ(pg.shapes[0].sections[0].rows.size(), 3u) << "its points mapped when it ends";
}

TEST(ConversionGeometry, PathsAndPolygonsMakeTheirRows) {
    // Each case gives the number of shapes expected and the rows of the first. Points in POLYLINE
    // and POLYGON are stored x first, unlike the scalar parameters. The polyline's five points
    // hold three different ones, so three rows remain; the open polygon's three points gain a
    // closing row.
    const struct {
        const char* what;
        MetaBytes m;
        size_t shapes;
        size_t rows;  // of the first shape
    } cases[] = {
        {"repeated points", MetaBytes().Add(META_POLYLINE, {5, 0, 0, 0, 0, 10, 0, 10, 0, 10, 10}), 1, 3},
        {"a closed polygon: no closing row", MetaBytes().Add(META_POLYGON, {4, 0, 0, 10, 0, 10, 10, 0, 0}), 1, 4},
        {"an open polygon closed", MetaBytes().Add(META_POLYGON, {3, 0, 0, 10, 0, 10, 10}), 1, 4},
        {"MOVETO, MOVETO", MetaBytes().Add(META_MOVETO, {0, 0}).Add(META_MOVETO, {5, 5}), 0, 0},
        {"MOVETO, LINETO, LINETO, MOVETO",
         MetaBytes().Add(META_MOVETO, {0, 0}).Add(META_LINETO, {0, 5}).Add(META_LINETO, {5, 5}).Add(META_MOVETO, {9, 9}), 1,
         3},
        {"a zero-width ellipse", MetaBytes().Add(META_ELLIPSE, {50, 10, 0, 10}), 0, 0},
    };
    for (const auto& k : cases) {
        Played p = Play(k.m);
        ASSERT_EQ(p.error, 0) << k.what;
        ASSERT_EQ(p.shapes.size(), k.shapes) << k.what;
        // Cases that expect no shape have no first section to look at.
        if (k.shapes) EXPECT_EQ(p.shapes[0].sections[0].rows.size(), k.rows) << k.what;
    }
    // A first LINETO starts at (0, 0).
    Played l = Play(MetaBytes().Add(META_LINETO, {20, 10}));
    ASSERT_EQ(l.shapes.size(), 1u);
    // The end at x 10, y 20 is shown at (10, 80), since y is turned over within the height of 100.
    EXPECT_EQ(Points(l.shapes[0].sections[0]), (std::vector<std::pair<double, double>>{{0, 100}, {10, 80}}));
    EXPECT_TRUE(l.shapes[0].sections[0].noFill);
}

TEST(ConversionGeometry, EllipsesAndArcs) {
    // ELLIPSE (0, 0, 100, 50): MoveTo (100, 25), arcs through (50, 0) and (50, 50), ratio 2.
    Played e = Play(MetaBytes().Add(META_ELLIPSE, {50, 100, 0, 0}));
    ASSERT_EQ(e.shapes.size(), 1u);
    const std::vector<ConversionRow>& r = e.shapes[0].sections[0].rows;
    // An ellipse is a MoveTo at its right end and two half arcs, the first to the left end and the
    // second back. In x and y a row holds the arc's end, in a and b a point it passes through.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].type, kRowMoveTo);
    EXPECT_DOUBLE_EQ(r[0].x, 100);
    EXPECT_DOUBLE_EQ(r[0].y, 75);
    EXPECT_DOUBLE_EQ(r[1].x, 0);
    EXPECT_DOUBLE_EQ(r[1].y, 75);
    EXPECT_DOUBLE_EQ(r[1].a, 50);
    EXPECT_DOUBLE_EQ(r[1].b, 100);
    EXPECT_DOUBLE_EQ(r[2].a, 50);
    EXPECT_DOUBLE_EQ(r[2].b, 50);
    // The width of 100 over the height of 50.
    EXPECT_DOUBLE_EQ(r[1].ratio, 2);
    // The arc's middle on the counter-clockwise way.
    ArcPoints a;
    // From the right (100, 50) to the top (50, 0) of a circle of radius 50, the middle lies at 45
    // degrees: 50 + 35.3553 across and 50 - 35.3553 down. The other way round would give the point
    // opposite.
    ASSERT_EQ(ComputeArcPoints(0, 0, 100, 100, 100, 50, 50, 0, &a), 0);
    EXPECT_NEAR(a.mx, 85.3553, 1e-4);
    EXPECT_NEAR(a.my, 14.6447, 1e-4);
    EXPECT_NEAR(a.sx, 100, 1e-9);
    EXPECT_NEAR(a.ey, 0, 1e-9);
    // Start equal to end: ARC an unfilled ellipse, PIE a filled one with its radius.
    Played arc = Play(MetaBytes().Add(META_ARC, {0, 100, 0, 100, 100, 100, 0, 0}));
    ASSERT_EQ(arc.shapes.size(), 1u);
    EXPECT_TRUE(arc.shapes[0].sections[0].noFill);
    Played pie = Play(MetaBytes().Add(META_PIE, {0, 100, 0, 100, 100, 100, 0, 0}));
    ASSERT_EQ(pie.shapes.size(), 1u);
    ASSERT_EQ(pie.shapes[0].sections.size(), 2u);
    EXPECT_FALSE(pie.shapes[0].sections[0].noFill);
    // The radius begins at the record's own point (100, 0), shown at (100, 100), and not where
    // that line crosses the ellipse.
    EXPECT_EQ(Points(pie.shapes[0].sections[1]), (std::vector<std::pair<double, double>>{{100, 100}, {50, 50}}));
    // A start at the centre, or a flat rectangle with distinct points, is damaged.
    EXPECT_EQ(Play(MetaBytes().Add(META_ARC, {0, 100, 50, 50, 100, 100, 0, 0})).error, kErrDamagedMetafile);
    EXPECT_EQ(Play(MetaBytes().Add(META_CHORD, {0, 100, 0, 0, 0, 100, 0, 0})).error, kErrDamagedMetafile);
    // ROUNDRECT with equal corners takes the height.
    PictureMapping wide = Identity();
    // Twice as wide as the identity, so a corner of 10 by 10 units is 20 inches wide but 10 high.
    // Rounding is half the height, 5; half the width would be 10.
    wide.width = 200;
    Played rr = Play(MetaBytes().Add(META_ROUNDRECT, {10, 10, 50, 50, 0, 0}), wide);
    ASSERT_EQ(rr.shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(rr.shapes[0].rounding, 5);
}

// A plain function can't carry a count of its own, so it is kept here and must be reset before
// each use.
int g_matches = 0;
// Answers 14 for a red text colour and 9 for others, so the pattern in a shape tells which colour
// the match was made with.
BYTE CountedMatch(void*, const BYTE*, size_t, COLORREF foreground, COLORREF) {
    ++g_matches;
    return foreground == RGB(255, 0, 0) ? 14 : 9;
}

TEST(ConversionObjects, SlotsSelectionsColoursAndFormats) {
    EXPECT_EQ(PenStyleToLinePattern(PS_INSIDEFRAME), 1);
    // A style outside the known pens still gets a pattern.
    EXPECT_EQ(PenStyleToLinePattern(9), 6);
    EXPECT_EQ(BrushStyleToFillPattern(2, 4), 3);
    const std::vector<std::array<BYTE, 4>> table = {{0, 0, 0, 0}, {100, 100, 100, 0}, {200, 200, 200, 0}, {100, 100, 100, 0}};
    // 150 is equally far from the greys 100 and 200, at indices 1 and 2.
    EXPECT_EQ(NearestColourIndex(table, 150, 150, 150), 1) << "a tie to the lower index";
    // Entries 1 and 3 are equal, so this fixes which one wins.
    EXPECT_EQ(NearestColourIndex(table, 100, 100, 100), 1) << "the first exact entry";

    // Three objects, the second freed: the fourth takes slot 1.
    MetaBytes m;
    // The pens take slots 0, 1 and 2, and deleting 1 frees the middle one for the brush. The
    // region goes into slot 3 and takes up a place, though selecting it changes neither pen nor
    // brush. Were slots not reused or the region not counted, the later numbers would select other
    // objects.
    m.Add(META_CREATEPENINDIRECT, {PS_SOLID, 2, 0, 0, 0}).Add(META_CREATEPENINDIRECT, {PS_DASH, 3, 0, 0, 0});
    m.Add(META_CREATEPENINDIRECT, {PS_DOT, 4, 0, 0, 0}).Add(META_DELETEOBJECT, {1});
    m.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 100 | (100 << 8), 100, 0}).Add(META_SELECTOBJECT, {1});
    m.Add(META_SELECTOBJECT, {0}).Add(META_CREATEREGION, {0, 0, 0}).Add(META_SELECTOBJECT, {3});
    m.Add(META_SELECTOBJECT, {9});  // past the table
    m.Add(META_RECTANGLE, {50, 50, 0, 0});
    m.Add(META_SETBKMODE, {1}).Add(META_RECTANGLE, {50, 50, 0, 0});
    ConversionHost host = Grey();
    host.lineScale = 0.1;
    Played p = Play(m, Identity(), host);
    ASSERT_EQ(p.error, 0);
    ASSERT_EQ(p.shapes.size(), 2u);
    for (const ConversionShape& s : p.shapes) {
        EXPECT_TRUE(s.hasLine);
        EXPECT_EQ(s.line.pattern, 1) << "the pen of slot 0: the region selects nothing";
        // The pen's width of 2 times the line scale of 0.1.
        EXPECT_DOUBLE_EQ(s.line.weight, 0.2) << "the same weight at 1:10";
        EXPECT_TRUE(s.hasFill);
        EXPECT_EQ(s.fill.foreground, 2) << "the brush of slot 1";
    }
    EXPECT_EQ(p.shapes[0].fill.background, 1) << "opaque: the background colour (white)";
    EXPECT_EQ(p.shapes[1].fill.background, 1) << "transparent";

    // A pattern brush is matched once, with the colours of its first use.
    MetaBytes b;
    // The first word holds red and green, the second blue, so {255, 0} is red, entry 4 of the
    // table.
    b.Add(META_SETTEXTCOLOR, {255, 0});
    AddWithDib(b, META_DIBCREATEPATTERNBRUSH, {BS_DIBPATTERN, 0}, 8, 8).Add(META_SELECTOBJECT, {0});
    b.Add(META_RECTANGLE, {50, 50, 0, 0}).Add(META_SETTEXTCOLOR, {0, 0}).Add(META_RECTANGLE, {50, 50, 0, 0});
    ConversionHost matcher = Grey();
    matcher.MatchPattern = &CountedMatch;
    g_matches = 0;
    // The second rectangle is drawn with black text colour. If the brush were matched again, the
    // count would be 2 and the pattern 9.
    Played pb = Play(b, Identity(), matcher);
    ASSERT_EQ(pb.error, 0);
    ASSERT_EQ(pb.shapes.size(), 2u);
    EXPECT_EQ(g_matches, 1);
    EXPECT_EQ(pb.shapes[1].fill.pattern, 14);
    EXPECT_EQ(pb.shapes[1].fill.foreground, 4) << "the text colour at first use";

    // Reselecting the pen that is selected keeps the path.
    MetaBytes k;
    k.Add(META_CREATEPENINDIRECT, {PS_SOLID, 1, 0, 0, 0}).Add(META_SELECTOBJECT, {0});
    // If selecting the same pen ended the path, the second LINETO would form a shape of its own.
    k.Add(META_MOVETO, {0, 0}).Add(META_LINETO, {0, 5}).Add(META_SELECTOBJECT, {0}).Add(META_LINETO, {5, 5});
    Played pk = Play(k);
    ASSERT_EQ(pk.shapes.size(), 1u);
    EXPECT_EQ(pk.shapes[0].sections[0].rows.size(), 3u);
}

TEST(ConversionText, TextsTakeTheirFormatPlaceAndBackground) {
    // Builds the words of a 16-bit font record: height -30, escapement in tenths of a degree,
    // weight 700 and the italic byte, then 16 words for an empty face name.
    auto font = [](int escapement) {
        std::vector<int> f = {-30, 0, escapement, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0};
        f.resize(9 + 16, 0);
        return f;
    };
    MetaBytes t;
    std::vector<int> f900 = font(900);
    std::vector<WORD> w900(f900.begin(), f900.end());
    t.AddWords(META_CREATEFONTINDIRECT, w900).Add(META_SELECTOBJECT, {0});
    t.Add(META_SETBKCOLOR, {200 | (200 << 8), 200});
    t.Add(META_TEXTOUT, {2, 'H' | ('i' << 8), 40, 10});                   // opaque
    t.Add(META_SETBKMODE, {1}).Add(META_TEXTOUT, {0, 40, 10});           // transparent, empty
    t.Add(META_EXTTEXTOUT, {40, 10, 1, ETO_OPAQUE, 0, 0, 20, 20, 'A'});  // the rectangle first
    Played p = Play(t);
    ASSERT_EQ(p.error, 0);
    // Two TEXTOUT shapes, then EXTTEXTOUT's opaque rectangle and its text. The empty text still
    // makes a shape.
    ASSERT_EQ(p.shapes.size(), 4u);
    EXPECT_EQ(p.shapes[0].kind, ConversionShape::kText);
    EXPECT_EQ(p.shapes[0].text, "Hi");
    EXPECT_TRUE(p.shapes[0].textBackground);
    EXPECT_EQ(p.shapes[0].fill.foreground, 3);
    EXPECT_EQ(p.shapes[0].chars.style, 3) << "bold and italic";
    // The two characters of "Hi" and the closing zero.
    EXPECT_EQ(p.shapes[0].chars.runLength, 3);
    EXPECT_DOUBLE_EQ(p.shapes[0].chars.size, 30);
    // An escapement of 900 tenths of a degree is a quarter turn.
    EXPECT_NEAR(p.shapes[0].angle, M_PI / 2, 1e-9);
    EXPECT_DOUBLE_EQ(p.shapes[0].refX, 10);
    // The text's y of 40, measured from the top of 100.
    EXPECT_DOUBLE_EQ(p.shapes[0].refY, 60);
    EXPECT_FALSE(p.shapes[1].textBackground);
    EXPECT_EQ(p.shapes[1].text, "");
    EXPECT_EQ(p.shapes[2].kind, ConversionShape::kGeometry);
    EXPECT_EQ(p.shapes[2].fill.foreground, 3) << "the opaque rectangle in the background colour";
    EXPECT_EQ(p.shapes[3].text, "A");
    // Escapement 3600 and 3700.
    for (const auto& [escapement, angle] : {std::pair{3600, 0.0}, std::pair{3700, 10 * 0.01745329252222}}) {
        MetaBytes e;
        std::vector<int> f = font(escapement);
        e.AddWords(META_CREATEFONTINDIRECT, std::vector<WORD>(f.begin(), f.end())).Add(META_SELECTOBJECT, {0});
        e.Add(META_TEXTOUT, {1, 'x', 0, 0});
        Played pe = Play(e);
        ASSERT_EQ(pe.shapes.size(), 1u);
        // Full turns are taken off: 3600 leaves 0 and 3700 leaves 10 degrees.
        EXPECT_NEAR(pe.shapes[0].angle, angle, 1e-12) << escapement;
    }
    // TA_BASELINE: the centre a quarter of the height above the point; TA_TOP half of it below.
    double x, y;
    AlignTextPin(0, 0, 4, 2, TA_BASELINE, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 0.5);
    AlignTextPin(0, 0, 4, 2, 0, 0, &x, &y);
    EXPECT_DOUBLE_EQ(y, -1);
    // A count past the record is damaged; EXTTEXTOUT's rectangle only when the record holds it.
    EXPECT_EQ(Play(MetaBytes().Add(META_TEXTOUT, {40, 'A', 0, 0})).error, kErrDamagedMetafile);
    Played n = Play(MetaBytes().Add(META_EXTTEXTOUT, {0, 0, 2, ETO_OPAQUE, 'O' | ('K' << 8)}));
    // The record asks for an opaque rectangle but has just one word after its options, not the
    // four a rectangle needs. That word is read as the text, and no rectangle shape is made.
    ASSERT_EQ(n.error, 0);
    ASSERT_EQ(n.shapes.size(), 1u);
    EXPECT_EQ(n.shapes[0].text, "OK");
}

TEST(ConversionBitmaps, BitmapsTakeTheirPlaceMirrorAndCrop) {
    // A whole bitmap stretched with a negative width: mirrored, not cropped.
    MetaBytes w;
    AddWithDib(w, kStretchDib, {0xCC, 0x20, 0, 4, 4, 0, 0, 10, -20, 50, 50}, 4, 4);
    Played pw = Play(w);
    ASSERT_EQ(pw.error, 0);
    ASSERT_EQ(pw.shapes.size(), 1u);
    EXPECT_TRUE(pw.shapes[0].mirrorX);
    EXPECT_FALSE(pw.shapes[0].mirrorY);
    EXPECT_FALSE(pw.shapes[0].cropped);
    // The destination width is -20: its sign becomes the mirror and its size the width.
    EXPECT_DOUBLE_EQ(pw.shapes[0].width, 20);
    // The top-left quarter of a 4 x 4 bitmap into 10 x 10: the whole image twice the shape's size.
    MetaBytes q;
    AddWithDib(q, kDibStretchBlt, {0xCC, 0x20, 2, 2, 0, 0, 10, 10, 0, 0}, 4, 4);
    Played pq = Play(q);
    ASSERT_EQ(pq.shapes.size(), 1u);
    const ConversionShape& s = pq.shapes[0];
    EXPECT_TRUE(s.cropped);
    // The source is 2 of the bitmap's 4 columns shown over 10 units, so all 4 columns take 20.
    EXPECT_DOUBLE_EQ(s.imageWidth, 20);
    EXPECT_DOUBLE_EQ(s.imageHeight, 20);
    EXPECT_DOUBLE_EQ(s.imageOffsetX, 0);
    // The shape shows the upper half of the image, so the image's lower edge lies 10 below that of
    // the shape.
    EXPECT_DOUBLE_EQ(s.imageOffsetY, -10);
    // SETDIBTODEV at its destination; an odd width's pin by the truncated half.
    MetaBytes d;
    AddWithDib(d, kSetDibToDev, {0, 4, 0, 0, 0, 8, 5, 20, 30}, 4, 4);
    Played pd = Play(d);
    ASSERT_EQ(pd.shapes.size(), 1u);
    // Width and height come from the record's 5 by 8, not from the 4 by 4 bitmap.
    EXPECT_DOUBLE_EQ(pd.shapes[0].width, 5);
    EXPECT_DOUBLE_EQ(pd.shapes[0].height, 8);
    // The left edge 30 plus 5 / 2 in whole numbers, 2. The row below has 20 + 4 = 24 from the top.
    EXPECT_DOUBLE_EQ(pd.shapes[0].pinX, 32);
    EXPECT_DOUBLE_EQ(pd.shapes[0].pinY, 100 - 24);
}

// Counts, strings, rectangles, bitmaps and palettes outside their record are damaged.
TEST(ConversionRecords, DamagedRecordsAreReadWithinTheirLength) {
    MetaBytes shortDib;
    AddWithDib(shortDib, META_DIBBITBLT, {0xCC, 0x20, 0, 0, 4, 4, 0, 0}, 4, 4);
    // Cuts the end off the bitmap and then corrects the record's own length. The record stays well
    // formed, so the converter is what has to notice the short bitmap. PlayMetafileBits gives the
    // same error when no handle can be made, so a wrong length could pass this case for another
    // reason.
    shortDib.words.resize(shortDib.words.size() - 10);
    shortDib.words[0] = static_cast<WORD>(shortDib.words.size());
    const struct {
        const char* what;
        MetaBytes m;
    } cases[] = {
        {"a polygon's count", MetaBytes().Add(META_POLYGON, {9, 0, 0, 1, 1})},
        {"a poly-polygon's counts", MetaBytes().Add(META_POLYPOLYGON, {2, 3, 9, 0, 0, 1, 1, 2, 2})},
        {"a palette's entries", MetaBytes().Add(META_CREATEPALETTE, {0x300, 5, 0, 0})},
        {"a short pen", MetaBytes().Add(META_CREATEPENINDIRECT, {0, 1})},
        {"a bitmap's rows", shortDib},
        {"a zero source of a cropped stretch", [] {
             MetaBytes m;
             // A source of 0 by 0 would be the divisor when the size of the whole image is worked
             // out, so it has to be refused before that.
             AddWithDib(m, kDibStretchBlt, {0xCC, 0x20, 0, 0, 1, 1, 10, 10, 0, 0}, 4, 4);
             return m;
         }()},
    };
    for (const auto& k : cases) EXPECT_EQ(Play(k.m).error, kErrDamagedMetafile) << k.what;
}

// The picture benchmark's metafile, recorded by the program's own recorder,
// converts whole: every drawing record a shape.
TEST(ConversionRecords, ARecordedMetafileConvertsWhole) {
    const std::vector<BYTE> file = picture_bench::BusyPlaceableMetafile(400);
    PlaceableMetafileHeader h;
    ASSERT_TRUE(ReadPlaceableHeader(file.data(), file.size(), &h));
    PictureMapping picture;
    picture.placeable = true;
    // The header's bounds are the window. Its size in inches is the bounds over the units per
    // inch: 1440 units at 1440 an inch are 1 inch.
    picture.left = h.left, picture.top = h.top, picture.right = h.right, picture.bottom = h.bottom;
    picture.width = double(h.right - h.left) / h.unitsPerInch;
    picture.height = double(h.bottom - h.top) / h.unitsPerInch;
    const ConversionHost host = Grey();
    MetafileConverter c(host, picture);
    // The placeable header is skipped, since the function expects the bits that follow it.
    ASSERT_EQ(PlayMetafileBits(file.data() + sizeof h, file.size() - sizeof h, &c), 0);
    // A lower bound rather than an exact count, as records that select or create objects make no
    // shape.
    EXPECT_GT(c.shapes.size(), 250u);
}

}  // namespace
