/*
 * Exercises event cells along three paths: triggered directly with TriggerSheetCell, fired by
 * event code from inside a command handler, and fired by the flush of pending changes after a
 * command. What a cell may do depends on who asked for the evaluation, and DOCMD makes that
 * visible: it gives 0 and queues a record when it acts, and gives 1 and queues nothing when it is
 * refused. Other tests put a wrong value into a dependent cell first, so that the right value
 * afterwards proves the cell was run again.
 */
#include "formula/events/event_cells.h"

#include "formula/events/tests/events_fixture.h"
#include "core/store/string_block.h"
#include "formula/functions/text_functions.h"
#include "formula/recalc/store_value.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

using namespace events_test;
using recalc_test::kScratch;

class EventCellsTest : public EventsTest {
protected:
    // Gives the cell a stored value that its formula would not give.
    void Stale(WORD sheet, BYTE section, WORD row, BYTE cell, double value) {
        // Only the value is overwritten and the formula stays, so the next evaluation of the cell
        // brings the right value back.
        ASSERT_EQ(SeekSheetCell(&c, sheet, section, row, cell), 0);
        ValueRecord v;
        InitValue(&v);
        SetNumberValue(&v, value, 32);
        bool changed = false;
        // CellRef lists the row before the section, the other way round from the seek above.
        ASSERT_EQ(StoreComputedValue(&c, CellRef{sheet, row, section, cell}, &v, &changed), 0);
    }
};

TEST_F(EventCellsTest, EmptyDoubleClickRunsTheDefaultActionOfTheSheetType) {
    MakeEventSheet(5, kSheetShape);
    MakeEventSheet(6, kSheetGroup);
    MakeEventSheet(7, kSheetForeign);
    ASSERT_EQ(DoubleClick(5), 0);
    ASSERT_EQ(DoubleClick(6), 0);
    later.foreignKind = 1;
    ASSERT_EQ(DoubleClick(7), 0);  // a kind that does not open
    later.foreignKind = 2;
    ASSERT_EQ(DoubleClick(7), 0);
    // The shape's text (1203 on sheet 5), the group's window (1029 on its target).
    std::vector<std::vector<BYTE>> q = Queued();
    // Four clicks leave two records, because the foreign sheet queues nothing: its object is
    // opened by a direct call to the service, and only for kind 2.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], Bytes({5, 0}));
    EXPECT_EQ(q[1], Bytes({0x01, 0x01, 0, 0, 3, 0, 0xFF, 0xFF, 6, 0}));
    EXPECT_EQ(later.openedObjects, std::vector<WORD>{7});

    // The group command waits while the window is handed to OLE; nothing
    // acts for an evaluation nobody asked of it.
    SetApplicationModeFlag(1);
    ASSERT_EQ(DoubleClick(6), 0);
    SetApplicationModeFlag(0);
    ASSERT_EQ(DoubleClick(5, kEvalSourceRecalc), 0);
    ASSERT_EQ(DoubleClick(5, kEvalSourceProgram), 0);
    // The count still includes the two records from the first clicks, so the last three clicks
    // added none.
    EXPECT_EQ(Queued().size(), 2u);
}

TEST_F(EventCellsTest, ADoubleClickFormulaRunsInsteadOfTheDefault) {
    MakeEventSheet(5);
    SetText(5, kEventSection, kEventsRow, kCellEventDblClick, "DOCMD(1016)");
    SetText(5, kScratch, 0, 0, "DOCMD(1016)");  // a recalculated cell
    // Writing the formula already evaluates the cell, but without the user's standing, so DOCMD is
    // refused and gives 1.
    EXPECT_EQ(Value(5, kScratch, 0, 0), 1);
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(DoubleClick(5), 0);
    EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 0);
    // A single record also shows that the default action, which would have queued the shape's text
    // command, did not run as well.
    EXPECT_EQ(Queued(), std::vector<std::vector<BYTE>>{Bytes({0xF8, 0x03})});
}

