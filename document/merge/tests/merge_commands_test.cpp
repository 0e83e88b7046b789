// Masters and master instances in a merge, the duplicate command with its
// undo and redo, the transfer page's size and the merge module's start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_module.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_shapes.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_undo.h"
#include "document/merge/translation_tables.h"
#include "sheet/transform_row.h"
#include "document/merge/tests/merge_docs_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace merge_test {
namespace {

// One accepted request for a master instance, kept in call order, so a test can compare the
// positions the merge asked for with the positions it expects.
struct Instance {
    WORD master;
    double x, y;
};
std::vector<Instance> g_instances;
// The answer Match gives. 0xFFFF means that no master matches, and SetUp puts it back to that
// before each test.
WORD g_match = 0xFFFF;
BlockRef* g_actionTarget = nullptr;

size_t g_failInstance = SIZE_MAX;  // the instance whose making fails

// Stands in for the instance service. It notes the request and then makes a real 1 by 1 shape
// under sheet 0 of the page, passing on the caller's log so that undo has something to take back.
// The master's id is only noted, not tied to the shape.
ErrorCode MakeInstance(BlockRef* page, WORD master, double x, double y, UndoLog* log, WORD* shape) {
    // The check comes before the push, so the list's size is the zero-based number of the current
    // request. With g_failInstance at 2, requests 0 and 1 pass, the third fails and the list stays
    // at two entries. SIZE_MAX is never reached, so it means no failure.
    if (g_instances.size() == g_failInstance) return kErrBadArgument;
    g_instances.push_back({master, x, y});
    SheetCursor t;
    InitSheetCursor(&t, page, 0);
    ErrorCode e = CreateShape(&t, 0, x, y, 1, 1, log);
    *shape = t.sheet;
    ReleaseSheetCursor(&t);
    return e;
}
// Ignores both blocks and gives the preset answer. Result 1 means no match, 0 means that id names
// the master to reuse.
ErrorCode Match(BlockRef*, BlockRef*, bool, WORD* id) {
    *id = g_match;
    return g_match == 0xFFFF ? 1 : 0;
}
// Reports no selection and view 0, with g_actionTarget as the object. The object goes out as a
// duplicated reference, so the command can release its own while the test keeps dst.page.
ErrorCode Target(ActionContext*, BlockRef** object, BlockRef** selection, WORD* view) {
    *selection = nullptr;
    *view = 0;
    return DuplicateBlockRef(g_actionTarget, object);
}

std::vector<HWND> g_destroyed;
WORD WindowKind(HWND) { return kDrawingViewKind; }
DWORD WindowThread(HWND) { return 1; }
bool NotMdi(HWND) { return false; }
// Plays the part of the shell closing a window. The handle is noted first, for the test to check,
// and then the record is detached if one exists, so the document no longer lists the window.
void DestroyWindowRecord(HWND h) {
    g_destroyed.push_back(h);
    if (DocWindowRecord* r = GetDocWindowRecord(h)) DetachWindowFromDocument(r);
}

class MergeCommandsTest : public MergeDocsTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: it resets services to an empty MergeServices, which
        // would wipe the three functions set below.
        MergeDocsTest::SetUp();
        // These globals outlive a test, so leftovers from an earlier one would shift the instance
        // count or fake a match.
        g_instances.clear();
        g_failInstance = SIZE_MAX;
        g_match = 0xFFFF;
        services.CreateMasterInstance = MakeInstance;
        services.FindMatchingMaster = Match;
        services.GetActionTarget = Target;
    }
    // Builds a master in the given document: a block in the masters list, a page sheet as its
    // sheet 0 and one 1 by 1 shape on it. A null name leaves it unnamed.
    WORD Master(Doc& d, const char* name) {
        BlockRef* m = nullptr;
        EXPECT_EQ(CreateBlock(d.record->masterList, &m, kMaster, kNoId, kNoIndex), 0);
        // The id is read while the reference is still held; the name below is set through the
        // masters list, which needs only the id.
        const WORD id = m->id;
        NewSheet(m, kSheetPage);
        SheetCursor t;
        InitSheetCursor(&t, m, 0);
        EXPECT_EQ(CreateShape(&t, 0, 1, 1, 1, 1, nullptr), 0);
        ReleaseSheetCursor(&t);
        ReleaseBlock(&m, nullptr, 0);
        if (name) EXPECT_EQ(SetSheetName(d.record->masterList, id, name, nullptr), 0);
        return id;
    }
    static int MasterCount(DocumentRecord* d) {
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(d->masterList, kMaster, &plain, &ordered, &total);
        return static_cast<int>(total);
    }
    // Without ids the endpoint stands for the document's whole masters list: three masters in the
    // source give three copies. With ids, only the listed ones are asked for.
    MergeEndpoint MastersSource(std::vector<WORD> ids = {}) {
        MergeEndpoint e;
        e.document = src.record;
        e.formatSet = kSetMasters;
        e.objectKind = kMasters;
        e.listed = std::move(ids);
        return e;
    }
    // The target object is the masters list itself, so masters arrive as masters. With PageTarget
    // the same source also produces instances on the page.
    MergeEndpoint MastersTarget() {
        MergeEndpoint e;
        e.document = dst.record;
        e.formatSet = kSetMasters;
        e.object = dst.record->masterList;
        return e;
    }
    // The context points at the target document and the fixture's undo unit, so do, undo and redo
    // calls made with it share one unit.
    ActionContext Context(WORD command, WORD phase, WORD source = kSourceMenu) {
        ActionContext c{};
        c.commandId = command;
        c.phase = phase;
        c.source = source;
        c.undoUnit = unit;
        c.document = dst.record;
        return c;
    }
};

