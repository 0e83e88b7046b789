/*
 * Runs the align, centre and line/box switch commands on a fixture page without a window, then
 * reads the shapes' cells back. The helpers select what they create, and the first shape selected
 * is the primary that the others line up with, so creation order is part of each case. A shape's
 * kind comes from g_lines and g_guides through KindCode, not from its rows. SetUp must register
 * the editing services and render links before a command runs, and TearDown takes them away again.
 */
#include "drawwin/commands/align_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "model/commands/distribute_shapes.h"
#include "geometry/shapes/model_frame_setters.h"
#include "model/commands/behavior_settings.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/glue/shape_ends.h"
#include "model/services/shape_services.h"
#include "model/services/drawn_extent_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/selection_command_fixture.h"
#include "render/render_links.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7;

// These sets are globals because KindCode is installed as a plain function pointer and has no
// access to the fixture. SetUp empties them so that sheet ids from one test do not colour the
// next.
std::set<WORD> g_lines;
std::set<WORD> g_guides;
// A sheet in neither set counts as kind 5, a box, so a test that turns a box into a line has to
// add it to g_lines itself.
WORD KindCode(SheetCursor* c) { return g_guides.count(c->sheet) ? kGuideVertical : g_lines.count(c->sheet) ? 4 : 5; }


// Shapes on a page, selected in order (the first one primary), and the align
// commands run on them as Automation runs them, without a window.
class AlignTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        g_lines.clear();
        g_guides.clear();
        editing.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&editing);
        InstallRenderLinks();  // the drawn extents the commands measure
    }
    void TearDown() override {
        RemoveRenderLinks();
        // The registered services are a member of the fixture, so they must be unregistered before
        // the fixture goes away.
        RegisterShapeEditingServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // A selected box drawn as a rectangle: left edge, bottom edge, width and height.
    WORD BoxAt(double left, double bottom, double width, double height) {
        const WORD s = Shape();
        AddRowTo(store, s, kS1, 5);  // the events row the glue formulas depend on
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The pin is put at the centre of the box, with the local pin given as fractions of its
        // size. BoxAt(2, 1, 4, 2) gets pin (4, 2) and so spans x 2..6 and y 1..3.
        EXPECT_EQ(SetXFormCells(&t, s, left + width / 2, bottom + height / 2, width, height, 0.5, 0.5, 0), 0);
        ReleaseSheetCursor(&t);
        AddRectangleGeometry(s, 0, 0, width, height);
        Select(s);
        return s;
    }
    WORD GuideAt(double x) {
        const WORD g = NewSheet(store, kSheetGuide);
        EXPECT_EQ(AddSheetToGroup(store, page, g, kAtEnd, nullptr), 0);
        g_guides.insert(g);
        if (!HasOwnRow(store, g, kS1, kGuideRow)) AddRowTo(store, g, kS1, kGuideRow);
        // 1024 is 0x400, the flag for having an x. With no y flag set the guide is vertical, which
        // agrees with what KindCode answers for it.
        EXPECT_EQ(SetIn(store, g, kS1, kGuideRow, 2, F().Num(1024)), 0);
        EXPECT_EQ(SetIn(store, g, kS1, kGuideRow, 0, F().Num(x, 65)), 0);
        Select(g);
        return g;
    }
    WORD LineFrom(double bx, double by, double ex, double ey) {
        const WORD s = LineShape(bx, by, ex, ey);
        g_lines.insert(s);
        Select(s);
        return s;
    }
    // These edges hold only for an unrotated box pinned at its centre, as BoxAt makes it: pin x 4
    // and width 4 give a left edge of 2.
    double Left(WORD s) { return Value(s, kS1, kTransformRow, kCellPinX) - Value(s, kS1, kTransformRow, kCellWidth) / 2; }
    double Right(WORD s) { return Value(s, kS1, kTransformRow, kCellPinX) + Value(s, kS1, kTransformRow, kCellWidth) / 2; }
    double Top(WORD s) { return Value(s, kS1, kTransformRow, kCellPinY) + Value(s, kS1, kTransformRow, kCellHeight) / 2; }
    double PinX(WORD s) { return Value(s, kS1, kTransformRow, kCellPinX); }
    // The same context serves each call, so an undo or redo run acts on what the earlier do run
    // recorded.
    WORD Run(WORD command, WORD phase = kPhaseDo, void* operand = nullptr) {
        context.commandId = command;
        context.phase = phase;
        return AlignShapesCommand(&context, operand);
    }
    ShapeEditingServices editing{};
};