ErrorCode ShapeText(BlockRef*, WORD, BlockRef** text) {
    // The 11 is the length of "DOCMD(1016)" without its final zero. A null block becomes the
    // out-of-memory code.
    return NewStringBlock(text, GetApplicationStoreRoot(), "DOCMD(1016)", 11) ? 0 : kErrOutOfMemory;
}

TEST_F(EventCellsTest, TextEvaluatedInsideKeepsTheStandingOfItsCaller) {
    static const ShapeTextServices kText = {nullptr, &ShapeText};
    RegisterShapeTextServices(&kText);
    MakeEventSheet(5);
    // Both cells evaluate the same text through EVALTEXT. The double-click cell passes the user's
    // standing on to the DOCMD inside, and the Scratch cell passes on its lack of it.
    SetText(5, kEventSection, kEventsRow, kCellEventDblClick, "EVALTEXT(TheData)");
    SetText(5, kScratch, 0, 1, "EVALTEXT(TheData)");
    EXPECT_EQ(Value(5, kScratch, 0, 1), 1);
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(DoubleClick(5), 0);
    EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventDblClick), 0);
    EXPECT_EQ(Queued().size(), 1u);
    RegisterShapeTextServices(nullptr);
}

TEST_F(EventCellsTest, AnUnchangedEventCellStillRunsItsDependents) {
    MakeEventSheet(5);
    SetText(5, kEventSection, kEventsRow, kCellEventXFMod, "7");
    SetText(5, kScratch, 0, 0, "EventXFMod*2");
    {
        EvaluationSourceScope scope(kEvalSourceUserEvent);
        // The event cell holds the constant 7, so the trigger computes the value it already had;
        // the dependent is still run and gives 7*2.
        ASSERT_EQ(TriggerSheetCell(store, 5, kEventSection, kEventsRow, kCellEventXFMod, false, nullptr), 0);
    }
    EXPECT_EQ(Value(5, kScratch, 0, 0), 14);
    Stale(5, kScratch, 0, 0, 99);
    // This trigger runs outside the scope above, so the dependent goes from 99 back to 14 without
    // the user's standing as well.
    ASSERT_EQ(TriggerSheetCell(store, 5, kEventSection, kEventsRow, kCellEventXFMod, false, nullptr), 0);
    EXPECT_EQ(Value(5, kScratch, 0, 0), 14);
    // A cell that is not there is no error.
    EXPECT_EQ(TriggerSheetCell(store, 44, kEventSection, kEventsRow, kCellEventXFMod, false, nullptr), 0);
}

TEST_F(EventCellsTest, ManyDependentsRunInBatches) {
    MakeEventSheet(5);
    // Starts at 1 because MakeEventSheet has already added Scratch row 0.
    for (WORD r = 1; r < 70; ++r) AddRow(store, 5, kScratch, r, recalc_test::kScratchRow);
    SetText(5, kEventSection, kEventsRow, kCellEventXFMod, "3");
    for (WORD r = 0; r < 70; ++r) SetText(5, kScratch, r, 0, "EventXFMod+1");
    // A loop of its own, after the formulas are in place, makes each of the 70 values wrong before
    // the one trigger; each must then come out as 3+1.
    for (WORD r = 0; r < 70; ++r) Stale(5, kScratch, r, 0, 0);
    ASSERT_EQ(TriggerSheetCell(store, 5, kEventSection, kEventsRow, kCellEventXFMod, false, nullptr), 0);
    for (WORD r = 0; r < 70; ++r) ASSERT_EQ(Value(5, kScratch, r, 0), 4) << r;
}

