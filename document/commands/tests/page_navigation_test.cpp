/*
 * Tests the commands that step between pages, go to a page, and show a background page and return
 * from it. Real document and window records are built in a file store, while the services that
 * would touch views, menus or the shell are lambdas that mostly record their calls in the shared
 * g. A test first calls Make, then Open for each window, and after that sends a command one phase
 * at a time through Run or State. The checks read both g and the sheet held by the window record.
 */
#include "document/commands/page_navigation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/commands/commands_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/pages.h"
#include "document/open/open_services.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

using namespace doc_test;

namespace {

// The service lambdas capture nothing, so they leave what they were asked to do here for the
// checks to read. SetUp assigns a fresh value, which keeps one test's windows and pages out of the
// next.
struct Views {
    std::map<HWND, WORD> shown;        // the page each window's view shows
    // A window without an entry is reported as 0xFFFF, meaning no page to return to.
    std::map<HWND, WORD> returnPage;
    std::vector<PageMenuItem> items;
    std::string itemText;
    std::vector<HWND> activated;
} g;

// Filled by position: the lambdas must stay in the member order of PageViewServices, with null for
// the last service.
const PageViewServices kViews = {
    [](HWND w, BlockRef* sheet, WORD) -> ErrorCode {
        g.shown[w] = sheet->id;
        return 0;
    },
    [](HWND w) -> WORD { return g.returnPage.count(w) ? g.returnPage[w] : 0xFFFF; },
    [](HWND w, WORD id) { g.returnPage[w] = id; },
    [](HMENU, WORD, const PageMenuItem* items, int count) { g.items.assign(items, items + count); },
    nullptr,
};
// The empty braces zero the table first, so a service not assigned here is null. Every window
// passes for a drawing view in an MDI child, whatever its handle.
const DocumentShellServices kShell = [] {
    DocumentShellServices s{};
    s.GetWindowKind = [](HWND) -> WORD { return kDrawingViewKind; };
    s.IsMdiChild = [](HWND) { return true; };
    return s;
}();
const DocumentSheetServices kSheets = [] {
    DocumentSheetServices s{};
    // Building the name from the id lets a menu text show which page it stands for: the page with
    // id 8 becomes "P8".
    s.GetSheetName = [](BlockRef* sheet, char* buffer, DWORD size) -> ErrorCode {
        std::snprintf(buffer, size, "P%d", sheet->id);
        return 0;
    };
    return s;
}();
const DocumentCommandServices kCommands = [] {
    DocumentCommandServices c{};
    c.SetItemText = [](void*, const char* text) { g.itemText = text; };
    return c;
}();
const OpenDocumentServices kOpen = [] {
    OpenDocumentServices o{};
    // Activation is only noted; no window record changes, so a test can tell it apart from a
    // switch of page.
    o.ActivateViewWindow = [](HWND w) { g.activated.push_back(w); };
    return o;
}();

class PageNavigationTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g = Views{};
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentShellServices(&kShell);
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentCommandServices(&kCommands);
        RegisterOpenDocumentServices(&kOpen);
        RegisterPageViewServices(&kViews);
        // Run hands this one unit to each call, so an undo or redo phase works with the same unit
        // as the do phase before it.
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
    }
    void TearDown() override {
        // A set next link is taken as the sign that a record is still attached. Such windows are
        // detached before the fixture gives up its own reference to the document.
        for (DocWindowRecord& w : windows)
            if (w.next) DetachWindowFromDocument(&w);
        DeleteUndoUnit(unit);
        // Null when the test has already released the document itself, as the menu test does.
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        // The services come out in the reverse of the order in which SetUp put them in.
        RegisterPageViewServices(nullptr);
        RegisterOpenDocumentServices(nullptr);
        RegisterDocumentCommandServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // A document of n foreground pages (ids 0 to n-1) and, when asked, one background page.
    void Make(int pages, bool background = false) {
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, pages, 0);
        if (background) {
            BlockRef* list = nullptr;
            ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
            BlockRef* page = NewChild(list, kPageType, kNoId, kNoIndex);
            // The id is read back from the new block instead of being assumed. Without a
            // background page backgroundId stays 0xFFFF.
            backgroundId = page->id;
            ReleaseAll(page, list);
        }
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
    }
    // A window showing the page.
    DocWindowRecord* Open(WORD page) {
        // The first window uses windows[0] and handle 100, the second windows[1] and handle 101.
        // The array holds four, so a test may open at most four windows before it sets count back
        // to 0.
        DocWindowRecord& w = windows[count];
        w.window = static_cast<HWND>(100 + count++);
        BlockRef* sheet = nullptr;
        EXPECT_EQ(OpenBlockById(doc->pageList, &sheet, page, 0), 0);
        // The attach call gets the address of a copy and a reference added for it, so the
        // fixture's own doc pointer and reference stay as they are.
        DocumentRecord* d = doc;
        doc->AddRef();
        EXPECT_EQ(AttachWindowToDocument(&d, &w, &sheet, 0), 0);
        return &w;
    }
    // What parameter points to depends on the phase and command: a PhaseStateRecord for the enable
    // phase, GoToPageParams or null for the others. A null window gives a commandWindow of 0.
    WORD Run(WORD (*command)(ActionContext*, void*), WORD id, WORD phase, DocWindowRecord* w, void* parameter) {
        ActionContext c{};
        c.commandId = id;
        c.phase = phase;
        c.document = doc;
        c.undoUnit = unit;
        c.commandWindow = w ? w->window : 0;
        return command(&c, parameter);
    }
    WORD State(WORD (*command)(ActionContext*, void*), WORD id, DocWindowRecord* w) {
        // Starting the state at 0xFFFF means that a command which never sets it cannot pass for
        // one that answered 0, disabled.
        PhaseStateRecord s{0, 3, 0xFFFF};
        EXPECT_EQ(Run(command, id, kPhaseEnable, w, &s), 0);
        return s.state;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    UndoUnit* unit = nullptr;
    DocWindowRecord windows[4];
    int count = 0;
    WORD backgroundId = 0xFFFF;
};

