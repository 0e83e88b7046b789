/*
 * Checks how change notices gather in a document's pending list, merge, sort and overflow, and how
 * a flush then hands them on. A test raises notices through the NotifyChange family, reads the
 * list back with Pending and Header, and, where delivery matters, flushes and looks at what the
 * fixture's later object has recorded. Windows have to be opened before the flush, since
 * deliveries are recorded per window, while automation events are looked at after
 * RunDeferredActions. Switches set on later stay in force within a test, so a test that needs both
 * states sets them back itself.
 */
#include "model/structure/change_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/compile/compiler.h"
#include "formula/events/action_functions.h"
#include "formula/events/event_cells.h"
#include "formula/functions/builtin_functions.h"
#include "model/tests/model_fixture.h"
#include "shell/commands/command_table.h"

namespace model_test {
namespace {

using ChangeNoticesTest = ModelTest;

// Arguments run section, row, cell, while ChangeAddress lists the row first: Cell(6, 2, 4) is row
// 2 of section 6, cell 4.
ChangeAddress Cell(BYTE section, WORD row, BYTE cell) { return ChangeAddress{row, section, cell}; }

// An address count of 0 stands for the whole sheet, not for "nothing changed". A record therefore
// goes from 1 to 8 addresses and then to 0, and from there it must not start counting again.
TEST_F(ChangeNoticesTest, NoticesOfOneSheetMergeIntoOneRecordOfUpToEightAddresses) {
    MakeScratchSheet(4, 10);
    ASSERT_EQ(SeekSheetCell(&c, 4, recalc_test::kScratch, 0, recalc_test::kCellA), 0);
    EXPECT_EQ(NotifyCellChange(kChangeCell, &c, 1), 0);
    EXPECT_EQ(NotifyCellChange(kChangeCell, &c, 4), 0);
    auto r = Pending();
    ASSERT_EQ(r.size(), 1u);
    // Both notices name the cell under the cursor, so the address is held once while the bits are
    // joined: 1 | 4 = 5.
    EXPECT_EQ(r[0].addressCount, 1);
    EXPECT_EQ(r[0].bits, 5u);
    EXPECT_EQ(r[0].storeType, store->type);
    EXPECT_EQ(r[0].sheetType, kSheetShape);
    EXPECT_EQ(r[0].sheetId, 4);
    EXPECT_TRUE(AreChangesPending());

    // Seven new rows join the address taken from the cursor, 1 + 7 = 8. Addresses keep their order
    // of arrival, so row 7 ends up in slot 7.
    for (WORD row = 1; row < 8; ++row) NotifyChangeAtAddress(kChangeCell, store, kSheetShape, 4, 6, row, 2, 0);
    r = Pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].addressCount, 8);
    EXPECT_EQ(r[0].addresses[7].row, 7);
    // The ninth (even an address already held) widens the record to the sheet.
    NotifyChangeAtAddress(kChangeCell, store, kSheetShape, 4, 6, 3, 2, 0);
    EXPECT_EQ(Pending()[0].addressCount, 0);
    // Row 9 is new to the record, but a widened record takes no addresses. Collecting again would
    // narrow it to one cell and lose the changes it already stands for.
    NotifyChangeAtAddress(kChangeCell, store, kSheetShape, 4, 6, 9, 2, 0);
    EXPECT_EQ(Pending()[0].addressCount, 0);
    EXPECT_EQ(Header().recordCount, 1);
}

// Both orders matter: a notice without an address drops the address already held, and an address
// that comes later does not bring the record back down to single cells.
TEST_F(ChangeNoticesTest, ANoticeWithoutAddressWidensTheRecord) {
    ChangeAddress a = Cell(6, 2, 2);
    NotifyChangeAt(kChangeCell, store, kSheetShape, 4, &a, 0);
    NotifyChange(kChangeCell, store, kSheetShape, 4, 0);
    EXPECT_EQ(Pending()[0].addressCount, 0);
    NotifyChangeAt(kChangeCell, store, kSheetShape, 4, &a, 0);
    EXPECT_EQ(Pending()[0].addressCount, 0);
}