TEST_F(MergeCommandsTest, ACopiedMasterWhoseNameIsTakenGetsAUniqueVariant) {
    WORD m = Master(src, "Box1");
    Master(dst, "Box1");
    MergeResult r;
    ASSERT_EQ(MergeFragment(MastersSource(), MastersTarget(), 2, unit, 0, 0, false, &r, nullptr, false, false), 0);
    EXPECT_EQ(MasterCount(dst.record), 2);
    ASSERT_NE(r.primaryId, 0xFFFF);
    char name[40];
    StoredSheetName(dst.record->masterList, r.primaryId, name, sizeof name);
    EXPECT_NE(std::string(name), "Box1");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the new
    // name starts with "Box1". "Box1.7" would give 0, "MyBox1" would give npos.
    EXPECT_EQ(std::string(name).rfind("Box1", 0), 0u) << name;
    (void)m;
}

TEST_F(MergeCommandsTest, AMatchingMasterIsReusedWithOptionTwo) {
    Master(src, "Box1");
    // The target's own Box1 becomes the preset match, so the merge should add nothing and report
    // this id as its primary one.
    g_match = Master(dst, "Box1");
    MergeResult r;
    ASSERT_EQ(MergeFragment(MastersSource(), MastersTarget(), 3, unit, 0, 0, false, &r, nullptr, false, false), 0);
    EXPECT_EQ(MasterCount(dst.record), 1);
    EXPECT_EQ(r.primaryId, g_match);
    BlockRef* tables = nullptr;
    ASSERT_EQ(ReopenTranslationTables(r.storageId, unit, dst.record, &tables), 0);
    // The unary plus hands the macro a promoted copy of the state instead of the table's own
    // field.
    EXPECT_EQ(+TableEntries(KindTable(tables, kMastersTable))[0].state, kEntryMatched);
    CloseTranslationTables(&tables, &r.storageId);
}

