/*
 * Tests how a document keeps its windows in a ring and what closing a window sets off. Stub shell
 * and OLE services append a word to g_log for each call, so a test can compare the order of
 * questions, saves, events and destroys as one string. SetUp registers the stubs and attaches a
 * fresh document to a store, and Open adds windows to it. Window handles are small numbers from 1,
 * and handle h uses windows[h - 1].
 */
#include "document/documents/doc_windows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

// The services are plain functions without access to the fixture, so they share these globals,
// which SetUp resets for each test.
std::string g_log;
std::map<HWND, WORD> g_kinds;
int g_answer = kAnswerYes;

// Looks before indexing, because g_kinds[w] would insert an entry for an unknown window.
WORD Kind(HWND w) { return g_kinds.count(w) ? g_kinds[w] : 0; }
DWORD Thread(HWND) { return 1; }
bool IsMdiChild(HWND) { return true; }
// Logs before detaching, so that anything the detach logs comes after the destroy. The detach is
// what takes the stub's window out of the ring.
void Destroy(HWND w) {
    g_log += "destroy" + std::to_string(w) + " ";
    DetachWindowFromDocument(GetDocWindowRecord(w));
}
int Ask(UINT id, const char* arg, bool) {
    g_log += "ask" + std::to_string(id) + " ";
    return g_answer;
}
// Logs "save" for whatever command arrives and reports success; the dirty flag is left as it was.
ErrorCode RunCommand(DocumentRecord*, WORD command) {
    g_log += "save ";
    return 0;
}

// Only logs the call, so the document stays usable after its last window has closed and one test
// can run several closes on it.
struct Record : DocumentRecord {
    ErrorCode LastWindowClosed() override {
        g_log += "closed ";
        return 0;
    }
};
// Automation's before-close event: the document still counts as open.
void Event(DocumentRecord* d, WORD code) {
    // An event fired once closing is set would log "before-close(closing) " and fail to match the
    // expected strings.
    g_log += std::string(code == kEventDocumentBeforeClose ? "before-close" : "event") + (d->closing ? "(closing) " : " ");
}

class DocWindowsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_log.clear();
        g_kinds.clear();
        g_answer = kAnswerYes;
        shell.GetWindowKind = Kind;
        shell.GetWindowThread = Thread;
        shell.IsMdiChild = IsMdiChild;
        shell.DestroyDocWindow = Destroy;
        shell.AskUser = Ask;
        shell.RunDocumentCommand = RunCommand;
        RegisterDocumentShellServices(&shell);
        ole.FireDocumentEvent = Event;
        RegisterDocumentOleServices(&ole);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        root = BuildDocument(store, 2, 1);
        doc = new Record;
        ASSERT_EQ(doc->AttachStore(root, true), 0);
    }
    void TearDown() override {
        // A non-null next marks a window still in the ring. These are detached while the document
        // is still alive, before the fixture gives up its reference.
        for (auto& w : windows)
            if (w.next) DetachWindowFromDocument(&w);
        doc->Release();
        Release(store);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        DocumentTest::TearDown();
    }
    // Opens a window of the kind on page index (view kind 0).
    DocWindowRecord* Open(HWND h, WORD kind, WORD page, WORD targetPage = 0xFFFF) {
        DocWindowRecord& r = windows[h - 1];
        r = DocWindowRecord{};
        r.window = h;
        g_kinds[h] = kind;
        BlockRef* sheet = nullptr;
        EXPECT_EQ(OpenBlockByIndex(doc->pageList, &sheet, page, 0), 0);
        // Makes the window a dependant: its target is the sheet at index page, so Open(3, 5, 0, 0)
        // both sits on page 0 and depends on it. The sheet reference is released and a new one
        // opened for the window itself.
        if (targetPage != 0xFFFF) {
            r.targetType = kPageType;
            r.targetId = sheet->id;
            r.targetView = 0;
            Release(sheet);
            EXPECT_EQ(OpenBlockByIndex(doc->pageList, &sheet, targetPage == 0xFFFE ? 1 : page, 0), 0);
        }
        // Attaching sets both pointers to null on success, so a copy is passed to keep doc.
        DocumentRecord* d = doc;
        EXPECT_EQ(AttachWindowToDocument(&d, &r, &sheet, 0), 0);
        EXPECT_EQ(d, nullptr);
        EXPECT_EQ(sheet, nullptr);
        return &r;
    }
    DocumentShellServices shell{};
    DocumentOleServices ole{};
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    Record* doc = nullptr;
    DocWindowRecord windows[8];
};

