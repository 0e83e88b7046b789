/*
 * Tests deleting, inserting and setting up pages, with undo, on a document of a few pages shown in
 * one window. The sheet, view and editing services are fakes that keep page names, messages,
 * written cells and events in one global, g, which every test starts afresh. Deletion is faked
 * with real block moves: a page goes to the storage of the undo log and an entry there tells how
 * to bring it back. A test calls Make first, then runs a command's do phase and, where it checks
 * undo, the undo phase on the same undo unit.
 */
#include "document/commands/page_editing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/store/block_walk.h"
#include "core/store/string_block.h"
#include "document/commands/command_records.h"
#include "document/commands/page_navigation.h"
#include "document/documents/doc_windows.h"
#include "document/documents/pages.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

using namespace doc_test;

namespace {

// The entry kind under which the fake delete records a page. SetUp ties it to RestoreDeleted, so
// the replay finds its way back.
constexpr WORD kFakeDeletedEntry = 340;

// Everything the fakes read or note, kept in one object so that SetUp can reset it with a single
// assignment.
struct World {
    std::map<WORD, std::string> names;  // page id -> name
    std::vector<std::string> shown;     // exclamation boxes
    // Borrowed from the document and not released here. It is set by Make and tells the fakes
    // where pages live.
    BlockRef* pageList = nullptr;
    PageCellValue cells[8] = {};        // the page row as the fake sheets read it
    std::vector<PagePropertiesRecord> written;
    std::vector<std::pair<BYTE, BYTE>> units;  // (drawing, page) set current
    std::vector<WORD> events;
    // Page events: the code, the page, and whether it was still listed then.
    struct PageEvent {
        WORD code, page;
        bool listed;
        // Lets a test compare a whole list of events, order included, in one expectation.
        bool operator==(const PageEvent&) const = default;
    };
    std::vector<PageEvent> pageEvents;
    // The size the document reports for its pages. The properties test changes the width from this
    // 8.5 to 17.
    PageSizeCells size{8.5, 11, 1, 1, 64, 0};
} g;

// The undo log keeps a deleted page in its storage; rolling back puts it back.
ErrorCode FakeDeleteWithUndo(BlockRef** block, void* log) {
    // Moves the page into the log's storage instead of destroying it, then adds an entry with what
    // the restore needs. A failed move returns before an entry is added, so the log never points
    // to a page that was not moved.
    auto* l = static_cast<UndoLog*>(log);
    // The storage is made at the first deletion and shared by later ones in the same log.
    if (!l->storage && CreateBlock(GetApplicationStoreRoot(), &l->storage, kTextPoolType, kNoId, kNoIndex)) return 2;
    // Read before the move, because the block gets another id in the storage and its old place
    // would be lost.
    const WORD id = (*block)->id, index = (*block)->index;
    BlockRef* moved = nullptr;
    if (WORD e = MoveBlock(l->storage, &moved, *block, kNoId, kNoIndex, nullptr)) return e;
    // The id in the storage finds the block again; the old id and index put it back where it was.
    const WORD words[3] = {moved->id, id, index};
    ReleaseBlock(&moved, nullptr, 0);
    ReleaseBlock(block, nullptr, 0);
    if (AppendUndoEntry(l, kFakeDeletedEntry, 8)) return 2;
    std::memcpy(CurrentUndoEntryBytes(l), words, 6);
    return 0;
}
// The reverse of the fake delete. It opens the stored block by its new id and moves it to the page
// list under its old id and index, so references to the page by id hold again.
WORD RestoreDeleted(UndoLog* log, ObjectCursorPair*, void*) {
    WORD words[3];
    std::memcpy(words, CurrentUndoEntryBytes(log), 6);
    BlockRef *stored = nullptr, *back = nullptr;
    if (OpenBlockById(log->storage, &stored, words[0], 0)) return 2;
    WORD e = MoveBlock(g.pageList, &back, stored, words[1], words[2], nullptr);
    // Null if the move failed, in which case there is nothing to release and the error goes back
    // to the replay.
    if (back) ReleaseBlock(&back, nullptr, 0);
    ReleaseBlock(&stored, nullptr, 0);
    return e;
}

const DocumentShellServices kShell = [] {
    DocumentShellServices s{};
    s.GetWindowKind = [](HWND) -> WORD { return kDrawingViewKind; };
    s.IsMdiChild = [](HWND) { return true; };
    s.DeleteBlockWithUndo = FakeDeleteWithUndo;
    // Returns 0 and leaves the buffer alone, so no text checked below comes through this service.
    s.LoadString = [](UINT, char*, int) { return 0; };
    // The log's replay: each entry after the mark through its handler, last first.
    s.UndoToMark = [](void* log, int mark) -> ErrorCode {
        auto* l = static_cast<UndoLog*>(log);
        // Goes from the newest entry down to the mark: with five entries and mark 2 it undoes 4, 3
        // and 2. A negative mark takes back everything.
        for (int i = static_cast<int>(l->entries.size()) - 1; i >= mark && i >= 0; --i) {
            // Must be set before the handler is called, since a handler finds its data through the
            // current entry.
            l->current = i;
            if (UndoEntryHandler h = GetUndoEntryHandler(l->entries[i].kind))
                if (WORD e = h(l, nullptr, nullptr)) return e;
            // Dropped only after its handler succeeded. On an error the loop returns with the
            // failing entry and the older ones still in the log.
            l->entries.pop_back();
        }
        return 0;
    };
    return s;
}();
const DocumentSheetServices kSheets = [] {
    DocumentSheetServices s{};
    s.GetSheetName = [](BlockRef* sheet, char* buffer, DWORD size) -> ErrorCode {
        std::snprintf(buffer, size, "%s", g.names[sheet->id].c_str());
        return 0;
    };
    s.StoreSheetName = [](BlockRef* sheet, const char* name) -> ErrorCode {
        g.names[sheet->id] = name;
        return 0;
    };
    s.RemoveNameOfSheet = [](BlockRef* sheet) -> ErrorCode {
        // Erased and not blanked, so a test can use count to see whether a page still has a name.
        g.names.erase(sheet->id);
        return 0;
    };
    s.ReadPageSize = [](BlockRef*, PageSizeCells* out) -> ErrorCode {
        *out = g.size;
        return 0;
    };
    // Gives a new page its sheet as a child block with id 0. Only the reference is released; the
    // child stays in the store.
    s.CreatePageSheet = [](BlockRef* page) -> ErrorCode {
        BlockRef* sheet = nullptr;
        ErrorCode e = CreateBlock(page, &sheet, kPageSheet, 0, kNoIndex);
        if (sheet) ReleaseBlock(&sheet, nullptr, 0);
        return e;
    };
    return s;
}();
const PageViewServices kViews = {[](HWND, BlockRef*, WORD) -> ErrorCode { return 0; }, nullptr, nullptr, nullptr,
                                 nullptr};
const PageEditingServices kEditing = [] {
    PageEditingServices s{};
    s.ShowExclamation = [](const char* text) { g.shown.push_back(text); };
    // Reports success without adding an entry, so the undo checked in these tests covers the pages
    // and not their settings.
    s.AppendPageSettingsUndo = [](void*, BlockRef*, const PagePropertiesRecord*) -> ErrorCode { return 0; };
    s.WritePageCells = [](BlockRef*, const PagePropertiesRecord* r, void*) -> ErrorCode {
        g.written.push_back(*r);
        return 0;
    };
    // The two current units, 65 for the page and 66 for the drawing. The scale tests look for
    // these numbers in repaired cells.
    s.CurrentPageUnit = [] { return BYTE(65); };
    s.CurrentDrawingUnit = [] { return BYTE(66); };
    s.SetCurrentUnits = [](BYTE drawing, BYTE page) { g.units.push_back({drawing, page}); };
    s.FirePageEvent = [](BlockRef* sheet, WORD event) {
        g.events.push_back(event);
        // Looks the page up at the moment of the event, as listeners are to hear of a deletion
        // while the page can still be opened.
        BlockRef* listed = nullptr;
        const bool found = OpenBlockById(g.pageList, &listed, sheet->id, 0) == 0;
        if (listed) ReleaseBlock(&listed, nullptr, 0);
        // A page that is not found is a valid answer here, so the trace of the failed open is
        // cleared.
        ClearErrorTrace();
        g.pageEvents.push_back({event, sheet->id, found});
    };
    s.ReadPageCells = [](BlockRef*, PageCellValue* cells) -> ErrorCode {
        std::memcpy(cells, g.cells, sizeof g.cells);
        return 0;
    };
    return s;
}();

PageCellValue Cell(BYTE unit, double value) { return PageCellValue{1, 0, unit, value}; }
// Unit 98 marks a whole number, whose four bytes lie at the start of the value field. They are
// copied as they are; an assignment would turn the number into a double.
PageCellValue IntegerCell(int32_t n) {
    PageCellValue c{1, 0, 98, 0};
    std::memcpy(&c.value, &n, sizeof n);
    return c;
}

class PageEditingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Comes before the services are registered, so nothing a fake noted for an earlier test is
        // left.
        g = World{};
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentShellServices(&kShell);
        RegisterDocumentSheetServices(&kSheets);
        RegisterPageViewServices(&kViews);
        RegisterPageEditingServices(&kEditing);
        SetUndoEntryHandler(kFakeDeletedEntry, RestoreDeleted);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
    }
    void TearDown() override {
        // The window is attached only in tests that called Make. It is detached while the document
        // still exists.
        if (window.next) DetachWindowFromDocument(&window);
        DeleteUndoUnit(unit);
        SetUndoEntryHandler(kFakeDeletedEntry, nullptr);
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        RegisterPageEditingServices(nullptr);
        RegisterPageViewServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // Pages Page-1 ... Page-n (ids 0 ...), the window on the first.
    void Make(int pages) {
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, pages, 0);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        // The counter behind the default names: after Make(1) it is 1, and the next page made is
        // called Page-2.
        root->address[kRootForegroundCounter] = static_cast<BYTE>(pages);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        g.pageList = doc->pageList;
        for (int i = 0; i < pages; ++i) {
            g.names[static_cast<WORD>(i)] = "Page-" + std::to_string(i + 1);
            BlockRef* page = Page(static_cast<WORD>(i));
            // The first word of a page is the id of its background page. 0 is a real page here, so
            // 0xFFFF stands for none.
            const WORD none = 0xFFFF;
            std::memcpy(page->address, &none, 2);
            Release(page);
        }
        window.window = 300;
        BlockRef* sheet = Page(0);
        // A copy, because the call takes the address of the pointer and doc must stay usable for
        // the tests. The reference added next is apart from the one that TearDown releases through
        // doc.
        DocumentRecord* d = doc;
        doc->AddRef();
        ASSERT_EQ(AttachWindowToDocument(&d, &window, &sheet, 0), 0);
    }
    // The caller owns the reference it gets and has to release it. If the page can't be opened the
    // test is marked as failed and the result is null.
    BlockRef* Page(WORD id) {
        BlockRef* page = nullptr;
        EXPECT_EQ(OpenBlockById(doc->pageList, &page, id, 0), 0) << id;
        return page;
    }
    // The delete's table in the undo block, with these pages selected.
    void SelectForDelete(std::vector<WORD> ids) {
        BlockRef* table = nullptr;
        ASSERT_EQ(BuildSheetTable(doc->root, &table, true), 0);
        // The table starts with a header whose first word is the number of entries, and the
        // entries follow right behind it.
        auto* entries = reinterpret_cast<SheetTableEntry*>(table->address + sizeof(SheetTableHeader));
        WORD count;
        std::memcpy(&count, table->address, 2);
        for (WORD i = 0; i < count; ++i)
            for (WORD id : ids)
                if (entries[i].id == id) entries[i].selected = 1;
        // Set here because the undo block is fetched before Run has filled in the context.
        context.undoUnit = unit;
        std::vector<BYTE>* block = CommandUndoBlock(&context, true);
        // Copies the bytes, so the table block itself can be released at once. The delete command
        // reads the selection from this copy.
        block->assign(table->address, table->address + table->size);
        Release(table);
    }
    WORD Run(WORD (*command)(ActionContext*, void*), WORD phase, void* parameter = nullptr) {
        context.phase = phase;
        context.document = doc;
        context.undoUnit = unit;
        context.commandWindow = window.window;
        return command(&context, parameter);
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    UndoUnit* unit = nullptr;
    DocWindowRecord window;
    ActionContext context{};
};