TEST_F(MergeCommandsTest, DroppedMastersMakeInstancesThatStepByThePasteOffset) {
    for (const char* n : {"M1", "M2", "M3"}) Master(src, n);
    MergeResult r;
    MergeEndpoint to = PageTarget(dst);
    ASSERT_EQ(MergeFragment(MastersSource(), to, 1, unit, 2, 5, false, &r, nullptr, false, false), 0);
    ASSERT_EQ(g_instances.size(), 3u);
    // The paste offset is 0.03 of the page's larger side, here the width 11 set by MakeDoc, so s
    // is 0.33. The instances are expected at (2, 5), (2.33, 4.67) and (2.66, 4.34).
    const double s = 0.03 * 11;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(g_instances[i].x, 2 + s * i, 1e-12);
        EXPECT_NEAR(g_instances[i].y, 5 - s * i, 1e-12);
    }
    EXPECT_EQ(MasterCount(dst.record), 3);  // the masters came along
    EXPECT_EQ(Members(dst.page, 0).size(), 3u);

    // Undone, the instances and the masters go, and no window stays open on
    // a master that went; redone, they come back.
    DocumentShellServices shell{};
    shell.GetWindowKind = WindowKind;
    shell.GetWindowThread = WindowThread;
    shell.IsMdiChild = NotMdi;
    shell.DestroyDocWindow = DestroyWindowRecord;
    RegisterDocumentShellServices(&shell);
    g_destroyed.clear();
    // The first record shows the target's page, which survives the undo. The second shows the
    // editing copy of a master, which does not.
    DocWindowRecord windows[2];
    for (HWND h : {HWND(1), HWND(2)}) {
        DocWindowRecord& w = windows[h - 1];
        w.window = h;
        BlockRef* sheet = nullptr;
        if (h == 1) {
            ASSERT_EQ(DuplicateBlockRef(dst.page, &sheet), 0);
        } else {
            // A master is edited in a copy of its own that names it (word 8).
            BlockRef* master = nullptr;
            ASSERT_EQ(OpenBlockStep(dst.record->masterList, &master, 0, kStepFirst), 0);
            ASSERT_EQ(CreateBlock(dst.record->root, &sheet, kMaster, kNoId, kNoIndex), 0);
            // Word 8 of 2-byte words starts at byte 16. This id is what links the copy to the
            // master, and so the window to a master that the undo removes.
            std::memcpy(sheet->address + 16, &master->id, 2);
            ReleaseBlock(&master, nullptr, 0);
        }
        // The attach call takes the address of a document pointer, so it gets a local copy and
        // dst.record stays out of its reach.
        DocumentRecord* d = dst.record;
        ASSERT_EQ(AttachWindowToDocument(&d, &w, &sheet, 0), 0);
    }
    WORD storage = r.storageId;
    ASSERT_EQ(UndoMergeCommand(&storage, dst.record, unit), 0);
    EXPECT_TRUE(Members(dst.page, 0).empty());
    EXPECT_EQ(MasterCount(dst.record), 0);
    // Only window 2 is closed, as its sheet names a master that went. Window 1 stays open because
    // the page is still there.
    EXPECT_EQ(g_destroyed, std::vector<HWND>{2});
    // The records live in this test's scope, so one that is still linked has to leave the
    // document's window list before they go. Window 2 was already detached by DestroyWindowRecord.
    for (DocWindowRecord& w : windows)
        if (w.next) DetachWindowFromDocument(&w);
    // shell is a local too, so its registration ends before the redo and the later rounds, which
    // run without windows.
    RegisterDocumentShellServices(nullptr);
    ASSERT_EQ(RedoMergeCommand(&storage, dst.record, unit), 0);
    EXPECT_EQ(Members(dst.page, 0).size(), 3u);
    EXPECT_EQ(MasterCount(dst.record), 3);
    // The second unit's record serves every undo; the instances come back
    // where the merge placed them.
    std::vector<WORD> placed = Members(dst.page, 0);
    ASSERT_EQ(UndoMergeCommand(&storage, dst.record, unit), 0);
    EXPECT_TRUE(Members(dst.page, 0).empty());
    ASSERT_EQ(RedoMergeCommand(&storage, dst.record, unit), 0);
    // The second round compares ids and not just the count, so a redo that made new shapes under
    // other ids would fail here.
    EXPECT_EQ(Members(dst.page, 0), placed);
    ShapeXForm xf;
    SheetCursor c;
    InitSheetCursor(&c, dst.page, 0);
    ASSERT_EQ(SeekSheet(&c, placed[2]), 0);
    ASSERT_EQ(GetShapeXForm(&c, &xf), 0);
    ReleaseSheetCursor(&c);
    // The third instance lies two steps from the drop point: 2 + 0.66 = 2.66 and 5 - 0.66 = 4.34.
    EXPECT_NEAR(xf.pinX, 2 + 2 * s, 1e-9);
    EXPECT_NEAR(xf.pinY, 5 - 2 * s, 1e-9);
}

