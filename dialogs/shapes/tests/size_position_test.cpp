// Size & Position on a page of the shape model: the line commands (1426)
// and box commands (1427, 1485) read and write only their own kind of
// shape, pass over locks with one warning, and the dialogs of 1425 run them
// from scripted input.
#include "dialogs/shapes/size_position_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "dialogs/tests/format_dialog_fixture.h"
#include "dialogs/tests/scripted_owner.h"
#include "formula/recalc/store_formula.h"
#include "model/services/shape_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/selection_command_fixture.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"

namespace {

using format_dialog_test::Click;
using format_dialog_test::Type;
using recalc_test::F;

constexpr BYTE kS1 = kSectionSingleRows;
// A sheet counts as a line when its id is in this set, whatever rows it has. KindCode answers 4
// for those, 7 for foreign objects and 5 for the rest.
std::set<WORD> g_lines;
WORD KindCode(SheetCursor* c) {
    if (g_lines.count(c->sheet)) return 4;
    return c->sheetType == kSheetForeign ? 7 : 5;
}

class SizePosition : public model_test::SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        g_lines.clear();
        // The services object is a member of the fixture and is registered by address, so TearDown
        // must unregister it before the fixture goes away.
        editing.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&editing);
        InitCommandTable();
        // Run calls the handlers directly; these entries serve callers that go through the command
        // table.
        SetCommandHandler(kCmdSizePosition1D, SizePositionCommand);
        SetCommandHandler(kCmdSizePosition2D, SizePositionCommand);
        SetCommandHandler(kCmdSetPin, SetPinCommand);
        context.source = kSourceMenu;
    }
    void TearDown() override {
        // The owner exists only in tests that opened a dialog, hence the check.
        if (owner) scripted_owner::StopOwner(owner);
        RegisterShapeEditingServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // The four values go into cells 0 to 3 of the endpoints row in the order begin X, begin Y, end
    // X, end Y, in inches. Without the entry in g_lines, KindCode would report the shape as a box.
    WORD Line(double bx, double by, double ex, double ey) {
        const WORD s = Shape();
        g_lines.insert(s);
        AddRowTo(store, s, kS1, kEndpointsRow);
        const double v[4] = {bx, by, ex, ey};
        for (BYTE i = 0; i < 4; ++i) EXPECT_EQ(SetIn(store, s, kS1, kEndpointsRow, i, F().Num(v[i], kUnitInches)), 0);
        return s;
    }
    // The sheet is added to the page at the end of its group, then given its size in inches.
    // Passing kSheetForeign makes KindCode answer 7, which the flip test needs.
    WORD Box(double width, double height, WORD type = kSheetShape) {
        const WORD s = NewSheet(store, type);
        EXPECT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        EXPECT_EQ(SetIn(store, s, kS1, kTransformRow, kCellWidth, F().Num(width, kUnitInches)), 0);
        EXPECT_EQ(SetIn(store, s, kS1, kTransformRow, kCellHeight, F().Num(height, kUnitInches)), 0);
        return s;
    }
    double Cell(WORD s, WORD row, BYTE cell) { return Value(s, kS1, row, cell); }
    // All runs of a test share the fixture's context, so the selection in its operand carries over
    // from the operand phase to do, undo and redo.
    WORD Run(WORD command, WORD phase, void* record) {
        context.commandId = command;
        context.phase = phase;
        return command == kCmdSetPin ? SetPinCommand(&context, record) : SizePositionCommand(&context, record);
    }
    // The dialog of 1425 under a script.
    WORD RunDialogCommand(std::function<void(HWND)> script, SizePositionOperand* op) {
        // The owner is started on first use and kept for the test's later dialogs. The script has
        // to be queued before the command runs, since the command returns only once the dialog has
        // closed.
        if (!owner) owner = scripted_owner::StartOwner();
        scripted_owner::QueueScript(owner, "Size & Position", std::move(script));
        context.commandId = kCmdSizePosition;
        context.phase = kPhaseDo;
        return SizePositionDialogCommand(&context, op);
    }
    // The factors of the shape's LocPinX over Width and LocPinY over
    // Height; -1 where the formula is not of that form.
    std::pair<double, double> PinFactors(WORD shape) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        double fx = -1, fy = -1;
        // On an error the factor is set back to -1, whatever the call left in it, so a failure
        // can't pass for a real ratio.
        if (GetCellWidthRatio(&c, shape, kS1, kTransformRow, kCellLocPinX, &fx) != 0) fx = -1;
        if (GetCellHeightRatio(&c, shape, kS1, kTransformRow, kCellLocPinY, &fy) != 0) fy = -1;
        ReleaseSheetCursor(&c);
        return {fx, fy};
    }
    // Builds a field as if the user had typed it. The tag defaults to inches; lengths and pin
    // factors pass their own.
    static FormatField Touched(double n, BYTE tag = kUnitInches) { return {kFieldTouched, tag, n}; }

    ShapeEditingServices editing{};
    HWND owner = 0;
};