TEST_F(EventCellsTest, AMasterTriggerRecordsTheChangedDependentsForItsInstances) {
    static const TypeDescriptor kMasterStore[] = {{kMasterStoreType, 56, 4, 3, 0, nullptr, nullptr}};
    ASSERT_EQ(RegisterBlockTypes(kMasterStore, 1), 0);
    BlockRef* master = nullptr;
    // Made with number 9 and no parent; the recorded entry names its store by that 9.
    ASSERT_EQ(CreateBlock(nullptr, &master, kMasterStoreType, 9, kNoIndex), 0);
    MakeSheet(master, 5);
    AddRow(master, 5, kEventSection, kEventsRow, kEventsRowType);
    AddRow(master, 5, kScratch, 0, recalc_test::kScratchRow);
    {
        // A cursor of its own, since the fixture's cursor belongs to the document store and not to
        // this master.
        SheetCursor m;
        InitSheetCursor(&m, master, 0);
        // One buffer serves three formulas in turn; each is stored in its cell before the next is
        // compiled over it.
        BYTE f[64];
        WORD a, b;
        ASSERT_EQ(SeekSheet(&m, 5), 0);
        ASSERT_EQ(CompileFormula("2", f, sizeof f, master, 5, &a, &b), 0);
        ASSERT_EQ(SetCellFormula(&m, kEventSection, kEventsRow, kCellEventXFMod, f, nullptr), 0);
        ASSERT_EQ(CompileFormula("EventXFMod*10", f, sizeof f, master, 5, &a, &b), 0);
        ASSERT_EQ(SetCellFormula(&m, kScratch, 0, 0, f, nullptr), 0);
        ASSERT_EQ(CompileFormula("EventXFMod*0", f, sizeof f, master, 5, &a, &b), 0);
        ASSERT_EQ(SetCellFormula(&m, kScratch, 0, 1, f, nullptr), 0);
        // The event cell's value settles; then the first dependent's value is out of date; the second's is right.
        ASSERT_EQ(TriggerSheetCell(master, 5, kEventSection, kEventsRow, kCellEventXFMod, true, nullptr), 0);
        ASSERT_EQ(SeekSheetCell(&m, 5, kScratch, 0, 0), 0);
        ValueRecord v;
        InitValue(&v);
        SetNumberValue(&v, 1, 32);
        bool changed;
        ASSERT_EQ(StoreComputedValue(&m, CellRef{5, 0, kScratch, 0}, &v, &changed), 0);
        ReleaseSheetCursor(&m);
    }
    ASSERT_EQ(TriggerSheetCell(master, 5, kEventSection, kEventsRow, kCellEventXFMod, true, nullptr), 0);
    // Each trigger records the one dependent whose value it changed: the
    // first from 0 to 20, the second from the stale 1; the other stays 0.
    ASSERT_EQ(later.replays.size(), 2u);
    EXPECT_EQ(later.replays[0].size(), 1u);
    ASSERT_EQ(later.replays[1].size(), 1u);
    // The stale 1 became 20 again, so the entry must point at Scratch row 0, cell 0, and not at
    // the unchanged cell 1.
    const CellEntry& e = later.replays[1][0];
    EXPECT_EQ(e.store, 9);
    EXPECT_EQ(e.kind, kCellEntryKindSheet);
    EXPECT_EQ(e.sheet, 5);
    EXPECT_EQ(e.section, kScratch);
    EXPECT_EQ(e.row, 0);
    EXPECT_EQ(e.cell, 0);
    // The test created this block itself and so gives it up itself.
    ReleaseBlock(&master, nullptr, 0);
}

// The document's event cells of sheet 0 and the EventXFMod cells of shapes.
class FireEventsTest : public EventCellsTest {
protected:
    void SetUp() override {
        EventCellsTest::SetUp();
        // Sheet 0 is made as a page and gets the document's event row, which the fixture does not
        // add on its own.
        MakeSheet(store, 0, kSheetPage);
        AddRow(store, 0, kEventSection, kDocumentEventRow, 146);
        MakeEventSheet(5);
        MakeEventSheet(6);
    }
};

