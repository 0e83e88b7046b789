// Primitives, cell arrays, figures, arcs and ellipses over a recording drawing.
#include <gtest/gtest.h>

#include "addons/flowconv/elements/element_state.h"
#include "addons/flowconv/elements/tests/recording_drawing.h"

namespace element_test {
namespace {

size_t PointsIn(const std::string& call) { return static_cast<size_t>(std::count(call.begin(), call.end(), '(')); }

std::string Only(const RecordingDrawing& d, const std::string& prefix) {
    std::string found;
    for (const std::string& c : d.calls)
        if (c.rfind(prefix, 0) == 0) found += c + "\n";
    return found;
}

TEST(ElementShapes, PolylinesPolygonsAndRectangles) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x401).Xy(5, 5).Xy(5, 5).Xy(5, 5));  // repeated points: nothing
    s.Feed(Element(0x407).Xy(0, 0).Xy(10, 10));         // a polygon of two: nothing
    s.Feed(Element(0x40A).I16(-5).I16(2).Xy(0, 0).Xy(9, 9).I16(0));  // GDP -5: nothing
    EXPECT_TRUE(s.drawing.calls.empty()) << s.drawing.Joined();
    s.Feed(Element(0x40B).Xy(0, 0).Xy(100, 50));
    const std::vector<std::string> rectangle = s.drawing.calls;
    s.drawing.calls.clear();
    s.Feed(Element(0x40A).I16(-4).I16(2).Xy(0, 0).Xy(100, 50).I16(2).I16(0).I16(0));
    EXPECT_EQ(s.drawing.calls, rectangle);
    EXPECT_EQ(rectangle.front(), "Rectangle (0,0) (100,50)");
    // A rounded rectangle inside a figure is four arcs closed into the figure.
    s.Feed(Element(0x30C));
    s.drawing.calls.clear();
    s.Feed(Element(0x40B).Xy(0, 0).Xy(100, 50));
    EXPECT_EQ(Only(s.drawing, "Polyline"), "Polyline (0,0) (100,0) (100,50) (0,50)\nPolyline (0,50) (0,0)\n");
    s.drawing.calls.clear();
    s.Feed(Element(0x40A).I16(-4).I16(2).Xy(0, 0).Xy(100, 50).I16(2).I16(10).I16(10));
    EXPECT_EQ(s.drawing.Count("Bezier3"), 4u);
    s.Feed(Element(0x30D));
    EXPECT_EQ(s.state().state, kElementsPictureBody);
    std::vector<SourcePoint> points{{1, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 1}};
    EXPECT_EQ(RemoveRepeatedPoints(points), 3u);
    EXPECT_EQ(RecordingDrawing::Points(points), " (1,1) (2,2) (1,1)");
}

TEST(ElementShapes, MarkersFromTheirOutlines) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x507).I16(200));
    s.Feed(Element(0x403).Xy(500, 500));
    EXPECT_EQ(Only(s.drawing, "Polyline"), "Polyline (400,600) (600,400)\nPolyline (400,400) (600,600)\n");
    s.drawing.calls.clear();
    s.Feed(Element(0x506).I16(-6));
    s.Feed(Element(0x403).Xy(0, 0));
    ASSERT_GE(s.drawing.calls.size(), 2u);
    EXPECT_EQ(s.drawing.calls[0], "BeginFigure");
    EXPECT_EQ(PointsIn(s.drawing.calls[1]), 74u);  // both circles, the break left out
    EXPECT_EQ(s.state().line.type, 1);             // the attributes come back
    s.drawing.calls.clear();
    s.Feed(Element(0x506).I16(-2));
    s.Feed(Element(0x403).Xy(0, 0));
    EXPECT_TRUE(s.drawing.calls.empty());
    // A work buffer too small for the outline: out of memory, nothing drawn.
    RecordedStream small(1024, 100);
    small.OpenBody();
    small.Feed(Element(0x506).I16(-6));
    EXPECT_EQ(small.Feed(Element(0x403).Xy(0, 0)), kElementOutOfMemory);
}

