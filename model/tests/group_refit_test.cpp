// The group refit: a group that already fits is left alone, one of guides
// only has no extent, a broken member row is reported, members of a moved
// or rotated group keep their places on the page (shapes, lines and
// guides), a one-dimensional group runs across its members, a group of
// size zero takes its members' size, and the drawing's measure is used
// when it is installed.
#include "model/shapes/group_refit.h"

#include <cmath>

#include "formula/recalc/recalc_loop.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/tests/shape_fixture.h"
#include "render/render_links.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7;
constexpr BYTE kCellGuideFlags = 2;

class GroupRefitTest : public ShapeTest {
protected:
    void TearDown() override {
        RemoveRenderLinks();
        ShapeTest::TearDown();
    }
    // A sheet of the type in the parent, placed at the pin with the size.
    WORD Placed(WORD parent, double pinX, double pinY, double width, double height, double angle = 0,
                WORD type = kSheetShape) {
        const WORD s = NewSheet(store, type);
        EXPECT_EQ(AddSheetToGroup(store, parent, s, kAtEnd, nullptr), 0);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SetXFormCells(&t, s, pinX, pinY, width, height, 0.5, 0.5, angle), 0);
        ReleaseSheetCursor(&t);
        return s;
    }
    WORD Guide(WORD parent, double x, WORD flags) {
        const WORD s = NewSheet(store, kSheetGuide);
        EXPECT_EQ(AddSheetToGroup(store, parent, s, kAtEnd, nullptr), 0);
        if (!HasOwnRow(store, s, kS1, kGuideRow)) AddRowTo(store, s, kS1, kGuideRow);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, s), 0);
        EXPECT_EQ(SetHorizontalCell(&t, kS1, kGuideRow, 0, x, nullptr), 0);
        EXPECT_EQ(SetCellInteger(&t, kS1, kGuideRow, kCellGuideFlags, flags, nullptr), 0);
        ReleaseSheetCursor(&t);
        return s;
    }
    WORD Line(WORD parent, double bx, double by, double ex, double ey) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        WORD s = kNoSheetId;
        EXPECT_EQ(CreateOneDShape(&t, 0.25, parent, &s, nullptr), 0);
        EXPECT_EQ(SetShapeEndpoints(&t, bx, by, ex, ey, nullptr, nullptr), 0);
        ReleaseSheetCursor(&t);
        return s;
    }
    TransformRow XForm(WORD sheet) {
        TransformRow r{};
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        GetRowWithInheritance(&t, kS1, kTransformRow, reinterpret_cast<BYTE*>(&r), sizeof r, nullptr, nullptr);
        ReleaseSheetCursor(&t);
        return r;
    }
    double Number(WORD sheet, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        double v = ReadCellNumber(&t, kS1, row, cell);
        ReleaseSheetCursor(&t);
        return v;
    }
    // Where the local point of the sheet lies on the page, through its parents.
    void OnPage(WORD sheet, double x, double y, double out[2]) {
        out[0] = x;
        out[1] = y;
        for (WORD s = sheet; s != page && s != kNoSheetId; s = RecordOf(store, s)->parent)
            LocalToParent(XForm(s), out[0], out[1], out);
    }
    // The corners of each shape on the page.
    std::vector<double> Corners(std::initializer_list<WORD> shapes) {
        std::vector<double> v;
        for (WORD s : shapes) {
            const TransformRow r = XForm(s);
            const double w = r.Width.value, h = r.Height.value;
            for (auto [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}}) {
                double p[2];
                OnPage(s, x, y, p);
                v.insert(v.end(), {p[0], p[1]});
            }
        }
        return v;
    }
    void ExpectNear(const std::vector<double>& a, const std::vector<double>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << i;
    }
};

TEST_F(GroupRefitTest, AGroupThatFitsAndOneOfGuidesOnlyAreLeftAlone) {
    const WORD fitted = Placed(page, 5, 5, 4, 2);
    Placed(fitted, 1, 1, 2, 2);
    Placed(fitted, 3, 1 + 1e-10, 2, 2);  // within the tolerance
    const WORD guides = Placed(page, 1, 1, 1, 1);
    Guide(guides, 3, 0x400);
    const std::vector<BYTE> before = StoreImage(store);
    UndoLog log;
    EXPECT_EQ(UpdateGroupShape(store, fitted, &log), 0);
    EXPECT_EQ(UpdateGroupShape(store, guides, &log), kErrGroupWithoutExtent);
    EXPECT_EQ(StoreImage(store), before);
    EXPECT_EQ(UndoMarkOf(&log), 0);

    // A member row that names no sheet is a broken group.
    const WORD broken = Placed(page, 1, 1, 1, 1);
    AddMember(broken, 0);
    EXPECT_EQ(UpdateGroupShape(store, broken, &log), kErrBrokenGroup);
}

