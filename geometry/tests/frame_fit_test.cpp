// Fitting a shape's frame to its geometry, placing one-dimensional shapes
// and making them two-dimensional, through a fake of the shape model's
// setters that records each write and stores the plain values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/compile/standard_formulas.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/tests/path_fixture.h"

namespace path_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Write {
    std::string what;
    BYTE section;
    WORD row;
    BYTE cell;
    double value;  // the value, the factor, or for a geometry row its X factor
    double y = 0;  // a geometry row's Y factor
    WORD kindX = 0, kindY = 0;  // a geometry row's formula kinds
};
std::vector<Write> g_writes;

void StoreValue(SheetCursor* c, BYTE section, WORD row, BYTE cell, double v) {
    const WORD sheet = c->sheet;
    ASSERT_EQ(SeekSheetCell(c, sheet, section, row, kNoCell), 0);
    std::memcpy(c->rowRef->address + 9 * cell + 1, &v, 8);
}
double ReadValue(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    const WORD sheet = c->sheet;
    double v = 0;
    EXPECT_EQ(SeekSheetCell(c, sheet, section, row, kNoCell), 0);
    std::memcpy(&v, c->rowRef->address + 9 * cell + 1, 8);
    return v;
}

ErrorCode Record(SheetCursor* c, const char* what, BYTE section, WORD row, BYTE cell, double v, bool store) {
    g_writes.push_back({what, section, row, cell, v});
    if (store) StoreValue(c, section, row, cell, v);
    return 0;
}

const FrameCellSetters kSetters = {
    [](SheetCursor* c, double v, UndoLog*) { return Record(c, "Width", 1, 1, 2, v, true); },
    [](SheetCursor* c, double v, UndoLog*) { return Record(c, "Height", 1, 1, 3, v, true); },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double v, UndoLog*) { return Record(c, "H", s, r, cell, v, true); },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double v, UndoLog*) { return Record(c, "V", s, r, cell, v, true); },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double v, UndoLog*) {
        return Record(c, "Length", s, r, cell, v, true);
    },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double v, BYTE, UndoLog*) {
        return Record(c, "Number", s, r, cell, v, true);
    },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double k, WORD, UndoLog*) {
        return Record(c, "WidthTimes", s, r, cell, k, false);
    },
    [](SheetCursor* c, BYTE s, WORD r, BYTE cell, double k, WORD, UndoLog*) {
        return Record(c, "HeightTimes", s, r, cell, k, false);
    },
    [](SheetCursor* c, UndoLog*) { return Record(c, "OneDWidth", 1, 1, 2, 0, false); },
    [](SheetCursor* c, UndoLog*) { return Record(c, "OneDAngle", 1, 1, 6, 0, false); },
    [](SheetCursor* c, UndoLog*) { return Record(c, "OneDPinX", 1, 1, 0, 0, false); },
    [](SheetCursor* c, UndoLog*) { return Record(c, "OneDPinY", 1, 1, 1, 0, false); },
    [](SheetCursor* c, const GeometryRowRecord& r, WORD row, UndoLog*) -> ErrorCode {
        g_writes.push_back({"Row", c->section, row, 0, r.cells[0].k, r.cells[1].k, r.cells[0].kind, r.cells[1].kind});
        return 0;
    },
    [](SheetCursor* c, WORD row, UndoLog*) { return Record(c, "Delete", 1, row, 0, 0, false); },
};