// The flags are worked out from the sheet type and the address together. Section 1, row 1, cell 2
// also counts as a size change on a foreign sheet, while cell 4 of the same row is a transform
// change only.
TEST_F(ChangeNoticesTest, TransformAndForeignSizeFlags) {
    struct Case {
        WORD sheetType;
        ChangeAddress address;
        WORD flags;
    } cases[] = {
        {kSheetShape, Cell(1, 1, 0), kChangeTransform},
        {kSheetShape, Cell(7, 3, 0), kChangeTransform},
        {kSheetShape, Cell(1, 2, 2), 0},
        {kSheetForeign, Cell(1, 1, 2), kChangeTransform | kChangeForeignSize},
        {kSheetForeign, Cell(1, 1, 3), kChangeTransform | kChangeForeignSize},
        {kSheetForeign, Cell(1, 1, 4), kChangeTransform},
    };
    WORD sheet = 1;
    for (const Case& k : cases) {
        // Emptying the list leaves one record per case, so index 0 below is the record of this
        // case.
        ResetChangeList(Changes());
        NotifyChangeAt(kChangeCell, store, k.sheetType, sheet++, &k.address, 0);
        // The sheet number was already raised in the call above, so a failure message shows one
        // more than the sheet notified: the first case uses sheet 1 and prints 2.
        EXPECT_EQ(Pending()[0].flags, k.flags) << sheet;
    }
}

// The store weighs most, then the code, then the sheet. The notices are raised out of order on
// purpose, and sheet 2 is used once as a group and once as a shape to show that the sheet type
// keeps records apart.
TEST_F(ChangeNoticesTest, RecordsStaySortedByStoreCodeAndSheet) {
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(store, &other, recalc_test::kStoreType, 9, kNoIndex), 0);
    NotifyChange(kChangeText, store, kSheetShape, 5, 0);
    NotifyChange(kChangeCell, other, kSheetShape, 1, 0);
    NotifyChange(kChangeCell, store, kSheetShape, 5, 0);
    NotifyChange(kChangeCell, store, kSheetGroup, 2, 0);
    NotifyChange(kChangeCell, store, kSheetShape, 2, 0);
    auto r = Pending();
    ASSERT_EQ(r.size(), 5u);
    // A strict less-than between neighbours proves the order and also that no two records compare
    // equal, which would mean a missed merge.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_LT(CompareChangeRecords(r[i - 1], r[i]), 0) << i;
    // The record for store 9 comes last although its sheet number, 1, is the lowest.
    EXPECT_EQ(r[4].storeId, 9);  // the store of this test is the document's page 0
    // Adding 0 gives the macro a temporary value to bind to instead of the record's field itself.
    EXPECT_EQ(r[0].code + 0, kChangeText);
    ReleaseBlock(&other, nullptr, 0);
}

TEST_F(ChangeNoticesTest, TheNoticeAfter1255RecordsIsEverythingChanged) {
    // Each sheet number differs, so nothing merges and the list is filled exactly to its limit,
    // with overflow still 0.
    for (WORD s = 0; s < kMaxChangeRecords; ++s) NotifyChange(kChangeCell, store, kSheetShape, s, 0);
    EXPECT_EQ(Header().overflow + 0, 0u);
    // Sheet 4000 has no record to merge with and so sets the overflow mark. The notice after it
    // leaves no trace at all: the size stays at the limit plus one, and its 3 does not show up in
    // the bits of the catch-all record.
    NotifyChange(kChangeCell, store, kSheetShape, 4000, 0);
    NotifyChange(kChangeText, store, kSheetShape, 4001, 3);
    auto r = Pending();
    ASSERT_EQ(r.size(), kMaxChangeRecords + 1u);
    EXPECT_EQ(Header().overflow + 0, 1u);
    int everything = 0;
    for (const ChangeRecord& x : r)
        if (x.code + 0 == kChangeEverything) {
            ++everything;
            EXPECT_EQ(x.sheetId, 0xFFFF);
            EXPECT_EQ(x.sheetType, 0xFFFF);
            EXPECT_EQ(x.bits, 0u);
        }
    EXPECT_EQ(everything, 1);
}

// Covers the other way a list can run out: by the size of its block, not by the count of records.
// Every earlier record is then replaced by a single one that covers them all.
TEST_F(ChangeNoticesTest, ANoticeThatCannotBeInsertedCollapsesTheListToEverythingChanged) {
    // A list at the block limit (filled directly): the next record does not fit.
    BlockRef* list = Changes();
    // As many whole records as fit behind the header; the integer division drops any remainder, so
    // one more record has no room.
    const WORD full = (kArrayBlockLimit - sizeof(ChangeListHeader)) / sizeof(ChangeRecord);
    ASSERT_EQ(SetElementCount(list, full), 0);
    for (WORD i = 0; i < full; ++i) {
        ChangeRecord r{};
        r.code = kChangeCell;
        r.storeType = 1;
        r.storeId = i;
        WriteElements(list, &r, i, 1);
    }
    // WriteElements fills only the elements, so the header's own count has to be set to match, or
    // the list would not look full to the code that reads it.
    reinterpret_cast<ChangeListHeader*>(list->address)->recordCount = full;
    // The caller still gets 0: what was lost in detail is made up for by the broader record, so
    // the notice counts as taken.
    EXPECT_EQ(NotifyChange(kChangeCell, store, kSheetShape, 3, 0), 0);
    auto r = Pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code + 0, kChangeEverything);
    OpenWindows(0, 1);
    FlushAllChanges();
    ASSERT_EQ(later.deliveries.size(), 1u);
    EXPECT_EQ(later.deliveries[0].records[0].code + 0, kChangeEverything);
    ClearErrorTrace();
}