TEST_F(GroupRefitTest, MembersOfAMovedGroupKeepTheirPlacesOnThePage) {
    const WORD group = Placed(page, 5, 5, 4, 2);
    const WORD box = Placed(group, 6, 3, 2, 2);  // out beyond the group's box
    const WORD line = Line(group, 1, 0.5, 3, 0.5);
    const WORD guide = Guide(group, 2, 0x400);
    const std::vector<double> before = Corners({box, line});
    double guideOnPage[2];
    OnPage(group, Number(guide, kGuideRow, 0), 0, guideOnPage);  // a guide's position is its parent's
    const std::vector<BYTE> image = StoreImage(store);

    UndoLog log;
    ASSERT_EQ(UpdateGroupShape(store, group, &log), 0);
    // The box now runs from the line's begin (x 1, y 0.5 less its half
    // height) to the shape's top right (7, 4).
    const TransformRow g = XForm(group);
    EXPECT_NEAR(g.Width.value, 6, 1e-9);
    EXPECT_NEAR(g.Height.value, 4 - (0.5 - 0.125), 1e-9);
    ExpectNear(Corners({box, line}), before);
    double now[2];
    OnPage(group, Number(guide, kGuideRow, 0), 0, now);
    EXPECT_NEAR(now[0], guideOnPage[0], 1e-9);
    // Refitted again, it fits.
    const std::vector<BYTE> fitted = StoreImage(store);
    EXPECT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    EXPECT_EQ(StoreImage(store), fitted);

    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(GroupRefitTest, MembersOfARotatedGroupKeepTheirPlacesOnThePage) {
    const WORD group = Placed(page, 5, 5, 4, 2, 0.5);
    const WORD a = Placed(group, 1, 1, 2, 2), b = Placed(group, 6, 3, 2, 2, 0.3);
    const std::vector<double> before = Corners({a, b});
    // Recalculation is on while the group is refitted, and off again after.
    ASSERT_EQ(SetRecalcOff(1), 0);
    ASSERT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    EXPECT_TRUE(IsRecalcOff());
    EXPECT_NEAR(XForm(group).Angle.value, 0.5, 1e-12);
    ExpectNear(Corners({a, b}), before);
    ASSERT_EQ(SetRecalcOff(0), 0);
    // Its members now fill it: a second refit changes nothing.
    const std::vector<BYTE> fitted = StoreImage(store);
    EXPECT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    EXPECT_EQ(StoreImage(store), fitted);
}

TEST_F(GroupRefitTest, AOneDimensionalGroupRunsAcrossItsMembers) {
    const WORD group = NewSheet(store, kSheetGroup);
    ASSERT_EQ(AddSheetToGroup(store, page, group, kAtEnd, nullptr), 0);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, group), 0);
    ASSERT_EQ(AddEndpointsRow(&t, nullptr), 0);
    ASSERT_EQ(SeekSheet(&t, group), 0);
    ASSERT_EQ(SetDefaultXFormFormulas(&t, 0.5, nullptr), 0);
    ASSERT_EQ(SetShapeEndpoints(&t, 1, 1, 5, 1, nullptr, nullptr), 0);
    ReleaseSheetCursor(&t);
    const WORD a = Placed(group, -1, -0.5, 2, 1), b = Placed(group, 5, 1, 2, 2);
    const std::vector<double> before = Corners({a, b});
    ASSERT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    // Members from (-2, -1) to (6, 2) in the old frame, whose origin was (1, 0.75).
    EXPECT_NEAR(Number(group, kEndpointsRow, kCellBeginX), -1, 1e-9);
    EXPECT_NEAR(Number(group, kEndpointsRow, kCellBeginY), 1.25, 1e-9);
    EXPECT_NEAR(Number(group, kEndpointsRow, kCellEndX), 7, 1e-9);
    EXPECT_NEAR(Number(group, kEndpointsRow, kCellEndY), 1.25, 1e-9);
    EXPECT_NEAR(XForm(group).Height.value, 3, 1e-9);
    ExpectNear(Corners({a, b}), before);
}

TEST_F(GroupRefitTest, AGroupOfSizeZeroTakesItsMembersSize) {
    const WORD group = Placed(page, 5, 5, 0, 0);
    const WORD a = Placed(group, 1, 1, 2, 2);
    const std::vector<double> before = Corners({a});
    ASSERT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    const TransformRow g = XForm(group);
    EXPECT_NEAR(g.Width.value, 2, 1e-9);
    EXPECT_NEAR(g.Height.value, 2, 1e-9);
    EXPECT_TRUE(std::isfinite(g.PinX.value) && std::isfinite(g.PinY.value));
    ExpectNear(Corners({a}), before);
}

TEST_F(GroupRefitTest, TheRegisteredMeasureGivesTheMembersRectangles) {
    // A member turned by 45 degrees whose path covers the left half of its
    // box: the drawing measures the path, not the box's corners.
    const WORD group = Placed(page, 5, 5, 4, 2);
    const WORD member = Placed(group, 2, 1, 4, 2, std::atan(1.0));
    AddRectangleGeometry(member, 0, 0, 2, 2);
    InstallRenderLinks();
    ASSERT_EQ(UpdateGroupShape(store, group, nullptr), 0);
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(XForm(group).Width.value, 4 * r, 1e-9);  // the box's corners would span 6 * r
    EXPECT_NEAR(XForm(group).Height.value, 4 * r, 1e-9);
    EXPECT_NEAR(XForm(group).PinX.value, 5 - 2 + (2 - 3 * r) + 2 * r, 1e-9);  // the path's left edge, then half the width
}

}  // namespace
}  // namespace model_test
