// Master instances: the copy of one- and three-shape masters through the
// copy filter, an empty master, the replay of the group changes (kinds 1
// and 24) and its undo, with the group refit faked and with the shape
// model's own, the other replay kinds one case each, the carried page cells,
// the instance map kept when a sheet goes, and a new sheet block made in
// place.
#include "model/masters/carry_page_cells.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_replay.h"
#include "model/masters/master_services.h"
#include "model/shapes/group_refit.h"

#include <functional>

#include "formula/eval/cell_entries.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "core/names/name_lists.h"
#include "core/names/user_names.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/tests/shape_fixture.h"
#include "sheet/sheet_block_types.h"

namespace model_test {
namespace {

// Short alias for the section that holds the transform and layer rows the tests below read and
// write.
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kLayerRow = 6;

// The placement of the fakes: a local point lies at PinX - LocPinX + x in
// the parent (no rotation in these tests).
ErrorCode FakeLocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY) {
    // The array is indexed by the cell constants themselves, so all four must stay below 6. Slots
    // that are not read stay zero.
    double v[6] = {0, 0, 0, 0, 0, 0};
    // The first unreadable cell ends the call with its error and leaves both outputs unwritten.
    // With PinX 4, LocPinX 1 and x = 1, the parent x comes out as 4 - 1 + 1 = 4.
    for (BYTE i : {kCellPinX, kCellPinY, kCellLocPinX, kCellLocPinY})
        if (ErrorCode e = ReadCellNumber(sheet, kS1, kTransformRow, i, &v[i])) return e;
    *outX = v[kCellPinX] - v[kCellLocPinX] + x;
    *outY = v[kCellPinY] - v[kCellLocPinY] + y;
    return 0;
}
// Counts calls of the faked refit. Since FakeRefit changes no cell, this counter is the only trace
// that a refit was asked for.
int g_refits = 0;
// The depth of suspensions now open: up by one for on, down by one for off. A value of 0 after an
// operation shows that its calls were balanced.
int g_suspended = 0;
// Counts only the calls that switch suspension on, and so does not fall back when they end. It
// shows that a suspension took place even though g_suspended is 0 again.
int g_suspensions = 0;
ErrorCode FakeRefit(SheetCursor*, UndoLog*) {
    ++g_refits;
    return 0;
}
// Nested suspensions are counted rather than flagged: on, on, off leaves g_suspended at 1 and
// g_suspensions at 2.
void FakeSuspend(bool on) {
    g_suspended += on ? 1 : -1;
    if (on) ++g_suspensions;
}
// The refit is faked here so that most tests check structure without depending on the group's
// fitted size. MastersRefitTest registers a table with the model's own refit instead.
const MasterServices kFakeMasterServices = {nullptr, nullptr, FakeRefit, FakeLocalToParent, FakeSuspend};

// These services let a formula or a write on an instance reach its master: the list comes from the
// test world, while making a row local, mapping a sheet and inserting rows are done by the model's
// own functions.
const FormulaSheetServices kMasterFormulaServices = {recalc_test::FakeMasterList, MakeRowLocal, MapSheetOfInstance,
                                                     nullptr, InsertRows};

// The master and the page belong to one document: their names are its names
// (the test's master store is not under the document's root).
DocumentRecord* DocumentOfBoth(BlockRef* object) {
    // The master store is recognised by its root block. An object under it is answered with the
    // first document, and a null or other object goes on to the ordinary lookup.
    if (object && object->root == recalc_test::g_world->masterList->root) return g_later->docs[0];
    return DocumentNameServices()->DocumentOfObject(object);
}
// Starts from a copy of the ordinary name services and replaces one entry, so all other name
// handling stays as it is and the shared table is not altered.
NameDocumentServices BothNames() {
    NameDocumentServices s = *DocumentNameServices();
    s.DocumentOfObject = DocumentOfBoth;
    return s;
}
// Kept at namespace scope because SetUp registers its address, which has to stay valid for as long
// as the registration is in use.
const NameDocumentServices kBothNames = BothNames();

// Each test builds a master in one store, drops it on a page of another, then compares records,
// cells or the whole store image. The helpers open and release their own cursors, so a test can
// call them between its own steps.
class MastersTest : public ShapeTest {
protected:
    void SetUp() override {
        // The base fixture comes first: the registrations after it are meant to be the ones in
        // force during the test.
        ShapeTest::SetUp();
        ASSERT_EQ(RegisterBlockTypes(CellEntryListTypeDescriptor(), 1), 0);
        RegisterFormulaSheetServices(&kMasterFormulaServices);
        RegisterNameDocumentServices(&kBothNames);
        RegisterMasterServices(&kFakeMasterServices);
        // The counters are globals and outlive a fixture, so without this reset a test would see
        // the calls of the one before it.
        g_refits = g_suspended = g_suspensions = 0;
    }
    void TearDown() override {
        // The master services are withdrawn before the base fixture takes its world down, the
        // reverse of the order in SetUp.
        RegisterMasterServices(nullptr);
        ShapeTest::TearDown();
    }
    // A master shape of the given size at (pinX, pinY), listed by sheet 0.
    WORD MasterShape(double width, double height, double pinX, double pinY, WORD type = kSheetShape) {
        // The shape is created first, then placed, then listed at the end of sheet 0. Calls made
        // one after the other therefore give members in slots 0, 1, 2, which the order checks rely
        // on.
        WORD s = NewSheet(master, type);
        SheetCursor t;
        InitSheetCursor(&t, master, 0);
        EXPECT_EQ(SeekSheet(&t, s), 0);
        // A guide gets no transform cells here, so the size and pin passed for one are ignored.
        if (type != kSheetGuide) {
            EXPECT_EQ(SetXFormCells(&t, s, pinX, pinY, width, height, 0.5, 0.5, 0), 0);
        }
        ReleaseSheetCursor(&t);
        EXPECT_EQ(AddSheetToGroup(master, 0, s, kAtEnd, nullptr), 0);
        return s;
    }
    // Drops the whole master, starting at its sheet 0, at the end of the page and without
    // localizing. A null log makes the drop without undo.
    ErrorCode Drop(UndoLog* log, WORD* root) {
        SheetCursor source, destination;
        InitSheetCursor(&source, master, 0);
        InitSheetCursor(&destination, store, 0);
        ErrorCode e = SeekSheet(&source, 0);
        if (!e) e = SeekSheet(&destination, page);
        // InstantiateMaster leaves the destination cursor on the new instance, which is how the
        // root's id is found. After an error the id means nothing, so callers check the result
        // first.
        if (!e) e = InstantiateMaster(&source, &destination, kAtEnd, false, log);
        *root = destination.sheet;
        ReleaseSheetCursor(&destination);
        ReleaseSheetCursor(&source);
        return e;
    }
    double Number(BlockRef* in, WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        // A sheet that can't be reached gives -999, a value none of the tests expects, so a
        // missing sheet shows up as a failed comparison rather than a plausible zero.
        double d = -999;
        if (SeekSheet(&t, sheet) == 0) ReadCellNumber(&t, section, row, cell, &d);
        ReleaseSheetCursor(&t);
        return d;
    }
    // The instance record of the sheet: its header and map; false for none.
    bool InstanceOf(WORD sheet, InstanceRecordHeader* h, std::vector<WORD>* map = nullptr) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        BlockRef* r = nullptr;
        // The instance record is a child block of the sheet, found by its type. Both the sheet and
        // the record must open, otherwise the answer is false and the header and map are left as
        // they were.
        bool has = SeekSheet(&t, sheet) == 0 && OpenBlockByType(t.sheetRef, &r, kReferenceRecordType, 0) == 0;
        if (has) {
            has = ReadInstanceHeader(r, h);
            // The map is a list of words indexed by master sheet id, each holding the matching
            // instance sheet or 0xFFFF. It is as long as the record's element count, so tests
            // check the size before they index it.
            if (map) {
                map->resize(GetElementCount(r));
                if (!map->empty()) ReadElements(r, map->data(), 0, static_cast<WORD>(map->size()));
            }
        }
        if (r) ReleaseBlock(&r, nullptr, 0);
        ReleaseSheetCursor(&t);
        return has;
    }
    // The row entry a User row's name stands for in the sheet's User section.
    WORD ListedRow(WORD sheet, WORD row) {
        // The row argument is a name id, and the section maps it to the row's entry. 0xFFFF is the
        // result for a missing sheet or User section as well as for a name the section doesn't
        // list.
        SheetCursor s;
        InitSheetCursor(&s, store, 0);
        WORD value = 0xFFFF;
        if (SeekSheetCell(&s, sheet, kSectionUser, kNoRow, kNoCell) == 0) value = ValueOfNameId(s.sectionRef, row);
        ReleaseSheetCursor(&s);
        return value;
    }
    // The store as it was, or where it first differs.
    void ExpectImage(const std::vector<BYTE>& before) {
        const std::vector<BYTE> after = StoreImage(store);
        // Finds the first byte at which the two images part, stopping at the end of the shorter
        // one.
        size_t i = 0;
        while (i < after.size() && i < before.size() && after[i] == before[i]) ++i;
        // Equality needs both images to end at the same place. If one is merely a prefix of the
        // other, the index reaches only one of the two sizes and the difference is reported.
        if (i == after.size() && i == before.size()) return;
        std::string a, b;
        char x[4];
        // Shows up to 16 bytes before the difference and 24 from it on: for i = 20 that is bytes 4
        // to 43. Below 16 the window starts at 0, because i is unsigned and the subtraction would
        // wrap.
        for (size_t k = i >= 16 ? i - 16 : 0; k < i + 24; ++k) {
            // The comma expression formats the byte into x and then yields x for the append. Four
            // chars are enough for two hex digits and the terminator. Each image is tested by
            // itself as their lengths may differ.
            if (k < after.size()) a += (std::snprintf(x, sizeof x, "%02x", after[k]), x);
            if (k < before.size()) b += (std::snprintf(x, sizeof x, "%02x", before[k]), x);
        }
        ADD_FAILURE() << "differs at " << i << " of " << before.size() << "/" << after.size() << "\nnow " << a
                      << "\nwas " << b;
    }
    std::string Trace() {
        // A trace longer than the buffer is limited by the size passed. The text is added to
        // failed assertions to show where an error code came from.
        char b[2000];
        FormatErrorTrace(b, sizeof b);
        return b;
    }
    // Replay kind 1 makes the dropped shape a group, undone and replayed
    // again, and kind 24 makes the group a shape again in its place.
    void ShapeBecomesAGroupAndBackAgain() {
        // Shared by both fixtures, so the same steps run once with the faked refit and once with
        // the real one. The checks therefore use only what holds in both cases.
        const WORD m = MasterShape(2, 1, 4, 5);
        WORD root = 0;
        ASSERT_EQ(Drop(nullptr, &root), 0);
        // The slot on the page is kept for comparison because the group must take over this very
        // place, and the shape must return to it later.
        const WORD slot = GetMemberSlot(store, page, root);
        const double pinX = Number(store, root, kS1, kTransformRow, kCellPinX);
        const std::vector<BYTE> before = StoreImage(store);
        // Clears older errors so that a trace printed by a failing replay below tells only of that
        // replay.
        ClearErrorTrace();

        UndoLog log;
        ASSERT_EQ(Replay(1, m, &log), 0) << Trace();
        // The replay wraps the existing instance in a new group without returning the group's id,
        // so it is read from the shape's parent. If the parent were still the page, nothing would
        // have been wrapped.
        const WORD group = RecordOf(store, root)->parent;
        ASSERT_NE(group, page);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, group), 0);
        EXPECT_EQ(t.sheetType, kSheetGroup);
        ReleaseSheetCursor(&t);
        EXPECT_EQ(GetMemberSlot(store, page, group), slot);
        EXPECT_EQ(GetMemberSlot(store, group, root), 0);
        InstanceRecordHeader h;
        // The instance record moves from the shape to the group. Just one of them may hold it, and
        // the reference holder of both sheets must name the one that does.
        EXPECT_FALSE(InstanceOf(root, &h));
        ASSERT_TRUE(InstanceOf(group, &h));
        EXPECT_EQ(h.root, group);
        EXPECT_EQ(RecordOf(store, group)->refHolder, group);
        EXPECT_EQ(RecordOf(store, root)->refHolder, group);
        // The group now stands for sheet 0 of the master, and the shape inside it for the master's
        // shape. That is why kind 24 is replayed for sheet 0 below.
        EXPECT_EQ(RecordOf(store, group)->masterSheet, 0);
        EXPECT_EQ(RecordOf(store, group)->masterId, kMasterId);
        // The group stands on the shape: its pin is the shape's centre.
        EXPECT_DOUBLE_EQ(Number(store, group, kS1, kTransformRow, kCellPinX), pinX);
        // Undone, the page is as it was.
        ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
        // The comparison is byte for byte, so the undo has to restore list order and block
        // contents as well as the values a reader would see.
        ExpectImage(before);

        // And replayed the other way round the shape takes the group's place.
        ASSERT_EQ(Replay(1, m, nullptr), 0);
        // Needs the state left by the kind 1 replay just above: a group with the shape as its
        // member. Kind 24 dissolves it and hands the page slot and the instance record back to the
        // shape.
        ASSERT_EQ(Replay(24, 0, nullptr), 0) << Trace();
        EXPECT_EQ(RecordOf(store, root)->parent, page);
        EXPECT_EQ(GetMemberSlot(store, page, root), slot);
        EXPECT_EQ(RecordOf(store, root)->refHolder, root);
        ASSERT_TRUE(InstanceOf(root, &h));
        EXPECT_EQ(h.root, root);
        EXPECT_FALSE(HasOwnRow(store, group, kS1, kTransformRow));  // the group is gone
        EXPECT_DOUBLE_EQ(Number(store, root, kS1, kTransformRow, kCellPinX), pinX);
    }
    // A new User row of the sheet: its row and its row entry.
    std::pair<WORD, WORD> UserRowOf(BlockRef* in, WORD sheet, const char* name) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        EXPECT_EQ(InsertRows(&t, kSectionUser, 180, 0, kNoId, name, nullptr), 0);
        // InsertRows leaves the cursor on the new row, so both numbers are read before the cursor
        // is released. The first is the row's name id, the second the id of its block, or 0xFFFF
        // if no row is open.
        const std::pair<WORD, WORD> r{t.row, t.rowRef ? t.rowRef->id : WORD(0xFFFF)};
        ReleaseSheetCursor(&t);
        return r;
    }
    // Asks for the section with no row and no cell, so an empty section still counts as present.
    bool HasSectionIn(BlockRef* in, WORD sheet, BYTE section) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        const bool has = SeekSheetCell(&t, sheet, section, kNoRow, kNoCell) == 0;
        ReleaseSheetCursor(&t);
        return has;
    }
    // The instance sheet of each master sheet after a drop.
    std::vector<WORD> MapOf(WORD root) {
        // A missing record is reported as a failure here but doesn't stop the test. The map is
        // then empty, and the size checks in the callers stop it before an index goes past the
        // end.
        InstanceRecordHeader h;
        std::vector<WORD> map;
        EXPECT_TRUE(InstanceOf(root, &h, &map));
        return map;
    }
    // Looks through the whole pending change list, so a caller must reset that list after its
    // preparations. Otherwise a notice from the drop would pass for one from the replay.
    bool CellNoticeFor(WORD sheet) {
        for (const ChangeRecord& r : Pending())
            if (r.code == kChangeCell && r.sheetId == sheet) return true;
        return false;
    }
    // Replays a single change record on the store that holds the instances. The master itself must
    // already have been changed by the caller, since the replay brings instances in step with what
    // the master now is.
    ErrorCode Replay(WORD kind, WORD sheet, UndoLog* log, BYTE section = kAnyByte, WORD row = kAnyWord,
                     WORD masterId = kMasterId, WORD extra = kAnyWord) {
        BlockRef* list = nullptr;
        ErrorCode e = CreateCellEntryList(nullptr, &list);
        // The defaults leave section, row and extra value open, and the cell is left open in every
        // record. Kinds that concern one section or row need them passed.
        if (!e) e = InsertCellEntry(list, masterId, kind, sheet, section, row, kAnyByte, extra);
        if (!e) e = ReplayMasterChangesOnStore(list, store, log);
        // The list is taken down after a failure too, and the caller still gets the first error
        // because these two calls don't touch e.
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
        return e;
    }
};