TEST_F(SizePosition, LineRecordReadsOnlyLinesMarksDifferencesAndGivesLengthAndAngle) {
    // Both lines run 3 across and 4 up, so length 5 and the angle atan2(4, 3) agree, as does begin
    // Y. Begin X is 1 and 2, which makes it ambiguous while its number stays that of the first
    // line.
    const WORD a = Line(1, 1, 4, 5);
    Box(2, 2);
    const WORD b = Line(2, 1, 5, 5);
    for (WORD s : {a, b}) Select(s);
    // The box was created right after the first line, so its id is expected to be the next one.
    // Selecting it checks that the line record passes over boxes.
    Select(static_cast<WORD>(a + 1));
    EndpointParams r{};
    // The 2 is there to be overwritten: the fill must put the mode back to 0.
    r.mode = 2;
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseOperand, &r), 0);
    // The unary plus passes a copy, as EXPECT_EQ takes its arguments by reference.
    EXPECT_EQ(+r.size, 113);
    EXPECT_EQ(+r.mode, 0u) << "every fill opens on both ends";
    EXPECT_NEAR(r.beginX.number, 1, 1e-9);
    EXPECT_TRUE(r.beginX.state & kFieldAmbiguous);
    EXPECT_FALSE(r.beginY.state & kFieldAmbiguous);
    EXPECT_FALSE(r.length.state & kFieldAmbiguous) << "both lines are 5 long";
    EXPECT_NEAR(r.length.number, 5, 1e-9);
    EXPECT_NEAR(r.angle.number, std::atan2(4.0, 3.0), 1e-9);
    EXPECT_EQ(r.length.tag, kUnitDefaultDrawing);
    EXPECT_EQ(r.angle.tag, kUnitDefaultAngle);

    // Coincident ends: length and angle 0.
    DeleteSelection(&sel);
    ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
    // The operand still refers to the deleted selection, so its handle is released and a new one
    // made before anything is selected or run.
    ReleaseHandle32(context.operand);
    context.operand = AddressToHandle32(sel);
    Select(Line(3, 3, 3, 3));
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseOperand, &r), 0);
    EXPECT_EQ(+r.length.number, 0);
    EXPECT_EQ(+r.angle.number, 0);
}

TEST_F(SizePosition, LengthTypedInModeOneKeepsEachBeginAndUsesTheFirstAngle) {
    // The first line is 3 by 4, so a length of 10 scales it by 2 to end at (6, 8). The second
    // points straight up, yet takes the first one's angle: it ends at 10 + 6 = 16 and 0 + 8 = 8.
    const WORD a = Line(0, 0, 3, 4), b = Line(10, 0, 10, 1);
    const WORD box = Box(2, 2);
    for (WORD s : {a, b, box}) Select(s);
    EndpointParams r{};
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseOperand, &r), 0);
    r.mode = kShowBeginLengthAngle;
    r.length = Touched(10, kUnitDefaultDrawing);
    r.endX.state |= kFieldTouched;  // not on show in mode 1: never written
    r.endX.number = 99;
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseDo, &r), 0);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndX), 6, 1e-9);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndY), 8, 1e-9);
    EXPECT_NEAR(Cell(b, kEndpointsRow, kCellBeginX), 10, 1e-9);
    EXPECT_NEAR(Cell(b, kEndpointsRow, kCellEndX), 16, 1e-9) << "the first line's angle";
    EXPECT_NEAR(Cell(b, kEndpointsRow, kCellEndY), 8, 1e-9);
    EXPECT_NEAR(Cell(box, kTransformRow, kCellWidth), 2, 1e-9);
    // The selected box is passed over silently; being the wrong kind of shape is no lock.
    EXPECT_EQ(Warnings(), 0);

    // Only BeginX typed: the begin moves, the end stays.
    EndpointParams only{};
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseOperand, &only), 0);
    only.mode = kShowBeginLengthAngle;
    // The end stays at 6, where the first change put it, so moving the begin alone makes the line
    // shorter.
    only.beginX = Touched(1);
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseDo, &only), 0);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellBeginX), 1, 1e-9);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndX), 6, 1e-9);
    // Undo restores the lines.
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseUndo, &only), 0);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellBeginX), 0, 1e-9);
    // End X goes back to 3, its value before the first change, so this one undo takes back both
    // runs.
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndX), 3, 1e-9);
}

