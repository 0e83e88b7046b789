// The text block tool's commit paths: the rectangle a resize drag proposes,
// Modify Text Block's cells and its operand checks, and the pin shift a
// finished resize hands it.
#include "drawwin/tools/text/text_block_change.h"
#include "drawwin/tools/text/text_block_drag.h"
#include "drawwin/tools/text/text_block_resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/view/view_record.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/selection_command_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kText = kTextTransformRow;
constexpr double kPi = 3.1415926535898;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The edge under the handle follows the pointer but stops where it meets the opposite edge, so the
// rectangle can shrink to zero width or height and never turns inside out. Handle 4 dragged to x =
// 5 with the right edge at 3 gives a left edge of 3. A coordinate the handle doesn't use, such as
// y = 9 on the side handles, must have no effect.
TEST(TextBlockRect, EdgesMoveByHandleAndStopAtTheOppositeEdge) {
    const double start[4] = {1, 1, 3, 2};  // x1, y1, x2, y2
    struct Case {
        const char* name;
        WORD handle;
        double x, y;
        double out[4];
    } cases[] = {
        {"left edge", 4, 0.5, 9, {0.5, 1, 3, 2}},
        {"left edge past the right", 4, 5, 9, {3, 1, 3, 2}},
        {"right edge past the left", 5, -1, 9, {1, 1, 1, 2}},
        {"top edge past the bottom", 6, 9, 0, {1, 1, 3, 1}},
        {"bottom edge", 7, 9, 0, {1, 0, 3, 2}},
        {"left and top corner", 0, 0, 4, {0, 1, 3, 4}},
        {"right and bottom corner past both", 2, 0, 5, {1, 2, 1, 2}},
        {"a new rectangle from the press", 8, 4, 0, {2, 0, 4, 3}},
    };
    for (const Case& k : cases) {
        double out[4];
        TextBlockRectAfterDrag(k.handle, start, 2, 3, k.x, k.y, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], k.out[i]) << k.name << " " << i;
    }
}

// The shape's angle comes off first, then the rest is reduced: 0.25 + 3pi/2 less 0.25 is 3pi/2,
// which becomes -pi/2. One flip negates that to pi/2, and two flips cancel out.
TEST(TextBlockAngle, IsReducedInOneStepAndNegatedPerFlip) {
    struct Case {
        double page, shape;
        bool flipX, flipY;
        double out;
    } cases[] = {
        {0.25 + 3 * kPi / 2, 0.25, false, false, -kPi / 2},
        {0.25 + 3 * kPi / 2, 0.25, true, false, kPi / 2},
        {0.25 + 3 * kPi / 2, 0.25, true, true, -kPi / 2},
        {-3 * kPi / 2, 0, false, false, kPi / 2},
        {kPi, 0, false, false, kPi},
        {0.5, 0.25, false, false, 0.25},
    };
    for (const Case& k : cases) EXPECT_NEAR(TextAngleOnShape(k.page, k.shape, k.flipX, k.flipY), k.out, 1e-12) << k.page;
    // At 1e300 a full turn is far smaller than the spacing between doubles, so a loop subtracting
    // 2pi would never make progress. Only the range is checked, since the remainder has no
    // meaningful digits.
    const double huge = TextAngleOnShape(1e300, 0, false, false);
    EXPECT_TRUE(huge > -kPi && huge <= kPi) << huge;
}

// Both the byte count passed in and the length word inside the record have to be 46. Sizes and
// offsets must be finite even when their flags are clear, while the angle is looked at only when
// its flag is set.
TEST(TextBlockChangeRecord, IsReadWithinItsSizeWithFiniteNumbers) {
    TextBlockChange good{};
    good.length = sizeof good;
    good.shape = 3;
    good.flags = kTextBlockWidth | kTextBlockAngle;
    good.width = 2;
    struct Case {
        const char* name;
        void (*spoil)(TextBlockChange*);
        size_t size;
        ErrorCode result;
    } cases[] = {
        {"sound", [](TextBlockChange*) {}, 46, 0},
        {"shorter than its length", [](TextBlockChange*) {}, 45, 118},
        {"a length word of 40", [](TextBlockChange* r) { r->length = 40; }, 46, 118},
        {"an unknown flag", [](TextBlockChange* r) { r->flags |= 16; }, 46, 118},
        {"a width of NaN", [](TextBlockChange* r) { r->width = kNaN; }, 46, 118},
        {"an infinite dx", [](TextBlockChange* r) { r->dx = INFINITY; }, 46, 118},
        {"an angle of NaN asked for", [](TextBlockChange* r) { r->angle = kNaN; }, 46, kErrBadTextAngle},
        {"an angle of NaN not asked for", [](TextBlockChange* r) { r->angle = kNaN, r->flags = 1; }, 46, 0},
    };
    // Each case spoils a fresh copy of the sound record, so one fault can't hide behind another.
    for (const Case& k : cases) {
        BYTE bytes[sizeof(TextBlockChange) + 1] = {};
        TextBlockChange r = good;
        k.spoil(&r);
        std::memcpy(bytes, &r, sizeof r);
        TextBlockChange out{};
        EXPECT_EQ(ReadTextBlockChange(bytes, k.size, &out), k.result) << k.name;
    }
}