TEST_F(PageEditingTest, DeletingTheOnlyPageMakesANewOneAndUndoBringsItBack) {
    Make(1);
    SelectForDelete({0});
    ASSERT_EQ(Run(DeletePagesCommand, kPhaseDo), 0);
    EXPECT_EQ(GetPageCount(doc), 1u);
    ASSERT_NE(window.sheet, nullptr);
    // The document can't be left without a page, so the count stays at 1 while the id is a new
    // one.
    const WORD made = window.sheet->id;
    EXPECT_NE(made, 0);
    EXPECT_EQ(g.names[made], "Page-2");
    EXPECT_EQ(g.names.count(0), 0u);
    // The page made to stay is added; the deleted one is told while listed.
    using E = World::PageEvent;
    EXPECT_EQ(g.pageEvents, (std::vector<E>{{kEventPageAdded, made, true}, {kEventPageBeforeDelete, 0, true}}));

    ASSERT_EQ(Run(DeletePagesCommand, kPhaseUndo), 0);
    EXPECT_EQ(GetPageCount(doc), 1u);
    // The window follows the undo back to the old page, which has its former id and index again,
    // while the page made in its place is gone together with its name.
    EXPECT_EQ(window.sheet->id, 0);
    EXPECT_EQ(window.sheet->index, 0);
    EXPECT_EQ(g.names[0], "Page-1");
    EXPECT_EQ(g.names.count(made), 0u);
}