TEST_F(MastersTest, AOneShapeMasterGivesAnInstanceOfStructureAndValues) {
    const WORD m = MasterShape(2, 1, 4, 5);
    // The layer row is added to the master only if it isn't there, because the drop is later
    // checked for the formula it gives the copy's layer cell.
    if (!HasOwnRow(master, m, kS1, kLayerRow)) AddRowTo(master, m, kS1, kLayerRow);
    ASSERT_EQ(StoreSheetName(master, m, "Box", nullptr), 0);
    ASSERT_EQ(StoreSheetName(store, NewSheet(store), "Other", nullptr), 0);  // the store has its name list
    // Taken after the store has its name list, so the image compared after the undo differs only
    // by what the drop itself did.
    const std::vector<BYTE> before = StoreImage(store);
    UndoLog log;
    WORD root = 0;
    ASSERT_EQ(Drop(&log, &root), 0);

    const SheetRecord* r = RecordOf(store, root);
    EXPECT_EQ(r->masterId, kMasterId);
    // With a single shape no group is made: the instance's root is the copy of the shape and names
    // m as its master sheet. The three-shape test gets 0 here.
    EXPECT_EQ(r->masterSheet, m);
    EXPECT_EQ(r->refHolder, root);
    EXPECT_EQ(r->parent, page);
    EXPECT_EQ(r->lineStyle, 0xFFFF);
    EXPECT_NE(GetMemberSlot(store, page, root), 0xFFFF);
    InstanceRecordHeader h;
    std::vector<WORD> map;
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    EXPECT_EQ(h.root, root);
    // The reference size in the record is the master's size at the time of the drop, here 2 by 1
    // as given to MasterShape.
    EXPECT_DOUBLE_EQ(h.refWidth, 2);
    EXPECT_DOUBLE_EQ(h.refHeight, 1);
    ASSERT_GT(map.size(), m);
    EXPECT_EQ(map[m], root);
    // The transform row holds values but no formula: the formulas are the master's.
    EXPECT_TRUE(HasOwnRow(store, root, kS1, kTransformRow));
    // An empty own formula next to a readable value of 2 is the sign of inheritance: the value is
    // stored on the instance while the formula is looked up in the master.
    EXPECT_TRUE(Own(store, root, kS1, kTransformRow, kCellWidth).empty());
    EXPECT_DOUBLE_EQ(Number(store, root, kS1, kTransformRow, kCellWidth), 2);
    // The layer cell starts with the formula of an empty string.
    EXPECT_EQ(Own(store, root, kS1, kLayerRow, 0), (std::vector<BYTE>{0x60, 0x00, 0x00}));
    char name[32] = "";
    EXPECT_TRUE(ReadStoredSheetName(store, root, false, name, sizeof name));
    EXPECT_STREQ(name, "Box");

    // The drop is taken back whole.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    ExpectImage(before);
}