TEST_F(MergeCommandsTest, InstancesAreMadeInTheSecondUnitAndAFailureTakesThemBack) {
    for (const char* n : {"M1", "M2", "M3"}) Master(src, n);
    MergeResult r;
    ASSERT_EQ(MergeFragment(MastersSource(), PageTarget(dst), 1, unit, 2, 5, false, &r, nullptr, false, false), 0);
    BlockRef* tables = nullptr;
    ASSERT_EQ(ReopenTranslationTables(r.storageId, unit, dst.record, &tables), 0);
    UndoLog* second = SecondUnitLog(dst.record, tables);
    ASSERT_NE(second, nullptr);
    int placements = 0;
    // Each comparison adds 0 or 1, which counts the placement entries, one per instance.
    for (const UndoEntry& e : second->entries) placements += e.kind == kUndoPlaceCopy;
    EXPECT_EQ(placements, 3);
    UndoLog* log = nullptr;
    ASSERT_EQ(FindUnitLog(unit, dst.record, &log), 0);
    // The placements sit in a log of their own, apart from the log the unit keeps for the target
    // document.
    EXPECT_NE(second, log);
    CloseTranslationTables(&tables, &r.storageId);

    // The third instance fails: entry 361 rolls the second unit back, and
    // neither instances nor masters stay.
    g_instances.clear();
    // The failure point is compared with the size of g_instances, so it counts from the list
    // cleared just above; without that the three earlier entries would carry the size past 2.
    g_failInstance = 2;
    // The baseline is taken after the first merge, which succeeded. The failed merge must bring
    // the document back to this state, not to an empty page.
    const size_t members = Members(dst.page, 0).size();
    const int masters = MasterCount(dst.record);
    EXPECT_NE(MergeFragment(MastersSource(), PageTarget(dst), 1, unit, 2, 5, false, &r, nullptr, false, false), 0);
    ClearErrorTrace();
    // Two requests were accepted before the third failed. The list keeps them although their
    // shapes have been rolled back.
    EXPECT_EQ(g_instances.size(), 2u);
    EXPECT_EQ(Members(dst.page, 0).size(), members);
    EXPECT_EQ(MasterCount(dst.record), masters);
}

TEST_F(MergeCommandsTest, MastersDroppedIntoAMastersDrawingLeaveNoneBehind) {
    Master(src, "M1");
    Master(src, "M2");
    WORD own = Master(dst, "Own");
    BlockRef* drawing = nullptr;
    // The target object is the block of one master, so the instances are dropped into its drawing
    // and not onto a page.
    ASSERT_EQ(OpenBlockById(dst.record->masterList, &drawing, own, 0), 0);
    SetPage(drawing, 4, 4);
    MergeEndpoint to;
    to.document = dst.record;
    to.formatSet = kSetShapes;
    to.object = drawing;
    MergeResult r;
    ASSERT_EQ(MergeFragment(MastersSource(), to, 1, unit, 1, 1, false, &r, nullptr, false, false), 0);
    EXPECT_EQ(g_instances.size(), 2u);
    // Only "Own" is left: M1 and M2 served to make the instances and did not stay in the list.
    EXPECT_EQ(MasterCount(dst.record), 1);
    EXPECT_EQ(Members(drawing, 0).size(), 3u);  // its own shape and the two instances
    ReleaseBlock(&drawing, nullptr, 0);
}