TEST_F(PageEditingTest, ABackgroundInUseIsKeptWhileTheOtherSelectedPagesGo) {
    Make(3);
    // Page 2 becomes a background page used by page 0.
    BlockRef* two = Page(2);
    // Done before page 0 is pointed at it, so the document is a valid one when the delete runs.
    ASSERT_EQ(SetPageBackground(two, true), 0);
    Release(two);
    BlockRef* zero = Page(0);
    const WORD background = 2;
    std::memcpy(zero->address, &background, 2);
    Release(zero);
    SelectForDelete({1, 2});
    ASSERT_EQ(Run(DeletePagesCommand, kPhaseDo), 0);
    // Only the page that goes is told of its deletion.
    EXPECT_EQ(g.pageEvents, (std::vector<World::PageEvent>{{kEventPageBeforeDelete, 1, true}}));
    ASSERT_EQ(g.shown.size(), 1u);
    // The text names pages by name and not by id: id 2 is Page-3 and id 0, which uses it, is
    // Page-1. The refusal does not stop the command, so page 1 still goes and two of the three
    // pages are left.
    EXPECT_EQ(g.shown[0], "You must remove 'Page-3' from the background list of 'Page-1' before you can delete it.");
    EXPECT_EQ(GetPageCount(doc), 2u);
    BlockRef* probe = nullptr;
    EXPECT_NE(OpenBlockById(doc->pageList, &probe, 1, 0), 0);
    ClearErrorTrace();
    ASSERT_EQ(Run(DeletePagesCommand, kPhaseUndo), 0);
    EXPECT_EQ(GetPageCount(doc), 3u);
}