class FrameFit : public PathTest {
protected:
    void SetUp() override {
        PathTest::SetUp();
        g_writes.clear();
        RegisterFrameCellSetters(&kSetters);
        InitSheetCursor(&shape, store, 0);
        ASSERT_EQ(SeekSheet(&shape, kShape), 0);
    }
    void TearDown() override {
        ReleaseSheetCursor(&shape);
        RegisterFrameCellSetters(nullptr);
        PathTest::TearDown();
    }
    // The frame: PinX, PinY, Width, Height, LocPinX, LocPinY, Angle.
    void Frame(std::initializer_list<double> cells) { WriteCells(kShape, kSectionSingleRows, 1, cells); }
    void Locks(BYTE width, BYTE height, BYTE calc) {
        AddRow(store, kShape, kSectionSingleRows, kFrameProtectionRow, 160);
        ASSERT_EQ(SeekSheetCell(&c, kShape, kSectionSingleRows, kFrameProtectionRow, kNoCell), 0);
        c.rowRef->address[0] = width;
        c.rowRef->address[1] = height;
        c.rowRef->address[14] = calc;
    }
    void Endpoints(double bx, double by, double ex, double ey) {
        AddRow(store, kShape, kSectionSingleRows, kFrameEndpointsRow, 157);
        WriteCells(kShape, kSectionSingleRows, kFrameEndpointsRow, {bx, by, ex, ey});
    }
    // A Geometry section through the points, its cells plain lengths.
    void Line(std::initializer_list<std::pair<double, double>> points) {
        Section(0, 0);
        WORD r = 1;
        for (auto [x, y] : points) {
            AddRow(store, kShape, kFirstGeometrySection, r, r == 1 ? kRowStart : kRowLineTo);
            const double v[2] = {x, y};
            for (BYTE cell = 0; cell < 2; ++cell) {
                StandardFormula f{};
                f.kind = kFormulaNumberUnit;
                f.unit = 65;
                f.n = v[cell];
                BYTE tokens[kMaxFormulaLength];
                ASSERT_EQ(BuildStandardFormula(tokens, sizeof tokens, f), 0);
                ASSERT_EQ(SeekSheet(&c, kShape), 0);
                ASSERT_EQ(SetCellFormula(&c, kFirstGeometrySection, r, cell, tokens, nullptr), 0);
            }
            WriteCells(kShape, kFirstGeometrySection, r, {x, y});
            ++r;
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const Write& w : g_writes) n.push_back(w.what);
        return n;
    }
    const Write* Find(const std::string& what, BYTE cell = 255, WORD row = 0xFFFF) const {
        for (const Write& w : g_writes)
            if (w.what == what && (cell == 255 || w.cell == cell) && (row == 0xFFFF || w.row == row)) return &w;
        return nullptr;
    }
    SheetCursor shape;
};

TEST_F(FrameFit, FittedShapesAndLocksWriteNothing) {
    // A square that fills its frame within the tolerance.
    Frame({0.5, 0.5, 1, 1, 0.5, 0.5, 0});
    Line({{0, 0}, {1, 0}, {1, 1 + 1e-10}, {0, 1}, {0, 0}});
    EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), 0);
    EXPECT_TRUE(g_writes.empty());
    EXPECT_EQ(IsRecalcOff(), 0);
}

TEST_F(FrameFit, LockCombinations) {
    // The geometry spans x 0.25 .. 0.75 and y 0 .. 2 in a 1 x 1 frame.
    struct Case {
        BYTE width, height, calc;
        bool widthWritten, heightWritten;
    };
    const Case cases[] = {
        {0, 0, 1, false, false}, {1, 1, 0, false, false}, {0, 1, 0, true, false},
        {1, 0, 0, false, true},  {0, 0, 0, true, true},
    };
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        Frame({0.5, 0.5, 1, 1, 0.5, 0.5, 0});
        Line({{0.25, 0}, {0.75, 2}});
        Locks(k.width, k.height, k.calc);
        EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), 0);
        const std::string label = std::to_string(k.width) + std::to_string(k.height) + std::to_string(k.calc);
        EXPECT_EQ(Find("Width") != nullptr, k.widthWritten) << label;
        EXPECT_EQ(Find("Height") != nullptr, k.heightWritten) << label;
        if (k.widthWritten) EXPECT_DOUBLE_EQ(Find("Width")->value, 0.5) << label;
        if (k.heightWritten) EXPECT_DOUBLE_EQ(Find("Height")->value, 2) << label;
        if (!k.widthWritten && !k.heightWritten) EXPECT_TRUE(g_writes.empty()) << label;
        if (k.widthWritten && !k.heightWritten) {
            // Width only: x is remapped into the new frame, y is not moved,
            // and the pin keeps the geometry in place.
            const Write* first = Find("Row", 255, 1);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->kindX, kFormulaWidthTimes);
            EXPECT_EQ(first->kindY, kFormulaHeightTimes);
            EXPECT_NEAR(first->value, 0, 1e-12);
            EXPECT_NEAR(Find("Row", 255, 2)->value, 1, 1e-12);
            EXPECT_NEAR(first->y, 0, 1e-12);
            EXPECT_EQ(Find("V"), nullptr);
            ASSERT_NE(Find("H"), nullptr);
            EXPECT_NEAR(Find("H")->value, 0.75, 1e-12);
        }
    }
}