TEST_F(PageNavigationTest, TheWindowMenuListsNinePagesAndSaysWhenThereAreMore) {
    // Twelve pages overflow the nine menu places and nine just fill them, so the two rounds stand
    // on either side of the point where the text changes to "More".
    for (int pages : {12, 9}) {
        Make(pages);
        DocWindowRecord* w = Open(2);
        PhaseStateRecord s{0, 3, 0};
        ASSERT_EQ(Run(GoToPageCommand, kCmdGoToPage, kPhaseEnable, w, &s), 0);
        ASSERT_EQ(g.items.size(), 9u) << pages;
        EXPECT_STREQ(g.items[0].text, "&1 P0");
        EXPECT_STREQ(g.items[8].text, "&9 P8");
        // Item ids count up from kFirstPageItem in page order, so entry 2 belongs to page 2. That
        // is the page the window shows, hence its check mark and none on entry 3.
        EXPECT_EQ(g.items[2].id, kFirstPageItem + 2);
        EXPECT_TRUE(g.items[2].checked);
        EXPECT_FALSE(g.items[3].checked);
        EXPECT_EQ(g.itemText, pages == 12 ? "More &Pages..." : "&Page...");
        EXPECT_EQ(State(GoToPageCommand, kFirstPageItem + 2, w), kStateEnabled | kStateChecked);
        EXPECT_EQ(State(GoToPageCommand, kFirstPageItem + 3, w), kStateEnabled);
        // The next round builds another document in the same fixture, so this one is taken down by
        // hand. A null doc keeps TearDown from releasing it twice, and a count of 0 lets Open
        // start again at windows[0].
        DetachWindowFromDocument(w);
        doc->Release();
        doc = nullptr;
        Release(store);
        count = 0;
    }
}