TEST_F(MastersTest, AThreeShapeMasterGivesAGroupHoldingTheThreeCopies) {
    const WORD a = MasterShape(1, 1, 1, 1), b = MasterShape(2, 1, 3, 1), g = MasterShape(1, 2, 5, 1);
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0);
    // Three shapes need a new group around them, and that group is the counterpart of the master's
    // sheet 0. The shapes become its members and share it as their reference holder.
    EXPECT_EQ(RecordOf(store, root)->masterSheet, 0);
    EXPECT_EQ(RecordOf(store, root)->refHolder, root);
    EXPECT_EQ(g_refits, 1);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, root), 0);
    EXPECT_EQ(t.sheetType, kSheetGroup);
    ReleaseSheetCursor(&t);
    InstanceRecordHeader h;
    std::vector<WORD> map;
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    ASSERT_GT(map.size(), g);
    // Index 0 of the map stands for the master's own sheet and so points at the group, while the
    // other indexes lead to the copied members.
    EXPECT_EQ(map[0], root);
    WORD slot = 0;
    for (WORD m : {a, b, g}) {
        const WORD copy = map[m];
        ASSERT_NE(copy, 0xFFFF);
        EXPECT_EQ(RecordOf(store, copy)->masterSheet, m);
        EXPECT_EQ(RecordOf(store, copy)->refHolder, root);
        EXPECT_EQ(RecordOf(store, copy)->parent, root);
        // The slots count 0, 1, 2 for a, b and g, the order in which MasterShape listed them.
        EXPECT_EQ(GetMemberSlot(store, root, copy), slot++);  // the master's order
    }

    // Deleting a member takes it out of the map, and its undo puts it back.
    UndoLog log;
    // Kept aside because the map is read again after the deletion, when the entry for b holds
    // 0xFFFF. The undo must bring back this same id rather than a new one.
    const WORD copyOfB = map[b];
    ASSERT_EQ(DeleteShape(store, copyOfB, &log), 0);
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    EXPECT_EQ(map[b], 0xFFFF);
    EXPECT_EQ(g_suspended, 0);
    EXPECT_GT(g_suspensions, 0);  // Automation events were held back meanwhile
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    EXPECT_EQ(map[b], copyOfB);
}