// A shape of 2 by 1 on the page with a text transform row whose pin is at
// (1, 0.25), run through Modify Text Block as Automation runs it.
class TextBlockTest : public SelectionCommandFixture {
protected:
    // The pin cells are overwritten with plain lengths after the row is added. A later test can
    // then tell a cell the command rewrote as a ratio of the shape's size from one it left alone.
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        shape = Shape();
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SetXFormCells(&t, shape, 3, 3, 2, 1, 0.5, 0.5, 0), 0);
        EXPECT_EQ(SeekSheet(&t, shape), 0);
        EXPECT_EQ(AddTextTransformRow(&t, nullptr), 0);
        ReleaseSheetCursor(&t);
        ASSERT_EQ(SetIn(store, shape, kS1, kText, kCellPinX, F().Num(1, 65)), 0);
        ASSERT_EQ(SetIn(store, shape, kS1, kText, kCellPinY, F().Num(0.25, 65)), 0);
        // The view gets only the store and page, which is enough for the resize tests to call
        // FillTextBlockResize without a window.
        view.shownSheetRef = store;
        view.shownSheetId = page;
    }
    // The fixture's one context serves each phase, so an undo run after a do run works on the
    // action that run recorded. The command takes a non-const pointer, hence the copy.
    WORD Run(const TextBlockChange& r, WORD phase = kPhaseDo) {
        context.commandId = kCmdModifyTextBlock;
        context.phase = phase;
        TextBlockChange copy = r;
        return ModifyTextBlockCommand(&context, &copy);
    }
    // Fields a test doesn't set stay zero, which is finite, so the record passes the reader with
    // any mix of known flags.
    TextBlockChange Change(BYTE flags) {
        TextBlockChange r{};
        r.length = sizeof r;
        r.shape = shape;
        r.flags = flags;
        return r;
    }
    // A cell of the text block as Width (Height) times its factor.
    double Factor(BYTE cell) { return Decode(shape, kS1, kText, cell).k; }
    void SetLocPin(BYTE cell, F f) { ASSERT_EQ(SetIn(store, shape, kS1, kText, cell, f), 0); }
    // Stores the local pin as a formula with factor k, the form a factor can be read back from.
    // SetLocPin is the counterpart that can leave a bare number with no factor.
    void SetLocPinFactor(BYTE cell, double k) {
        StandardFormula f = StandardFormulaOfKind(cell == 4 ? 39 : 40);
        f.k = k;
        BYTE formula[kMaxFormulaLength];
        ASSERT_EQ(BuildStandardFormula(formula, sizeof formula, f), 0);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, shape), 0);
        ASSERT_EQ(SetCellFormula(&t, kS1, kText, cell, formula, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    ResizeDragTail Drag(WORD handle, double w0, double h0, double w1, double h1) {
        ResizeDragTail t{};
        t.shapeId = shape;
        t.handle = handle;
        t.startWidth = w0, t.startHeight = h0, t.newWidth = w1, t.newHeight = h1;
        return t;
    }

    WORD shape = 0;
    DrawingViewRecord view;
};

// The shape is 2 by 1, so a width of 3 is stored as 3 / 2 = 1.5 and a height of 0.5 as 0.5 / 1 =
// 0.5.
TEST_F(TextBlockTest, SizesAndOffsetsAreWrittenRelativeToTheShapeAndUndone) {
    TextBlockChange r = Change(kTextBlockWidth | kTextBlockHeight | kTextBlockOffset);
    r.width = 3, r.height = 0.5, r.dx = 0.5;
    ASSERT_EQ(Run(r), 0);
    EXPECT_DOUBLE_EQ(Factor(kCellWidth), 1.5);
    EXPECT_DOUBLE_EQ(Factor(kCellHeight), 0.5);
    EXPECT_DOUBLE_EQ(Factor(kCellPinX), 0.75);   // (1 + 0.5) / 2
    EXPECT_EQ(KindOf(shape, kS1, kText, kCellPinY), 2);  // dy 0 leaves the length
    // Undo has to bring back the formulas and not just the numbers: Width returns to factor 1 and
    // PinX to a plain length.
    ASSERT_EQ(Run(r, kPhaseUndo), 0);
    EXPECT_DOUBLE_EQ(Factor(kCellWidth), 1);
    EXPECT_EQ(KindOf(shape, kS1, kText, kCellPinX), 2);
}

TEST_F(TextBlockTest, AnAngleIsWrittenOnTheShapeAndANonFiniteOneNothing) {
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellAngle, F().Num(0.25, 83)), 0);
    TextBlockChange r = Change(kTextBlockAngle);
    r.angle = 0.25 + 3 * kPi / 2;
    ASSERT_EQ(Run(r), 0);
    EXPECT_NEAR(Value(shape, kS1, kText, 6), -kPi / 2, 1e-12);
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellFlipX, F().Num(1)), 0);
    // The same record gives the opposite sign once the shape is flipped. The angle is worked out
    // from the record and the shape each time, not from what the cell already holds.
    ASSERT_EQ(Run(r), 0);
    EXPECT_NEAR(Value(shape, kS1, kText, 6), kPi / 2, 1e-12);
    // The reader refuses the record before any cell is written, so the angle of the previous run
    // must still be there.
    r.angle = INFINITY;
    EXPECT_EQ(Run(r), kErrBadTextAngle);
    EXPECT_NEAR(Value(shape, kS1, kText, 6), kPi / 2, 1e-12);
    ClearErrorTrace();
}