TEST_F(DocWindowsTest, TheRingHeadIsTheNewestWindow) {
    DocWindowRecord* a = Open(1, kDrawingViewKind, 0);
    EXPECT_EQ(a->next, a);
    DocWindowRecord* b = Open(2, kDrawingViewKind, 1);
    EXPECT_EQ(doc->firstWindow, b);
    // The ring is circular with the newest window first: b leads to a and a leads back to b.
    // NextWindowOfDocument stops at the head, so it gives null after a.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(NextWindowOfDocument(b), a);
    EXPECT_EQ(NextWindowOfDocument(a), nullptr);
    EXPECT_EQ(GetDocWindowRecord(2), b);
    EXPECT_EQ(CompareDocWindows(1, 2, 1), 1);
    EXPECT_EQ(CompareDocWindows(1, 2, 2), 0) << "different pages";
    EXPECT_EQ(CompareDocWindows(1, 2, 0), 0);
    EXPECT_EQ(GetDrawingViewKind(1), 0);
    EXPECT_EQ(IsOnlyUndependedWindow(a), 0);
    a->mark = 1;
    EXPECT_EQ(FirstMarkedWindow(doc), a);
    EXPECT_EQ(NextMarkedWindow(a), nullptr);
    SetFirstWindow(a);
    EXPECT_EQ(FirstWindowOfDocument(doc), a);
    // Points at the document but links only to itself, so the walk of the document's ring does not
    // find it and the detach is refused.
    DocWindowRecord stray{};
    stray.document = doc;
    stray.next = &stray;
    EXPECT_EQ(DetachWindowFromDocument(&stray), kErrWindowNotInRing);
    stray.next = nullptr;
}

// Window 1 and its twin 2 show page 0; window 3 (a Formgrid) depends on page
// 0. Closing 1 destroys only it; closing the twin then asks (the document is
// dirty), closes the dependant with mode 3 and closes the document.
TEST_F(DocWindowsTest, CloseModesOnADirtyDocumentWithATwinAndADependant) {
    struct Case {
        WORD mode;
        int answer;
        const char* log;
        ErrorCode result;
    };
    // Yes saves and then closes, No closes without saving, and Cancel stops after the question.
    // The save and discard modes are given the Cancel answer on purpose: if they asked, the close
    // would stop and the log would differ. Mode 7 is not a known mode and ends as a cancel with
    // nothing logged.
    const Case cases[] = {
        {kCloseAsk, kAnswerYes, "ask4003 save before-close destroy3 destroy2 closed ", 0},
        {kCloseAsk, kAnswerNo, "ask4003 before-close destroy3 destroy2 closed ", 0},
        {kCloseAsk, kAnswerCancel, "ask4003 ", kErrCancel},
        {kCloseAskWithFormat, kAnswerNo, "ask4003 before-close destroy3 destroy2 closed ", 0},
        {kCloseSave, kAnswerCancel, "save before-close destroy3 destroy2 closed ", 0},
        {kCloseDiscard, kAnswerCancel, "before-close destroy3 destroy2 closed ", 0},
        {7, kAnswerYes, "", kErrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        Open(1, kDrawingViewKind, 0);
        Open(2, kDrawingViewKind, 0);
        Open(3, 5, 0, 0);
        doc->dirty = 1;
        // Event reads this flag, so a value left by the case before would change the log.
        doc->closing = 0;
        doc->closeAnnounced = 0;  // the fixture's record stays open for the next case
        g_log.clear();
        // While a twin shows the same page the mode plays no part: even mode 7 returns 0 here and
        // destroys window 1.
        EXPECT_EQ(CloseDocWindow(&windows[0], c.mode), 0);
        EXPECT_EQ(g_log, "destroy1 ") << "the twin stays, and so does the dependant";
        g_log.clear();
        g_answer = c.answer;
        EXPECT_EQ(CloseDocWindow(&windows[1], c.mode), c.result);
        EXPECT_EQ(g_log, c.log);
        // After a cancel, windows 2 and 3 are still attached; after a close the ring is empty.
        EXPECT_EQ(doc->firstWindow == nullptr, c.result == 0);
        // Clears what a cancelled case left behind. Open overwrites the records, which would break
        // a ring they were still linked in.
        for (auto& w : windows)
            if (w.next) DetachWindowFromDocument(&w);
    }
}

TEST_F(DocWindowsTest, TheLastWindowClosesTheDocumentWithoutAQuestionInModeThree) {
    Open(1, kDrawingViewKind, 0);
    doc->dirty = 1;
    EXPECT_EQ(CloseWindowByHandle(1, kCloseDiscard), 0);
    // The document is dirty and yet no "ask" appears; the event still comes before the window is
    // destroyed.
    EXPECT_EQ(g_log, "before-close destroy1 closed ");
    EXPECT_EQ(doc->firstWindow, nullptr);
}

TEST_F(DocWindowsTest, ChangingTheSheetClosesTheDependants) {
    DocWindowRecord* a = Open(1, kDrawingViewKind, 0);
    Open(2, 5, 0, 0);
    BlockRef* other = nullptr;
    ASSERT_EQ(OpenBlockByIndex(doc->pageList, &other, 1, 0), 0);
    // Window 2 depends on page 0, which a leaves for page 1, so window 2 is destroyed. The stub
    // detaches it, which leaves a as the only window for the checks below.
    ASSERT_EQ(SetWindowSheet(a, &other, 0), 0);
    EXPECT_EQ(g_log, "destroy2 ");
    EXPECT_EQ(a->sheet->index, 1);
    EXPECT_EQ(IsOnlyWindowOnSheet(a), 1);
    EXPECT_EQ(IsOnlyUndependedWindow(a), 1);
}

}  // namespace