TEST_F(MastersTest, AMasterOfGuidesOnlyIsEmpty) {
    MasterShape(0, 0, 0, 0, kSheetGuide);
    const std::vector<BYTE> before = StoreImage(store);
    WORD root = 0;
    // Guides don't count as shapes to copy, so the drop is refused with its own error. The next
    // check makes sure the refused drop left no part of an instance in the store.
    EXPECT_EQ(Drop(nullptr, &root), kErrMasterEmpty);
    EXPECT_EQ(StoreImage(store), before);
}

TEST_F(MastersTest, AShapeBecomesAGroupAndBackAgain) { ShapeBecomesAGroupAndBackAgain(); }

// The kinds not covered above, one case each: the master is changed after
// the drop, the record of the kind replayed and the instance checked.
TEST_F(MastersTest, TheOtherReplayKindsBringTheInstanceInStep) {
    // Pairs a record kind with the steps that set up, replay and check it. The kind also labels
    // failures through SCOPED_TRACE.
    struct Case {
        WORD kind;
        std::function<void()> run;
    };
    const Case cases[] = {
        {3, [&] {  // a sheet added inside a member of the master
             const WORD a = MasterShape(1, 1, 1, 1, kSheetGroup);
             MasterShape(2, 1, 3, 1);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             // The sheet is created after the drop, so the instance's map has no entry for it yet.
             // The replay has to make the copy and then extend the map to reach it.
             const WORD added = NewSheet(master);
             ASSERT_EQ(AddSheetToGroup(master, a, added, kAtEnd, nullptr), 0);
             ASSERT_EQ(Replay(3, added, nullptr), 0) << Trace();
             const std::vector<WORD> map = MapOf(root);
             ASSERT_GT(map.size(), added);
             ASSERT_NE(map[added], 0xFFFF);
             // The copy must go under the copy of a, the group the new sheet was put in, and not
             // directly under the instance's root.
             EXPECT_EQ(RecordOf(store, map[added])->parent, map[a]);
             EXPECT_EQ(RecordOf(store, map[added])->masterSheet, added);
         }},
        {5, [&] {  // a section deleted; undone, it is back
             const WORD m = MasterShape(2, 1, 4, 5);
             UserRowOf(master, m, "Extra");
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             ASSERT_TRUE(HasSectionIn(store, root, kSectionUser));
             // The image covers only the store of the instances. The later rollback brings the
             // copy's section back while the master stays without it.
             const std::vector<BYTE> before = StoreImage(store);
             SheetCursor t;
             InitSheetCursor(&t, master, 0);
             ASSERT_EQ(SeekSheet(&t, m), 0);
             ASSERT_EQ(DeleteSections(&t, kSectionUser, 1, nullptr), 0);
             ReleaseSheetCursor(&t);
             UndoLog log;
             ASSERT_EQ(Replay(5, m, &log, kSectionUser), 0) << Trace();
             EXPECT_FALSE(HasSectionIn(store, root, kSectionUser));
             ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
             ExpectImage(before);
         }},
        {6, [&] {  // a section added
             const WORD m = MasterShape(2, 1, 4, 5);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             ASSERT_FALSE(HasSectionIn(store, root, kSectionUser));
             // The master gains its first User section only now, so the replay has to create the
             // whole section on the instance, not just add a row to an existing one.
             const auto [row, entry] = UserRowOf(master, m, "Extra");
             ASSERT_EQ(Replay(6, m, nullptr, kSectionUser), 0) << Trace();
             EXPECT_EQ(ListedRow(root, row), entry);
         }},
        {7, [&] {  // the members reordered
             const WORD a = MasterShape(1, 1, 1, 1), b = MasterShape(2, 1, 3, 1);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             SheetCursor t;
             InitSheetCursor(&t, master, 0);
             ASSERT_EQ(SeekSheet(&t, 0), 0);
             ASSERT_EQ(MoveMemberTo(&t, a, kAtEnd, nullptr), 0);
             ReleaseSheetCursor(&t);
             // Checks the preparation: with two members, moving a to the end puts it in slot 1 and
             // b in slot 0. The replay must bring the copies into that same order.
             ASSERT_EQ(GetMemberSlot(master, 0, a), 1);
             ASSERT_EQ(Replay(7, 0, nullptr), 0) << Trace();
             const std::vector<WORD> map = MapOf(root);
             EXPECT_EQ(GetMemberSlot(store, root, map[b]), 0);
             EXPECT_EQ(GetMemberSlot(store, root, map[a]), 1);
         }},
        {9, [&] {  // a section's rows changed: reconciled and noticed
             const WORD m = MasterShape(2, 1, 4, 5);
             UserRowOf(master, m, "Extra");
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             const auto [row, entry] = UserRowOf(master, m, "More");
             const auto [mine, mineEntry] = UserRowOf(store, root, "Mine");  // the instance's own stays
             // Inserting the rows above may have queued notices of its own. Clearing them makes
             // the last check of this case speak for the replay alone.
             ResetChangeList(Changes());
             ASSERT_EQ(Replay(9, m, nullptr, kSectionUser), 0) << Trace();
             EXPECT_EQ(ListedRow(root, row), entry);
             EXPECT_EQ(ListedRow(root, mine), mineEntry);
             EXPECT_TRUE(CellNoticeFor(root));
         }},
        {10, [&] {  // redraw only: a notice, nothing stored
             const WORD m = MasterShape(2, 1, 4, 5);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             for (WORD kind : {10, 11}) {
                 // The list is cleared in each round, otherwise the notice of kind 10 would
                 // satisfy the check for kind 11.
                 ResetChangeList(Changes());
                 const std::vector<BYTE> before = StoreImage(store);
                 ASSERT_EQ(Replay(kind, m, nullptr), 0) << kind;
                 EXPECT_EQ(StoreImage(store), before) << kind;
                 EXPECT_TRUE(CellNoticeFor(root)) << kind;
             }
         }},
        {14, [&] {  // names exchanged: through a name of the row's own, then the new name
             const WORD m = MasterShape(2, 1, 4, 5);
             const auto [old, entry] = UserRowOf(master, m, "Before");
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             SheetCursor t;
             InitSheetCursor(&t, master, 0);
             ASSERT_EQ(SeekSheet(&t, m), 0);
             WORD renamed = 0;
             // Renaming gives the row a new name id, returned in renamed, while the row's entry
             // stays the same. The checks below follow that entry from name to name.
             ASSERT_EQ(RenameUserRow(&t, kSectionUser, old, "After", &renamed, nullptr), 0);
             ReleaseSheetCursor(&t);
             ASSERT_EQ(Replay(14, m, nullptr, kSectionUser, old), 0) << Trace();
             char temp[32];
             // The passing name is built from the old name id: for id 12 it is __msi_12. Being
             // unique to the row, it lets two rows trade names without both holding one name at
             // the same time.
             std::snprintf(temp, sizeof temp, "__msi_%u", static_cast<unsigned>(old));
             NameId through = kNoName;
             ASSERT_EQ(FindUserName(later.docs[0], temp, &through), 0);
             EXPECT_EQ(ListedRow(root, old), 0xFFFF);
             EXPECT_EQ(ListedRow(root, through), entry);
             // The second half looks the row up under its passing name, derived again from old,
             // and gives it the name in the extra value. It therefore depends on the kind 14
             // replay having come first.
             ASSERT_EQ(Replay(15, m, nullptr, kSectionUser, old, kMasterId, renamed), 0) << Trace();
             EXPECT_EQ(ListedRow(root, through), 0xFFFF);
             EXPECT_EQ(ListedRow(root, renamed), entry);
         }},
        {19, [&] {  // styles changed: the instance takes the master's again
             const WORD m = MasterShape(2, 1, 4, 5);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             ResetChangeList(Changes());
             const std::vector<BYTE> before = StoreImage(store);
             UndoLog log;
             ASSERT_EQ(Replay(19, m, &log), 0) << Trace();
             EXPECT_EQ(StoreImage(store), before);  // its ids were the master's already
             // The style ids are written and logged even when they already match, so the unchanged
             // image alone doesn't prove that the replay ran. The undo entry and the notice do.
             ASSERT_FALSE(log.entries.empty());
             EXPECT_EQ(log.entries.front().kind, kUndoStylesSet);
             EXPECT_TRUE(CellNoticeFor(root));
         }},
        {21, [&] {  // a nested member's placement back to the master's
             const WORD a = MasterShape(2, 2, 1, 1, kSheetGroup);
             const WORD g = NewSheet(master, kSheetGroup), s = NewSheet(master);
             ASSERT_EQ(AddSheetToGroup(master, a, g, kAtEnd, nullptr), 0);
             ASSERT_EQ(AddSheetToGroup(master, g, s, kAtEnd, nullptr), 0);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             const std::vector<WORD> map = MapOf(root);
             ASSERT_GT(map.size(), s);
             // Makes sure the shape is a nested member, two groups deep in the master, and not
             // directly under the instance's root.
             ASSERT_NE(RecordOf(store, map[s])->parent, root);
             // Gives the copy a pin formula of its own, which hides the master's. The replay must
             // remove it, so that the cell has no own formula and inherits again.
             ASSERT_EQ(SetIn(store, map[s], kS1, kTransformRow, kCellPinX, F().Num(3)), 0);
             ASSERT_FALSE(Own(store, map[s], kS1, kTransformRow, kCellPinX).empty());
             ASSERT_EQ(Replay(21, s, nullptr), 0) << Trace();
             EXPECT_TRUE(Own(store, map[s], kS1, kTransformRow, kCellPinX).empty());
         }},
        {23, [&] {  // the group refitted: only a group instance
             MasterShape(1, 1, 1, 1);
             MasterShape(2, 1, 3, 1);
             WORD root = 0;
             ASSERT_EQ(Drop(nullptr, &root), 0);
             // The drop of a two-shape master has already asked for a refit, so the check counts
             // from here and expects exactly one more.
             const int refits = g_refits;
             ASSERT_EQ(Replay(23, 0, nullptr), 0) << Trace();
             EXPECT_EQ(g_refits, refits + 1);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        k.run();
        // Every case gets a fresh world, as sheet ids, name ids and the pending list would
        // otherwise carry over. The last SetUp leaves a live fixture for the framework's own
        // TearDown. A failed ASSERT ends only its lambda, so the remaining cases still run.
        TearDown();
        SetUp();
    }
}

// With the shape model's own group refit and points mapped through the
// transform rows, as at start-up.
ErrorCode RowLocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY) {
    TransformRow r{};
    // Reads the row with inheritance because an instance may have cells whose formulas, or rows
    // whose contents, come from the master.
    ErrorCode e = GetRowWithInheritance(sheet, kS1, kTransformRow, reinterpret_cast<BYTE*>(&r), sizeof r, nullptr,
                                        nullptr);
    // A row that doesn't fit the struct still counts as read, and the part that was filled is
    // used. Other errors go back to the caller with the outputs unwritten.
    if (e && e != kErrBufferTooSmall) return e;
    double p[2];
    LocalToParent(r, x, y, p);
    *outX = p[0];
    *outY = p[1];
    return 0;
}
// Differs from the faked table in the refit and the point mapping only. Suspension is still
// counted by the fake.
const MasterServices kRefittingServices = {nullptr, nullptr, UpdateGroupShapeAt, RowLocalToParent, FakeSuspend};

class MastersRefitTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // Must follow the base SetUp, which registers the faked table, so that this one replaces
        // it.
        RegisterMasterServices(&kRefittingServices);
    }
    // The centre of the sheet on the page.
    std::pair<double, double> Centre(WORD sheet) {
        // Begins with the centre in the sheet's own coordinates, half its width and half its
        // height.
        double p[2] = {Number(store, sheet, kS1, kTransformRow, kCellWidth) / 2,
                       Number(store, sheet, kS1, kTransformRow, kCellHeight) / 2};
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // Climbs from the sheet through its groups, turning the point into the coordinates of the
        // next parent at each step, and stops when the page is reached. The page's own transform
        // is not applied.
        for (WORD s = sheet; s != page; s = RecordOf(store, s)->parent) {
            EXPECT_EQ(SeekSheet(&t, s), 0);
            // The same variables serve as input and output. That works because x and y are passed
            // by value before the results are written.
            EXPECT_EQ(RowLocalToParent(&t, p[0], p[1], &p[0], &p[1]), 0);
        }
        ReleaseSheetCursor(&t);
        return {p[0], p[1]};
    }
};