TEST(ElementShapes, CellArraysAreBitmapsPasted) {
    RecordedStream s;
    s.OpenBody();
    Element table(0x522);
    table.I16(0).U8(0).U8(0).U8(0).U8(10).U8(20).U8(30).U8(40).U8(50).U8(60);
    s.Feed(table);
    s.Feed(Element(0x303).I16(2));
    // Precision 0: two colours, the auxiliary and the fill colour.
    s.Feed(Element(0x409).Xy(0, 0).Xy(30, 20).Xy(0, 20).I16(3).I16(2).I16(0).Zeros(2).U8(0xA0).Zeros(3).U8(0x40).Zeros(3));
    const std::vector<BYTE> golden{
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                        // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // information header
        0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,                         //
        60, 50, 40, 0, 30, 20, 10, 0,                                           // palette
        0xA0, 0, 0, 0, 0x40, 0, 0, 0,                                           // rows upwards
    };
    EXPECT_EQ(s.drawing.lastDib, golden);
    EXPECT_EQ(s.drawing.calls[0], "PasteDib 70 at (15,10)");
    EXPECT_EQ(s.drawing.calls[1], "Width=0.15");
    EXPECT_EQ(s.drawing.calls[4], "ImgHeight=0.1");
    const struct {
        int precision, size, offset, paletteEntries;
    } cases[] = {{8, 14 + 40 + 1024 + 8, 1078, 256}, {24, 54 + 24, 54, 0}};
    for (const auto& c : cases) {
        const int row = c.precision == 8 ? 4 : 12;
        Element e(0x409);
        e.Xy(0, 20).Xy(30, 0).Xy(0, 0).I16(3).I16(2).I16(c.precision).Zeros(2).U8(1).U8(2).U8(3).Zeros(row - 3).U8(7).Zeros(row - 1);
        s.Feed(e);
        const std::vector<BYTE>& dib = s.drawing.lastDib;
        ASSERT_EQ(dib.size(), static_cast<size_t>(c.size)) << c.precision;
        EXPECT_EQ(dib[10] | dib[11] << 8, c.offset);
        EXPECT_EQ(dib[28], c.precision);
        EXPECT_EQ(dib[46] | dib[47] << 8, c.paletteEntries);
        // Rows downwards (P above Q): source row 0 is the last bitmap row.
        const BYTE* last = dib.data() + c.offset + row;
        if (c.precision == 24) {
            EXPECT_EQ(last[0], 3);
            EXPECT_EQ(last[2], 1);
            EXPECT_EQ(dib[c.offset], 0);
            EXPECT_EQ(dib[c.offset + 2], 7);
        } else {
            EXPECT_EQ(last[0], 1);
            EXPECT_EQ(dib[c.offset], 7);
            EXPECT_EQ(dib[54 + 4 * 2], 60);  // palette entry 2: blue, green, red
        }
    }
}

TEST(ElementShapes, EllipsesAndArcsAsBeziers) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x411).Xy(0, 0).Xy(10, 0).Xy(0, 5));
    EXPECT_EQ(s.drawing.calls[0], "Ellipse (-10,-5) (10,5)");
    EXPECT_EQ(s.drawing.calls[1], "Angle=0");
    s.drawing.calls.clear();
    s.Feed(Element(0x40C).Xy(7, 8).I16(0));
    EXPECT_EQ(s.drawing.calls[0], "Ellipse (7,8) (7,8)");
    s.drawing.calls.clear();
    // A quarter circle: one segment.
    s.Feed(Element(0x40F).Xy(0, 0).Xy(100, 0).Xy(0, 100).I16(100));
    EXPECT_EQ(s.drawing.calls[0], "Bezier3 (100,0) (100,55) (55,100) (0,100)");
    const struct {
        Element e;
        size_t points;
    } cases[] = {
        {Element(0x40F).Xy(0, 0).Xy(100, 0).Xy(-100, 1).I16(100), 4},          // sweep below 3.141
        {Element(0x40F).Xy(0, 0).Xy(100, 0).Xy(-100, -1).I16(100), 7},         // above: two segments
        {Element(0x410).Xy(0, 0).Xy(100, 0).Xy(0, 100).I16(100).I16(1), 7},    // chord
        {Element(0x410).Xy(0, 0).Xy(100, 0).Xy(0, 100).I16(100).I16(0), 10},   // pie
        {Element(0x40F).Xy(0, 0).Xy(100, 0).Xy(0, 100).I16(0), 0},             // a zero axis
    };
    for (const auto& c : cases) {
        s.drawing.calls.clear();
        s.Feed(c.e);
        const std::string bezier = Only(s.drawing, "Bezier3");
        EXPECT_EQ(bezier.empty() ? 0 : PointsIn(bezier.substr(0, bezier.find('\n'))), c.points) << bezier;
    }
    // Three points on one line: the polyline through them.
    s.drawing.calls.clear();
    s.Feed(Element(0x40D).Xy(0, 0).Xy(50, 0).Xy(100, 0));
    EXPECT_EQ(s.drawing.calls[0], "Polyline (0,0) (50,0) (100,0)");
    s.drawing.calls.clear();
    s.Feed(Element(0x40D).Xy(100, 0).Xy(0, 100).Xy(-100, 0));
    EXPECT_EQ(Only(s.drawing, "Bezier3").substr(0, 16), "Bezier3 (100,0) ");
}

