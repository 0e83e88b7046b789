/*
 * Drives the commands on selected shapes through their enable, read, do and undo phases, then
 * checks the stored cells, the warnings posted and the error codes. A test builds shapes on the
 * fixture's page, selects them and calls a handler through Run or directly, with the phase set in
 * the shared context. Stub services stand in for connector dropping, gluing and refitting: they
 * only record their calls in file-level globals, which set-up has to empty between tests. The
 * derived fixtures build on one another, from flips to behaviour and distribution, and add the
 * geometry or drawing services that their commands need.
 */
#include "model/commands/selection_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "formula/recalc/cell_text.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/model_frame_setters.h"
#include "platform/kernel/handles.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "model/commands/behavior_settings.h"
#include "model/commands/distribute_shapes.h"
#include "model/services/drawn_extent_services.h"
#include "model/commands/flip_commands.h"
#include "model/commands/geometry_row_commands.h"
#include "model/glue/connection_points.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/model_undo.h"
#include "model/services/shape_services.h"
#include "model/services/drawn_extent_services.h"
#include "render/render_links.h"
#include "model/tests/selection_command_fixture.h"
#include "formula/eval/formula_sheet_services.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

// The sheets that KindCode reports as one-dimensional or as guides. A test must enter a sheet here
// before running a command that asks for its kind; creating the shape does not do it.
std::set<WORD> g_oneD;
std::set<WORD> g_guides;
// Looks the cursor's sheet up in the two sets. Guides are tested first, so a sheet in both sets
// counts as a guide (3); one-dimensional shapes give 4 and the rest give 5.
WORD KindCode(SheetCursor* c) { return g_guides.count(c->sheet) ? 3 : g_oneD.count(c->sheet) ? 4 : 5; }

// The calls received by the two stubs below, in call order, so that a test can compare both the
// pairs and their sequence.
std::vector<std::pair<WORD, WORD>> g_drops, g_glues;
// Records the pair and reports success, so the command goes on to its next pair. No connector is
// created, and the page stays as it was.
ErrorCode Drop(ActionContext*, WORD from, WORD to) {
    g_drops.emplace_back(from, to);
    return 0;
}
// The connector comes first in the pair, the shape it is glued to second. No glue is written to
// the store.
ErrorCode Glue(BlockRef*, WORD connector, WORD shape, UndoLog*) {
    g_glues.emplace_back(connector, shape);
    return 0;
}
const SelectionCommandServices kServices = {nullptr, Drop, Glue, nullptr};


constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kEndsRow = 4, kMiscRow = 17;
// Comes to 16449, or 0x4041, which does not fit one byte. The guarded formula further down
// therefore writes it as two bytes, 0x41 and then 0x40.
constexpr WORD kGuardFn = 16384 + 65;  // GUARD among the built-in functions

int g_refits = 0;
// Counts the refits in place of doing them, so a test sees how many shapes the command let
// through.
ErrorCode Refit(SheetCursor*, UndoLog*) {
    ++g_refits;
    return 0;
}
const GeometryRowCommandServices kRefit = {Refit};

class SelectionCommandTest : public SelectionCommandFixture {
protected:
    // The base set-up comes first because it makes the store, the page, the selection and the undo
    // unit. The kind callback is put into the services record before that record is registered.
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        g_oneD.clear();
        g_drops.clear();
        g_glues.clear();
        g_refits = 0;
        editing.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&editing);
        RegisterSelectionCommandServices(&kServices);
        RegisterGeometryRowCommandServices(&kRefit);
    }
    // Withdraws the stubs before the base class takes down the selection and the store they work
    // on.
    void TearDown() override {
        RegisterGeometryRowCommandServices(nullptr);
        RegisterSelectionCommandServices(nullptr);
        RegisterShapeEditingServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // Puts the command and phase into the shared context and calls the handler for that command.
    // The context keeps both values afterwards, so a test that calls a handler directly has to set
    // the phase itself. What the parameter points to depends on the phase: a state record for
    // enable, a value block or nothing for do and undo.
    WORD Run(WORD command, WORD phase, void* parameter) {
        context.commandId = command;
        context.phase = phase;
        switch (command) {
        case kCmdConnectShapes: return ConnectShapesCommand(&context, parameter);
        case kCmdUpdateAlignmentBox: return UpdateAlignmentBoxCommand(&context, parameter);
        case kCmdFlipHorizontal:
        case kCmdFlipVertical:
        case kCmdReverseEnds: return FlipCommand(&context, parameter);
        case kCmdBehaviorSettings: return BehaviorSettingsCommand(&context, parameter);
        case kCmdLineFormat:
        case 1357:
        case kCmdFillFormat:
        case kCmdTabsFormat:
        case kCmdProtectionFormat: return ShapeFormatCommand(&context, parameter);
        // Ids without a case of their own land here, among them the character, paragraph and text
        // block formats. A new command with another handler needs its own case, or it is run as a
        // format command.
        default: return FormatCommand(&context, parameter);
        }
    }
    ShapeEditingServices editing{};
};