TEST_F(PageEditingTest, ABackgroundThatLeadsBackToThePageIsRefused) {
    Make(3);
    for (WORD id : {WORD(1), WORD(2)}) {
        BlockRef* p = Page(id);
        ASSERT_EQ(SetPageBackground(p, true), 0);
        Release(p);
    }
    // 2 has 1 as its background: 1 cannot take 2, 0 can take either.
    BlockRef* p2 = Page(2);
    const WORD one = 1;
    std::memcpy(p2->address, &one, 2);
    Release(p2);
    // With 2 already on 1, the chain from 1 would run 1, 2, 1 and never end. A page on itself is
    // the shortest such loop. From 0 the chain is 0, 2, 1 and stops.
    EXPECT_FALSE(IsBackgroundAllowed(doc, 1, 2));
    EXPECT_FALSE(IsBackgroundAllowed(doc, 1, 1));
    EXPECT_TRUE(IsBackgroundAllowed(doc, 0, 2));
    EXPECT_TRUE(IsBackgroundAllowed(doc, 1, 0xFFFF));

    PagePropertiesRecord r{};
    r.size = sizeof r;
    r.background = 1;
    r.backgroundPage = 2;
    BlockRef* p1 = Page(1);
    // Returns 0 although the background is refused: the setting is left out and the page keeps
    // having none.
    ASSERT_EQ(ApplyPageSettings(doc, p1, &r), 0);
    EXPECT_EQ(BackgroundPageOf(p1), 0xFFFF);
    // A background page in use stays one.
    r.background = 0;
    r.backgroundPage = 0xFFFF;
    ASSERT_EQ(ApplyPageSettings(doc, p1, &r), 0);
    // A background page has no place in the page order, which shows as kNoIndex. Page 2 still uses
    // this page, so the request to make it a foreground page is turned down.
    EXPECT_EQ(p1->index, kNoIndex);
    // One message for both calls, so the looping background was dropped without a word and only
    // the page in use was reported.
    ASSERT_EQ(g.shown.size(), 1u);
    EXPECT_NE(g.shown[0].find("'Page-2' from the background list of 'Page-3'"), std::string::npos);
    Release(p1);
}