TEST_F(FrameFit, NoGeometryMeasuresAsZeros) {
    Frame({2, 3, 1, 1, 0.5, 0.5, 0});
    EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Width", "Height"}));
    EXPECT_EQ(Find("Width")->value, 0);
    EXPECT_EQ(Find("Height")->value, 0);
}

TEST_F(FrameFit, RightToLeftLineTakesItsEndpoints) {
    // A 1-D shape whose begin (2, 0) lies right of its end (0, 0), its frame
    // one inch wide: the x range runs from the end to the begin point.
    Frame({1, 0, 1, 0, 0.5, 0, 0});
    Endpoints(2, 0, 0, 0);
    Line({{1.5, 0}, {-0.5, 0}});
    EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), 0);
    ASSERT_NE(Find("OneDWidth"), nullptr);
    ASSERT_NE(Find("WidthTimes", 4), nullptr);
    EXPECT_NEAR(Find("WidthTimes", 4)->value, 0.5, 1e-12);  // LocPinX 1 of Width 2
    EXPECT_EQ(Find("Length"), nullptr);                     // the height stays 0
    EXPECT_NEAR(Find("Row", 255, 1)->value, 1, 1e-12);      // the begin at x = 2 of 2
    EXPECT_NEAR(Find("Row", 255, 2)->value, 0, 1e-12);
    EXPECT_EQ(Find("H"), nullptr);  // endpoints and pin stay
}

TEST_F(FrameFit, RefitPutsTheEndpointsOnTheBoxSides) {
    Frame({0, 0, 2, 1, 1, 0.5, kPi / 2});
    Endpoints(0, -1, 0, 1);
    Line({{0, 0}, {2, 0}, {2, 2}});
    EXPECT_EQ(FitOneDShapeToGeometry(&shape, 0, nullptr), 0);
    // The box (0, 0)-(2, 2): the ends at local (0, 1) and (2, 1), turned a
    // quarter about the pin.
    ASSERT_NE(Find("H", 0, kFrameEndpointsRow), nullptr);
    EXPECT_NEAR(Find("H", 0, kFrameEndpointsRow)->value, -0.5, 1e-12);
    EXPECT_NEAR(Find("V", 1, kFrameEndpointsRow)->value, -1, 1e-12);
    EXPECT_NEAR(Find("H", 2, kFrameEndpointsRow)->value, -0.5, 1e-12);
    EXPECT_NEAR(Find("V", 3, kFrameEndpointsRow)->value, 1, 1e-12);
    EXPECT_NEAR(Find("Length", 3)->value, 2, 1e-12);
    for (const char* f : {"OneDWidth", "OneDPinX", "OneDPinY", "OneDAngle"}) EXPECT_NE(Find(f), nullptr) << f;
}

TEST_F(FrameFit, LockCalcWHPlacementKeepsSizeAndGeometry) {
    Frame({0.5, 0, 1, 0.2, 0.5, 0.1, 0});
    Endpoints(0, 0, 1, 0);
    Line({{0, 0.1}, {1, 0.1}});
    Locks(0, 0, 1);
    EXPECT_EQ(PlaceOneDShape(&shape, 0, 0, 0, 3, nullptr), 0);
    EXPECT_EQ(Find("Row"), nullptr);
    EXPECT_EQ(Find("OneDWidth"), nullptr);
    EXPECT_EQ(Find("Length"), nullptr);
    ASSERT_NE(Find("Width"), nullptr);
    EXPECT_EQ(Find("Width")->value, 1);
    EXPECT_EQ(Find("Height")->value, 0.2);
    EXPECT_NE(Find("OneDAngle"), nullptr);  // it turns to the new direction
    // Only the end moved.
    EXPECT_EQ(Find("H", 0, kFrameEndpointsRow), nullptr);
    EXPECT_EQ(Find("V", 1, kFrameEndpointsRow), nullptr);
    EXPECT_EQ(Find("H", 2, kFrameEndpointsRow)->value, 0);
    EXPECT_EQ(Find("V", 3, kFrameEndpointsRow)->value, 3);
}