// One command meets a shape with a locked format and a free one. It still succeeds, changes the
// free shape alone and posts a single warning.
TEST_F(SelectionCommandTest, BoldGoesToTheFreeShapeAndTheLockedOneIsWarnedOfOnce) {
    const WORD locked = Shape(), free = Shape();
    for (WORD s : {locked, free}) AddRowTo(store, s, kSectionChar, 0);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, locked), 0);
    ASSERT_EQ(SetLockCells(&t, kLockFormat, kLockFormat, nullptr), 0);
    ReleaseSheetCursor(&t);
    Select(locked);
    Select(free);
    // Taken before the command, so the locked shape is compared with its own earlier value and not
    // with an assumed default.
    const double before = Value(locked, kSectionChar, 0, 2);
    auto block = Block(kCharacterFormat, {{5, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});  // the bold bit
    ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseDo, block.data()), 0);
    // Entry 5 of the block lands in bit 0 of the style cell (cell 2). The mask keeps the check
    // independent of the other style bits in that cell.
    EXPECT_EQ(static_cast<int>(Value(free, kSectionChar, 0, 2)) & 1, 1);
    EXPECT_EQ(Value(locked, kSectionChar, 0, 2), before);
    // Warnings takes the messages off the queue as it counts them, so a later call counts only
    // newer ones.
    EXPECT_EQ(Warnings(), 1);
    ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseUndo, block.data()), 0);
    EXPECT_EQ(static_cast<int>(Value(free, kSectionChar, 0, 2)) & 1, 0);
    // A block shorter than the format's is damaged.
    block.resize(40);
    // The block begins with its own size as a WORD. Both the buffer and that field are cut to 40
    // bytes, so the two agree and the refusal comes from comparing the size with the format's.
    WORD size = 40;
    std::memcpy(block.data(), &size, sizeof size);
    EXPECT_EQ(Run(kCmdCharacterFormat, kPhaseDo, block.data()), kErrBadDisk);
}