TEST_F(TextBlockTest, ALiveShapeIsNeeded) {
    TextBlockChange r = Change(kTextBlockWidth);
    r.width = 1;
    // The record is well formed, so the 118 comes from the shape lookup and not from the reader.
    r.shape = 999;
    EXPECT_EQ(Run(r), 118);
    ClearErrorTrace();
}

// The pin sits at a fraction f of the width from the left. Growing by 1 on the right moves it by
// f, and growing by 1 on the left moves it by -(1 - f), so f = 0 gives 0 and -1.
TEST_F(TextBlockTest, TheLocalPinFactorGivesTheShiftThatKeepsTheOppositeSide) {
    struct Case {
        const char* name;
        double factor;  // NaN: a plain number in the cell
        WORD handle;
        double dx;
    } cases[] = {
        {"x 0.5, right side out by 1", 0.5, 5, 0.5},
        {"x 0.5, left side out by 1", 0.5, 4, -0.5},
        {"x 0, right side", 0, 5, 0},
        {"x 0, left side", 0, 4, -1},
        {"x 0.25, right side", 0.25, 5, 0.25},
        {"a plain number is taken for 0.5", kNaN, 5, 0.5},
    };
    for (const Case& k : cases) {
        // The plain number is 0.3 so that it can't pass for a factor: 0.3 over the width of 2
        // would shift by 0.15, not the expected 0.5.
        if (std::isnan(k.factor)) SetLocPin(4, F().Num(0.3, 65));
        else SetLocPinFactor(4, k.factor);
        TextBlockChange r{};
        ASSERT_EQ(FillTextBlockResize(&view, Drag(k.handle, 2, 1, 3, 1), &r), 0) << k.name;
        // The offset flag comes with the width flag even where the shift is 0; the command then
        // skips the zero component.
        EXPECT_EQ(r.flags, kTextBlockWidth | kTextBlockOffset) << k.name;
        // The casts copy fields out of the packed record, because the macros take their arguments
        // by reference.
        EXPECT_EQ(double(r.width), 3) << k.name;
        EXPECT_NEAR(double(r.dx), k.dx, 1e-12) << k.name;
        EXPECT_NEAR(double(r.dy), 0, 1e-12) << k.name;
        EXPECT_EQ(double(r.angle), 0) << k.name;
    }
}

TEST_F(TextBlockTest, ATurnedTextBlockShiftsAlongTheShapesOtherAxis) {
    ASSERT_EQ(SetIn(store, shape, kS1, kText, 6, F().Num(kPi / 2, 83)), 0);
    TextBlockChange r{};
    ASSERT_EQ(FillTextBlockResize(&view, Drag(5, 2, 1, 3, 1), &r), 0);
    EXPECT_NEAR(double(r.dx), 0, 1e-9);
    EXPECT_NEAR(double(r.dy), 0.5, 1e-9);
}

TEST_F(TextBlockTest, TheStartingSizeGivesNoFlags) {
    TextBlockChange r{};
    ASSERT_EQ(FillTextBlockResize(&view, Drag(5, 2, 1, 2, 1), &r), 0);
    EXPECT_EQ(r.flags, 0);
    ASSERT_EQ(FillTextBlockResize(&view, Drag(7, 2, 1, 2, kNaN), &r), 0);
    EXPECT_EQ(r.flags, 0);  // NaN compares as equal
    // Only the height differs from the start, so the width flag stays clear.
    ASSERT_EQ(FillTextBlockResize(&view, Drag(7, 2, 1, 2, 1.5), &r), 0);
    EXPECT_EQ(r.flags, kTextBlockHeight | kTextBlockOffset);
    EXPECT_NEAR(double(r.dy), 0.25, 1e-12);  // TxtHeight * 0.5 from the row's set-up
}

}  // namespace
}  // namespace model_test