TEST_F(FrameFit, PlacementBetweenTwoPoints) {
    // A line (0, 0)-(1, 0) placed from (0, 0) to (2, 0): twice as wide, the
    // local pin in the middle (the middle too for the height of 0), the
    // geometry kept where it is on the page, only the end written.
    Frame({0.5, 0, 1, 0, 0.5, 0, 0});
    Endpoints(0, 0, 1, 0);
    Line({{0, 0}, {1, 0}});
    EXPECT_EQ(PlaceOneDShape(&shape, 0, 0, 2, 0, nullptr), 0);
    EXPECT_NE(Find("OneDWidth"), nullptr);
    EXPECT_NEAR(Find("WidthTimes", 4)->value, 0.5, 1e-12);
    EXPECT_EQ(Find("HeightTimes", 5)->value, 0.5);
    EXPECT_NEAR(Find("Length", 3)->value, 0, 1e-12);
    EXPECT_NEAR(Find("Row", 255, 1)->value, 0, 1e-12);
    EXPECT_NEAR(Find("Row", 255, 2)->value, 0.5, 1e-12);
    EXPECT_EQ(Find("H", 0, kFrameEndpointsRow), nullptr);
    EXPECT_EQ(Find("V", 1, kFrameEndpointsRow), nullptr);
    EXPECT_EQ(Find("H", 2, kFrameEndpointsRow)->value, 2);
    EXPECT_EQ(Find("V", 3, kFrameEndpointsRow), nullptr);

    // Along the line's own first two points, reversed.
    g_writes.clear();
    EXPECT_EQ(PlaceOneDShapeOnLine(&shape, 1, nullptr), 0);
    EXPECT_EQ(Find("H", 0, kFrameEndpointsRow)->value, 1);
    EXPECT_EQ(Find("H", 2, kFrameEndpointsRow)->value, 0);

    // Turned upright: the frame follows the new direction while the
    // geometry stays on the page, lying across it (height 1).
    g_writes.clear();
    EXPECT_EQ(PlaceOneDShape(&shape, 1, 1, 1, 3, nullptr), 0);
    EXPECT_NE(Find("OneDAngle"), nullptr);
    EXPECT_NEAR(Find("Length", 3)->value, 1, 1e-12);
}

TEST_F(FrameFit, NoTinySizeIsADivisor) {
    // A frame 5e-10 wide and 0.1 high: the shape's tolerance (1e-10) lets
    // the width through, but X is written as a plain length.
    Frame({0.5, 0.5, 1, 1, 0.5, 0.5, 0});
    Line({{0.5, 0}, {0.5, 0.1}});
    TransformRow o{}, n{};
    ASSERT_EQ(GetShapeXForm(&shape, &o), 0);
    n = o;
    n.Width.value = 5e-10;
    n.Height.value = 0.1;
    n.LocPinX.value = 0;
    n.LocPinY.value = 0;
    ASSERT_EQ(RemapShapeGeometry(&shape, n, o, nullptr), 0);
    ASSERT_NE(Find("Row", 255, 2), nullptr);
    EXPECT_EQ(Find("Row", 255, 2)->kindX, kFormulaNumberUnit);
    EXPECT_EQ(Find("Row", 255, 2)->kindY, kFormulaHeightTimes);
}