// Character formatting of a text range needs its runs split, while text block cells belong to the
// whole shape. The same selection therefore fails for the first format and succeeds for the
// second.
TEST_F(SelectionCommandTest, ATextRangeWithoutTheTextEngineFailsAndChangesNothing) {
    const WORD s = Shape();
    AddRowTo(store, s, kSectionChar, 0);
    BlockRef* item = nullptr;
    ASSERT_EQ(SelectShapeById(sel, s, &item), 0);
    ASSERT_EQ(SelectTextRange(item, 2, 4), 0);
    // The second range starts at 2 like the first and is refused although its end differs, 9
    // against 4.
    EXPECT_EQ(SelectTextRange(item, 2, 9), kErrAlreadySelected);  // one range per start
    ReleaseSelectionItem(&item);
    // The selection header shows 1 here while a sub-selection exists, and is back at 0 once
    // RemoveSubSelections has run at the end.
    EXPECT_EQ(SelectionHeaderOf(sel)->kind14, 1);
    // Nothing registered to split runs: 2419, and the action rolled back.
    const std::vector<BYTE> before = StoreImage(store);
    auto bold = Block(kCharacterFormat, {{5, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});
    EXPECT_EQ(Run(kCmdCharacterFormat, kPhaseDo, bold.data()), kErrNotSupportedForRow);
    // Compares the whole image of the store, so a partial write left behind in any cell or row
    // would show up too.
    EXPECT_EQ(StoreImage(store), before);
    // The text block's cells are the range's shape's: written without runs.
    AddRowTo(store, s, kS1, 11);
    auto margin = Block(kTextBlockFormat, {{0, FormatValueEntry{0, kFormatApply, kUnitInches, 0.25}}});
    ASSERT_EQ(Run(kCmdTextBlockFormat, kPhaseDo, margin.data()), 0);
    EXPECT_DOUBLE_EQ(Value(s, kS1, 11, 0), 0.25);
    // Reading finds row 0 of the Char section.
    auto read = Block(kCharacterFormat);
    // The true argument asks for reading instead of writing. Nothing is changed, so no undo unit
    // is passed, and the skipped flag may be null as well.
    ASSERT_EQ(ApplyFormatToSelection(sel, kCharacterFormat, read.data(), read.size(), true, nullptr, nullptr), 0);
    EXPECT_EQ(EntryOf(read, 5).flags & kFormatMixed, 0);
    ASSERT_EQ(RemoveSubSelections(sel), 0);
    EXPECT_EQ(SelectionHeaderOf(sel)->kind14, 0);
}

// Entry 0 of the block is the number of stops, and each stop takes three entries after it. The
// count selects the row type: 3 stops give type 151, 1 gives 150 and 0 gives 136.
TEST_F(SelectionCommandTest, TheTabTableFitsTheTabsRowToItsCount) {
    const WORD s = Shape();
    AddRowTo(store, s, kSectionTabs, 0);
    Select(s);
    // Seeks the row afresh at each call, because applying a block can change the row's type. The
    // result is 0 when the row cannot be found.
    auto rowType = [&] {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const WORD type = SeekSheetCell(&t, s, kSectionTabs, 0, kNoCell) == 0 ? t.rowType : 0;
        ReleaseSheetCursor(&t);
        return type;
    };
    const WORD original = rowType();
    auto apply = [](double v, BYTE tag = kUnitNone) { return FormatValueEntry{0, kFormatApply, tag, v}; };
    // Three stops: the ten-stop row, the third stop's position written.
    auto block = Block(kTabsFormat, {{0, apply(3)}, {7, apply(2, kUnitInches)}, {8, apply(1)}});
    bool skipped = false;
    // The third stop starts at entry 3 x 2 + 1 = 7, which holds its position; entry 8 is the next
    // of its three. This call goes straight to the apply function, so its undo records simply
    // collect in the unit.
    ASSERT_EQ(ApplyFormatToSelection(sel, kTabsFormat, block.data(), block.size(), false, unit, &skipped), 0);
    EXPECT_EQ(rowType(), 151);
    EXPECT_DOUBLE_EQ(Value(s, kSectionTabs, 0, 0), 3);
    EXPECT_DOUBLE_EQ(Value(s, kSectionTabs, 0, 8), 1);
    // One stop: the two-stop row, and the entries past 3 x 1 + 1 are not applied.
    block = Block(kTabsFormat, {{0, apply(1)}, {1, apply(0.5, kUnitInches)}, {5, apply(7)}});
    ASSERT_EQ(ApplyFormatToSelection(sel, kTabsFormat, block.data(), block.size(), false, unit, &skipped), 0);
    EXPECT_EQ(rowType(), 150);
    // One stop uses entries 0 to 3, so entry 5 is ignored although its apply flag is set. Value
    // gives -1 for a cell that cannot be read, which also meets this check.
    EXPECT_NE(Value(s, kSectionTabs, 0, 5), 7);
    // None: the row without stops; undo gives the row its type back.
    block = Block(kTabsFormat, {{0, apply(0)}, {1, apply(1, kUnitInches)}});
    ASSERT_EQ(ApplyFormatToSelection(sel, kTabsFormat, block.data(), block.size(), false, unit, &skipped), 0);
    EXPECT_EQ(rowType(), 136);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    // Three applies have been recorded in the unit without a break. Rolling back to mark 0 undoes
    // them all, through types 136, 150 and 151 to the type the row had at first.
    ASSERT_EQ(RollBackToMark(unit, 0, &t), 0);
    ReleaseSheetCursor(&t);
    EXPECT_EQ(rowType(), original);
}

// Reading returns one block for several shapes: each entry carries the value of the first one
// selected, and a mixed flag where another shape disagrees.
TEST_F(SelectionCommandTest, ReadingMarksTheEntriesWhereTheShapesDiffer) {
    const WORD a = Shape(), b = Shape();
    for (WORD s : {a, b}) AddRowTo(store, s, kSectionPara, 0);
    ASSERT_EQ(SetIn(store, a, kSectionPara, 0, 0, F().Num(0.25)), 0);
    ASSERT_EQ(SetIn(store, b, kSectionPara, 0, 0, F().Num(0.5)), 0);
    Select(a);
    Select(b);
    auto block = Block(kParagraphFormat);
    // Starts as true so that the check below proves the call itself clears it.
    bool skipped = true;
    ASSERT_EQ(ApplyFormatToSelection(sel, kParagraphFormat, block.data(), block.size(), true, nullptr, &skipped), 0);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(EntryOf(block, 0).flags & kFormatMixed, kFormatMixed);
    // The unary plus widens the byte to an int, so a failed check prints a number and not a
    // character.
    EXPECT_EQ(+EntryOf(block, 0).tag, kUnitPoints);
    EXPECT_DOUBLE_EQ(+EntryOf(block, 0).value, 0.25);  // the primary shape's quarter inch, shown in points
    // The two shapes differ in cell 0 alone, so the mixed flag must not spread to the neighbouring
    // entries.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(EntryOf(block, i).flags & kFormatMixed, 0) << i;
}

// What phase 7 reads, phase 1 writes back unchanged: the numbers of the
// record are in the internal unit (inches), whatever unit shows them.
TEST_F(SelectionCommandTest, ARecordReadFromTheSelectionWritesBackTheSameValues) {
    const WORD s = Shape();
    AddRowTo(store, s, kSectionChar, 0);
    AddRowTo(store, s, kSectionSingleRows, 2);
    AddRowTo(store, s, kSectionSingleRows, 11);
    Select(s);
    // Pairs each command with the block entry and the cell that hold the same quantity. The units
    // differ on purpose: a number converted on only one of the two ways would come back changed,
    // for example 3 / 72 inch returning as 3.
    struct Case {
        WORD command;
        const FormatDescriptor* format;
        int entry;
        BYTE section, row, cell;
        BYTE unit;  // how the cell was written
        double inches;
    } cases[] = {
        {kCmdCharacterFormat, &kCharacterFormat, 1, kSectionChar, 0, 7, kUnitPoints, 0.25},  // size in points
        {kCmdLineFormat, &kLineFormat, 1, kSectionSingleRows, 2, 0, kUnitPoints, 3 / 72.0},  // weight, text unit
        {kCmdTextBlockFormat, &kTextBlockFormat, 0, kSectionSingleRows, 11, 0, kUnitInches, 0.5},  // margin, page unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The number passed is in inches whatever the unit says; the unit only tags how the cell
        // shows it.
        ASSERT_EQ(SetIn(store, s, c.section, c.row, c.cell, F().Num(c.inches, c.unit)), 0);
        auto block = Block(*c.format);
        ASSERT_EQ(Run(c.command, kPhaseOperand, block.data()), 0);
        EXPECT_NEAR(EntryOf(block, c.entry).value, c.inches, 1e-12);
        // Every entry applied, as a dialog's OK does.
        for (WORD i = 0; i < c.format->count; ++i) block[kFormatBlockHeaderSize + i * sizeof(FormatValueEntry) + 1] |= kFormatApply;
        // The flags are the second byte of an entry, and the loop above ORs the apply bit in so
        // that flags set by reading survive. The block is otherwise written back just as it was
        // read.
        ASSERT_EQ(Run(c.command, kPhaseDo, block.data()), 0);
        EXPECT_NEAR(Value(s, c.section, c.row, c.cell), c.inches, 1e-12);
    }
}

// The kinds in the selection decide the action: a chain of drops between shapes, a glue call for a
// connector with a shape, and nothing for connectors alone.
TEST_F(SelectionCommandTest, ConnectShapesDropsBetweenShapesAndGluesConnectors) {
    const WORD a = Shape(), b = Shape(), c = Shape();
    Select(a);
    // A single shape has no partner, so there is nothing to connect yet.
    EXPECT_FALSE(CanConnectSelection(sel));
    Select(b);
    Select(c);
    EXPECT_TRUE(CanConnectSelection(sel));
    PhaseStateRecord state{};
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    // Each shape is joined to the next one in order of selection, so three shapes give two drops
    // and no closing pair from c back to a.
    EXPECT_EQ(g_drops, (std::vector<std::pair<WORD, WORD>>{{a, b}, {b, c}}));
    EXPECT_TRUE(g_glues.empty());

    // A rectangle and a line: the line's end is glued to it.
    ClearSelectionLevel(sel);
    g_drops.clear();
    const WORD line = Shape();
    // Must be entered before the command runs, or KindCode answers 5 and the line is treated as an
    // ordinary shape.
    g_oneD.insert(line);
    Select(a);
    Select(line);
    EXPECT_TRUE(CanConnectSelection(sel));
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    EXPECT_TRUE(g_drops.empty());
    // The shape was selected first, yet the line leads the pair: the roles come from the kinds and
    // not from the order of selection.
    EXPECT_EQ(g_glues, (std::vector<std::pair<WORD, WORD>>{{line, a}}));

    // Two lines connect nothing.
    ClearSelectionLevel(sel);
    const WORD other = Shape();
    g_oneD.insert(other);
    Select(line);
    Select(other);
    EXPECT_FALSE(CanConnectSelection(sel));

    // Shapes on a layer that takes no glue are left out.
    ClearSelectionLevel(sel);
    g_drops.clear();
    Select(a);
    Select(b);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    // Layers are rows of the page, so the cursor stands on the page for AddLayer and moves to each
    // shape afterwards to record its membership.
    ASSERT_EQ(SeekSheet(&t, page), 0);
    WORD layer = kNoLayerRow;
    ASSERT_EQ(AddLayer(&t, "No glue", &layer, nullptr), 0);
    ASSERT_EQ(SetLayerProperties(&t, layer, nullptr, LayerProperties{1, 1, 0, 0, 1, 0, 255, 0}, nullptr), 0);
    for (WORD s : {a, b}) {
        ASSERT_EQ(SeekSheet(&t, s), 0);
        // The membership row has to exist before its cell can take a value. The cell holds the
        // layer's row number as text, not its name.
        ASSERT_EQ(EnsureSingleRow(&t, kLayerMemberRow, kLayerMemberRowType, nullptr), 0);
        ASSERT_EQ(SetCellString(&t, kSectionSingleRows, kLayerMemberRow, 0, std::to_string(layer).c_str(), nullptr), 0);
    }
    ReleaseSheetCursor(&t);
    // The command still succeeds when the layer rule leaves no shape to connect; it just makes no
    // drop.
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    EXPECT_TRUE(g_drops.empty());
}

// Only the shape without size locks reaches the refit service. The other is passed over with one
// warning, and the command as a whole succeeds.
TEST_F(SelectionCommandTest, TheAlignmentBoxIsRefitExceptWhereTheSizeIsLocked) {
    const WORD free = Shape(), locked = Shape();
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, locked), 0);
    ASSERT_EQ(SetLockCells(&t, kLockWidth | kLockHeight, kLockWidth | kLockHeight, nullptr), 0);
    ReleaseSheetCursor(&t);
    Select(free);
    Select(locked);
    ASSERT_EQ(Run(kCmdUpdateAlignmentBox, kPhaseDo, nullptr), 0);
    EXPECT_EQ(g_refits, 1);
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