TEST_F(MastersRefitTest, AThreeShapeMasterDropsAsAGroupFittedToItsMembers) {
    // Across, the shapes span 0.5 to 1.5, 2 to 4 and 4.5 to 5.5. Upward, the tallest spans 0 to 2.
    // The group around them is thus 5.5 - 0.5 = 5 wide and 2 high.
    const WORD a = MasterShape(1, 1, 1, 1), b = MasterShape(2, 1, 3, 1), g = MasterShape(1, 2, 5, 1);
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0) << Trace();
    EXPECT_NEAR(Number(store, root, kS1, kTransformRow, kCellWidth), 5, 1e-9);
    EXPECT_NEAR(Number(store, root, kS1, kTransformRow, kCellHeight), 2, 1e-9);
    InstanceRecordHeader h;
    std::vector<WORD> map;
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    ASSERT_GT(map.size(), g);
    // The members lie on the page as they lie in the master.
    const auto [ax, ay] = Centre(map[a]);
    // Distances are measured from the first shape because the drop may put the group elsewhere on
    // the page. The master's pins lie at x = 1, 3 and 5 with the same y, giving offsets of 2 and 4
    // across and 0 upward.
    for (auto [m, dx, dy] : {std::tuple{b, 2.0, 0.0}, {g, 4.0, 0.0}}) {
        const auto [x, y] = Centre(map[m]);
        EXPECT_NEAR(x - ax, dx, 1e-9);
        EXPECT_NEAR(y - ay, dy, 1e-9);
    }
    // The group already fits: a second refit changes nothing.
    const std::vector<BYTE> fitted = StoreImage(store);
    EXPECT_EQ(UpdateGroupShape(store, root, nullptr), 0);
    ExpectImage(fitted);
}