TEST_F(FrameFit, PlainLengthConnectionPointsStay) {
    Frame({0.5, 0.5, 1, 1, 0.5, 0.5, 0});
    Line({{0.5, 0}, {1, 1}});
    BYTE tokens[kMaxFormulaLength];
    auto formula = [&](WORD row, BYTE cell, WORD kind, double k, double value) {
        StandardFormula f{};
        f.kind = kind;
        f.sheet = kOwnSheet;
        f.k = k;
        f.unit = 65;
        f.n = k;
        ASSERT_EQ(BuildStandardFormula(tokens, sizeof tokens, f), 0);
        ASSERT_EQ(SeekSheet(&c, kShape), 0);
        ASSERT_EQ(SetCellFormula(&c, kSectionConnections, row, cell, tokens, nullptr), 0);
        ASSERT_EQ(SeekSheetCell(&c, kShape, kSectionConnections, row, kNoCell), 0);
        std::memcpy(c.rowRef->address + 9 * cell + 1, &value, 8);
    };
    AddRow(store, kShape, kSectionConnections, 0, 153);
    AddRow(store, kShape, kSectionConnections, 1, 153);
    formula(0, 0, kFormulaNumberUnit, 0.25, 0.25);
    formula(0, 1, kFormulaNumberUnit, 0.5, 0.5);
    formula(1, 0, kFormulaWidthTimes, 0.75, 0.75);
    formula(1, 1, kFormulaHeightTimes, 0.5, 0.5);
    EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), 0);
    // The frame becomes x 0.5 .. 1: the relative point keeps its place on
    // the page (0.75 of the old frame is half the new one).
    std::vector<Write> moved;
    for (const Write& w : g_writes)
        if (w.section == kSectionConnections) moved.push_back(w);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].row, 1);
    EXPECT_EQ(moved[0].what, "WidthTimes");
    EXPECT_NEAR(moved[0].value, 0.5, 1e-12);
    EXPECT_EQ(moved[1].what, "HeightTimes");
    EXPECT_NEAR(moved[1].value, 0.5, 1e-12);
}

TEST_F(FrameFit, MakeTwoDimensionalFramesTheGeometryInTheParent) {
    // Without the endpoints row nothing changes.
    Frame({1, 1, 2, 0, 1, 0, kPi / 2});
    Line({{0, 0}, {2, 0}});
    EXPECT_EQ(MakeShapeTwoDimensional(&shape, nullptr), kErrNoElement);
    EXPECT_TRUE(g_writes.empty());
    // A vertical line from (1, 0) to (1, 2): a frame of width 0 and height
    // 2 around it, unturned, and the endpoints row gone.
    Endpoints(1, 0, 1, 2);
    EXPECT_EQ(MakeShapeTwoDimensional(&shape, nullptr), 0);
    EXPECT_NEAR(Find("Width")->value, 0, 1e-12);
    EXPECT_NEAR(Find("Height")->value, 2, 1e-12);
    EXPECT_EQ(Find("Number", 6)->value, 0);
    EXPECT_NEAR(Find("H", 0, 1)->value, 1, 1e-12);
    EXPECT_NEAR(Find("V", 1, 1)->value, 1, 1e-12);
    EXPECT_NEAR(Find("Row", 255, 2)->y, 1, 1e-9);  // (1, 2) at the top
    ASSERT_NE(Find("Delete"), nullptr);
    EXPECT_EQ(Find("Delete")->row, kFrameEndpointsRow);
}

