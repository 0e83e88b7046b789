#include "render/patterned_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile_records.h"
#include "render/render_context.h"

namespace {

using Calls = std::vector<std::string>;

// The drawing calls a metafile recorded, as "M x,y", "L x,y",
// "P x,y x,y ...", "R l,t,r,b" and "RR l,t,r,b,w,h".
int Record(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
    auto* out = reinterpret_cast<Calls*>(data);
    const SHORT* p = reinterpret_cast<const SHORT*>(r->rdParm);
    auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    switch (r->rdFunction) {
    case META_MOVETO: out->push_back("M " + pt(p[1], p[0])); break;
    case META_LINETO: out->push_back("L " + pt(p[1], p[0])); break;
    case META_POLYGON: {
        std::string s = "P";
        for (int i = 0; i < p[0]; ++i) s += " " + pt(p[1 + 2 * i], p[2 + 2 * i]);
        out->push_back(s);
        break;
    }
    case META_RECTANGLE: out->push_back("R " + pt(p[3], p[2]) + "," + pt(p[1], p[0])); break;
    case META_ROUNDRECT:
        out->push_back("RR " + pt(p[5], p[4]) + "," + pt(p[3], p[2]) + "," + pt(p[1], p[0]));
        break;
    default: break;
    }
    return 1;
}

class PatternedLines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitRenderContext(&ctx), 0);  // 96 device units to the inch
        pen = CreatePen(PS_DASH, 1, RGB(10, 20, 30));
    }
    void TearDown() override {
        DeleteObject(pen);
        FreeRenderContext(&ctx);
    }
    template <typename Draw>
    Calls Recorded(Draw draw) {
        HDC dc = CreateMetaFileA(nullptr);
        draw(dc);
        HMETAFILE mf = CloseMetaFile(dc);
        Calls calls;
        HDC target = CreateCompatibleDC(0);
        EXPECT_TRUE(EnumMetaFile(target, mf, Record, reinterpret_cast<LPARAM>(&calls)));
        DeleteDC(target);
        DeleteMetaFile(mf);
        return calls;
    }
    // Polylines drawn with a weight of `units` device units.
    Calls Lines(BYTE pattern, INT width, BYTE cap, std::vector<std::vector<POINT>> lines) {
        std::vector<POINT> points;
        std::vector<DWORD> counts;
        for (auto& l : lines) {
            points.insert(points.end(), l.begin(), l.end());
            counts.push_back(static_cast<DWORD>(l.size()));
        }
        return Recorded([&](HDC dc) {
            SetRenderDevice(&ctx, dc, 11);
            DrawPatternedPolylines(&ctx, width / 96.0, width, pattern, cap, points.data(), counts.data(),
                                   static_cast<DWORD>(counts.size()), pen);
        });
    }
    RenderContext ctx;
    HPEN pen;
};

TEST_F(PatternedLines, PenModeDashesAndGapsOnEveryPolyline) {
    // Pattern 2 in pen mode: dash 8, gap 5; the last dash cut at the end.
    EXPECT_EQ(Lines(2, 1, 0, {{{0, 0}, {40, 0}}}),
              (Calls{"M 0,0", "L 8,0", "M 13,0", "L 21,0", "M 26,0", "L 34,0", "M 39,0", "L 40,0"}));
    // Each polyline restarts with a dash; a dash goes on round a vertex.
    EXPECT_EQ(Lines(2, 1, 0, {{{0, 0}, {10, 0}}, {{0, 5}, {4, 5}, {4, 20}}}),
              (Calls{"M 0,0", "L 8,0", "M 0,5", "L 4,5", "L 4,9", "M 4,14", "L 4,20"}));
    // Equal points neither break the pattern nor draw; a single point draws nothing.
    EXPECT_EQ(Lines(2, 1, 0, {{{0, 0}, {4, 0}, {4, 0}, {20, 0}}, {{7, 7}, {7, 7}}}),
              Lines(2, 1, 0, {{{0, 0}, {4, 0}, {20, 0}}}));
    // Patterns 0, 1 and 24 and above are solid.
    for (BYTE p : {0, 1, 24, 200}) EXPECT_EQ(Lines(p, 1, 0, {{{0, 0}, {40, 0}}}), (Calls{"M 0,0", "L 40,0"})) << int(p);
    // Wide lines with round caps stay in pen mode, the unit the weight.
    EXPECT_EQ(Lines(3, 6, 0, {{{0, 0}, {80, 0}}}), (Calls{"M 0,0", "L 6,0", "M 36,0", "L 42,0", "M 72,0", "L 78,0"}));
}