TEST_F(MergeCommandsTest, DuplicatingOffsetsTheCopyAndUndoAndRedoKeepItsId) {
    WORD box = Box(dst, 2, 2, 1, 1);
    g_actionTarget = dst.page;
    DuplicateParams p{};
    // The same context and parameter record go through do, undo and redo, with only the phase
    // changed, so what the first call stores in p is there for the later ones.
    ActionContext c = Context(kCmdDuplicate, kPhaseDo);
    ASSERT_EQ(DuplicateCommand(&c, &p), 0);
    // 0.03 times the page's larger side: 0.03 * 11 = 0.33. The copy moves from (2, 2) to (2.33,
    // 1.67), since y grows upwards.
    EXPECT_NEAR(p.offset, 0.33, 1e-12);
    std::vector<WORD> all = Members(dst.page, 0);
    ASSERT_EQ(all.size(), 2u);
    const WORD copy = all[1];
    EXPECT_NEAR(Pin(dst.page, copy, 0), 2.33, 1e-12);  // right
    EXPECT_NEAR(Pin(dst.page, copy, 1), 1.67, 1e-12);  // and down
    EXPECT_DOUBLE_EQ(Pin(dst.page, box, 0), 2);
    // Two rounds show that a redo leaves the parameters and the log fit for another undo, and that
    // the copy keeps its id both times.
    for (int round = 0; round < 2; ++round) {
        c.phase = kPhaseUndo;
        ASSERT_EQ(DuplicateCommand(&c, &p), 0);
        EXPECT_EQ(Members(dst.page, 0).size(), 1u);
        c.phase = kPhaseRedo;
        ASSERT_EQ(DuplicateCommand(&c, &p), 0);
        all = Members(dst.page, 0);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1], copy);
        EXPECT_NEAR(Pin(dst.page, copy, 0), 2.33, 1e-12);
    }
    // Phase 10 describes the 168-byte record with the wait cursor.
    CommandProperties props{};
    c.phase = kPhaseDescribe;
    // In the describe phase the second argument is a CommandProperties record and not the
    // DuplicateParams used by the other phases.
    ASSERT_EQ(DuplicateCommand(&c, &props), 0);
    EXPECT_EQ(props.parameterSize, 168);
    EXPECT_TRUE(props.flags & kPropWaitCursor);
}

TEST_F(MergeCommandsTest, ACopyWithCustomPropertiesAsksForThemUnlessFromAutomation) {
    WORD box = Box(dst, 2, 2, 1, 1);
    SheetCursor t;
    InitSheetCursor(&t, dst.page, 0);
    ASSERT_EQ(SeekSheet(&t, box), 0);
    // Gives the box one custom property row named "Cost", which the copy takes over and which is
    // the reason to ask.
    ASSERT_EQ(InsertRows(&t, static_cast<BYTE>(kPropSection), 182, 0, 1, "Cost", nullptr), 0);
    ReleaseSheetCursor(&t);
    g_actionTarget = dst.page;
    // The Custom Properties command is not registered here: asking for it
    // shows in the trace as the shell's unknown command.
    auto asked = [] {
        for (int i = 0; i < ErrorTraceCount(); ++i)
            if (ErrorTraceEntryAt(i)->code == kErrUnknownCommand) return true;
        return false;
    };
    for (WORD source : {WORD(kSourceAutomation), WORD(kSourceMenu)}) {
        // The trace must be empty before each pass, or an entry left from before would count as
        // asking. The command returns 0 in both passes, so a failed request for the properties
        // does not fail the duplication.
        ClearErrorTrace();
        DuplicateParams p{};
        ActionContext c = Context(kCmdDuplicate, kPhaseDo, source);
        ASSERT_EQ(DuplicateCommand(&c, &p), 0);
        EXPECT_EQ(asked(), source == kSourceMenu);
    }
}

TEST_F(MergeCommandsTest, ATransferPageOfWidthZeroIsOneInchWide) {
    // Width 0 is replaced by 1, while the height of 3 is taken as given.
    ASSERT_EQ(SetTransferPageSize(dst.page, nullptr, 1, 0, 3, false), 0);
    double w = 0, h = 0;
    SheetCursor t;
    InitSheetCursor(&t, dst.page, 0);
    BYTE row[512] = {};
    ASSERT_EQ(SeekSheet(&t, 0), 0);
    ErrorCode e = GetRowWithInheritance(&t, kSectionSingleRows, 10, row, sizeof row, nullptr, nullptr);
    // A buffer that is too small is accepted, because only the first two cells at the start of the
    // row are read.
    EXPECT_TRUE(e == 0 || e == kErrBufferTooSmall);
    ReleaseSheetCursor(&t);
    // Each cell here is one byte followed by an 8-byte double, 9 bytes in all, so the values start
    // at bytes 1 and 10. They are not aligned, hence the memcpy.
    std::memcpy(&w, row + 1, 8);
    std::memcpy(&h, row + 10, 8);
    EXPECT_DOUBLE_EQ(w, 1.0);
    EXPECT_DOUBLE_EQ(h, 3.0);
    double offset = 0;
    ASSERT_EQ(GetPasteOffset(dst.page, &offset), 0);
    // The larger side counts: 0.03 * 3 = 0.09, where the width of 1 would have given 0.03.
    EXPECT_DOUBLE_EQ(offset, 0.09);
}

