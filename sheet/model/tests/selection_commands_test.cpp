#include "sheet/model/commands/selection_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "formula/recalc/cell_text.h"
#include "platform/kernel/handles.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"
#include "sheet/model/commands/geometry_row_commands.h"
#include "sheet/model/structure/group_members.h"
#include "sheet/model/shapes/layers.h"
#include "sheet/model/shapes/selection_blocks.h"
#include "sheet/model/shapes/shape_protection.h"
#include "sheet/model/services/shape_services.h"
#include "sheet/model/tests/shape_fixture.h"
#include "shell/undo.h"

namespace model_test {
namespace {

// Sheets listed here are reported as kind 4, the others as 5. A test turns a shape into a line for
// the commands simply by inserting its id.
std::set<WORD> g_oneD;
WORD KindCode(SheetCursor* c) { return g_oneD.count(c->sheet) ? 4 : 5; }

// Drops are kept as (from, to) and glues as (connector, shape), in call order, so the expectations
// check direction and sequence as well as number.
std::vector<std::pair<WORD, WORD>> g_drops, g_glues;
ErrorCode Drop(ActionContext*, WORD from, WORD to) {
    g_drops.emplace_back(from, to);
    return 0;
}
ErrorCode Glue(BlockRef*, WORD connector, WORD shape, UndoLog*) {
    g_glues.emplace_back(connector, shape);
    return 0;
}
const SelectionCommandServices kServices = {nullptr, Drop, Glue, nullptr};

int g_refits = 0;
ErrorCode Refit(SheetCursor*, UndoLog*) {
    ++g_refits;
    return 0;
}
const GeometryRowCommandServices kRefit = {Refit};

HWND g_frame = 0;
HWND Frame() { return g_frame; }

// The base fixture supplies the store and page. This class adds the selection, the undo unit, the
// window and the service tables, which it takes out again in TearDown because the registrations
// outlive a single test.
class SelectionCommandTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        g_oneD.clear();
        g_drops.clear();
        g_glues.clear();
        g_refits = 0;
        editing.GetShapeKindCode = KindCode;
        RegisterShapeEditingServices(&editing);
        RegisterSelectionCommandServices(&kServices);
        RegisterGeometryRowCommandServices(&kRefit);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "SelectionCommandFrame";
        RegisterClassA(&wc);
        // The window is never shown; it gives Frame a real handle, on whose queue Warnings looks
        // for messages.
        g_frame = CreateWindowExA(0, "SelectionCommandFrame", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        windows.GetFrameWindow = Frame;
        RegisterWindowRecordServices(&windows);
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        context.undoUnit = unit;
        // The commands receive the selection as a 32-bit handle in the operand, not as a pointer.
        // This registers one, and TearDown releases it while the selection still exists.
        context.operand = AddressToHandle32(sel);
    }
    void TearDown() override {
        ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        DeleteSelection(&sel);
        RegisterWindowRecordServices(nullptr);
        DestroyWindow(g_frame);
        UnregisterClassA("SelectionCommandFrame", 0);
        RegisterGeometryRowCommandServices(nullptr);
        RegisterSelectionCommandServices(nullptr);
        RegisterShapeEditingServices(nullptr);
        ShapeTest::TearDown();
    }
    // Makes a new sheet and adds it at the end of the page's group, so shapes made later stand
    // later in the group.
    WORD Shape() {
        WORD s = NewSheet(store);
        EXPECT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        return s;
    }
    void Select(WORD s) { ASSERT_EQ(SelectShapeById(sel, s, nullptr), 0); }
    int Warnings() {
        int n = 0;
        // The filter has the same message at both ends, so other messages stay queued. PM_REMOVE
        // takes the counted ones out, and a second call reports only warnings that came after the
        // first.
        MSG m;
        while (PeekMessageA(&m, g_frame, kLockedShapesMessage, kLockedShapesMessage, PM_REMOVE)) ++n;
        return n;
    }
    // What the parameter points to depends on command and phase: a value block for formats, a
    // PhaseStateRecord for the enable phase, null where the command needs nothing. An id not
    // listed goes to FormatCommand.
    WORD Run(WORD command, WORD phase, void* parameter) {
        context.commandId = command;
        context.phase = phase;
        switch (command) {
        case kCmdConnectShapes: return ConnectShapesCommand(&context, parameter);
        case kCmdUpdateAlignmentBox: return UpdateAlignmentBoxCommand(&context, parameter);
        default: return FormatCommand(&context, parameter);
        }
    }
    // A value block of the descriptor's size with the entries given.
    std::vector<BYTE> Block(const FormatDescriptor& d, std::vector<std::pair<int, FormatValueEntry>> set = {}) {
        // The vector starts as zeros, so an entry that is not in the set has no flags, and the
        // block's own size is written at its very start. Entry i lies at kFormatBlockHeaderSize +
        // i * sizeof(FormatValueEntry).
        std::vector<BYTE> b(d.blockSize);
        std::memcpy(b.data(), &d.blockSize, sizeof d.blockSize);
        for (auto& [i, e] : set) std::memcpy(b.data() + kFormatBlockHeaderSize + i * sizeof e, &e, sizeof e);
        return b;
    }
    FormatValueEntry EntryOf(const std::vector<BYTE>& b, int i) {
        FormatValueEntry e;
        // Copied out byte by byte because the entry's place in a byte vector need not suit its
        // alignment.
        std::memcpy(&e, b.data() + kFormatBlockHeaderSize + i * sizeof e, sizeof e);
        return e;
    }
    double Value(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ValueRecord v;
        InitValue(&v);
        // Stays -1 when the sheet or the cell cannot be read, so a failed read shows up as a value
        // the tests do not expect.
        double n = -1;
        if (SeekSheet(&t, sheet) == 0 && ReadCellValueInherited(&t, section, row, cell, kCellValueOrSlot, &v) == 0) {
            ValueInUnit(&v, kUnitNone);
            n = v.number;
        }
        FreeValue(&v);
        ReleaseSheetCursor(&t);
        return n;
    }