TEST_F(AlignTest, EachChoiceLinesTheEdgeUpWithThePrimary) {
    struct Case {
        WORD command;
        int edge;  // left, right, centre, top
        double expected;
    };
    // The primary spans x 2..6, y 1..3; the other box is 1 by 1 at (10, 5).
    const Case cases[] = {
        {kCmdAlignLeft, 0, 2},
        {kCmdAlignRight, 1, 6},
        {kCmdAlignCenter, 2, 4},
        {kCmdAlignTop, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Without the clearing, the first box of the first round would stay primary and the new
        // pair would be lined up with it.
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        const WORD primary = BoxAt(2, 1, 4, 2), other = BoxAt(10, 5, 1, 1);
        ASSERT_EQ(Run(c.command), 0);
        // The order here has to match the edge index in the cases: left, right, centre, top.
        const double edges[4] = {Left(other), Right(other), PinX(other), Top(other)};
        EXPECT_NEAR(edges[c.edge], c.expected, 1e-9);
        EXPECT_NEAR(Left(primary), 2, 1e-12);  // the primary stays
        // The direction without a choice keeps its place.
        if (c.command == kCmdAlignTop) EXPECT_NEAR(Left(other), 10, 1e-12);
        else EXPECT_NEAR(Top(other), 6, 1e-12);
    }
}

TEST_F(AlignTest, LeftToAVerticalGuideAndTopIsNotOffered) {
    GuideAt(3);
    const WORD a = BoxAt(5, 0, 1, 1), b = BoxAt(-4, 2, 2, 1);
    // The boxes start on either side of the guide, at left edges 5 and -4, so one has to move left
    // and the other right to reach 3.
    ASSERT_EQ(Run(kCmdAlignLeft), 0);
    EXPECT_NEAR(Left(a), 3, 1e-9);
    EXPECT_NEAR(Left(b), 3, 1e-9);
    // A top alignment against a vertical guide has no y to take.
    ASSERT_EQ(Run(kCmdAlignTop), 0);
    // The command succeeds without moving anything: the box keeps its top at 0 + 1 = 1.
    EXPECT_NEAR(Top(a), 1, 1e-12);
    // The dialog starts with only the horizontal choices allowed.
    AlignRequest r{};
    context.commandId = kCmdAlignShapes;
    context.phase = kPhaseOperand;
    ASSERT_EQ(AlignShapesCommand(&context, &r), 0);
    const DWORD got[4] = {r.size, r.upDownAllowed, r.leftRightAllowed, r.leftRight};
    EXPECT_EQ(got[0], kAlignRequestSize);
    EXPECT_EQ(got[1], 0u);
    EXPECT_EQ(got[2], 1u);
    EXPECT_EQ(got[3], 0u);
}

TEST_F(AlignTest, LockedShapesStayWithOneWarningAndNoneOnRedo) {
    BoxAt(0, 0, 2, 2);
    const WORD lockedX = BoxAt(5, 5, 1, 1), free = BoxAt(8, 0, 1, 1), both = BoxAt(9, 9, 1, 1);
    Lock(lockedX, kLockMoveX);
    Lock(both, kLockMoveX | kLockMoveY);
    // Reading the warnings also restarts their count, so this call makes the later check cover the
    // align run alone.
    Warnings();
    ASSERT_EQ(Run(kCmdAlignLeft), 0);
    EXPECT_NEAR(Left(lockedX), 5, 1e-12);
    EXPECT_NEAR(Left(both), 9, 1e-12);
    EXPECT_NEAR(Left(free), 0, 1e-9);
    // Two locked shapes were held back, yet one run gives a single warning.
    EXPECT_EQ(Warnings(), 1);
    ASSERT_EQ(Run(kCmdAlignLeft, kPhaseUndo), 0);
    EXPECT_NEAR(Left(free), 8, 1e-9);
    ASSERT_EQ(Run(kCmdAlignLeft, kPhaseRedo), 0);
    EXPECT_NEAR(Left(free), 0, 1e-9);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(AlignTest, LinesMoveBothEndsUnlessAnEndIsGluedAlongTheAxis) {
    BoxAt(0, 0, 2, 2);
    const WORD line = LineFrom(4, 1, 7, 3);
    ASSERT_EQ(Run(kCmdAlignRight), 0);  // the line's box 4..7 to end at 2
    // The line's right end goes from 7 to 2, a shift of -5, so its begin goes from 4 to -1. The y
    // values are untouched.
    EXPECT_NEAR(Value(line, kS1, 4, kCellBeginX), -1, 1e-9);
    EXPECT_NEAR(Value(line, kS1, 4, kCellEndX), 2, 1e-9);
    EXPECT_NEAR(Value(line, kS1, 4, kCellBeginY), 1, 1e-9);
    // Glued at one end to a shape: a horizontal alignment leaves it.
    ASSERT_EQ(ClearSelectionLevel(sel), 0);
    // The target spans x 20..22, so the connector's begin at 30 is the nearer end and gets the
    // glue, while its end at 40 stays free.
    const WORD target = BoxAt(20, 0, 2, 2);
    const WORD connector = LineFrom(30, 1, 40, 1);
    AddRowTo(store, connector, kS1, kGlueInfoRow);
    ASSERT_EQ(SetIn(store, connector, kS1, kGlueInfoRow, kCellGlueType, F().Num(kGlueTypeWalking)), 0);
    ASSERT_EQ(GlueNearerEndToShape(store, connector, target, nullptr), 0);
    // The target was selected first; clearing here makes the next box the primary, so a connector
    // that did move would visibly go to x 0.
    ASSERT_EQ(ClearSelectionLevel(sel), 0);
    BoxAt(0, 0, 2, 2);
    Select(connector);
    // The end is read after gluing, so the comparison covers the alignment alone and not any
    // change made by the glue.
    const double endX = Value(connector, kS1, 4, kCellEndX);
    ASSERT_EQ(Run(kCmdAlignLeft), 0);
    EXPECT_NEAR(Value(connector, kS1, 4, kCellEndX), endX, 1e-9);
}

TEST_F(AlignTest, GlueMakesAGuideOnTheLineAndGluesEveryShapeToIt) {
    const WORD a = BoxAt(2, 0, 2, 2), b = BoxAt(7, 3, 1, 1);
    AlignRequest r{};
    r.size = sizeof r;
    r.leftRight = 1;
    r.guide = 1;
    ASSERT_EQ(Run(kCmdAlignShapes, kPhaseDo, &r), 0);
    EXPECT_NEAR(Left(b), 2, 1e-9);
    // The primary is checked as well: although it does not move, it must be glued to the new guide
    // just as the box brought over from 7 is.
    for (WORD s : {a, b}) {
        GlueList glue{};
        ASSERT_EQ(GetSheetGlueFlags(store, s, &glue), 0);
        ASSERT_EQ(glue.count, 1) << s;
        const DWORD kind = glue.records[0].kind;
        EXPECT_EQ(kind, kGlueToGuideX);
    }
}

TEST_F(AlignTest, DamagedRequestsChangeNothing) {
    BoxAt(0, 0, 1, 1);
    const WORD b = BoxAt(5, 0, 1, 1);
    AlignRequest shortSize{};
    shortSize.size = 20;
    shortSize.leftRight = 1;
    AlignRequest badChoice{};
    badChoice.size = sizeof badChoice;
    badChoice.leftRight = 7;
    // The cast gives all three entries the same type, which a braced list in a range-based loop
    // needs. Each request must be refused with box b still at 5: a wrong size, an unknown choice
    // and a null operand.
    for (AlignRequest* r : {&shortSize, &badChoice, static_cast<AlignRequest*>(nullptr)}) {
        EXPECT_NE(Run(kCmdAlignShapes, kPhaseDo, r), 0);
        EXPECT_NEAR(Left(b), 5, 1e-12);
    }
    AlignRequest out;
    EXPECT_FALSE(ReadAlignRequest(&badChoice, sizeof badChoice - 1, &out));
}

TEST_F(AlignTest, CentringMovesEverythingByOneOffset) {
    // Page 8 by 6 (the fixture's page), two boxes in its lower-left corner.
    ASSERT_EQ(SetIn(store, page, kS1, 10, 0, F().Num(8, 65)), 0);
    ASSERT_EQ(SetIn(store, page, kS1, 10, 1, F().Num(6, 65)), 0);
    const WORD a = BoxAt(0, 0, 1, 1), b = BoxAt(2, 1, 1, 1);
    // The locked box still counts towards the common box, but takes only the x part of the offset.
    Lock(b, kLockMoveY);
    Warnings();
    context.commandId = kCmdCenterDrawing;
    context.phase = kPhaseDo;
    ASSERT_EQ(CenterDrawingCommand(&context, nullptr), 0);
    // The common box 0..3 by 0..2 centred: moved by (2.5, 2); b keeps its y.
    EXPECT_NEAR(Left(a), 2.5, 1e-9);
    // The top goes from 1 to 1 + 2 = 3, while the locked box below keeps its top at 2 and still
    // moves from x 2 to 4.5.
    EXPECT_NEAR(Top(a), 3, 1e-9);
    EXPECT_NEAR(Left(b), 4.5, 1e-9);
    EXPECT_NEAR(Top(b), 2, 1e-9);
    // Unlike the align commands, centring holds a locked shape back without a warning.
    EXPECT_EQ(Warnings(), 0);
    context.phase = kPhaseUndo;
    ASSERT_EQ(CenterDrawingCommand(&context, nullptr), 0);
    EXPECT_NEAR(Left(a), 0, 1e-9);
}

TEST_F(AlignTest, CentringAnEmptyPageChangesNothing) {
    context.commandId = kCmdCenterDrawing;
    context.phase = kPhaseDo;
    const int before = GetUndoMark(unit);
    EXPECT_EQ(CenterDrawingCommand(&context, nullptr), 0);
    // An equal mark shows that nothing was recorded, so centring an empty page adds nothing to
    // undo.
    EXPECT_EQ(GetUndoMark(unit), before);
}

// The line/box switch: 1195, or the Behavior dialog's setting (with the
// conversions start-up gives it).
WORD ToggleBy1195(ActionContext* context, bool) {
    // The direction argument goes unused: this command gets no operand and has to tell from the
    // shape which way to switch.
    context->commandId = kCmdToggleOneDTwoD;
    context->phase = kPhaseDo;
    return ToggleOneDTwoDCommand(context, nullptr);
}
// Here the wanted kind is stated outright, 1 for a line and 0 for a box, and the interaction is
// marked as changed so that it is applied.
WORD ToggleByBehavior(ActionContext* context, bool toLine) {
    BehaviorParams r{};
    r.size = kBehaviorParamsSize;
    r.interactionState = kBehaviorChanged;
    r.interaction = toLine ? 1 : 0;
    return ApplyBehaviorSettings(context, &r);
}

TEST_F(AlignTest, ABoxBecomesALineAndBackInPlace) {
    RegisterFrameCellSetters(ShapeModelFrameSetters());
    RegisterBehaviorServices(GeometryBehaviorServices());
    constexpr double kAngle = 0.5235987755982988;  // 30 degrees
    // Both routes run through the same checks, so they must give the same geometry. Each round
    // works on a new shape of its own.
    for (auto toggle : {&ToggleBy1195, &ToggleByBehavior}) {
        SCOPED_TRACE(toggle == &ToggleBy1195 ? "1195" : "Behavior");
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        const WORD box = Shape();
        AddRowTo(store, box, kS1, 5);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The local pin lies at 0.5 of the width 2 and 0.25 of the height 1, which is (1, 0.25).
        // Being off centre and rotated, the box exposes a conversion that ignores the local pin or
        // the angle.
        ASSERT_EQ(SetXFormCells(&t, box, 4, 3, 2, 1, 0.5, 0.25, kAngle), 0);
        ReleaseSheetCursor(&t);
        Select(box);
        ASSERT_EQ(toggle(&context, true), 0);
        // Its ends at the middles of its left and right sides.
        ASSERT_TRUE(HasOwnRow(store, box, kS1, 4));
        const double c = std::cos(kAngle), sn = std::sin(kAngle);
        // Local (0, 0.5) is (-1, 0.25) from the local pin (1, 0.25).
        EXPECT_NEAR(Value(box, kS1, 4, kCellBeginX), 4 - c - 0.25 * sn, 1e-9);
        // With c about 0.866 and sn 0.5, the begin point comes to about (3.009, 2.717).
        EXPECT_NEAR(Value(box, kS1, 4, kCellBeginY), 3 - sn + 0.25 * c, 1e-9);
        // The frame is read while the shape is a line, as the reference for the way back. The
        // local pin is kept as a fraction of the width so that it can still be compared after the
        // width changes.
        const double width = Value(box, kS1, kTransformRow, kCellWidth);
        const double pinX = Value(box, kS1, kTransformRow, kCellPinX), pinY = Value(box, kS1, kTransformRow, kCellPinY);
        const double locX = Value(box, kS1, kTransformRow, kCellLocPinX) / width;
        // Back to a box: no endpoints row, size, pin, angle and the relative
        // local pin as the line had them.
        g_lines.insert(box);
        // The selection is built again after g_lines has changed, so the second switch meets the
        // shape as a selected line.
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        Select(box);
        ASSERT_EQ(toggle(&context, false), 0);
        EXPECT_FALSE(HasOwnRow(store, box, kS1, 4));
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellWidth), width, 1e-9);
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellWidth), 2, 1e-9);
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellPinX), pinX, 1e-9);
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellPinY), pinY, 1e-9);
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellAngle), kAngle, 1e-9);
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellLocPinX) / width, locX, 1e-9);
        // The frame no longer follows the ends: a new width stays.
        ASSERT_EQ(SetIn(store, box, kS1, kTransformRow, kCellWidth, F().Num(5, 65)), 0);
        // The local pin has to follow the width as a fraction: with locX at 0.5, a width of 5 puts
        // it at 2.5.
        EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellLocPinX), 5 * locX, 1e-9);
    }
    RegisterBehaviorServices(nullptr);
    RegisterFrameCellSetters(nullptr);
}

TEST_F(AlignTest, TheSwitchIsOfferedForShapesOnly) {
    context.commandId = kCmdToggleOneDTwoD;
    context.phase = kPhaseEnable;
    PhaseStateRecord state{};
    GuideAt(1);
    ASSERT_EQ(ToggleOneDTwoDCommand(&context, &state), 0);
    EXPECT_EQ(state.state, 0);
    // The guide is still selected, and still first, when the box joins it, so one eligible shape
    // in the selection is enough to enable the switch.
    BoxAt(0, 0, 1, 1);
    ASSERT_EQ(ToggleOneDTwoDCommand(&context, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
}

}  // namespace
}  // namespace model_test