class ShapeFlipTest : public SelectionCommandTest {
protected:
    // A one-dimensional shape from (bx, by) to (ex, ey), selected.
    WORD Line(double bx, double by, double ex, double ey) {
        // Entering the shape in g_oneD makes the flip commands treat it as a line and mirror its
        // end points, not its angle.
        const WORD s = LineShape(bx, by, ex, ey);
        g_oneD.insert(s);
        Select(s);
        return s;
    }
    WORD Box(double angle) {
        const WORD s = Shape();
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The numbers are the pin (3, 2), width 2, height 1, the pin's place at the middle of the
        // box, and the angle.
        EXPECT_EQ(SetXFormCells(&t, s, 3, 2, 2, 1, 0.5, 0.5, angle), 0);
        ReleaseSheetCursor(&t);
        Select(s);
        return s;
    }
};

// Each shape is mirrored in its own place, not about the middle of the selection. The line from
// (0, 0) to (2, 1) has its middle at x = 1, so its x values 0 and 2 change places, while the box
// keeps its pin at 3.
TEST_F(ShapeFlipTest, FlipsMirrorLinesAboutTheirMiddleAndNegateABoxsAngle) {
    const WORD line = Line(0, 0, 2, 1), box = Box(0.5);
    ASSERT_EQ(Run(kCmdFlipHorizontal, kPhaseDo, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 0), 2);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 1), 0);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 2), 0);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 3), 1);
    // On the line a horizontal flip toggles FlipY and leaves FlipX alone; on the box it toggles
    // FlipX. A vertical flip has the same crossing the other way round.
    EXPECT_EQ(Value(line, kS1, kTransformRow, kCellFlipY), 1);
    EXPECT_EQ(Value(line, kS1, kTransformRow, kCellFlipX), 0);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipX), 1);
    EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellAngle), -0.5, 1e-12);
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellPinX), 3);
    // Undo brings both back.
    ASSERT_EQ(Run(kCmdFlipHorizontal, kPhaseUndo, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 0), 0);
    EXPECT_EQ(Value(line, kS1, kTransformRow, kCellFlipY), 0);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipX), 0);
    EXPECT_NEAR(Value(box, kS1, kTransformRow, kCellAngle), 0.5, 1e-12);

    // Vertical: the line's y values mirror and FlipX toggles; Reverse Ends toggles both.
    ASSERT_EQ(Run(kCmdFlipVertical, kPhaseDo, nullptr), 0);
    // The middle is at y = 0.5, so the y values 0 and 1 change places.
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 1), 1);
    EXPECT_DOUBLE_EQ(Value(line, kS1, kEndsRow, 3), 0);
    EXPECT_EQ(Value(line, kS1, kTransformRow, kCellFlipX), 1);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipY), 1);
    // Works on the state left by the vertical flip: the box goes from FlipX 0, FlipY 1 to FlipX 1,
    // FlipY 0.
    ASSERT_EQ(Run(kCmdReverseEnds, kPhaseDo, nullptr), 0);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipX), 1);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipY), 0);
}

