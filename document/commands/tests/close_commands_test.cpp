/*
 * Checks how documents are closed, singly and all together, how the container's name is found, and
 * how a document is cleaned of unused fonts. The fixture opens small in-memory documents and
 * registers fake services that add a word to a shared log, so a test compares one string to check
 * both what happened and in which order. The fake window destroyer detaches the window, and
 * detaching the last one makes the record leave the document list. The fakes are plain functions
 * and reach their data through globals, which the set-up resets for each test.
 */
#include "document/commands/close_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "document/commands/commands_services.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/open/open_services.h"
#include "document/printers/font_table.h"
#include "document/printers/print_setup.h"
#include "document/tests/document_fixture.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/profile.h"
#include "shell/actions/action_context.h"

using namespace doc_test;

namespace {

std::vector<DocumentRecord*> g_docs;  // the document list, each holding one reference
std::string g_log;
std::vector<int> g_answers;          // Save-changes answers, in order
std::vector<WORD> g_usedFonts;
std::string g_container;
bool g_serving = false, g_inPlace = false;
std::string g_itemText;

bool g_closeAgain = false;  // the before-close event's client closes the document again

// Must be in g_docs when its last window closes, since the result of the search is erased
// unchecked. It leaves the list before giving up the list's reference, and nothing touches the
// object after Release, which may delete it.
struct Record : DocumentRecord {
    int number = 0;
    ErrorCode LastWindowClosed() override {
        g_log += "closed" + std::to_string(number) + " ";
        ReleaseParts();
        g_docs.erase(std::find(g_docs.begin(), g_docs.end(), this));
        Release();
        return 0;
    }
};

// Null asks for the first document. The last document, or one no longer in the list, gives null
// and so ends a walk.
DocumentRecord* Next(DocumentRecord* d) {
    if (!d) return g_docs.empty() ? nullptr : g_docs[0];
    auto it = std::find(g_docs.begin(), g_docs.end(), d);
    return it == g_docs.end() || it + 1 == g_docs.end() ? nullptr : *(it + 1);
}
// Automation's before-close event: the document still counts as open.
void Event(DocumentRecord* d, WORD code) {
    // The mark "(closing)" appears if the flag is already set, so an expected log without it also
    // checks that the flag is still clear when the event fires.
    g_log += (code == kEventDocumentBeforeClose ? "before-close" : "event") +
             std::to_string(static_cast<Record*>(d)->number) + (d->closing ? "(closing) " : " ");
    // The nested close must return 0 without firing the event again; otherwise this function would
    // call itself without end.
    if (g_closeAgain) EXPECT_EQ(CloseDocument(d, kCloseAsk), 0);
}
WORD Kind(HWND) { return kDrawingViewKind; }
bool IsMdiChild(HWND) { return true; }
// Logs before detaching, because detaching the last window closes the document at once: the log
// reads "destroy1 closed1", not the reverse.
void Destroy(HWND w) {
    g_log += "destroy" + std::to_string(w) + " ";
    DetachWindowFromDocument(GetDocWindowRecord(w));
}
// Takes the answers from the front; once they run out, the answer is No.
int Ask(UINT id, const char*, bool) {
    g_log += "ask ";
    int a = g_answers.empty() ? kAnswerNo : g_answers.front();
    if (!g_answers.empty()) g_answers.erase(g_answers.begin());
    return a;
}
DWORD g_savedFonts = 0, g_savedCleaned = 0;
// Keeps the font count and the cleaned flag as they are at the moment of saving, since the
// document may be gone by the time a test looks. Clearing dirty lets a following close treat the
// document as saved.
ErrorCode Save(DocumentRecord* d, WORD command) {
    g_savedFonts = d->fontTable ? CountBlockElements(d->fontTable) : 0;
    g_savedCleaned = d->cleaned;
    g_log += "save" + std::to_string(static_cast<Record*>(d)->number) + " ";
    d->dirty = 0;
    return 0;
}
// The count is the full number even when max is smaller; only the ids that fit are written.
ErrorCode Fonts(BlockRef*, WORD* ids, DWORD max, DWORD* count) {
    *count = static_cast<DWORD>(g_usedFonts.size());
    for (DWORD i = 0; i < max && i < g_usedFonts.size(); ++i) ids[i] = g_usedFonts[i];
    return 0;
}
// Changes nothing; it only checks that the map has a pair for each font in use, and fails with
// 0xFFFF at the first one without.
ErrorCode Renumber(BlockRef*, const FontIdPair* map, DWORD count) {
    for (WORD used : g_usedFonts)
        if (std::none_of(map, map + count, [&](const FontIdPair& p) { return p.oldId == used; })) return 0xFFFF;
    return 0;
}
ErrorCode ContainerName(DocumentRecord*, char* buffer, int size) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", g_container.c_str());
    return 0;
}

class CloseTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A null value deletes the entry, so the default printer of the machine does not enter
        // into the tests.
        WriteProfileStringA("windows", "device", nullptr);
        g_docs.clear();
        g_log.clear();
        g_answers.clear();
        g_usedFonts.clear();
        g_container.clear();
        g_serving = g_inPlace = false;
        g_itemText.clear();
        g_closeAgain = false;
        ole.NextDocument = Next;
        ole.FireDocumentEvent = Event;
        RegisterDocumentOleServices(&ole);
        shell.GetWindowKind = Kind;
        shell.IsMdiChild = IsMdiChild;
        shell.DestroyDocWindow = Destroy;
        shell.AskUser = Ask;
        shell.RunDocumentCommand = Save;
        RegisterDocumentShellServices(&shell);
        sheets.GetSheetFontIds = Fonts;
        sheets.RenumberSheetFonts = Renumber;
        sheets.NotifyChange = [](WORD, BlockRef*, WORD, WORD, DWORD) {};
        sheets.ReadPageSize = [](BlockRef*, PageSizeCells* out) -> ErrorCode {
            *out = {8.5, 11, 1, 1, 65, 1};
            return 0;
        };
        sheets.WritePageSize = [](BlockRef*, double, double, BYTE, void*) -> ErrorCode { return 0; };
        RegisterDocumentSheetServices(&sheets);
        commands.GetContainerName = ContainerName;
        commands.IsServingEmbedding = [] { return g_serving; };
        commands.IsEditingInPlace = [] { return g_inPlace; };
        commands.SetItemText = [](void*, const char* text) { g_itemText = text; };
        RegisterDocumentCommandServices(&commands);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &app), 0);
    }
    void TearDown() override {
        // Each pass detaches one window or closes a document that has none, so the list shrinks to
        // empty. This runs before the stores are released and the services unregistered, as
        // closing still uses both.
        while (!g_docs.empty()) {
            DocumentRecord* d = g_docs.back();
            // Detaching the last window closes the document.
            if (DocWindowRecord* w = FirstWindowOfDocument(d)) DetachWindowFromDocument(w);
            else d->LastWindowClosed();
        }
        for (BlockRef*& s : stores) Release(s);
        SetApplicationStoreRoot(nullptr);
        Release(app);
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentCommandServices(nullptr);
        RegisterOpenDocumentServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // A document in the list with the given number of windows on its first page.
    Record* Open(int windows, bool dirty) {
        BlockRef* store = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        stores.push_back(store);
        // A root with its font table at part 3 and one page.
        BlockRef* root = NewChild(store, kDocumentRootType);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        BlockRef* table = NewChild(root, kFontTableType, 3);
        BlockRef* list = NewChild(root, kPageListType, 4);
        BlockRef* page = NewChild(list, kPageType, kNoId, 0);
        BlockRef* sheet = NewChild(page, kPageSheet, 0);
        // The root is left out here because it is handed to AttachStore below.
        ReleaseAll(sheet, page, list, table);
        auto* d = new Record;
        // Counted before the document joins the list, so the first is 1. Numbers are used again
        // after a close: with the list empty, the next document is 1 once more.
        d->number = static_cast<int>(g_docs.size()) + 1;
        EXPECT_EQ(d->AttachStore(root, false), 0);
        g_docs.push_back(d);

        for (int i = 0; i < windows; ++i) {
            // Window handles are one above the record index: records[0] gets handle 1. The array
            // holds 16, which limits the windows of a test that does not set next back to 0.
            DocWindowRecord& r = records[next];
            r = DocWindowRecord{};
            r.window = static_cast<HWND>(++next);
            BlockRef* page = nullptr;
            EXPECT_EQ(OpenBlockByIndex(d->pageList, &page, 0, 0), 0);
            DocumentRecord* attach = d;
            EXPECT_EQ(AttachWindowToDocument(&attach, &r, &page, 0), 0);
        }
        // Set after the windows are attached, so the flag is what the caller asked for whatever
        // attaching did to it.
        d->dirty = dirty;
        return d;
    }
    // Compares addresses only and never reads the document, so it can be asked about one that has
    // already been deleted.
    bool IsOpen(DocumentRecord* d) { return std::find(g_docs.begin(), g_docs.end(), d) != g_docs.end(); }
    WORD RunCloseAll(WORD phase, void* parameter) {
        ActionContext context{};
        context.commandId = kCmdCloseAll;
        context.phase = phase;
        return CloseAllCommand(&context, parameter);
    }

    DocumentOleServices ole{};
    DocumentShellServices shell{};
    DocumentSheetServices sheets{};
    DocumentCommandServices commands{};
    std::vector<BlockRef*> stores;
    BlockRef* app = nullptr;
    DocWindowRecord records[16];
    int next = 0;
};