TEST_F(ChangeNoticesTest, ANoticeWithoutStoreReachesEveryDocumentAndRaisesNoEvent) {
    // With automation switched on, the empty event list at the end is due to the missing store and
    // not to the switch.
    later.automation = true;
    NotifyChange(kChangeSaved, nullptr, 0xFFFF, 0xFFFF, 0);
    // A null store names no document, so both documents get a record of their own, marked kNoStore
    // in type and id.
    for (int d = 0; d < 2; ++d) {
        auto r = Pending(d);
        ASSERT_EQ(r.size(), 1u) << d;
        EXPECT_EQ(r[0].storeType, kNoStore);
        EXPECT_EQ(r[0].storeId, kNoStore);
    }
    RunDeferredActions();
    EXPECT_TRUE(later.events.empty());
}

// A flush sends a document's whole list to each of its windows and empties it even if a window
// fails or the document declines delivery.
TEST_F(ChangeNoticesTest, DeliveryReachesEveryWindowAndEmptiesTheList) {
    OpenWindows(0, 3);
    OpenWindows(1, 1);
    ChangeAddress a = Cell(6, 0, 2);
    NotifyChangeAt(kChangeCell, store, kSheetShape, 4, &a, 0);
    NotifyChange(kChangeSaved, nullptr, 0xFFFF, 0xFFFF, 0);
    FlushAllChanges();
    EXPECT_FALSE(AreChangesPending());
    ASSERT_EQ(later.deliveries.size(), 4u);  // the failing second window does not stop the third
    EXPECT_EQ(later.deliveries[2].window, 2);
    // Document 0 holds its own cell notice and the one sent to every document, hence two records
    // in one delivery.
    EXPECT_EQ(later.deliveries[0].records.size(), 2u);
    EXPECT_EQ(later.deliveries[3].document, later.docs[1]);
    EXPECT_EQ(later.oleViews, 2);
    EXPECT_TRUE(Pending(0).empty());
    EXPECT_EQ(Header().recordCount, 0);
    ClearErrorTrace();

    // A document that answers its deliver-to-windows test is not sent the list.
    later.deliveries.clear();
    later.deliverTest[0] = 1;
    NotifyChange(kChangeText, store, kSheetShape, 4, 0);
    // Declining is not an error: the call returns 0 and the list is emptied all the same, so the
    // notice does not come back with a later flush.
    EXPECT_EQ(FlushDocumentChanges(later.docs[0], 0, nullptr), 0);
    EXPECT_TRUE(later.deliveries.empty());
    EXPECT_TRUE(Pending().empty());
    // Codes the OLE views ignore do not bring them up to date.
    later.deliverTest[0] = 0;
    later.oleViews = 0;
    NotifyChange(kChangeText, store, kSheetShape, 4, 0);
    FlushDocumentChanges(later.docs[0], 0, nullptr);
    EXPECT_EQ(later.oleViews, 0);
}

TEST_F(ChangeNoticesTest, AHandlerRaisingANoticePerDeliveryStopsAfterTenRoundsWithOneNoticeLeft) {
    OpenWindows(0, 1);
    int rounds = 0;
    // Raising a notice from inside a delivery refills the list being flushed. Sheet 0 starts it,
    // round 1 raises sheet 1, and so on up to sheet 10 in round 10, which the round limit leaves
    // undelivered.
    later.onDelivery = [&](const Delivery&) {
        ++rounds;
        NotifyChange(kChangeCell, store, kSheetShape, static_cast<WORD>(rounds), 0);
    };
    NotifyChange(kChangeCell, store, kSheetShape, 0, 0);
    int remaining = 0;
    EXPECT_EQ(FlushDocumentChanges(later.docs[0], 0, &remaining), 0);
    EXPECT_EQ(rounds, kMaxDeliveryRounds);
    // One record is reported as left over, and it is the catch-all, not the record for sheet 10.
    EXPECT_EQ(remaining, 1);
    // What the tenth round raised is not lost: one 2095 waits for the next flush.
    auto r = Pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code + 0, kChangeEverything);
    // The handler has to go before the next flush, or that flush would run ten rounds again. It
    // also refers to a local variable and must not outlive this test.
    later.onDelivery = nullptr;
    FlushAllChangesChecked();
    EXPECT_EQ(later.deliveries.back().records[0].code + 0, kChangeEverything);
    EXPECT_FALSE(AreChangesPending());
}