TEST_F(SizePosition, LocksAreHonouredWithOneWarningButNotInARedo) {
    const WORD locked = Line(0, 0, 1, 0), free = Line(0, 1, 1, 1);
    Lock(locked, kLockBegin);
    for (WORD s : {locked, free}) Select(s);
    EndpointParams r{};
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseOperand, &r), 0);
    r.mode = kShowEndLengthAngle;
    r.length = Touched(2, kUnitDefaultDrawing);
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseDo, &r), 0);
    EXPECT_NEAR(Cell(locked, kEndpointsRow, kCellBeginX), 0, 1e-9);
    EXPECT_NEAR(Cell(free, kEndpointsRow, kCellBeginX), -1, 1e-9);
    // One warning covers the run, although the command still went on to change the unlocked line.
    EXPECT_EQ(Warnings(), 1);
    // A redo turns applied fields into touched ones and warns no more.
    r.length.state = kFieldApplied;
    ASSERT_EQ(Run(kCmdSizePosition1D, kPhaseRedo, &r), 0);
    EXPECT_EQ(+r.length.state, kFieldTouched);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SizePosition, BoxCommandPassesOverAspectLocksAndFlipsOfForeignObjects) {
    // The picture is left out of the first selection; it serves the flip check further down.
    const WORD aspect = Box(1, 1), plain = Box(1, 1), picture = Box(1, 1, kSheetForeign);
    Lock(aspect, kLockAspect);
    for (WORD s : {aspect, plain}) Select(s);
    SizeAngleParams r{};
    ASSERT_EQ(Run(kCmdSizePosition2D, kPhaseOperand, &r), 0);
    EXPECT_EQ(+r.size, 61);
    r.width = Touched(3);
    // Width and height are both typed, so the aspect lock blocks two values on one shape, and
    // still a single warning is expected.
    r.height = Touched(4);
    ASSERT_EQ(Run(kCmdSizePosition2D, kPhaseDo, &r), 0);
    EXPECT_NEAR(Cell(aspect, kTransformRow, kCellWidth), 1, 1e-9);
    EXPECT_NEAR(Cell(aspect, kTransformRow, kCellHeight), 1, 1e-9);
    EXPECT_NEAR(Cell(plain, kTransformRow, kCellWidth), 3, 1e-9);
    EXPECT_NEAR(Cell(plain, kTransformRow, kCellHeight), 4, 1e-9);
    EXPECT_EQ(Warnings(), 1);

    // The second half needs the picture in place of the locked box, so the selection and the
    // handle to it are rebuilt together.
    DeleteSelection(&sel);
    ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
    ReleaseHandle32(context.operand);
    context.operand = AddressToHandle32(sel);
    for (WORD s : {plain, picture}) Select(s);
    SizeAngleParams flip{};
    ASSERT_EQ(Run(kCmdSizePosition2D, kPhaseOperand, &flip), 0);
    // The touched bit is added to the state the fill left, and the value is set separately; both
    // are needed for the flip to be applied.
    flip.flipX.state |= kFieldTouched;
    SetFieldInteger(&flip.flipX, 1);
    ASSERT_EQ(Run(kCmdSizePosition2D, kPhaseDo, &flip), 0);
    EXPECT_EQ(Cell(plain, kTransformRow, kCellFlipX), 1);
    EXPECT_EQ(Cell(picture, kTransformRow, kCellFlipX), 0);
    EXPECT_EQ(Warnings(), 0) << "a foreign object's flip is no lock";
}

TEST_F(SizePosition, PinButtonsNameTheNinePlaces) {
    // Buttons run row by row from 230 at the top left, and y is 1 at the top. For (1, 0) that is
    // row 2, column 2: 230 + 2 * 3 + 2 = 238. An error of 1e-10 still counts as 0.5, while 0.25,
    // 0.7 or -1 on either axis gives -1, no button.
    const struct {
        double x, y;
        int button;
    } cases[] = {{0, 1, 230}, {0.5, 1, 231}, {1, 1, 232}, {0, 0.5, 233}, {0.5, 0.5, 234}, {1, 0, 238},
                 {0.5 + 1e-10, 0, 237}, {0.25, 0.5, -1}, {-1, 0.5, -1}, {0, 0.7, -1}};
    for (const auto& c : cases) EXPECT_EQ(PinButtonOfFactors(c.x, c.y), c.button) << c.x << "," << c.y;
}