TEST_F(MastersRefitTest, AShapeBecomesAGroupAndBackAgain) { ShapeBecomesAGroupAndBackAgain(); }

TEST_F(MastersTest, AUserRowOfTheMasterIsShownAndHiddenOnItsInstances) {
    const WORD m = MasterShape(2, 1, 4, 5);
    const auto [row, entry] = UserRowOf(master, m, "Extra");
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0);
    // Puts a named sheet in the store before the image is taken, so that the name list is already
    // part of what the later comparisons start from.
    ASSERT_EQ(StoreSheetName(store, NewSheet(store), "Other", nullptr), 0);
    auto shown = [&] { return ListedRow(root, row); };
    ASSERT_EQ(Replay(12, m, nullptr, kSectionUser, row), 0);  // the copy lists it: hidden
    EXPECT_EQ(shown(), 0xFFFF);
    const std::vector<BYTE> before = StoreImage(store);

    // Records of another master leave the instance alone.
    ASSERT_EQ(Replay(16, m, nullptr, kSectionUser, row, kMasterId + 1), 0);
    EXPECT_EQ(StoreImage(store), before);

    // The log is started after the hiding, so the rollback returns to the hidden state and not to
    // the state just after the drop.
    UndoLog log;
    ASSERT_EQ(Replay(16, m, &log, kSectionUser, row), 0);
    EXPECT_EQ(shown(), entry);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(shown(), 0xFFFF);
    ExpectImage(before);
}

TEST_F(MastersTest, AShapeAddedToTheMasterIsAddedToItsInstancesAndDeletedAgain) {
    MasterShape(1, 1, 1, 1);
    MasterShape(2, 1, 3, 1);
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0);
    // Listed at the end of the master's sheet 0 after the drop. As a direct member it is replayed
    // with kind 4, unlike a sheet inside a member, which uses kind 3.
    const WORD added = MasterShape(1, 1, 6, 2);
    ASSERT_EQ(Replay(4, added, nullptr), 0) << Trace();
    InstanceRecordHeader h;
    std::vector<WORD> map;
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    ASSERT_GT(map.size(), added);
    const WORD copy = map[added];
    ASSERT_NE(copy, 0xFFFF);
    // The two shapes dropped earlier hold slots 0 and 1, so the new copy must come third, as it
    // does in the master.
    EXPECT_EQ(GetMemberSlot(store, root, copy), 2);
    EXPECT_EQ(RecordOf(store, copy)->masterSheet, added);
    EXPECT_EQ(RecordOf(store, copy)->refHolder, root);

    // The record still names the master sheet, and the map leads from it to the copy to delete.
    // Afterwards both the map entry and the place in the group must be gone.
    ASSERT_EQ(Replay(2, added, nullptr), 0) << Trace();
    ASSERT_TRUE(InstanceOf(root, &h, &map));
    EXPECT_EQ(map[added], 0xFFFF);
    EXPECT_EQ(GetMemberSlot(store, root, copy), 0xFFFF);
    // A record whose sheet the instance no longer has changes nothing.
    const std::vector<BYTE> before = StoreImage(store);
    ASSERT_EQ(Replay(2, added, nullptr), 0);
    ASSERT_EQ(Replay(22, added, nullptr), 0);
    EXPECT_EQ(StoreImage(store), before);
}

TEST_F(MastersTest, GeometrySectionsFollowTheMaster) {
    const WORD m = MasterShape(2, 1, 4, 5);
    // Counts the geometry sections of a sheet in either store. An unreachable sheet gives 0, which
    // none of the expectations below takes as right.
    auto geometry = [&](BlockRef* in, WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        WORD n = 0;
        if (SeekSheet(&t, sheet) == 0) CountGeometrySections(&t, &n);
        ReleaseSheetCursor(&t);
        return n;
    };
    auto append = [&] {
        SheetCursor t;
        InitSheetCursor(&t, master, 0);
        ASSERT_EQ(SeekSheet(&t, m), 0);
        ASSERT_EQ(AppendGeometry(&t, false, nullptr), 0);
        ReleaseSheetCursor(&t);
    };
    append();
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0);
    ASSERT_EQ(geometry(store, root), 1);
    EXPECT_EQ(RowsOf(store, root, kFirstGeometrySection), RowsOf(master, m, kFirstGeometrySection));
    // Two sections are added before a single replay, so kind 8 has to bring the instance to the
    // master's full count, 1 + 2 = 3, rather than add one section per record.
    append();
    append();
    ASSERT_EQ(Replay(8, m, nullptr), 0) << Trace();
    EXPECT_EQ(geometry(store, root), 3);
    EXPECT_EQ(RowsOf(store, root, kFirstGeometrySection + 2), RowsOf(master, m, kFirstGeometrySection + 2));
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    ASSERT_EQ(SeekSheet(&t, m), 0);
    // Deletes two sections starting at the second, leaving one. The same kind of record must then
    // take sections away from the instance, just as it added them before.
    ASSERT_EQ(DeleteSections(&t, kFirstGeometrySection + 1, 2, nullptr), 0);
    ReleaseSheetCursor(&t);
    ASSERT_EQ(Replay(8, m, nullptr), 0) << Trace();
    EXPECT_EQ(geometry(store, root), 1);

    // The events row of a master is no change for its instances.
    const std::vector<BYTE> before = StoreImage(store);
    ASSERT_EQ(Replay(20, m, nullptr, kS1, 5), 0);
    EXPECT_EQ(StoreImage(store), before);
}