TEST(ElementShapes, SmoothCurvesThroughThePoints) {
    EXPECT_EQ(RecordingDrawing::Points(SmoothCurve({{0, 0}, {10, 0}, {20, 0}, {30, 0}})),
              " (0,0) (3,0) (7,0) (10,0) (13,0) (17,0) (20,0) (23,0) (27,0) (30,0)");
    EXPECT_EQ(SmoothCurve({{0, 0}, {10, 10}, {20, 0}}).size(), 7u);
    RecordedStream s;
    s.OpenBody();
    // Fewer than three points make the polyline.
    s.Feed(Element(0x40A).I16(-3).I16(2).Xy(0, 0).Xy(40, 40).I16(0));
    EXPECT_EQ(s.drawing.calls[0], "Polyline (0,0) (40,40)");
    s.drawing.calls.clear();
    s.Feed(Element(0x40A).I16(-3).I16(4).Xy(0, 0).Xy(10, 0).Xy(20, 0).Xy(30, 0).I16(0));
    EXPECT_EQ(PointsIn(s.drawing.calls[0]), 10u);
}

TEST(ElementShapes, FiguresAndPolygonSets) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x408).Xy(0, 0).I16(1).Xy(9, 9).I16(1));  // two entries: nothing
    EXPECT_TRUE(s.drawing.calls.empty());
    s.Feed(Element(0x408).Xy(0, 0).I16(1).Xy(100, 0).I16(1).Xy(100, 100).I16(1).Xy(0, 100).I16(3));
    const std::vector<std::string> head(s.drawing.calls.begin(), s.drawing.calls.begin() + 8);
    const std::vector<std::string> expected{"BeginFigure", "Polyline (0,0) (100,0)", "Polyline (100,0) (100,100)",
                                            "Polyline (100,100) (0,100)", "Polyline (0,100) (0,0)", "CloseSubpath",
                                            "EndFigure", "FillPattern=0"};
    EXPECT_EQ(head, expected);
    // A closed element inside a figure closes the sub-path before and after its points;
    // a sub-path of two points is neither counted nor closed.
    s.Feed(Element(0x30C));
    s.Feed(Element(0x401).Xy(0, 0).Xy(50, 0));
    s.drawing.calls.clear();
    s.Feed(Element(0x407).Xy(0, 0).Xy(10, 0).Xy(10, 10));
    EXPECT_EQ(s.state().closedSubpaths, 1);
    EXPECT_EQ(s.drawing.Count("CloseSubpath"), 1u);
    s.Feed(Element(0x411).Xy(0, 0).Xy(10, 0).Xy(0, 5));  // an ellipse in a figure is a full arc
    EXPECT_EQ(s.drawing.Count("Bezier3"), 1u);
    s.Feed(Element(0x30D));
    EXPECT_EQ(s.state().state, kElementsPictureBody);
    s.drawing.calls.clear();
    s.Feed(Element(0x402).Xy(0, 0).Xy(1, 1).Xy(2, 2).Xy(3, 3).Xy(4, 4));
    EXPECT_EQ(s.drawing.Count("Polyline"), 2u);
}

}  // namespace
}  // namespace element_test