// Cell 4 is the page scale and cell 5 the drawing scale. One bad value resets both: in the second
// case the page scale of 1 is fine, yet the -2 beside it gives both cells 1.0 in the current units
// and sets cell 7 to 0. The third case has two good values and nothing is touched.
TEST_F(PageEditingTest, ScalesNotAboveZeroBecomeOne) {
    struct Case {
        double page, drawing;
        bool changed;
    } cases[] = {{0, 0, true}, {1, -2, true}, {0.5, 2, false}};
    for (const Case& c : cases) {
        PagePropertiesRecord r{};
        r.cells[4].value = c.page;
        r.cells[5].value = c.drawing;
        r.cells[7].value = 3;
        NormalizePageScales(&r);
        // The braces copy the value, so the macro does not bind a reference to a field of the
        // record.
        EXPECT_EQ(double{r.cells[4].value}, c.changed ? 1.0 : c.page);
        EXPECT_EQ(double{r.cells[5].value}, c.changed ? 1.0 : c.drawing);
        EXPECT_EQ(r.cells[4].unit, c.changed ? 65 : 0);
        EXPECT_EQ(r.cells[5].unit, c.changed ? 66 : 0);
        EXPECT_EQ(double{r.cells[7].value}, c.changed ? 0 : 3);
    }
}

