/*
 * Runs the rotate, set pin and quarter turn commands on shapes in a sheet store and reads the
 * results back from the shapes' cells. Rotate and set pin take the shape from their operand
 * record, while the quarter turns work on the selection and need no operand. Run sets up the
 * shared context and calls the handler for the command id; a test then looks at the return value,
 * the result flags and the cells. A shape that may not turn is no error: the command returns 0 and
 * the flags tell whether anything was done.
 */
#include "drawwin/tools/shapes/rotate_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "drawwin/select/select_commands.h"
#include "formula/recalc/standard_formula_read.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_protection.h"
#include "model/tests/selection_command_fixture.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace model_test {
namespace {

constexpr double kPi = 3.1415926535898;
constexpr BYTE kS1 = kSectionSingleRows;

class RotateCommandsTest : public SelectionCommandFixture {
protected:
    WORD Run(WORD id, void* operand, WORD phase = kPhaseDo) {
        context.commandId = id;
        context.phase = phase;
        // The context is shared by all runs of a test, so the flags are cleared first; otherwise a
        // nothing-done flag from one command would be read as the result of the next.
        context.resultFlags = 0;
        switch (id) {
        case kCmdRotate: return RotateShapeCommand(&context, operand);
        case kCmdSetPin: return MovePinCommand(&context, operand);
        // Both quarter turns share one handler, which can tell left from right by the commandId
        // stored above.
        default: return RotateQuarterCommand(&context, operand);
        }
    }
    WORD Rotate(WORD shape, double angle) {
        RotateRecord r{sizeof r, shape, angle};
        return Run(kCmdRotate, &r);
    }
    // A selected box: left edge, bottom edge, width and height.
    WORD Box(double left, double bottom, double width, double height) {
        const WORD s = Shape();
        AddRowTo(store, s, kS1, 5);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The pin goes to the middle, with factors of 0.5 for the local pin and no turn: Box(1, 1,
        // 2, 1) has its pin at (2, 1.5). Several tests count on these numbers.
        EXPECT_EQ(SetXFormCells(&t, s, left + width / 2, bottom + height / 2, width, height, 0.5, 0.5, 0), 0);
        ReleaseSheetCursor(&t);
        // Adds to the selection, so two calls leave two selected shapes for a quarter turn to work
        // on.
        Select(s);
        return s;
    }
    // A line whose pin is at its middle.
    WORD Line(double bx, double by, double ex, double ey) {
        const WORD s = LineShape(bx, by, ex, ey);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The cursor has to stand on the line's sheet before its pin cells can be written.
        EXPECT_EQ(SeekSheet(&t, s), 0);
        EXPECT_EQ(SetCellLength(&t, kS1, kTransformRow, kCellPinX, (bx + ex) / 2, nullptr), 0);
        EXPECT_EQ(SetCellLength(&t, kS1, kTransformRow, kCellPinY, (by + ey) / 2, nullptr), 0);
        ReleaseSheetCursor(&t);
        return s;
    }
    double CellOf(WORD shape, WORD row, BYTE cell) { return Value(shape, kS1, row, cell); }
    double Angle(WORD shape) { return CellOf(shape, kTransformRow, kCellAngle); }
};

// One step of reduction gives what repeated turns would, in [-pi, pi).
TEST(ReduceAngle, BringsAnglesIntoOneTurnAndRefusesWhatNamesNoDirection) {
    // The range is half open, so pi itself comes out as -pi. 7 loses one turn and becomes about
    // 0.717, -20 gains three and becomes about -1.150, and 1e10 shows that many turns are taken
    // off without the error growing.
    const struct {
        double in, out;
    } rows[] = {{0, 0}, {kPi, -kPi}, {-kPi, -kPi}, {3 * kPi / 2, -kPi / 2}, {-3 * kPi / 2, kPi / 2},
                {7, 7 - 6.2831853071796}, {-20, -20 + 3 * 6.2831853071796}, {1e10, std::fmod(1e10, 6.2831853071796) - 6.2831853071796}};
    for (const auto& r : rows) {
        double a = 99;
        ASSERT_TRUE(ReduceAngle(r.in, &a)) << r.in;
        EXPECT_NEAR(a, r.out, 1e-9) << r.in;
        EXPECT_GE(a, -kPi);
        EXPECT_LT(a, kPi);
    }
    // The value 99 is a marker: a refused angle must leave the output untouched. At 1e300
    // neighbouring doubles lie far more than a turn apart, so no direction can be read from it.
    double a = 99;
    for (double bad : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(ReduceAngle(bad, &a)) << bad;
    EXPECT_EQ(a, 99);
}

// The pin stays at (2, 1.5) and only the angle cell changes. After the refusal the angle is still
// pi / 6, so the check comes before the write.
TEST_F(RotateCommandsTest, RotateSetsTheAngleAboutThePinAndRefusesAnAngleOfNoDirection) {
    const WORD s = Box(1, 1, 2, 1);
    ASSERT_EQ(Rotate(s, kPi / 6), 0);
    EXPECT_NEAR(Angle(s), kPi / 6, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinX), 2, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinY), 1.5, 1e-12);
    // 1e300 passes the record's check (it is finite) but names no direction.
    EXPECT_EQ(Rotate(s, 1e300), kErrNoTransform);
    EXPECT_NEAR(Angle(s), kPi / 6, 1e-12);
}

// A value that is not finite, a length that differs from the record's size, an unknown shape and a
// null operand all give the same error. The angle of 0 at the end shows that none of them reached
// the cells.
TEST_F(RotateCommandsTest, OperandsFromOutsideAreCheckedBeforeUse) {
    const WORD s = Box(1, 1, 2, 1);
    RotateRecord nan{sizeof(RotateRecord), s, std::nan("")};
    RotateRecord shortLength{11, s, 1};
    RotateRecord noShape{sizeof(RotateRecord), 0x7777, 1};
    for (RotateRecord* r : {&nan, &shortLength, &noShape}) EXPECT_EQ(Run(kCmdRotate, r), kErrDamagedOperand);
    SetPinRecord inf{sizeof(SetPinRecord), s, INFINITY, 0};
    SetPinRecord longLength{21, s, 0, 0};
    SetPinRecord noPin{sizeof(SetPinRecord), 0x7777, 0, 0};
    for (SetPinRecord* r : {&inf, &longLength, &noPin}) EXPECT_EQ(Run(kCmdSetPin, r), kErrDamagedOperand);
    EXPECT_EQ(Run(kCmdRotate, nullptr), kErrDamagedOperand);
    EXPECT_EQ(Angle(s), 0);
}

// A line keeps its direction in its end points. A quarter turn about (2, 1) takes the begin offset
// (-1, 0) to (0, -1), which is (2, 0), and the end offset (1, 0) to (0, 1), which is (2, 2).
TEST_F(RotateCommandsTest, ALineTurnsBothEndsAboutItsPin) {
    const WORD s = Line(1, 1, 3, 1);  // pin at (2, 1)
    ASSERT_EQ(Rotate(s, kPi / 2), 0);
    EXPECT_NEAR(CellOf(s, kEndpointsRow, kCellBeginX), 2, 1e-9);
    EXPECT_NEAR(CellOf(s, kEndpointsRow, kCellBeginY), 0, 1e-9);
    EXPECT_NEAR(CellOf(s, kEndpointsRow, kCellEndX), 2, 1e-9);
    EXPECT_NEAR(CellOf(s, kEndpointsRow, kCellEndY), 2, 1e-9);
}

TEST_F(RotateCommandsTest, RotateLeftFourTimesComesBackAndRightTurnsTheOtherWay) {
    const WORD s = Box(1, 1, 2, 1);
    ASSERT_EQ(Run(kCmdRotateLeft, nullptr), 0);
    EXPECT_NEAR(Angle(s), kPi / 2, 1e-9);
    // Together with the first this makes a full turn, and the stored angle must come back near 0
    // and not stand at 2 pi.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Run(kCmdRotateLeft, nullptr), 0);
    EXPECT_NEAR(Angle(s), 0, 1e-9);
    ASSERT_EQ(Run(kCmdRotateRight, nullptr), 0);
    EXPECT_NEAR(Angle(s), -kPi / 2, 1e-9);
}

WORD g_windowKind = 0;
WORD KindOfWindow(HWND) { return g_windowKind; }

TEST_F(RotateCommandsTest, QuarterTurnsAreOfferedInDrawingAndFormgridWindowsWithShapes) {
    windows.GetWindowKind = &KindOfWindow;
    RegisterWindowRecordServices(&windows);
    const struct {
        WORD kind;
        bool withShape;
        WORD state;
    } rows[] = {{kWindowKindDrawingView, true, kStateEnabled},
                {kWindowKindFormgrid, true, kStateEnabled},
                {kWindowKindDrawingView, false, 0},
                {16, true, 0}};
    for (const auto& r : rows) {
        // Boxes of earlier rows stay in the store, so the selection is emptied for the row without
        // a shape to mean what it says.
        ClearSelectionLevel(sel);
        if (r.withShape) Box(1, 1, 2, 1);
        g_windowKind = r.kind;
        PhaseStateRecord state{};
        // The enable phase returns 0 even where the command is not offered; the answer is in the
        // state field.
        ASSERT_EQ(Run(kCmdRotateRight, &state, kPhaseEnable), 0);
        EXPECT_EQ(state.state, r.state) << r.kind << " " << r.withShape;
    }
}

// The locked shape is passed over while the free one turns, so the nothing-done flag stays clear.
// Rotating the locked shape alone also returns 0, but then nothing has changed and the flag is
// set.
TEST_F(RotateCommandsTest, AShapeLockedAgainstRotationStaysWithOneWarning) {
    const WORD s = Box(1, 1, 2, 1);
    const WORD other = Box(4, 1, 1, 1);
    Lock(s, kLockRotate);
    ASSERT_EQ(Run(kCmdRotateLeft, nullptr), 0);
    EXPECT_EQ(Angle(s), 0);
    EXPECT_NEAR(Angle(other), kPi / 2, 1e-9);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    EXPECT_EQ(Warnings(), 1);
    ASSERT_EQ(Rotate(s, 1), 0);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(Angle(s), 0);
}

// A guide can be selected like a shape but is not turned, so the command succeeds with the
// nothing-done flag set.
TEST_F(RotateCommandsTest, AGuideAloneTurnsNothingAndTheActionIsNotDone) {
    const WORD guide = NewSheet(store, kSheetGuide);
    ASSERT_EQ(AddSheetToGroup(store, page, guide, kAtEnd, nullptr), 0);
    Select(guide);
    ASSERT_EQ(Run(kCmdRotateLeft, nullptr), 0);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
}

// Pin and local pin move by the same amount, which keeps the box where it is. From (2, 1.5) to
// (1.5, 1.25) is (-0.5, -0.25), so the local pin goes from (1, 0.5) to (0.5, 0.25).
TEST_F(RotateCommandsTest, SetPinMovesThePinAndTheLocalPinTogether) {
    const WORD s = Box(1, 1, 2, 1);
    SetPinRecord r{sizeof r, s, 1.5, 1.25};
    ASSERT_EQ(Run(kCmdSetPin, &r), 0);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinX), 1.5, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinY), 1.25, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellLocPinX), 0.5, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellLocPinY), 0.25, 1e-12);
    // The local pin is Width (Height) times a factor, so it follows a resize.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 1), 0);
    StandardFormula f{};
    ASSERT_EQ(ReadStandardFormula(&c, kSectionSingleRows, kTransformRow, kCellLocPinX, &f, 0), 0);
    // In the formulas read here kind 5 goes with the width and kind 6 with the height. The factors
    // are 0.5 / 2 and 0.25 / 1, so both are 0.25.
    EXPECT_EQ(f.kind, 5);
    EXPECT_NEAR(f.k, 0.25, 1e-12);
    ASSERT_EQ(ReadStandardFormula(&c, kSectionSingleRows, kTransformRow, kCellLocPinY, &f, 0), 0);
    EXPECT_EQ(f.kind, 6);
    EXPECT_NEAR(f.k, 0.25, 1e-12);
    ReleaseSheetCursor(&c);
}

// The command returns 0 but leaves the pin at the middle of the line, (2, 1).
TEST_F(RotateCommandsTest, SetPinLeavesALineAlone) {
    const WORD s = Line(1, 1, 3, 1);
    SetPinRecord r{sizeof r, s, 1.5, 1.25};
    ASSERT_EQ(Run(kCmdSetPin, &r), 0);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinX), 2, 1e-12);
    EXPECT_NEAR(CellOf(s, kTransformRow, kCellPinY), 1, 1e-12);
}

}  // namespace
}  // namespace model_test