// The limit is compared with the size of the list's block, so the test resizes the block around a
// single record instead of raising thousands of notices.
TEST_F(ChangeNoticesTest, WhileScreenUpdatingIsOffListsBelow61440BytesAreHeldBack) {
    OpenWindows(0, 1);
    later.screenUpdatingOff = true;
    NotifyChange(kChangeCell, store, kSheetShape, 1, 0);
    BlockRef* list = Changes();
    // 61439 bytes is the largest size still held back; 61440 is already delivered.
    ASSERT_EQ(ResizeBlock(list, kHoldBackLimit - 1), 0);
    FlushAllChangesChecked();
    EXPECT_TRUE(later.deliveries.empty());
    EXPECT_TRUE(AreChangesPending());
    int remaining = 0;
    // The 1 asks for the checked flush, and the record it holds back is reported as remaining.
    FlushDocumentChanges(later.docs[0], 1, &remaining);
    EXPECT_EQ(remaining, 1);
    ASSERT_EQ(ResizeBlock(list, kHoldBackLimit), 0);
    FlushAllChangesChecked();
    EXPECT_EQ(later.deliveries.size(), 1u);
    EXPECT_FALSE(AreChangesPending());
    // Unchecked delivery never waits.
    NotifyChange(kChangeCell, store, kSheetShape, 1, 0);
    NotifyChangeNow(kChangeCell, store, kSheetShape, 2, 0);
    // Screen updating is still off here, yet the count goes from 1 to 2.
    EXPECT_EQ(later.deliveries.size(), 2u);
}

// Each sheet's EventXFMod asks for a command of its own (DOCMD(1000 + id)),
// which the engine's event cells queue in the order the sheets are run.
BlockRef* g_eventStore = nullptr;
// Flushes from within a running command, so that whatever the event cells ask for meets a command
// already in progress and is queued.
WORD FlushInAMenuCommand(ActionContext*, void*) {
    FlushAllChanges();
    return 0;
}

// Transform changes to groups 2 and 4 run their event cells and those of their members. Sheet 4 is
// reached as a changed sheet, as a member of 2 and as a member of itself, yet its cell runs once.
// Sheet 3 has only a change outside the transform and runs because it belongs to group 2.
TEST_F(ChangeNoticesTest, TransformChangesRunTheEventCellsOfTheSheetsAndTheirMembers) {
    RegisterBuiltinFunctions();
    RegisterActionFunctions();
    MakeSheet(store, 2, kSheetGroup);
    MakeSheet(store, 3);
    MakeSheet(store, 4, kSheetGroup);
    MakeSheet(store, 5);
    for (WORD s : {2, 3, 4, 5}) {
        AddRow(store, s, kEventSection, kEventsRow, 132);
        BYTE f[64];
        WORD a, b;
        const std::string formula = "DOCMD(" + std::to_string(1000 + s) + ")";
        ASSERT_EQ(CompileFormula(formula.c_str(), f, sizeof f, store, s, &a, &b), 0);
        ASSERT_EQ(SeekSheet(&c, s), 0);
        ASSERT_EQ(SetCellFormula(&c, kEventSection, kEventsRow, kCellEventXFMod, f, nullptr), 0);
    }
    while (CountQueueEntries()) RunDeferredActions();
    // The queue has been emptied by now, so the commands read below come from the flush and not
    // from setting up the formulas.
    AddMember(2, 3);
    AddMember(2, 4);
    AddMember(4, 5);
    AddMember(4, 4);  // a group listing itself
    ChangeAddress transform = Cell(1, 1, 0), other = Cell(6, 0, 0);
    // Group 4 is notified before group 2, but the sorted list puts 2 first, and the event cells
    // follow the list.
    NotifyChangeAt(kChangeCell, store, kSheetGroup, 4, &transform, 0);
    NotifyChangeAt(kChangeCell, store, kSheetGroup, 2, &transform, 0);
    NotifyChangeAt(kChangeCell, store, kSheetShape, 3, &other, 0);
    SetCommandHandler(1150, &FlushInAMenuCommand);
    ActionContext ctx{};
    ctx.source = kSourceMenu;  // a command of the user's: the event cells' commands are queued
    ASSERT_EQ(CallCommandHandler(&ctx, 1150, kPhaseDo, nullptr), 0);
    // Handlers are held outside the fixture, so this one is taken off again.
    SetCommandHandler(1150, nullptr);
    std::vector<WORD> commands;
    for (size_t i = 0; i < CountQueueEntries(); ++i) {
        const std::vector<BYTE>& p = LiveQueueEntry(i)->params;
        // The command number is stored low byte first: 1002 arrives as 234 and 3, and 234 + 3 *
        // 256 = 1002. Entries with parameters of another length are passed over.
        if (p.size() == 2) commands.push_back(static_cast<WORD>(p[0] | p[1] << 8));
    }
    EXPECT_EQ(commands, (std::vector<WORD>{1002, 1004, 1005, 1003}));  // the groups' members after them, once each
    ASSERT_EQ(later.oleObjects.size(), 1u);
    // Only the two sheets whose own transform changed are listed; their members are not.
    EXPECT_EQ(later.oleObjects[0], (std::vector<WORD>{2, 4}));
    FreeQueuedTexts();
}