TEST_F(ShapeFlipTest, AGuardedFlipCellStaysAndTheCommandIsOfferedOnlyWithShapes) {
    PhaseStateRecord state{};
    ASSERT_EQ(Run(kCmdFlipHorizontal, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, 0);
    const WORD box = Box(0);
    // The formula is a number followed by a call, in postfix order, with the function number
    // written low byte first. The cell's value is still 0, so only the guard keeps the flip from
    // setting it.
    ASSERT_EQ(SetIn(store, box, kS1, kTransformRow, kCellFlipX,
                    F().Num(0).Op(kTokCall).Op(BYTE(kGuardFn)).Op(BYTE(kGuardFn >> 8))), 0);
    ASSERT_EQ(Run(kCmdFlipHorizontal, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
    ASSERT_EQ(Run(kCmdFlipHorizontal, kPhaseDo, nullptr), 0);
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellFlipX), 0);
}

class BehaviorTest : public ShapeFlipTest {
protected:
    // The geometry links and frame setters are what turning a box into a line and back relies on.
    // They go in after the base set-up.
    void SetUp() override {
        ShapeFlipTest::SetUp();
        InstallGeometryLinks();
        RegisterFrameCellSetters(ShapeModelFrameSetters());  // as the documents module gives them
    }
    void TearDown() override {
        RegisterFrameCellSetters(nullptr);
        RegisterBehaviorServices(nullptr);
        RegisterControlPlacementServices(nullptr);
        ShapeFlipTest::TearDown();
    }
    // Leaves the context in the reading phase, so a test has to set the phase again before it
    // writes. The record starts zeroed, and the handler fills in its size along with the values.
    BehaviorParams Read() {
        BehaviorParams r{};
        context.phase = kPhaseOperand;
        EXPECT_EQ(BehaviorSettingsCommand(&context, &r), 0);
        return r;
    }
};

// The resize cell packs two settings: 4 is the group default and the rest is the mode. Here 6 is 4
// + 2 and the other shape has 2, so the mode agrees at 2 and only the group default is mixed.
TEST_F(BehaviorTest, ReadingTakesTheFirstShapeAndMarksWhatDiffers) {
    const WORD a = Box(0), b = Box(0);
    AddRowTo(store, a, kS1, kMiscRow);
    AddRowTo(store, b, kS1, kMiscRow);
    ASSERT_EQ(SetIn(store, a, kS1, kMiscRow, 1, F().Num(1)), 0);  // NonPrinting
    ASSERT_EQ(SetIn(store, a, kS1, kTransformRow, kCellResizeMode, F().Num(6)), 0);
    ASSERT_EQ(SetIn(store, b, kS1, kTransformRow, kCellResizeMode, F().Num(2)), 0);
    const BehaviorParams r = Read();
    EXPECT_EQ(r.size, kBehaviorParamsSize);
    EXPECT_EQ(r.resize, 2);
    EXPECT_EQ(r.resizeState, 0);
    EXPECT_EQ(r.groupDefault, 1);
    EXPECT_EQ(r.groupDefaultState, kBehaviorMixed);
    // The order of the flags in the record is not that of the cells: flag 3 is cell 1, while flag
    // 2 is cell 3.
    EXPECT_EQ(r.flags[3].value, 1u);  // NonPrinting is the record's fourth flag
    EXPECT_EQ(r.flags[3].state, kBehaviorMixed);
    for (int i : {0, 1, 2, 4}) EXPECT_EQ(r.flags[i].state, 0) << i;
    EXPECT_EQ(r.interaction, 0u);
    EXPECT_EQ(r.noLine, 0);
}

// A setting is written only when its state says changed. Starting from a record that was just read
// keeps every other setting as the shapes have it.
TEST_F(BehaviorTest, OnlyChangedSettingsAreWrittenAndUndone) {
    const WORD box = Box(0), line = Line(0, 0, 1, 0);
    for (WORD s : {box, line}) AddRowTo(store, s, kS1, kMiscRow);
    BehaviorParams r = Read();
    r.flags[0] = {kBehaviorChanged, 1};   // NoObjHandles, cell 0
    r.flags[2] = {kBehaviorChanged, 1};   // NoAlignBox, cell 3
    r.interactionState = kBehaviorChanged;
    r.interaction = 1;                    // both become lines: only the box changes
    context.phase = kPhaseDo;
    ASSERT_EQ(BehaviorSettingsCommand(&context, &r), 0);
    for (WORD s : {box, line}) {
        EXPECT_EQ(Value(s, kS1, kMiscRow, 0), 1) << s;
        EXPECT_EQ(Value(s, kS1, kMiscRow, 3), 1) << s;
        // Cell 2 belongs to a setting not marked as changed, so it must stay 0.
        EXPECT_EQ(Value(s, kS1, kMiscRow, 2), 0) << s;
    }
    // Owning an end points row is what tells a line from a box here. The line had one already, so
    // the conversion must leave it in place.
    for (WORD s : {box, line}) EXPECT_TRUE(HasOwnRow(store, s, kS1, kEndpointsRow)) << s;
    context.phase = kPhaseUndo;
    ASSERT_EQ(BehaviorSettingsCommand(&context, &r), 0);
    EXPECT_EQ(Value(box, kS1, kMiscRow, 0), 0);

    // Back to boxes, with the resize mode: the mode and the group-default bit together.
    r = Read();
    r.interactionState = kBehaviorChanged;
    r.interaction = 0;
    // Only the resize state is marked. The group default is written with it because both share one
    // cell, giving 4 + 1 = 5.
    r.resizeState = kBehaviorChanged;
    r.resize = 1;
    r.groupDefault = 1;
    context.phase = kPhaseDo;
    ASSERT_EQ(BehaviorSettingsCommand(&context, &r), 0);
    for (WORD s : {box, line}) EXPECT_FALSE(HasOwnRow(store, s, kS1, kEndpointsRow)) << s;
    EXPECT_EQ(Value(box, kS1, kTransformRow, kCellResizeMode), 5);
    EXPECT_EQ(Value(line, kS1, kTransformRow, kCellResizeMode), 5);

    // Without the geometry code a shape cannot become a line: rolled back.
    RegisterBehaviorServices(nullptr);
    r = Read();
    r.flags[0] = {kBehaviorChanged, 1};
    r.interactionState = kBehaviorChanged;
    r.interaction = 1;
    context.phase = kPhaseDo;
    EXPECT_NE(BehaviorSettingsCommand(&context, &r), 0);
    EXPECT_EQ(Value(box, kS1, kMiscRow, 0), 0);
    // A record shorter than its size is damaged.
    r.size = 20;
    EXPECT_EQ(BehaviorSettingsCommand(&context, &r), kErrBadDisk);
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

constexpr WORD kGuideRow = 7;

// The commands place shapes by their drawn extents, so these tests need real geometry and the
// render links, not just transform cells.
class DistributeTest : public ShapeFlipTest {
protected:
    void SetUp() override {
        ShapeFlipTest::SetUp();
        // Sheet numbers from an earlier test could match new shapes here, which KindCode would
        // then report as guides.
        g_guides.clear();
        InstallRenderLinks();  // the drawn extents the commands measure
    }
    void TearDown() override {
        RemoveRenderLinks();
        ShapeFlipTest::TearDown();
    }
    // A selected box of the width whose left edge is at x, drawn as a rectangle.
    WORD BoxAt(double left, double width) {
        const WORD s = Shape();
        AddRowTo(store, s, kS1, 5);  // the events row the glue formulas depend on
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // The pin is at the middle of the box: left 2 and width 2 give a pin at 3. The rectangle
        // added below covers the same box, so its drawn edges match the transform.
        EXPECT_EQ(SetXFormCells(&t, s, left + width / 2, 1, width, 1, 0.5, 0.5, 0), 0);
        ReleaseSheetCursor(&t);
        AddRectangleGeometry(s, 0, 0, width, 1);
        Select(s);
        return s;
    }
    // The reverse of BoxAt's arithmetic; it holds only for an unrotated box with its pin in the
    // middle.
    double Left(WORD s) { return Value(s, kS1, kTransformRow, kCellPinX) - Value(s, kS1, kTransformRow, kCellWidth) / 2; }
    // Derives the parameters from the command id first and then sets the guides option, which
    // would otherwise be overwritten.
    WORD Distribute(WORD command, DWORD guides = 0) {
        DistributeParams p;
        DistributeParamsForCommand(command, &p);
        p.createGuides = guides;
        context.commandId = command;
        context.phase = kPhaseDo;
        return DistributeCommand(&context, &p);
    }
};

// The boxes cover 0 to 1, 2 to 4 and 10 to 11. The outer two stay, and the middle one moves to 1 +
// 3.5 = 4.5, which leaves 3.5 on both sides.
TEST_F(DistributeTest, EqualGapsAndEqualEdges) {
    const WORD a = BoxAt(0, 1), b = BoxAt(2, 2), c = BoxAt(10, 1);
    PhaseStateRecord state{};
    context.phase = kPhaseEnable;
    ASSERT_EQ(DistributeCommand(&context, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
    ASSERT_EQ(Distribute(1231), 0);  // the gap is (11 - 4) / 2 = 3.5
    EXPECT_NEAR(Left(a), 0, 1e-12);
    EXPECT_NEAR(Left(b), 4.5, 1e-12);
    EXPECT_NEAR(Left(c), 10, 1e-12);
    context.phase = kPhaseUndo;
    // Undo works from the undo unit, so it needs no parameters.
    ASSERT_EQ(DistributeCommand(&context, nullptr), 0);
    EXPECT_NEAR(Left(b), 2, 1e-12);
}

// Two shapes are both outer ones, so the command succeeds without moving either. With a third at
// 6, the inner left edge goes to (0 + 6) / 2 = 3, whatever the widths are.
TEST_F(DistributeTest, LeftEdgesAndTooFewItems) {
    const WORD a = BoxAt(0, 1), b = BoxAt(1, 3);
    ASSERT_EQ(Distribute(1232), 0);  // two shapes: nothing moves
    EXPECT_NEAR(Left(b), 1, 1e-12);
    EXPECT_EQ(CanDistribute(sel), 0);
    const WORD c = BoxAt(6, 1);
    ASSERT_EQ(Distribute(1232), 0);
    EXPECT_NEAR(Left(a), 0, 1e-12);
    EXPECT_NEAR(Left(b), 3, 1e-12);
    EXPECT_NEAR(Left(c), 6, 1e-12);
}

TEST_F(DistributeTest, GuidesBindTheInnerOnesBetweenTheOuter) {
    const WORD a = BoxAt(0, 1), b = BoxAt(1, 1), c = BoxAt(4, 1);
    ASSERT_EQ(Distribute(1233, 1), 0);  // centres 0.5, 1.5, 4.5: the middle one to 2.5
    std::vector<WORD> guides;
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheetCell(&t, page, kSectionMembers, kNoRow, kNoCell), 0);
    // Walks the page's member rows, whose first two words are the sheet number and the sheet type,
    // and collects the guides the command has made.
    for (ErrorCode e = StepRow(&t, kStepFirst); e == 0; e = StepRow(&t, kStepNext)) {
        WORD words[2];
        std::memcpy(words, t.rowRef->address, sizeof words);
        if (words[1] == kSheetGuide) guides.push_back(words[0]);
    }
    ReleaseSheetCursor(&t);
    ASSERT_EQ(guides.size(), 3u);
    // The guides stand at the back; each shape is glued to its own.
    for (WORD s : {a, b, c}) {
        GlueList glue{};
        ASSERT_EQ(GetSheetGlueFlags(store, s, &glue), 0);
        EXPECT_EQ(glue.count, 1) << s;
    }
    EXPECT_NEAR(Left(b), 2, 1e-9);
    // The middle guide's position is bound between the outer two, at half the span.
    WORD middle = 0xFFFF;
    // Finds the guide by its position, since the order of the member rows says nothing certain
    // about which guide is in the middle.
    for (WORD g : guides)
        if (std::fabs(Value(g, kS1, kGuideRow, 0) - 2.5) < 1e-9) middle = g;
    ASSERT_NE(middle, 0xFFFF);
    EXPECT_TRUE(IsShapeLocked(store, middle, kLockMoveX));
    // Moving the last guide moves the middle one halfway.
    WORD last = 0xFFFF;
    for (WORD g : guides)
        if (std::fabs(Value(g, kS1, kGuideRow, 0) - 4.5) < 1e-9) last = g;
    ASSERT_NE(last, 0xFFFF);
    // The outer guides are now at 0.5 and 6.5, so the middle one must follow to 0.5 + 6 / 2 = 3.5
    // through its formula alone; no command runs.
    ASSERT_EQ(SetIn(store, last, kS1, kGuideRow, 0, F().Num(6.5, 65)), 0);
    EXPECT_NEAR(Value(middle, kS1, kGuideRow, 0), 3.5, 1e-9);
}

// The guide is selected last but lies between the boxes, so the items are ordered by position and
// not by selection. Its target is (0.5 + 6.5) / 2 = 3.5.
TEST_F(DistributeTest, SelectedGuidesMoveByTheirPositionCells) {
    const WORD a = BoxAt(0, 1), c = BoxAt(6, 1);
    const WORD g = NewSheet(store, kSheetGuide);
    ASSERT_EQ(AddSheetToGroup(store, page, g, kAtEnd, nullptr), 0);
    // Lets KindCode answer 3, which marks the sheet as a guide to be moved by its position cell
    // and not by a pin.
    g_guides.insert(g);
    if (!HasOwnRow(store, g, kS1, kGuideRow)) AddRowTo(store, g, kS1, kGuideRow);
    ASSERT_EQ(SetIn(store, g, kS1, kGuideRow, 2, F().Num(1024)), 0);
    ASSERT_EQ(SetIn(store, g, kS1, kGuideRow, 0, F().Num(1, 65)), 0);
    Select(g);
    ASSERT_EQ(Distribute(1233), 0);  // centres 0.5, 1, 6.5: the guide to 3.5
    EXPECT_NEAR(Value(g, kS1, kGuideRow, 0), 3.5, 1e-12);
    EXPECT_NEAR(Left(a), 0, 1e-12);
    EXPECT_NEAR(Left(c), 6, 1e-12);
}

TEST_F(DistributeTest, WithoutTheDrawingCodeShapesCannotBeMeasured) {
    BoxAt(0, 1);
    const WORD b = BoxAt(1, 1);
    BoxAt(6, 1);
    // Withdraws the measuring service that set-up installed. With it, the middle box would move to
    // a centre of 3.5, so a left edge still at 1 shows that nothing was written.
    RegisterDrawnExtentServices(nullptr);
    EXPECT_NE(Distribute(1233), 0);
    EXPECT_NEAR(Left(b), 1, 1e-12);
}

// Gives the same window kind for any window, so the test needs no real drawing window.
WORD DrawingView(HWND) { return 7; }

// Line and fill formats respect the format lock, while protection must get past it, or a locked
// shape could never be unlocked by the same command.
TEST_F(SelectionCommandTest, TheShellsLineFillAndProtectionFormats) {
    const WORD a = Shape(), b = Shape();
    for (WORD s : {a, b}) {
        AddRowTo(store, s, kSectionSingleRows, 2);
        AddRowTo(store, s, kSectionSingleRows, 15);
    }
    ASSERT_EQ(SetIn(store, b, kSectionSingleRows, 2, 2, F().Num(4)), 0);  // b's LinePattern
    Select(a);
    Select(b);
    // Phase 7 reads the selection: LinePattern differs, LineColor does not.
    auto line = Block(kLineFormat);
    ASSERT_EQ(Run(kCmdLineFormat, kPhaseOperand, line.data()), 0);
    // Entry 0 of the block is the pattern, which is stored in cell 2: entry numbers and cell
    // numbers differ in this format.
    EXPECT_EQ(EntryOf(line, 0).flags & kFormatMixed, kFormatMixed);
    EXPECT_EQ(EntryOf(line, 2).flags & kFormatMixed, 0);
    // A toolbar command sharing the handler writes the pattern to both.
    line = Block(kLineFormat, {{0, FormatValueEntry{0, kFormatApply, kUnitNone, 3}}});
    ASSERT_EQ(Run(1357, kPhaseDo, line.data()), 0);
    for (WORD s : {a, b}) EXPECT_EQ(Value(s, kSectionSingleRows, 2, 2), 3) << s;
    ASSERT_EQ(Run(1357, kPhaseUndo, line.data()), 0);
    // The shapes had different patterns before the write, so undo has to give each one its own
    // value back.
    EXPECT_EQ(Value(b, kSectionSingleRows, 2, 2), 4);

    // Protection reaches a shape whose format is locked, and is not undone.
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, a), 0);
    ASSERT_EQ(SetLockCells(&t, kLockFormat, kLockFormat, nullptr), 0);
    ReleaseSheetCursor(&t);
    auto locks = Block(kProtectionFormat, {{0, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});
    ASSERT_EQ(Run(kCmdProtectionFormat, kPhaseDo, locks.data()), 0);
    for (WORD s : {a, b}) EXPECT_EQ(Value(s, kSectionSingleRows, 15, 0), 1) << s;  // LockWidth
    EXPECT_EQ(Warnings(), 0);
    // The undo phase reports success but leaves the locks set, so callers cannot tell from the
    // result that nothing was reverted.
    ASSERT_EQ(Run(kCmdProtectionFormat, kPhaseUndo, locks.data()), 0);
    EXPECT_EQ(Value(a, kSectionSingleRows, 15, 0), 1);
    // The fill format, by contrast, passes over the locked shape.
    auto fill = Block(kFillFormat, {{1, FormatValueEntry{0, kFormatApply, kUnitNone, 5}}});
    AddRowTo(store, a, kSectionSingleRows, 3);
    AddRowTo(store, b, kSectionSingleRows, 3);
    ASSERT_EQ(Run(kCmdFillFormat, kPhaseDo, fill.data()), 0);
    EXPECT_EQ(Value(b, kSectionSingleRows, 3, 0), 5);  // FillForegnd
    EXPECT_NE(Value(a, kSectionSingleRows, 3, 0), 5);
    EXPECT_EQ(Warnings(), 1);
}

// With only a guide selected, protection is offered and line, fill and tabs are not. Adding one
// ordinary shape beside the guide is enough for tabs to be offered.
TEST_F(SelectionCommandTest, TheShellsFormatsAreOfferedByWhatTheSelectionHolds) {
    windows.GetWindowKind = &DrawingView;
    // The window kind callback was not set when the fixture registered this record, so it is
    // registered again with the callback in place.
    RegisterWindowRecordServices(&windows);
    context.commandWindow = g_commandFrame;
    const WORD guide = NewSheet(store, kSheetGuide);
    ASSERT_EQ(AddSheetToGroup(store, page, guide, kAtEnd, nullptr), 0);
    Select(guide);
    PhaseStateRecord state{};
    ASSERT_EQ(Run(kCmdProtectionFormat, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);  // guides take protection
    for (WORD id : {kCmdLineFormat, kCmdFillFormat, kCmdTabsFormat}) {
        // Cleared for each command, so an enabled state left from the one before cannot be taken
        // for this one's answer.
        state = PhaseStateRecord{};
        ASSERT_EQ(Run(id, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state, 0) << id;
    }
    Select(Shape());
    ASSERT_EQ(Run(kCmdTabsFormat, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
}

}  // namespace
}  // namespace model_test
