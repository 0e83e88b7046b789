#include "stencil/masters/master_commit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/names/user_names.h"
#include "document/commands/page_editing.h"
#include "document/documents/document_record.h"
#include "formula/eval/cell_entries.h"
#include "model/masters/master_services.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/section_map.h"
#include "sheet/tests/sheet_blocks.h"
#include "stencil/masters/master_copies.h"
#include "stencil/tests/stencil_fixture.h"

namespace {
using doc_test::Release;

class MasterCommitTest : public stencil_test::StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        RegisterBlockTypes(CellEntryListTypeDescriptor(), 1);
        id = AddMaster();
        BlockRef* m = Open(id);
        MasterRecordOf(m)->iconUpdate = 0;
        for (WORD s : {3, 4}) Sheet(m, s, BYTE(s));
        before = Record(id).stampTime;
        ASSERT_EQ(CopyMaster(list, &copy, m), 0);
        Release(m);
    }
    void TearDown() override {
        SetMasterWriteFault(nullptr);
        if (copy) {
            DeleteBlock(copy);
            Release(copy);
        }
        StencilTest::TearDown();
    }
    BlockRef* Open(WORD master) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(list, &m, master, 0), 0);
        return m;
    }
    // A shape whose line style tells it apart.
    static void Sheet(BlockRef* in, WORD sheet, BYTE tag) {
        BlockRef* s = nullptr;
        ASSERT_EQ(sheet_builder::MakeSheet(in, sheet, kSheetShape, &s), 0);
        const WORD top = 0, style = tag;
        std::memcpy(s->address + offsetof(SheetRecord, parent), &top, 2);
        std::memcpy(s->address + offsetof(SheetRecord, lineStyle), &style, 2);
        ReleaseBlock(&s, nullptr, 0);
    }
    // The sheets of a master as (id, line style).
    std::vector<std::pair<WORD, WORD>> Sheets(BlockRef* m) {
        std::vector<std::pair<WORD, WORD>> out;
        BlockRef* s = nullptr;
        for (WORD e = OpenBlockStep(m, &s, 0, kStepFirst); e == 0; e = StepBlockRef(s, kStepNext)) {
            if (!IsSheetBlockType(s->type)) continue;
            WORD style;
            std::memcpy(&style, s->address + offsetof(SheetRecord, lineStyle), 2);
            out.push_back({s->id, style});
        }
        if (s) ReleaseBlock(&s, nullptr, 0);
        ClearErrorTrace();
        return out;
    }
    std::vector<std::pair<WORD, WORD>> SourceSheets() {
        BlockRef* m = Open(id);
        auto out = Sheets(m);
        Release(m);
        return out;
    }
    WORD id = 0;
    DWORD before = 0;
    BlockRef* copy = nullptr;
};

using SheetList = std::vector<std::pair<WORD, WORD>>;

// A copy with nothing changed is still written back and stamped anew; the
// copy stays and its changed word is cleared.
TEST_F(MasterCommitTest, AnUnchangedCopyIsWrittenBackAndStamped) {
    MasterRecordOf(copy)->changed = 1;
    ASSERT_EQ(UpdateMasterFromCopy(copy), 0);
    EXPECT_EQ(SourceSheets(), (SheetList{{3, 3}, {4, 4}}));
    const DWORD after = Record(id).stampTime;
    EXPECT_NE(after, before);
    EXPECT_EQ(MasterRecordOf(copy)->changed, 0);
    EXPECT_EQ(Sheets(copy), (SheetList{{3, 3}, {4, 4}}));
}

// The copy's edits land in the source under the copy's ids.
TEST_F(MasterCommitTest, TheCopysShapesReplaceTheSources) {
    Sheet(copy, 9, 90);
    BlockRef* gone = nullptr;
    ASSERT_EQ(OpenBlockById(copy, &gone, 3, 0), 0);
    ASSERT_EQ(DeleteBlock(gone), 0);
    Release(gone);
    ASSERT_EQ(UpdateMasterFromCopy(copy), 0);
    EXPECT_EQ(SourceSheets(), (SheetList{{4, 4}, {9, 90}}));
}

// A failure after part of the copy was written leaves the source with its
// own shapes, unstamped, and the copy as it was.
TEST_F(MasterCommitTest, AFailureMidWriteLeavesSourceAndCopyIntact) {
    Sheet(copy, 9, 90);
    SetMasterWriteFault([](WORD shape) -> ErrorCode { return shape == 9 ? 2 : 0; });
    EXPECT_NE(UpdateMasterFromCopy(copy), 0);
    EXPECT_EQ(SourceSheets(), (SheetList{{3, 3}, {4, 4}}));
    const DWORD after = Record(id).stampTime;
    EXPECT_EQ(after, before);
    EXPECT_EQ(Sheets(copy), (SheetList{{3, 3}, {4, 4}, {9, 90}}));
    // Once the fault is gone the same copy commits.
    SetMasterWriteFault(nullptr);
    ASSERT_EQ(UpdateMasterFromCopy(copy), 0);
    EXPECT_EQ(SourceSheets(), (SheetList{{3, 3}, {4, 4}, {9, 90}}));
}

// An editing copy is no target of an object change; a master without a
// source is, and a copy without its source cannot be committed.
TEST_F(MasterCommitTest, ObjectChangesAndSourcelessCopies) {
    EXPECT_EQ(ReplayObjectChange(copy, 3, true, false), 0);
    BlockRef* m = Open(id);
    EXPECT_EQ(ReplayObjectChange(m, 3, true, true), 0);
    Release(m);
    MasterRecordOf(copy)->sourceId = kNoId;
    EXPECT_NE(UpdateMasterFromCopy(copy), 0);
}

}  // namespace