// Insert page: the record from the shown page with the next default name,
// the new page shown in the window with the record's cells; undo takes it away.
TEST_F(PageEditingTest, InsertPageFillsItsRecordAddsThePageAndUndoRemovesIt) {
    Make(2);
    // Gives every cell a value of its own, 1 to 8, so a mix-up of cells shows. Cell 5 holds 1 + 5
    // = 6, which is the drawing scale expected below.
    for (int i = 0; i < 8; ++i) g.cells[i] = Cell(64, 1 + i);
    g.cells[4] = Cell(64, 0);  // a page scale of 0 is repaired
    g.cells[6] = IntegerCell(1);
    g.cells[7] = IntegerCell(0);
    InsertPageParams params{};
    ASSERT_EQ(Run(InsertPageCommand, kPhaseOperand, &params), 0);
    const PagePropertiesRecord& r = params.properties;
    EXPECT_EQ(r.size, sizeof r);
    // Built with the full field length first, then read up to the first zero.
    EXPECT_STREQ(std::string(r.name, sizeof r.name).c_str(), "Page-3");
    EXPECT_EQ(r.backgroundPage, 0xFFFF);
    EXPECT_EQ(r.cells[4].unit, 65);  // 1.0 in the current page unit
    EXPECT_EQ(PageCellNumber(r.cells[4]), 1.0);
    EXPECT_EQ(PageCellNumber(r.cells[5]), 6.0);
    EXPECT_EQ(PageCellNumber(r.cells[6]), 1);
    // The row had 0 here. After the repair the page scale is 1 and the drawing scale 6, and since
    // they differ the record gets 3.
    EXPECT_EQ(PageCellNumber(r.cells[7]), 3);  // the scales differ

    ASSERT_EQ(Run(InsertPageCommand, kPhaseDo, &params), 0);
    EXPECT_EQ(GetPageCount(doc), 3u);
    ASSERT_NE(window.sheet, nullptr);
    const WORD made = window.sheet->id;
    EXPECT_NE(made, 0);
    EXPECT_EQ(params.properties.newPage, made);  // the caller is told which page
    EXPECT_EQ(params.properties.newPage, made);  // the caller is told which page
    EXPECT_EQ(g.names[made], "Page-3");
    // The cells are written once, for the new page, and still hold the values that the operand
    // phase put into the record.
    ASSERT_EQ(g.written.size(), 1u);
    EXPECT_EQ(PageCellNumber(g.written[0].cells[5]), 6.0);
    EXPECT_EQ(g.pageEvents, (std::vector<World::PageEvent>{{kEventPageAdded, made, true}}));

    ASSERT_EQ(Run(InsertPageCommand, kPhaseUndo, &params), 0);
    EXPECT_EQ(GetPageCount(doc), 2u);
    EXPECT_EQ(window.sheet->id, 0);
    EXPECT_EQ(g.names.count(made), 0u);
}

// Apply page properties: the cells, the units that become current, the
// served document's paper flag when the paper changes, and the page event.
TEST_F(PageEditingTest, PagePropertiesSetTheUnitsThePaperFlagAndThePageEvent) {
    Make(1);
    struct Case {
        DWORD served;
        double width;
        BYTE flag;
    } cases[] = {{1, 8.5, 0}, {1, 17, 1}, {0, 17, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        doc->oleServer = c.served;
        // All cases share one document and one set of lists, so flag and lists are cleared on each
        // pass and a result can't come from the case before.
        doc->root->address[kRootServedPaperChanged] = 0;
        g.written.clear();
        g.units.clear();
        g.events.clear();
        PagePropertiesRecord r{};
        r.size = sizeof r;
        r.backgroundPage = 0xFFFF;
        // The paper cells and the two scales have different units, 70, 71 and 72, so the pair
        // below shows where each came from: the drawing unit from cell 5 and the page unit from
        // cell 4.
        r.cells[0] = Cell(70, c.width);
        r.cells[1] = Cell(70, 11);
        r.cells[4] = Cell(71, 1);
        r.cells[5] = Cell(72, 1);
        r.cells[6] = IntegerCell(0);
        ASSERT_EQ(Run(PagePropertiesCommand, kPhaseDo, &r), 0);
        ASSERT_EQ(g.written.size(), 1u);
        EXPECT_EQ(doc->root->address[kRootServedPaperChanged], c.flag);
        ASSERT_EQ(g.units.size(), 1u);
        EXPECT_EQ(g.units[0], (std::pair<BYTE, BYTE>{72, 71}));
        EXPECT_EQ(g.events, std::vector<WORD>{kEventPageChanged});
    }
}

}  // namespace