TEST_F(SizePosition, SetPinReadsFactorsAndWritesTheStandardFormulaUnderMoveLocks) {
    const WORD odd = Box(2, 2), moveLocked = Box(2, 2);
    const WORD line = Line(0, 0, 1, 1);
    // A plain number in LocPinX is no multiple of Width, so the factor reads as -1 until the
    // command writes its own formula.
    ASSERT_EQ(SetIn(store, odd, kS1, kTransformRow, kCellLocPinX, F().Num(0.3, kUnitInches)), 0);
    ASSERT_EQ(SetIn(store, moveLocked, kS1, kTransformRow, kCellLocPinX, F().Num(0.7, kUnitInches)), 0);
    Lock(moveLocked, kLockMoveX);
    for (WORD s : {odd, moveLocked, line}) Select(s);
    PinParams r{};
    // The size and the filter are set by the caller before the operand phase; the filter leaves
    // the selected line out.
    r.size = sizeof r;
    r.filter = kPinTwoDOnly;
    ASSERT_EQ(Run(kCmdSetPin, kPhaseOperand, &r), 0);
    EXPECT_EQ(+r.factorX.number, -1) << "LocPinX is no ratio of Width";
    // A factor is a ratio, so the default inches tag is replaced by 0. X 0 and Y 1 together name
    // the top left.
    r.factorX = Touched(0, 0);
    r.factorY = Touched(1, 0);
    ASSERT_EQ(Run(kCmdSetPin, kPhaseDo, &r), 0);
    EXPECT_EQ(PinFactors(odd), std::make_pair(0.0, 1.0));
    EXPECT_EQ(PinFactors(moveLocked).second, 1.0) << "LockMoveX leaves LocPinY free";
    EXPECT_NEAR(Cell(moveLocked, kTransformRow, kCellLocPinX), 0.7, 1e-9) << "LockMoveX keeps its LocPinX";
    // The locked box gives the one warning; the filtered line adds none.
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(SizePosition, EndpointDialogAppliesATypedLengthAndOkUntouchedDoesNothing) {
    const WORD a = Line(0, 0, 3, 4);
    Box(1, 1);
    Select(a);
    SizePositionOperand op{};
    std::string shownLabel;
    ASSERT_EQ(RunDialogCommand(
                  [&](HWND d) {
                      ASSERT_TRUE(d);
                      // This button switches the dialog to the length and angle view, in which
                      // label 1117 takes over from label 1116.
                      Click(d, 1001);
                      shownLabel = IsWindowVisible(GetDlgItem(d, 1117)) && !IsWindowVisible(GetDlgItem(d, 1116))
                                       ? "Length"
                                       : "End X";
                      Type(d, 1118, "10");
                      // Taking the focus away first gives the edit its focus loss, as when a user
                      // clicks OK.
                      SetFocus(GetDlgItem(d, IDOK));
                      Click(d, IDOK);
                  },
                  &op),
              0);
    EXPECT_EQ(shownLabel, "Length");
    // The line is 3 by 4, so length 10 ends it at (6, 8). The tolerance is wider than in the
    // command tests because the values pass through the dialog's text.
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndX), 6, 1e-6);
    EXPECT_NEAR(Cell(a, kEndpointsRow, kCellEndY), 8, 1e-6);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);

    // The dialog is opened a second time on the changed line, and OK without typing must set the
    // nothing-done flag that the first run left clear.
    ASSERT_EQ(RunDialogCommand([&](HWND d) { Click(d, IDOK); }, &op), 0);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
}

TEST_F(SizePosition, BoxDialogPicksAPinButtonAndApplyThenCancelKeepsTheChange) {
    const WORD box = Box(2, 2);
    // With LocPinX a plain number no pin button matches, which is why currentPin opens at -1.
    ASSERT_EQ(SetIn(store, box, kS1, kTransformRow, kCellLocPinX, F().Num(0.3, kUnitInches)), 0);
    Select(box);
    SizePositionOperand op{};
    int currentAtOpen = 0;
    LONG chosenStyle = 0, otherStyle = 0;
    ASSERT_EQ(RunDialogCommand(
                  [&](HWND d) {
                      ASSERT_TRUE(d);
                      auto* c = reinterpret_cast<SizePositionDialogContext*>(GetDialogData(d));
                      currentAtOpen = c->currentPin;
                      Click(d, 236);
                      // UpdateWindow paints a button at once if it has a paint pending, so
                      // whatever it does when painted is over before the styles are read.
                      for (int id = kFirstPinButton; id <= kLastPinButton; ++id) UpdateWindow(GetDlgItem(d, id));
                      chosenStyle = GetWindowLongA(GetDlgItem(d, 236), GWL_STYLE);
                      otherStyle = GetWindowLongA(GetDlgItem(d, 230), GWL_STYLE);
                      // Button 3 is Apply. The Cancel after it must neither take back the applied
                      // pin nor report that nothing was done.
                      Click(d, 3);
                      Click(d, IDCANCEL);
                  },
                  &op),
              0);
    EXPECT_EQ(currentAtOpen, -1);
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u) << "Apply did something";
    EXPECT_EQ(PinFactors(box), std::make_pair(0.0, 0.0)) << "button 236 is the bottom left";
    EXPECT_TRUE(chosenStyle & WS_TABSTOP) << "Tab reaches the current pin button";
    EXPECT_FALSE(otherStyle & WS_TABSTOP);
}

}  // namespace