// Holds the arguments of the last shift and the number of calls, so the test can tell one shift
// from several.
struct Shift {
    double dx = 0, dy = 0;
    int calls = 0;
} g_shift;
// Records the shift without moving a shape, so the test checks what the merge asks for and not
// where the shapes end up.
ErrorCode ShiftShapes(BlockRef*, double dx, double dy, void*) {
    g_shift.dx = dx;
    g_shift.dy = dy;
    ++g_shift.calls;
    return 0;
}

TEST_F(MergeCommandsTest, ATransferPageIsSizedToItsShapesWhichStartAtItsOrigin) {
    Box(src, 3, 4, 2, 2);
    // The order is left, right, bottom, top. A 2 by 2 box with its pin at (3, 4) spans 2 to 4 and
    // 3 to 5. The page therefore becomes 4 - 2 = 2 wide and 5 - 3 = 2 high, and the shapes shift
    // by -2 and -3 to start at the origin.
    extents[0] = 2, extents[1] = 4, extents[2] = 3, extents[3] = 5;
    DocumentSheetServices sheets{};
    sheets.ShiftPageShapes = ShiftShapes;
    RegisterDocumentSheetServices(&sheets);
    g_shift = Shift{};
    ASSERT_EQ(MergeIntoTransferPage(PageSource(src), PageTarget(dst), kNoPolicyRow, unit, 0, 0, true, true, false, 0),
              0);
    // sheets is a local, so it is unregistered as soon as the merge is done.
    RegisterDocumentSheetServices(nullptr);
    EXPECT_EQ(g_shift.calls, 1);
    EXPECT_DOUBLE_EQ(g_shift.dx, -2);
    EXPECT_DOUBLE_EQ(g_shift.dy, -3);
    SheetCursor t;
    InitSheetCursor(&t, dst.page, 0);
    BYTE row[512] = {};
    ASSERT_EQ(SeekSheet(&t, 0), 0);
    GetRowWithInheritance(&t, kSectionSingleRows, 10, row, sizeof row, nullptr, nullptr);
    ReleaseSheetCursor(&t);
    double w, h;
    std::memcpy(&w, row + 1, 8);
    std::memcpy(&h, row + 10, 8);
    EXPECT_DOUBLE_EQ(w, 2);
    EXPECT_DOUBLE_EQ(h, 2);
    // A transfer merge keeps no tables.
    UndoLog* log = TargetLog(dst);
    DWORD plain = 0, ordered = 0, total = 0;
    CountChildBlocks(log->storage, 0xFFFF, &plain, &ordered, &total);
    EXPECT_EQ(total, 0u);
    ClearErrorTrace();
}

TEST_F(MergeCommandsTest, TheModuleRegistersItsTypesAndCommands) {
    EXPECT_EQ(OnMergeRegisterTypes(), 0);  // again, as the fixture did
    ClearErrorTrace();
    const TypeDescriptor* t = GetTypeDescriptor(kTranslationTablesType);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fixedSize, 72);
    EXPECT_EQ(t->elementSize, 8);
    EXPECT_STREQ(GetTypeDescriptor(365)->name, "Undo_mrg_sheetCopy");
    // The table is set up before the module enters its commands in it.
    ASSERT_EQ(InitCommandTable(), 0);
    OnMergeRegisterCommands();
    for (WORD id : {1166, 1184}) EXPECT_TRUE(IsCommandRegistered(id)) << id;
    EXPECT_NE(GetUndoEntryHandler(kUndoMergeProxy), nullptr);
    EXPECT_NE(GetUndoEntryHandler(kUndoPlaceCopy), nullptr);
    // Without the clipboard layers the clipboard commands fail, never succeed.
    ActionContext c = Context(1154, kPhaseDo);
    // The call must report the missing service, so a caller can't take an untouched clipboard for
    // a successful copy.
    EXPECT_EQ(PutSelectionOnClipboard(&c, nullptr, 1154), kErrMergeServiceMissing);
    ClearErrorTrace();
}

std::map<WORD, std::string> g_pageNames;
// Keeps the last name stored per page id, with null kept as an empty string. The map sorts by id,
// so the order of the calls does not matter to the comparison.
ErrorCode StorePageName(BlockRef* page, const char* name) {
    g_pageNames[page->id] = name ? name : "";
    return 0;
}