TEST_F(FireEventsTest, CodesRunTheirCells) {
    SetText(5, kEventSection, kEventsRow, kCellEventXFMod, "DOCMD(1101)");
    SetText(6, kEventSection, kEventsRow, kCellEventXFMod, "DOCMD(1102)");
    SetText(0, kEventSection, kDocumentEventRow, 10, "DOCMD(1110)");
    SetText(0, kEventSection, kDocumentEventRow, 12, "DOCMD(1112)");
    SetText(6, kEventSection, kEventsRow, kCellTheText, "DOCMD(1120)");
    {
        // Sheet 6 stands before 5 so that the result can show the order: 1102 comes before 1101
        // because the list is followed as given.
        const WORD sheets[] = {6, 5};
        ActionContext ctx{};
        ctx.source = kSourceMenu;
        static const WORD* s_sheets = sheets;
        static BlockRef* s_store = nullptr;
        s_store = store;
        // A handler is a plain function pointer, so the lambda can capture nothing and takes what
        // it needs from static variables. Firing from inside a menu command lends the cells the
        // user's standing.
        SetCommandHandler(1150, [](ActionContext*, void*) -> WORD {
            FireSheetEvents(kEventShapesChanged, s_store, s_sheets, 2, false, nullptr);
            FireSheetEvents(4, s_store, nullptr, 0, false, nullptr);
            FireSheetEvents(kEventAllText, s_store, nullptr, 0, false, nullptr);
            return 0;
        });
        ASSERT_EQ(CallCommandHandler(&ctx, 1150, kPhaseDo, nullptr), 0);
        SetCommandHandler(1150, nullptr);
    }
    std::vector<std::vector<BYTE>> q = Queued();
    std::vector<WORD> ids;
    // The command number is the first word of the record, low byte first: 4E 04 is 1102.
    for (const auto& r : q) ids.push_back(static_cast<WORD>(r[0] | r[1] << 8));
    EXPECT_EQ(ids, (std::vector<WORD>{1102, 1101, 1110, 1112, 1120}));
}

// Notices flushed after a command run the cells with the command's standing.
struct Flush {
    BlockRef* store;
    bool pending;
};
Flush g_flush;
bool Pending() { return g_flush.pending; }
void FlushNow() {
    // Cleared before the events fire, so a check for pending changes made while the cells run
    // finds none waiting.
    g_flush.pending = false;
    const WORD sheets[] = {5};
    FireStoreSheetEvents(g_flush.store, sheets, 1, kEventShapesChanged);
}
WORD MarkChanged(ActionContext*, void*) {
    // Only sets the mark. The cell runs because the command call finds pending changes afterwards
    // and flushes them.
    g_flush.pending = true;
    return 0;
}

TEST_F(FireEventsTest, AFlushActsAfterTheUsersCommandsOnly) {
    SetText(5, kEventSection, kEventsRow, kCellEventXFMod, "DOCMD(1016)");
    g_flush = Flush{store, false};
    SheetServices sheets{};
    sheets.HasPendingChanges = &Pending;
    sheets.FlushAllChangesChecked = &FlushNow;
    RegisterSheetServices(&sheets);
    SetCommandHandler(1150, &MarkChanged);
    // Pairs a command source with the number of records expected: menu, toolbar, view, repeat and
    // automation let the cell act, while internal and program commands do not.
    struct Case {
        WORD source;
        size_t queued;
    } cases[] = {{kSourceMenu, 1},    {kSourceToolbar, 1},    {kSourceView, 1},   {kSourceRepeat, 1},
                 {kSourceAutomation, 1}, {kSourceInternal, 0}, {kSourceProgram, 0}};
    for (const Case& k : cases) {
        ActionContext ctx{};
        ctx.source = k.source;
        ASSERT_EQ(CallCommandHandler(&ctx, 1150, kPhaseDo, nullptr), 0);
        EXPECT_EQ(Queued().size(), k.queued) << k.source;
        // The cell's value must agree with the queue: 0 when DOCMD acted, 1 when it was refused.
        EXPECT_EQ(Number(5, kEventSection, kEventsRow, kCellEventXFMod), k.queued ? 0 : 1) << k.source;
        // A fresh queue makes the next case count from zero.
        DestroyActionQueue();
        CreateActionQueue();
    }
    // Outside every command: recalculation's standing.
    FlushNow();
    EXPECT_TRUE(Queued().empty());
    SetCommandHandler(1150, nullptr);
    // The table is a local variable, so it is withdrawn before the test returns.
    RegisterSheetServices(nullptr);
}

}  // namespace