    ShapeEditingServices editing{};
    WindowRecordServices windows{};
    BlockRef* sel = nullptr;
    UndoUnit* unit = nullptr;
    ActionContext context{};
};

// Both shapes get a character row of their own, then one is locked against formatting. The command
// must still succeed as a whole: bit 0 of cell 2 is set on the free shape, the locked shape keeps
// its earlier value and exactly one warning is waiting.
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
    const double before = Value(locked, kSectionChar, 0, 2);
    auto block = Block(kCharacterFormat, {{5, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});  // the bold bit
    ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseDo, block.data()), 0);
    EXPECT_EQ(static_cast<int>(Value(free, kSectionChar, 0, 2)) & 1, 1);
    EXPECT_EQ(Value(locked, kSectionChar, 0, 2), before);
    EXPECT_EQ(Warnings(), 1);
    // The undo phase uses the same context, and with it the undo unit that the do phase was given.
    ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseUndo, block.data()), 0);
    EXPECT_EQ(static_cast<int>(Value(free, kSectionChar, 0, 2)) & 1, 0);
    // A block shorter than the format's is damaged.
    block.resize(40);
    WORD size = 40;
    // The stored size is changed along with the vector, so the block agrees with itself and only
    // the format's descriptor contradicts it.
    std::memcpy(block.data(), &size, sizeof size);
    EXPECT_EQ(Run(kCmdCharacterFormat, kPhaseDo, block.data()), kErrBadDisk);
}

// The two paragraphs differ in cell 0 alone, 0.25 against 0.5, so entry 0 must be marked mixed and
// entries 1 to 6 must not.
TEST_F(SelectionCommandTest, ReadingMarksTheEntriesWhereTheShapesDiffer) {
    const WORD a = Shape(), b = Shape();
    for (WORD s : {a, b}) AddRowTo(store, s, kSectionPara, 0);
    ASSERT_EQ(SetIn(store, a, kSectionPara, 0, 0, F().Num(0.25)), 0);
    ASSERT_EQ(SetIn(store, b, kSectionPara, 0, 0, F().Num(0.5)), 0);
    Select(a);
    Select(b);
    auto block = Block(kParagraphFormat);
    // Starts as true so that the check below proves the call cleared it.
    bool skipped = true;
    ASSERT_EQ(ApplyFormatToSelection(sel, kParagraphFormat, block.data(), block.size(), true, nullptr, &skipped), 0);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(EntryOf(block, 0).flags & kFormatMixed, kFormatMixed);
    EXPECT_EQ(+EntryOf(block, 0).tag, kUnitPoints);
    // 0.25 inch * 72 points is 18; the second shape's value would have given 36. The unary plus
    // hands the macro a copy, so it binds no reference to the field itself.
    EXPECT_DOUBLE_EQ(+EntryOf(block, 0).value, 18);  // the primary shape's quarter inch in points
    for (int i = 1; i < 7; ++i) EXPECT_EQ(EntryOf(block, i).flags & kFormatMixed, 0) << i;
}

// Goes through the selections that can and cannot be connected. Three ordinary shapes a, b, c give
// two drops, a to b and b to c, following the order of selection; a single shape gives nothing to
// connect.
TEST_F(SelectionCommandTest, ConnectShapesDropsBetweenShapesAndGluesConnectors) {
    const WORD a = Shape(), b = Shape(), c = Shape();
    Select(a);
    EXPECT_FALSE(CanConnectSelection(sel));
    Select(b);
    Select(c);
    EXPECT_TRUE(CanConnectSelection(sel));
    // In the enable phase the command changes nothing the test looks at and answers through this
    // record.
    PhaseStateRecord state{};
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, kStateEnabled);
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    EXPECT_EQ(g_drops, (std::vector<std::pair<WORD, WORD>>{{a, b}, {b, c}}));
    EXPECT_TRUE(g_glues.empty());

    // A rectangle and a line: the line's end is glued to it.
    ClearSelectionLevel(sel);
    g_drops.clear();
    const WORD line = Shape();
    // Inserted before the line is selected, so the kind is already 4 when the commands ask for it.
    g_oneD.insert(line);
    Select(a);
    Select(line);
    EXPECT_TRUE(CanConnectSelection(sel));
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    EXPECT_TRUE(g_drops.empty());
    // The connector comes first in the pair although the rectangle was selected first: the roles
    // follow the shape's kind, not the order of selection.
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
    // Only the visible state is left, without the one that allows glue. The command still returns
    // 0 and simply has no pair to drop.
    later.layerState = kLayerStateVisible;
    ASSERT_EQ(Run(kCmdConnectShapes, kPhaseDo, nullptr), 0);
    EXPECT_TRUE(g_drops.empty());
}

// One free and one size-locked shape are selected together, so one refit and one warning show that
// the lock holds back its own shape and not the whole command.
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