TEST_F(PatternedLines, PolygonModeQuadrilateralsAndJoins) {
    // Pattern 2 six pixels wide with square caps: dash 9w, gap 4w.
    EXPECT_EQ(Lines(2, 6, 1, {{{0, 0}, {100, 0}}}),
              (Calls{"P 54,3 0,3 0,-3 54,-3", "P 100,3 78,3 78,-3 100,-3"}));
    // A right angle: cut across through the inner corner, the outside mitred.
    EXPECT_EQ(Lines(1, 6, 1, {{{0, 0}, {30, 0}, {30, 30}}}),
              (Calls{"P 27,3 0,3 0,-3 27,-3", "P 27,3 33,3 33,-3 27,-3", "P 27,30 27,3 33,3 33,30"}));
    // Doubling back ends the piece at the vertex without a join.
    EXPECT_EQ(Lines(1, 6, 1, {{{0, 0}, {30, 0}, {10, 0}}}),
              (Calls{"P 30,3 0,3 0,-3 30,-3", "P 10,-3 30,-3 30,3 10,3"}));
    // A slight bend meets at the intersections of the edges.
    Calls bend = Lines(1, 6, 1, {{{0, 0}, {100, 0}, {200, 10}}});
    ASSERT_EQ(bend.size(), 2u);
    EXPECT_EQ(bend[0].substr(0, 2), "P ");
}

TEST_F(PatternedLines, SharpCornerIsCappedAndClosedLinesJoin) {
    Calls sharp = Lines(1, 6, 1, {{{0, 0}, {60, 0}, {0, 10}}});
    ASSERT_EQ(sharp.size(), 3u);
    // The outside of the corner is cut by a cap line two weights (12
    // pixels) beyond the vertex.
    int maxX = 0;
    std::string poly = sharp[1].substr(2);
    for (size_t at = 0; at < poly.size();) {
        maxX = std::max(maxX, std::stoi(poly.substr(at)));
        at = poly.find(' ', at);
        if (at == std::string::npos) break;
        ++at;
    }
    EXPECT_GT(maxX, 63);
    EXPECT_LE(maxX, 73);

    // A closed square starts with the corner between its last side and its
    // first: the first piece starts at the cut through the inner corner,
    // not straight across at the first point.
    Calls closed = Lines(1, 6, 1, {{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}});
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed[0], "P 27,3 3,3 3,-3 27,-3");
    EXPECT_EQ(closed.back(), "P 3,3 3,-3 -3,-3 -3,3");  // the last corner's mitre
    EXPECT_EQ(closed.size(), 8u);  // four sides, four corners
}

TEST(DashElements, PenModeShortensDashesAndLengthensGaps) {
    DashPattern p{};
    SetupDashPattern(&p, 2, 1);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.lengths[0], 8);
    EXPECT_EQ(p.lengths[1], 5);
    p.polygonMode = 1;
    SetupDashPattern(&p, 22, 2);
    EXPECT_EQ(p.count, 6);
    double len;
    DWORD drawn;
    NextDashElement(&p, &len, &drawn, 1);
    EXPECT_EQ(len, 82);
    EXPECT_EQ(drawn, 1u);
    for (int i = 0; i < 7; ++i) NextDashElement(&p, &len, &drawn, 0);
    EXPECT_EQ(len, 16);  // cyclic: element 0 again, then 1
    EXPECT_EQ(drawn, 0u);
}

TEST_F(PatternedLines, Samples) {
    // Thin: from left + 3, dashes may run past right - 2.
    EXPECT_EQ(Recorded([&](HDC dc) { DrawLinePatternSample(dc, pen, 1, 0, 45, 7, 2, 0); }),
              (Calls{"M 3,7", "L 11,7", "M 16,7", "L 24,7", "M 29,7", "L 37,7", "M 42,7", "L 50,7"}));
    // Thick: bars, square or round by the cap.
    EXPECT_EQ(Recorded([&](HDC dc) { DrawLinePatternSample(dc, pen, 6, 0, 200, 10, 2, 1); }),
              (Calls{"R 3,8,57,13", "R 81,8,135,13", "R 159,8,213,13"}));
    EXPECT_EQ(Recorded([&](HDC dc) { DrawLinePatternSample(dc, pen, 6, 0, 60, 10, 1, 0); }),
              (Calls{"RR 3,8,58,13,5,5"}));
    // Dialogs: from left to right.
    EXPECT_EQ(Recorded([&](HDC dc) { DrawThinPatternSample(dc, pen, 1, 0, 20, 4, 3); }),
              (Calls{"M 0,4", "L 1,4", "M 6,4", "L 7,4", "M 12,4", "L 13,4", "M 18,4", "L 19,4"}));
}

}  // namespace