namespace {

// A second window on the master shares the copy the first one edits.
TEST_F(MasterCommitTest, WindowsOnOneMasterShareItsCopy) {
    BlockRef* m = Open(id);
    BlockRef* shared = nullptr;
    ASSERT_EQ(OpenMasterEditingCopy(m, &shared), 0);
    EXPECT_EQ(shared->id, copy->id);
    Release(shared);
    // Once the copy is gone, a new one is made.
    DeleteBlock(copy);
    Release(copy);
    ASSERT_EQ(OpenMasterEditingCopy(m, &copy), 0);
    EXPECT_EQ(MasterRecordOf(copy)->sourceId, id);
    EXPECT_EQ(Sheets(copy), (SheetList{{3, 3}, {4, 4}}));
    Release(m);
}

}  // namespace

namespace {

// What the commit asks of the document: the stores it walks, and the
// document marked modified.
struct FakeDocument : DocumentRecord {};
struct DocumentWalk {
    FakeDocument document;
    std::vector<WORD> passes;
};
DocumentWalk* g_walk = nullptr;

class MasterCommitInDocumentTest : public MasterCommitTest {
protected:
    void SetUp() override {
        MasterCommitTest::SetUp();
        g_walk = &walk;
        names.DocumentOfObject = [](BlockRef*) -> DocumentRecord* { return &g_walk->document; };
        RegisterNameDocumentServices(&names);
        masters.ForEachDocumentStore = [](DocumentRecord* d, WORD mask, DocumentStoreCallback, void*) -> ErrorCode {
            EXPECT_EQ(d, static_cast<DocumentRecord*>(&g_walk->document));
            g_walk->passes.push_back(mask);
            return 0;
        };
        RegisterMasterServices(&masters);
    }
    void TearDown() override {
        RegisterMasterServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        g_walk = nullptr;
        MasterCommitTest::TearDown();
    }
    DocumentWalk walk;
    NameDocumentServices names{};
    MasterServices masters{};
};

std::vector<std::pair<WORD, WORD>> g_events;

// Changes are replayed on the pages and masters; a commit without changes
// replays nothing; either way the document is modified and the master's
// changed event fires for the source.
TEST_F(MasterCommitInDocumentTest, ChangesAreReplayedOnTheDocument) {
    PageEditingServices events{};
    events.FirePageEvent = [](BlockRef* sheet, WORD event) { g_events.push_back({sheet->id, event}); };
    RegisterPageEditingServices(&events);
    g_events.clear();
    ASSERT_EQ(UpdateMasterFromCopy(copy), 0);
    RegisterPageEditingServices(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::pair<WORD, WORD>>{{id, 0x2008}}));
    EXPECT_TRUE(walk.passes.empty());
    EXPECT_EQ(walk.document.dirty, 1);
    Sheet(copy, 9, 90);
    ASSERT_EQ(UpdateMasterFromCopy(copy), 0);
    EXPECT_EQ(walk.passes, (std::vector<WORD>{kStorePassPages | kStorePassMasters}));
}

// An object change inside a master is replayed on the document; inside an
// editing copy it waits for the commit.
TEST_F(MasterCommitInDocumentTest, ObjectChangesReplayOnlyForMasters) {
    ASSERT_EQ(ReplayObjectChange(copy, 3, true, false), 0);
    EXPECT_TRUE(walk.passes.empty());
    BlockRef* m = Open(id);
    ASSERT_EQ(ReplayObjectChange(m, 3, false, true), 0);
    Release(m);
    EXPECT_EQ(walk.passes, (std::vector<WORD>{kStorePassPages | kStorePassMasters}));
}

}  // namespace

namespace {

// The copy's page cells are carried only where the comparison found a row
// or a section added; without records of the master nothing is collected.
TEST_F(MasterCommitTest, PageCellsAreCollectedWhereRowsOrSectionsWereAdded) {
    ASSERT_EQ(RegisterSheetBlockTypes(), 0);
    BlockRef* edited = Open(AddMaster());
    BlockRef* page = nullptr;
    ASSERT_EQ(sheet_builder::MakeSheet(edited, 0, kSheetPage, &page), 0);
    Release(page);
    SheetCursor c;
    InitSheetCursor(&c, edited, 0);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    ASSERT_EQ(sheet_builder::CreateRowIn(&c, kSectionSingleRows, 2, 133), 0);
    ReleaseSheetCursor(&c);

    struct Case {
        const char* what;
        WORD kind, master;
        BYTE section;
        bool kept;
    };
    const Case cases[] = {
        {"row added in the section", 16, id, kSectionSingleRows, true},
        {"section added", 6, id, kSectionSingleRows, true},
        {"a cell changed", 20, id, kSectionSingleRows, false},
        {"row added elsewhere", 16, id, 242, false},
        {"another master's record", 16, WORD(id + 1), kSectionSingleRows, false},
    };
    for (const Case& k : cases) {
        BlockRef* changes = nullptr;
        ASSERT_EQ(CreateCellEntryList(nullptr, &changes), 0);
        ASSERT_EQ(InsertCellEntry(changes, k.master, k.kind, 0, k.section, 2, kAnyByte, kAnyWord), 0);
        RefList refs;
        EXPECT_EQ(CollectMasterRefs(edited, changes, id, &refs), 0) << k.what;
        EXPECT_EQ(!refs.empty(), k.kept) << k.what;
        for (const RefEntry& x : refs) {
            const CellRef cell = x.source;
            EXPECT_EQ(WORD(cell.sheet), 0) << k.what;
            EXPECT_EQ(BYTE(cell.section), kSectionSingleRows) << k.what;
            EXPECT_EQ(WORD(cell.row), 2) << k.what;
        }
        DeleteBlock(changes);
        Release(changes);
    }
    Release(edited);
}

}  // namespace