// Runs each close mode on a document with two windows, then closes one without windows and one
// whose client closes it again.
TEST_F(CloseTest, ClosingOneDocumentByMode) {
    struct Case {
        bool dirty;
        WORD mode;
        std::vector<int> answers;
        const char* log;
        ErrorCode result;
    };
    // The logs fix the order: a save comes before the event, the event before the first window
    // goes, and the newer window goes first. Only the ask mode on a dirty document puts the
    // question, and Cancel there stops the close before the event.
    const Case cases[] = {
        {false, kCloseAsk, {}, "before-close1 destroy2 destroy1 closed1 ", 0},
        {true, kCloseDiscard, {}, "before-close1 destroy2 destroy1 closed1 ", 0},
        {true, kCloseSave, {}, "save1 before-close1 destroy2 destroy1 closed1 ", 0},
        {true, kCloseAsk, {kAnswerCancel}, "ask ", kErrCancel},
    };
    for (const Case& c : cases) {
        // Starting the handles afresh makes the windows 1 and 2 in each case, as the expected logs
        // say.
        next = 0;
        g_log.clear();
        g_answers = c.answers;
        Record* d = Open(2, c.dirty);
        EXPECT_EQ(CloseDocument(d, c.mode), c.result);
        EXPECT_EQ(g_log, c.log) << "mode " << c.mode;
        EXPECT_EQ(IsOpen(d), c.result != 0);
        if (IsOpen(d)) {
            // The cancelled document is made clean and closed, so the list is empty again and the
            // document opened next is number 1.
            d->dirty = 0;
            EXPECT_EQ(CloseDocument(d, kCloseAsk), 0);
        }
    }
    // A document without windows is closed directly.
    g_log.clear();
    Record* bare = Open(0, false);
    EXPECT_EQ(CloseDocument(bare, kCloseAsk), 0);
    EXPECT_EQ(g_log, "before-close1 closed1 ");

    // A client that closes the document while told of its close leaves it
    // to the close under way: one event, one close.
    g_log.clear();
    g_closeAgain = true;
    Record* told = Open(1, false);
    EXPECT_EQ(CloseDocument(told, kCloseAsk), 0);
    // The latest window's handle equals next, here 3: two from the last case plus this one.
    EXPECT_EQ(g_log, "before-close1 destroy" + std::to_string(next) + " closed1 ");
    EXPECT_FALSE(IsOpen(told));
}