TEST_F(MergeCommandsTest, AFreshTargetTakesTheFirstPageNamesAndTheSourcesMasterNames) {
    // Zed is made but not listed for the merge. It shows whether the names list is taken over
    // whole or only for the copied master.
    const WORD zed = Master(src, "Zed");
    const WORD alpha = Master(src, "Alpha");
    // The target's page has a background page.
    BlockRef* back = nullptr;
    ASSERT_EQ(CreateBlock(dst.record->pageList, &back, kPage, 4, kNoIndex), 0);
    // The first word of a page's block holds the id of its background page, here 4.
    std::memcpy(dst.page->address, &back->id, 2);
    ReleaseBlock(&back, nullptr, 0);
    DocumentSheetServices sheets{};
    sheets.StoreSheetName = StorePageName;
    RegisterDocumentSheetServices(&sheets);
    g_pageNames.clear();
    MergeResult r;
    // The last flag but one is true in this call only; the other MergeFragment calls in these
    // tests pass false and leave page names and the names list out of their checks.
    ASSERT_EQ(MergeFragment(MastersSource({alpha}), MastersTarget(), 2, unit, 0, 0, false, &r, nullptr, true, false),
              0);
    RegisterDocumentSheetServices(nullptr);
    EXPECT_EQ(g_pageNames, (std::map<WORD, std::string>{{0, "Page-1"}, {4, "Background-1"}}));
    // The copy keeps its id, its name and the name's id in the list.
    EXPECT_EQ(r.primaryId, alpha);
    char name[40];
    StoredSheetName(dst.record->masterList, alpha, name, sizeof name);
    EXPECT_STREQ(name, "Alpha");
    EXPECT_EQ(NameIdOfValue(dst.record->masterList, alpha, kNoId), NameIdOfValue(src.record->masterList, alpha, kNoId));
    // Guards the comparison above, which would also hold if neither list had a name for the
    // master.
    EXPECT_NE(NameIdOfValue(dst.record->masterList, alpha, kNoId), kNoName);
    // The list came as the source had it, not name by name.
    EXPECT_EQ(NameIdOfValue(dst.record->masterList, zed, kNoId), NameIdOfValue(src.record->masterList, zed, kNoId));
}

TEST_F(MergeCommandsTest, TheDocumentListIsCopiedWithinTheSourcesLength) {
    static const TypeDescriptor kList[] = {
        {kColourTableType, 0, 1, kKindArray, 0, nullptr, nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kList, 10);
    ClearErrorTrace();
    // The lambda returns nothing because ASSERT macros need a void function. A failure inside
    // leaves only the lambda, not the test. Word 1 of the list is its count, and the values follow
    // from word 2.
    auto list = [](DocumentRecord* d, std::vector<WORD> words) {
        ASSERT_EQ(CreateBlock(d->root, &d->colourTable, kColourTableType, 2, kNoIndex), 0);
        ASSERT_EQ(ResizeBlock(d->colourTable, static_cast<DWORD>(2 * words.size())), 0);
        std::memcpy(d->colourTable->address, words.data(), 2 * words.size());
    };
    // The source's count says 3, its block holds 2 values.
    list(src.record, {7, 3, 0x1111, 0x2222, 0x3333, 0x4444});
    // The target's block is smaller, 4 words against 6, so the copy has to grow it to 12 bytes.
    list(dst.record, {1, 1, 0x9999, 0x9999});
    ASSERT_EQ(CopyDocumentList(src.record, dst.record), 0);
    ASSERT_EQ(dst.record->colourTable->size, 12u);
    std::vector<WORD> got(6);
    std::memcpy(got.data(), dst.record->colourTable->address, 12);
    // A value takes two words. The 12 bytes less the 4-byte head leave 8, room for 2 values, so
    // the count of 3 comes out as 2.
    EXPECT_EQ(got, (std::vector<WORD>{7, 2, 0x1111, 0x2222, 0x3333, 0x4444}));
    // The fixture's TearDown does not release the colour table, so its reference is given up here,
    // before the document's root is deleted.
    for (Doc* d : {&src, &dst}) {
        DeleteBlock(d->record->colourTable);
        ReleaseBlock(&d->record->colourTable, nullptr, 0);
    }
}

}  // namespace
}  // namespace merge_test