TEST_F(MastersTest, ALocalizedDropOwnsItsFormulas) {
    const WORD m = MasterShape(2, 1, 4, 5);
    SheetCursor source, destination;
    InitSheetCursor(&source, master, 0);
    InitSheetCursor(&destination, store, 0);
    ASSERT_EQ(SeekSheet(&source, 0), 0);
    ASSERT_EQ(SeekSheet(&destination, page), 0);
    // Calls InstantiateMaster directly because Drop passes false for localizing. With true, the
    // copy must carry the master's Width formula itself, where an ordinary drop leaves that cell
    // without an own formula.
    ASSERT_EQ(InstantiateMaster(&source, &destination, kAtEnd, true, nullptr), 0) << Trace();
    const WORD root = destination.sheet;
    ReleaseSheetCursor(&destination);
    ReleaseSheetCursor(&source);
    EXPECT_EQ(Own(store, root, kS1, kTransformRow, kCellWidth), Own(master, m, kS1, kTransformRow, kCellWidth));
    EXPECT_DOUBLE_EQ(Number(store, root, kS1, kTransformRow, kCellWidth), 2);
}

TEST_F(MastersTest, UserAndPropSectionsFollowTheirMastersAgain) {
    const WORD s = NewSheet(store);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, s), 0);
    ASSERT_EQ(InsertRows(&t, kSectionUser, 180, 0, kNoId, "Own", nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&t, s, kSectionUser, kNoRow, kNoCell), 0);
    // Sets the first byte of the section's address field. The lambda below reads the field back as
    // a two-byte word, in which this byte is the low one, so the word is 1.
    t.sectionRef->address[0] = 1;  // the section is the sheet's own
    ReleaseSheetCursor(&t);
    auto word = [&] {
        SheetCursor u;
        InitSheetCursor(&u, store, 0);
        WORD w = 0xFFFF;
        if (SeekSheetCell(&u, s, kSectionUser, kNoRow, kNoCell) == 0) std::memcpy(&w, u.sectionRef->address, 2);
        ReleaseSheetCursor(&u);
        return w;
    };
    UndoLog log;
    // Works on the whole store rather than on one sheet. Only one section was marked here, hence
    // exactly one undo entry, and the rollback must set its word to 1 again.
    ASSERT_EQ(ClearUserPropLocalFlags(store, &log), 0);
    EXPECT_EQ(word(), 0);
    EXPECT_EQ(log.entries.size(), 1u);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(word(), 1);
}

TEST_F(MastersTest, ARenamedUserRowOfTheMasterIsRenamedOnItsInstances) {
    const WORD m = MasterShape(2, 1, 4, 5);
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    ASSERT_EQ(SeekSheet(&t, m), 0);
    ASSERT_EQ(InsertRows(&t, kSectionUser, 180, 0, kNoId, "Before", nullptr), 0);
    // Both ids are copied while the cursor is still on the row, since releasing it gives up the
    // row reference.
    const WORD old = t.row, entry = t.rowRef->id;
    WORD renamed = 0;
    WORD root = 0;
    ReleaseSheetCursor(&t);
    ASSERT_EQ(Drop(nullptr, &root), 0);
    auto listed = [&](WORD row) { return ListedRow(root, row); };
    ASSERT_EQ(listed(old), entry);  // the copy lists the master's row
    InitSheetCursor(&t, master, 0);
    ASSERT_EQ(SeekSheet(&t, m), 0);
    ASSERT_EQ(RenameUserRow(&t, kSectionUser, old, "After", &renamed, nullptr), 0);
    ReleaseSheetCursor(&t);
    BlockRef* list = nullptr;
    ASSERT_EQ(CreateCellEntryList(nullptr, &list), 0);
    // Kind 13 renames in one step: the record carries the old name id as its row and the new one
    // as its extra value. The entry must then be found under the new name only.
    ASSERT_EQ(InsertCellEntry(list, kMasterId, 13, m, kSectionUser, old, kAnyByte, renamed), 0);
    ASSERT_EQ(ReplayMasterChangesOnStore(list, store, nullptr), 0) << Trace();
    DeleteBlock(list);
    ReleaseBlock(&list, nullptr, 0);
    EXPECT_EQ(listed(old), 0xFFFF);
    EXPECT_EQ(listed(renamed), entry);
}

// A write to a User or Prop cell the instance inherits makes that row the
// instance's own under the master's name and entry; the master keeps its
// value, and the undo leaves the instance inheriting the row again.
TEST_F(MastersTest, AWriteToAnInheritedUserOrPropCellMakesTheRowLocal) {
    const WORD m = MasterShape(2, 1, 4, 5);
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    ASSERT_EQ(SeekSheet(&t, m), 0);
    ASSERT_EQ(InsertRows(&t, kSectionProp, 182, 0, kNoId, "Name", nullptr), 0);
    ReleaseSheetCursor(&t);
    const auto [key, keyEntry] = UserRowOf(master, m, "Key");
    WORD name = kNoName, nameEntry = 0xFFFF;
    {
        SheetCursor u;
        InitSheetCursor(&u, master, 0);
        // InsertRows has put the Prop row in place, and seeking the last row finds it again
        // without knowing its name id.
        ASSERT_EQ(SeekSheetCell(&u, m, kSectionProp, kLastRow, kNoCell), 0);
        name = u.row;
        nameEntry = u.rowRef->id;
        // Different values, 7 for the Prop cell and 3 for the User cell, so a read from the wrong
        // section would be noticed. They are set before the drop because the instance is to
        // inherit them.
        ASSERT_EQ(SetCellValue(&u, kSectionProp, name, 0, kUnitNone, 7, nullptr), 0);
        ASSERT_EQ(SetCellValue(&u, kSectionUser, key, 0, kUnitNone, 3, nullptr), 0);
        ReleaseSheetCursor(&u);
    }
    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0);
    // States the starting point: the rows can be read through the instance but aren't stored on
    // it. Without this, the later check for an own row would prove nothing.
    ASSERT_FALSE(HasOwnRow(store, root, kSectionUser, key));
    ASSERT_FALSE(HasOwnRow(store, root, kSectionProp, name));
    const std::vector<BYTE> before = StoreImage(store);

    const struct {
        BYTE section;
        WORD row, entry;
        double was;
    } rows[] = {{kSectionUser, key, keyEntry, 3}, {kSectionProp, name, nameEntry, 7}};
    // One log takes both writes, so a single rollback has to undo the two new rows together.
    UndoLog log;
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.section));
        // Reading before the write shows that the value really comes through inheritance.
        ASSERT_DOUBLE_EQ(Number(store, root, r.section, r.row, 0), r.was);
        ClearErrorTrace();
        ASSERT_EQ(SeekSheet(&c, root), 0);
        ASSERT_EQ(SetCellValue(&c, r.section, r.row, 0, kUnitNone, 42, &log), 0) << Trace();
        EXPECT_TRUE(HasOwnRow(store, root, r.section, r.row));
        EXPECT_DOUBLE_EQ(Number(store, root, r.section, r.row, 0), 42);
        EXPECT_DOUBLE_EQ(Number(master, m, r.section, r.row, 0), r.was);
        // The instance's row keeps the master row's name and entry.
        SheetCursor s;
        InitSheetCursor(&s, store, 0);
        ASSERT_EQ(SeekSheetCell(&s, root, r.section, r.row, kNoCell), 0);
        EXPECT_EQ(s.rowRef->id, r.entry);
        // Only the written row has become the instance's own, so its section counts a single row.
        EXPECT_EQ(CountRows(&s), 1);
        ReleaseSheetCursor(&s);
    }
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    ExpectImage(before);
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(Number(store, root, r.section, r.row, 0), r.was);
}