// Cancel ends the whole run but does not bring back documents already closed. The fourth document
// is dirty too, but it is served through OLE and must be left out of both runs.
TEST_F(CloseTest, CancelAtTheSecondOfThreeDirtyDocuments) {
    Record* first = Open(1, true);
    Record* second = Open(1, true);
    Record* third = Open(1, true);
    Record* served = Open(1, true);
    served->oleServer = 1;
    g_answers = {kAnswerYes, kAnswerCancel};
    CloseAllParams params{sizeof params, kCloseAsk, 1};
    EXPECT_EQ(RunCloseAll(kPhaseDo, &params), kErrCancel);
    EXPECT_EQ(g_log, "ask save1 before-close1 destroy1 closed1 ask ");
    EXPECT_FALSE(IsOpen(first));
    ASSERT_TRUE(IsOpen(second) && IsOpen(third) && IsOpen(served));
    // No document that stays open may keep a closing mark after the cancel, or a later close could
    // take it for one already under way.
    EXPECT_EQ(second->closing, 0u);
    EXPECT_EQ(third->closing, 0u);
    EXPECT_EQ(served->closing, 0u);

    g_log.clear();
    // Answering No closes without saving, so no "save" is logged. There are two questions, not
    // three, because the served document is not asked about.
    g_answers = {kAnswerNo, kAnswerNo};
    EXPECT_EQ(RunCloseAll(kPhaseDo, &params), 0);
    EXPECT_EQ(g_log, "ask before-close2 destroy2 closed2 ask before-close3 destroy3 closed3 ")
        << "a served document is not plain; each is told of its close as an open one";
    EXPECT_TRUE(IsOpen(served));
}

TEST_F(CloseTest, ContainerNamesAndTheCloseAllItem) {
    Record* plain = Open(1, false);
    Record* embedded = Open(1, false);
    char name[16] = "x";
    // The buffer held "x" and must come back empty, so a failed call leaves no old text behind.
    EXPECT_EQ(GetContainerDocName(nullptr, name, sizeof name), kErrNullRef) << "nothing embedded";
    EXPECT_STREQ(name, "");
    embedded->embedded = 1;
    g_container = "C:\\Work\\Report.doc";
    // With a null root the embedded document is found although the plain one comes first in the
    // list; the folder part of the name is dropped.
    EXPECT_EQ(GetContainerDocName(nullptr, name, sizeof name), 0);
    EXPECT_STREQ(name, "Report.doc");
    // Seven bytes hold six characters and the terminating zero, so "Report.doc" is cut to
    // "Report".
    EXPECT_EQ(GetContainerDocName(embedded->root, name, 7), 0);
    EXPECT_STREQ(name, "Report");
    // A given root is not swapped for another document: the plain one fails even while an embedded
    // one is open.
    EXPECT_EQ(GetContainerDocName(plain->root, name, sizeof name), kErrNullRef);

    BYTE state[16] = {};
    EXPECT_EQ(RunCloseAll(kPhaseEnable, state), 0);
    EXPECT_EQ(g_itemText, "") << "not serving an embedding";
    g_serving = true;
    EXPECT_EQ(RunCloseAll(kPhaseEnable, state), 0);
    // In menu text the doubled ampersand shows as a single one, and the "&" before the x marks the
    // access key.
    EXPECT_EQ(g_itemText, "E&xit && Return to Report.doc");
    WORD word;
    std::memcpy(&word, state + 6, 2);
    EXPECT_EQ(word, 0x8002);
    g_inPlace = true;
    EXPECT_EQ(RunCloseAll(kPhaseEnable, state), 0);
    std::memcpy(&word, state + 6, 2);
    EXPECT_EQ(word, 0) << "disabled while editing in place";

    CommandProperties properties{};
    EXPECT_EQ(RunCloseAll(kPhaseDescribe, &properties), 0);
    EXPECT_EQ(properties.parameterSize, 8);
    EXPECT_TRUE(properties.flags & 0x40);
}