TEST_F(FrameFit, MakeOneDimensionalPlacesTheEndsOnTheSidesOrTheSegment) {
    // A rectangle without geometry: its ends at the middles of its left and
    // right sides, the transform then following them.
    Frame({3, 2, 2, 1, 1, 0.5, 0});
    EXPECT_EQ(MakeShapeOneDimensional(&shape, nullptr), 0);
    EXPECT_NEAR(Find("H", 0, kFrameEndpointsRow)->value, 2, 1e-12);
    EXPECT_NEAR(Find("V", 1, kFrameEndpointsRow)->value, 2, 1e-12);
    EXPECT_NEAR(Find("H", 2, kFrameEndpointsRow)->value, 4, 1e-12);
    EXPECT_NEAR(Find("V", 3, kFrameEndpointsRow)->value, 2, 1e-12);
    EXPECT_NEAR(Find("Length", 3, 1)->value, 1, 1e-12);
    for (const char* f : {"OneDWidth", "OneDPinX", "OneDPinY", "OneDAngle"}) EXPECT_NE(Find(f), nullptr) << f;
    // Once it has the endpoints row nothing more changes.
    g_writes.clear();
    EXPECT_EQ(MakeShapeOneDimensional(&shape, nullptr), kErrNoElement);
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(FrameFit, MakeOneDimensionalPutsTheEndsOnASingleSegment) {
    Frame({1, 1, 2, 2, 1, 1, 0});
    Line({{0, 0}, {2, 2}});
    EXPECT_EQ(MakeShapeOneDimensional(&shape, nullptr), 0);
    // The segment from local (0, 0) to (2, 2) is (0, 0) to (2, 2) in the
    // parent: the new row's begin already holds (0, 0), the end is written.
    EXPECT_EQ(Find("H", 0, kFrameEndpointsRow), nullptr);
    ASSERT_NE(Find("H", 2, kFrameEndpointsRow), nullptr);
    EXPECT_NEAR(Find("H", 2, kFrameEndpointsRow)->value, 2, 1e-12);
    EXPECT_NEAR(Find("V", 3, kFrameEndpointsRow)->value, 2, 1e-12);
}

TEST_F(FrameFit, FreezeKeepsTheLineWhereItStands) {
    // Without the endpoints row nothing changes.
    Frame({3, 2, 4, 1, 1, 0.25, kPi / 6});
    EXPECT_EQ(FreezeShapeTransform(&shape, nullptr), kErrNoElement);
    EXPECT_TRUE(g_writes.empty());
    // Size, pin and angle written back as they are, the local pin as the
    // same fractions of the size, then the endpoints row gone (last).
    Endpoints(1, 1, 5, 3);
    EXPECT_EQ(FreezeShapeTransform(&shape, nullptr), 0);
    EXPECT_NEAR(Find("Width")->value, 4, 1e-12);
    EXPECT_NEAR(Find("Height")->value, 1, 1e-12);
    EXPECT_NEAR(Find("Number", 6)->value, kPi / 6, 1e-12);
    EXPECT_NEAR(Find("H", 0, 1)->value, 3, 1e-12);
    EXPECT_NEAR(Find("V", 1, 1)->value, 2, 1e-12);
    EXPECT_NEAR(Find("WidthTimes", 4, 1)->value, 0.25, 1e-12);
    EXPECT_NEAR(Find("HeightTimes", 5, 1)->value, 0.25, 1e-12);
    ASSERT_FALSE(g_writes.empty());
    EXPECT_EQ(g_writes.back().what, "Delete");
    EXPECT_EQ(g_writes.back().row, kFrameEndpointsRow);
    EXPECT_EQ(IsRecalcOff(), 0);
}

TEST_F(FrameFit, FreezeOfAZeroSizeTakesTheMiddle) {
    Frame({1, 1, 2, 0, 1, 0, 0});
    Endpoints(0, 1, 2, 1);
    EXPECT_EQ(FreezeShapeTransform(&shape, nullptr), 0);
    EXPECT_NEAR(Find("WidthTimes", 4, 1)->value, 0.5, 1e-12);
    EXPECT_NEAR(Find("HeightTimes", 5, 1)->value, 0.5, 1e-12);
}

TEST_F(FrameFit, RefitOfALineKeepsItsEndsOnTheLine) {
    // A box is no business of this refit.
    Frame({1, 1, 2, 2, 1, 1, 0});
    Line({{0, 0}, {2, 2}});
    EXPECT_EQ(RefitOneDShapeGeometry(&shape, nullptr), 1);
    EXPECT_TRUE(g_writes.empty());
    // A line whose ends lag behind its geometry: they go onto its segment.
    Endpoints(0, 0, 1, 0);
    EXPECT_EQ(RefitOneDShapeGeometry(&shape, nullptr), 0);
    ASSERT_NE(Find("H", 2, kFrameEndpointsRow), nullptr);
    EXPECT_NEAR(Find("H", 2, kFrameEndpointsRow)->value, 2, 1e-12);
    EXPECT_NEAR(Find("V", 3, kFrameEndpointsRow)->value, 2, 1e-12);
}

TEST_F(FrameFit, FailuresSwitchRecalculationBackOn) {
    RegisterFrameCellSetters(nullptr);
    Frame({0.5, 0.5, 1, 1, 0.5, 0.5, 0});
    Line({{0, 0}, {2, 2}});
    EXPECT_EQ(UpdateShapeBounds(&shape, nullptr), kErrGeomUnsupported);
    EXPECT_EQ(IsRecalcOff(), 0);
    Endpoints(0, 0, 1, 0);
    EXPECT_EQ(PlaceOneDShape(&shape, 0, 0, 2, 2, nullptr), kErrGeomUnsupported);
    EXPECT_EQ(IsRecalcOff(), 0);
    EXPECT_EQ(MakeShapeTwoDimensional(&shape, nullptr), kErrGeomUnsupported);
    EXPECT_EQ(IsRecalcOff(), 0);
}

}  // namespace
}  // namespace path_test