TEST_F(MastersTest, AMapThatCannotMoveLeavesNoUndoEntry) {
    const WORD a = NewSheet(store), b = NewSheet(store);
    SheetCursor from, to;
    InitSheetCursor(&from, store, 0);
    InitSheetCursor(&to, store, 0);
    ASSERT_EQ(SeekSheet(&from, a), 0);
    ASSERT_EQ(SeekSheet(&to, b), 0);
    UndoLog log;
    // The transfer must find the record on the source sheet before it logs anything. A logged but
    // unmade move would have the rollback undo something that didn't happen.
    EXPECT_NE(TransferSheetMap(&from, &to, &log), 0);  // a holds no instance record
    EXPECT_TRUE(log.entries.empty());
    ReleaseSheetCursor(&to);
    ReleaseSheetCursor(&from);
    // Removes the trace of the expected failure, so that it doesn't show up in later output.
    ClearErrorTrace();
}

TEST_F(MastersTest, AUserCellOfTheMastersPageIsCarriedToThePage) {
    // Sheet 0 of the master has User.Size; its shape's Width uses it.
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    constexpr WORD kUserRowType = 180;
    ASSERT_EQ(SeekSheet(&t, 0), 0);
    ASSERT_EQ(InsertRows(&t, kSectionUser, kUserRowType, 0, kNoId, "Size", nullptr), 0);
    const WORD size = t.row;
    ReleaseSheetCursor(&t);
    ASSERT_EQ(SetIn(master, 0, kSectionUser, size, 0, F().Num(3)), 0);
    const WORD m = MasterShape(1, 1, 2, 2);
    // Replaces the width of 1 given above by a reference to the User cell on sheet 0. The check
    // after it proves the reference works in the master, giving 3, before the drop is tried.
    ASSERT_EQ(SetIn(master, m, kS1, kTransformRow, kCellWidth, F().SheetRef(0, size, kSectionUser, 0)), 0);
    ASSERT_DOUBLE_EQ(Number(master, m, kS1, kTransformRow, kCellWidth), 3);
    ASSERT_FALSE(HasOwnRow(store, page, kSectionUser, size));

    WORD root = 0;
    ASSERT_EQ(Drop(nullptr, &root), 0) << Trace();
    // The page gained the row with the master's formula, and the instance
    // depends on it.
    ASSERT_TRUE(HasOwnRow(store, page, kSectionUser, size));
    EXPECT_EQ(Own(store, page, kSectionUser, size, 0), Own(master, 0, kSectionUser, size, 0));
    EXPECT_DOUBLE_EQ(Number(store, page, kSectionUser, size, 0), 3);
    // The carried cell must know its one dependent, the instance. This link is what makes the
    // width follow when the page's cell is changed to 7.
    EXPECT_EQ(Dependents(page, kSectionUser, size, 0).size(), 1u);
    if (!Dependents(page, kSectionUser, size, 0).empty()) EXPECT_EQ(Dependents(page, kSectionUser, size, 0)[0].sheet, root);
    // The page's cell changed: the instance follows.
    ASSERT_EQ(SetIn(store, page, kSectionUser, size, 0, F().Num(7)), 0);
    EXPECT_DOUBLE_EQ(Number(store, root, kS1, kTransformRow, kCellWidth), 7);

    // A second drop finds the row and keeps the page's own formula.
    WORD second = 0;
    ASSERT_EQ(Drop(nullptr, &second), 0);
    EXPECT_DOUBLE_EQ(Number(store, page, kSectionUser, size, 0), 7);
    // Both instances now depend on the same page cell. Had the second drop carried the master's
    // formula again, the value would have gone from 7 back to 3.
    EXPECT_EQ(Dependents(page, kSectionUser, size, 0).size(), 2u);
}

TEST_F(MastersTest, WordListsAndSheetBlocksMadeInPlace) {
    BlockRef* list = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &list, kReferenceRecordType, kNoId, kNoIndex), 0);
    // Writing index 5 into a list without entries makes it six long. The gap at 1 to 4 is filled
    // with 0xFFFF, the mark for no entry.
    EXPECT_EQ(SetWordListEntry(list, 5, 9), 0);
    EXPECT_EQ(GetElementCount(list), 6u);
    for (WORD i = 1; i < 5; ++i) EXPECT_EQ(GetWordElement(list, i), 0xFFFF);
    EXPECT_EQ(GetWordElement(list, 5), 9);
    EXPECT_EQ(GetWordElement(list, 6), 0xFFFF);
    // Setting index 0 reports success but leaves its value at 0, so the 4 is not stored.
    EXPECT_EQ(SetWordListEntry(list, 0, 4), 0);
    EXPECT_EQ(GetWordElement(list, 0), 0);  // index 0 is itself
    // The list has six elements, so index 6 lies just past the end. Reading there gives 0xFFFF,
    // whereas clearing there is an error.
    EXPECT_NE(ClearWordListEntry(list, 6), 0);
    EXPECT_EQ(ClearWordListEntry(list, 5), 0);
    EXPECT_EQ(GetWordElement(list, 5), 0xFFFF);
    EXPECT_NE(SetWordListEntry(nullptr, 1, 1), 0);
    DeleteBlock(list);
    ReleaseBlock(&list, nullptr, 0);

    // A plain sheet becomes a shape with its starting rows; the undo deletes it.
    const WORD s = NewSheet(store, kSheetPlain);
    const std::vector<BYTE> before = StoreImage(store);
    BlockRef* b = nullptr;
    ASSERT_EQ(OpenBlockById(store, &b, s, 0), 0);
    UndoLog log;
    // The block is remade through the caller's reference, which is open on the new type
    // afterwards. The id stays the same, so whatever names the sheet by its id still finds it.
    ASSERT_EQ(CreateSheetBlock(&b, kSheetShape, &log), 0);
    EXPECT_EQ(b->type, kSheetShape);
    EXPECT_EQ(b->id, s);
    ReleaseBlock(&b, nullptr, 0);
    EXPECT_TRUE(HasOwnRow(store, s, kS1, kTransformRow));
    // The creation notice is expected to be the last one pending, so it has to be queued after
    // anything the starting rows bring about.
    const WORD code = Pending().back().code;
    EXPECT_EQ(code, kChangeSheetCreated);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    // The seek is meant to fail: the sheet itself is gone after the rollback and has not turned
    // back into a plain one. The error this leaves behind is cleared at the end.
    EXPECT_NE(SeekSheet(&t, s), 0);
    ReleaseSheetCursor(&t);
    (void)before;
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