// Five notices give two events. A cell notice needs an address to become one, and in the master
// store the added notice counts while the text notice does not.
TEST_F(ChangeNoticesTest, AutomationEventsOfCellPageAndMasterNotices) {
    later.automation = true;
    static const TypeDescriptor kMasterStore[] = {{29, 8, 4, kKindContainer, 0, nullptr, nullptr}};
    ASSERT_EQ(RegisterBlockTypes(kMasterStore, 1), 0);
    BlockRef* masters = nullptr;
    ASSERT_EQ(CreateBlock(store, &masters, 29, 0, kNoIndex), 0);
    ChangeAddress a = Cell(1, 1, 2);
    NotifyChangeAt(kChangeCell, store, kSheetShape, 7, &a, 0);   // 0x2800
    NotifyChange(kChangeCell, store, kSheetShape, 7, 0);         // no address: none
    NotifyChange(kChangeMasterAdded, masters, 0xFFFF, 3, 0);     // 0x8008
    NotifyChange(kChangeText, masters, 0xFFFF, 3, 0);            // none
    // Set before the deferred actions run, yet the two earlier events still arrive: the switch is
    // consulted when a notice is raised, not when its event is delivered.
    later.eventsOff[0] = true;
    NotifyChangeAt(kChangeCell, store, kSheetShape, 7, &a, 0);   // events off: none
    RunDeferredActions();
    ASSERT_EQ(later.events.size(), 2u);
    const ChangeEventBlock& cell = later.events[0];
    EXPECT_EQ(cell.event, 0x2800);
    EXPECT_EQ(cell.object.document, DocumentHandleOf(later.docs[0]));  // the handle the record keeps in its root
    EXPECT_NE(cell.object.document, 0u);
    EXPECT_EQ(cell.object.kind, 3);
    EXPECT_EQ(cell.object.shapeId, 7);
    EXPECT_EQ(cell.address.row, 1);
    EXPECT_EQ(cell.address.cell, 2);
    const ChangeEventBlock& master = later.events[1];
    EXPECT_EQ(master.event, 0x8008);
    EXPECT_EQ(master.object.kind, 2);
    EXPECT_EQ(master.object.index, 0xFFFF);  // index 0 of a master list, normalised
    EXPECT_EQ(master.object.shapeId, 0xFFFF);
    // A notice without an address fills the event's row with 0xFFFF, so row 0 stays free to mean
    // the first row.
    EXPECT_EQ(master.address.row, 0xFFFF);
    ReleaseBlock(&masters, nullptr, 0);
}

TEST_F(ChangeNoticesTest, StoredValuesQueueCellNotices) {
    MakeScratchSheet(3, 2);
    ASSERT_EQ(Set(3, recalc_test::kScratch, 0, recalc_test::kCellA, F().Num(5)), 0);
    // Row 1 refers to row 0, so storing 6 there next also recalculates row 1, from 5 + 1 to 6 + 1.
    ASSERT_EQ(Set(3, recalc_test::kScratch, 1, recalc_test::kCellA, F().Ref(0, recalc_test::kScratch, 2).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(3, recalc_test::kScratch, 0, recalc_test::kCellA, F().Num(6)), 0);
    auto r = Pending();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code + 0, kChangeCell);
    EXPECT_EQ(r[0].sheetId, 3);
    EXPECT_EQ(r[0].sheetType, kSheetShape);
    // Three stores touch two cells: row 0 is held once although it was stored twice, and row 1
    // follows it.
    ASSERT_EQ(r[0].addressCount, 2);
    EXPECT_EQ(r[0].addresses[1].row, 1);
}

}  // namespace
}  // namespace model_test