// The clean export on a drawing whose sheets use 3 of its 10 fonts.
Record* g_cleaned = nullptr;
// With no document set, opening fails with 1502, which stands for a file that cannot be opened.
ErrorCode OpenForClean(IStorage*, const char*, int, int, DocumentRecord** out, int* alreadyOpen, DWORD*) {
    if (!g_cleaned) return 1502;
    *out = g_cleaned;
    *alreadyOpen = 0;
    return 0;
}

TEST_F(CloseTest, CleaningADocumentKeepsItsUsedFontsAndSavesIt) {
    OpenDocumentServices open{};
    open.CheckFileOpenElsewhere = OpenForClean;
    RegisterOpenDocumentServices(&open);
    g_cleaned = nullptr;
    // The caller sees the general clean error, not the 1502 of the failed open.
    EXPECT_EQ(DSPCleanDocument("/nowhere/plan.pxd"), kErrCleanFailed);

    // The first pass must clean, save and close the document; the second has a font that cannot be
    // mapped and must end without a save.
    for (bool damaged : {false, true}) {
        g_log.clear();
        g_cleaned = Open(1, false);
        // Kept apart because the document may be deleted before the log is checked.
        const int number = g_cleaned->number;
        std::vector<WORD> ids;
        // Attaching matched the table against the device: the test starts it afresh.
        while (CountBlockElements(g_cleaned->fontTable)) {
            BlockRef* e = nullptr;
            // Takes the first element each time, so deleting does not disturb a walk; the
            // reference in e is still released after the delete.
            ASSERT_EQ(OpenBlockStep(g_cleaned->fontTable, &e, 0, kStepFirst), 0);
            ASSERT_EQ(DeleteBlock(e), 0);
            Release(e);
        }
        for (int i = 0; i < 10; ++i) {
            LOGFONTA f{};
            std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "Face %d", i);
            // The ids asked for are 0 and then 11 to 19. The call gets the address of id, so the
            // list below keeps whatever id it leaves there.
            WORD id = static_cast<WORD>(i ? 10 + i : 0);
            int mode = 1;
            ASSERT_EQ(FindOrAddFont(g_cleaned->fontTable, &f, &id, false, &mode), 0);
            ids.push_back(id);
        }
        g_usedFonts = {ids[3], ids[7]};
        // No entry has this id, so a map made from the table has no pair for it and the Renumber
        // fake refuses.
        if (damaged) g_usedFonts.push_back(4242);  // a font the table lacks
        BlockRef* fontTable = g_cleaned->fontTable;
        // Ten entries before the call show that the three counted at the save are the result of
        // the cleaning.
        ASSERT_EQ(CountBlockElements(fontTable), 10u);
        SetApplicationStoreRoot(app);  // where the compacted table is built
        ErrorCode result = DSPCleanDocument("C:\\drawings\\plan.pxd");
        SetApplicationStoreRoot(nullptr);
        const std::string saved = "save" + std::to_string(number) + " ";
        if (!damaged) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_savedFonts, 3u) << "entry 0 and the two used fonts";
            EXPECT_EQ(g_savedCleaned, 1u);
            EXPECT_EQ(g_log, saved + "before-close" + std::to_string(number) + " destroy" + std::to_string(next) +
                                 " closed" + std::to_string(number) + " ");
        } else {
            EXPECT_EQ(result, kErrCleanFailed) << "a failed clean is reported";
            EXPECT_EQ(g_log.find("save"), std::string::npos) << "discarded";
        }
    }
    // The document it pointed to has been through a close, so the pointer must not outlive the
    // test.
    g_cleaned = nullptr;
}

}  // namespace