TEST_F(PageNavigationTest, StepsAreEnabledOnlyTowardsAnotherForegroundPage) {
    Make(3, true);
    DocWindowRecord* w = Open(0);
    // Page 0 is already the first, so neither command has anywhere to go and both states are 0.
    EXPECT_EQ(State(StepPageCommand, kCmdPreviousPage, w), 0);
    EXPECT_EQ(State(StepPageCommand, kCmdFirstPage, w), 0);
    EXPECT_EQ(State(StepPageCommand, kCmdNextPage, w), kStateEnabled);
    // The last page is 2, the highest foreground page, although the background page comes after it
    // in the list.
    EXPECT_EQ(FindPageTarget(doc, 0, kCmdLastPage), 2);
    EXPECT_EQ(FindPageTarget(doc, 2, kCmdNextPage), 0xFFFF);  // the background page after it is no target
    EXPECT_EQ(FindPageTarget(doc, 2, kCmdPreviousPage), 1);
    // A background page is outside the sequence, so none of the four steps leads away from it.
    for (WORD command : {kCmdPreviousPage, kCmdNextPage, kCmdFirstPage, kCmdLastPage})
        EXPECT_EQ(FindPageTarget(doc, backgroundId, command), 0xFFFF);

    // Next, then undo and redo: the same page as before the undo.
    ASSERT_EQ(Run(StepPageCommand, kCmdNextPage, kPhaseDo, w, nullptr), 0);
    // The window goes from page 0 to 1, back to 0 on undo and to 1 again on redo. The first step
    // must change both the record's sheet and what the view was told to show.
    EXPECT_EQ(w->sheet->id, 1);
    EXPECT_EQ(g.shown[w->window], 1);
    ASSERT_EQ(Run(StepPageCommand, kCmdNextPage, kPhaseUndo, w, nullptr), 0);
    EXPECT_EQ(w->sheet->id, 0);
    ASSERT_EQ(Run(StepPageCommand, kCmdNextPage, kPhaseRedo, w, nullptr), 0);
    EXPECT_EQ(w->sheet->id, 1);
}

TEST_F(PageNavigationTest, GoingToAPageShownElsewhereActivatesThatWindow) {
    Make(3);
    DocWindowRecord* a = Open(0);
    DocWindowRecord* b = Open(2);
    GoToPageParams p{};
    p.size = sizeof p;
    p.viewType = kViewDrawing;
    p.sheetType = kPageType;
    p.sheetId = 2;
    // Window b already shows page 2, so the command sent from a activates b, sets p.activated to 1
    // and leaves a on page 0. The undo that follows must leave both windows on their pages.
    ASSERT_EQ(Run(GoToPageCommand, kCmdGoToPage, kPhaseDo, a, &p), 0);
    EXPECT_EQ(p.activated, 1u);
    EXPECT_EQ(g.activated, std::vector<HWND>{b->window});
    ASSERT_EQ(Run(GoToPageCommand, kCmdGoToPage, kPhaseUndo, a, &p), 0);
    EXPECT_EQ(a->sheet->id, 0);
    EXPECT_EQ(b->sheet->id, 2);
    // A page item switches the window itself.
    ASSERT_EQ(Run(GoToPageCommand, kFirstPageItem + 1, kPhaseDo, a, nullptr), 0);
    EXPECT_EQ(a->sheet->id, 1);
}

TEST_F(PageNavigationTest, TheBackgroundPageAndBackAgain) {
    Make(2, true);
    doc->root->address[32] = 0;
    DocWindowRecord* w = Open(1);
    BlockRef* page = nullptr;
    ASSERT_EQ(OpenBlockById(doc->pageList, &page, 1, 0), 0);
    const WORD none = 0xFFFF;
    // A page's first two bytes hold the id of its background page, with 0xFFFF for none. Copying
    // the bytes avoids relying on the alignment of the address.
    std::memcpy(page->address, &none, 2);
    Release(page);
    EXPECT_EQ(State(ShowBackgroundCommand, kCmdShowBackground, w), 0);  // no background set
    ASSERT_EQ(OpenBlockById(doc->pageList, &page, 1, 0), 0);
    std::memcpy(page->address, &backgroundId, 2);
    Release(page);
    EXPECT_EQ(State(ShowBackgroundCommand, kCmdShowBackground, w), kStateEnabled);
    doc->root->address[32] = 1;  // protected backgrounds
    EXPECT_EQ(State(ShowBackgroundCommand, kCmdShowBackground, w), 0);
    doc->root->address[32] = 0;
    // The window is still on foreground page 1, so there is nothing to come back from.
    EXPECT_EQ(State(BackToForegroundCommand, kCmdBackToForeground, w), 0);
    ASSERT_EQ(Run(ShowBackgroundCommand, kCmdShowBackground, kPhaseDo, w, nullptr), 0);
    EXPECT_EQ(w->sheet->id, backgroundId);
    // Showing the background stores page 1 as the window's return page, and the way back depends
    // on it: the sheet goes from 1 to the background page and then to 1 again.
    EXPECT_EQ(g.returnPage[w->window], 1);
    ASSERT_EQ(Run(BackToForegroundCommand, kCmdBackToForeground, kPhaseDo, w, nullptr), 0);
    EXPECT_EQ(w->sheet->id, 1);
}

}  // namespace
