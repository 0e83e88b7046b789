// What start-up gives the documents of the shell: the action's error text,
// the date stamp of a document's root, and the
// release of the fonts realised for a document's old reference device.
#include "app/startup/drawing/drawing_seams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "document/tests/document_store_setup.h"

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/store/file_store.h"
#include "shell/actions/action_error.h"
#include "shell/actions/action_queue.h"
#include "shell/commands/command_table.h"
#include "platform/kernel/system.h"
#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"
#include "document/documents/doc_windows.h"
#include "document/documents/masters.h"
#include "tests/support/test_env.h"
#include "fields/document_dates.h"
#include "textlayout/font_cache.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// Calls the slots of the table that start-up gives the document shell and checks their answers.
// Most tests use a bare document record and set its root by hand, so titles, dates and font caches
// are tried without opening a document. The fixture installs the standard controls, the document
// store and the text block types before a test uses the table. The last test runs without the
// fixture and makes the action queue and the command table itself.
struct TestDocument : DocumentRecord {};

class DrawingSeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStandardControls();
        StartDocumentStore();
        ASSERT_EQ(TextModuleStartupStep(kStepBlockTypes), 0);
        shell = ProgramDocumentShell();
    }
    // The pending error text outlives the call that set it, so it is cleared before another test
    // can find it.
    void TearDown() override { ClearActionErrorText(); }
    const DocumentShellServices* shell = nullptr;
};

TEST_F(DrawingSeamsTest, TheActionsErrorTextIsPrepared) {
    char text[256] = "unchanged";
    EXPECT_EQ(shell->LoadString(65000, text, sizeof text), 0);  // no such string: nothing copied

    shell->SetActionErrorText(7, "plan.pxd", nullptr);
    WORD code = 0;
    EXPECT_NE(PendingActionErrorText(&code), nullptr);
    EXPECT_EQ(code, 7);
}

TEST_F(DrawingSeamsTest, OpeningStampsTheCurrentDateOfTheRoot) {
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(CreateBlock(store, &root, kDocumentRootType, kNoId, kNoIndex), 0);
    // Zeroed so that the creation date starts at 0 and the check below can tell that stamping left
    // it alone.
    std::memset(root->address, 0, kDocumentRootFixedBytes);
    TestDocument document;
    document.root = root;
    ASSERT_EQ(shell->StampDocumentDates(&document, 0), 0);
    double now = 0, created = 0;
    // The number follows a one-byte unit and so is not aligned for a double, which is why it is
    // copied out and not read in place.
    std::memcpy(&now, root->address + kRootCurrentDate + 1, 8);  // after the unit byte
    std::memcpy(&created, root->address + kRootCreationDate + 1, 8);
    EXPECT_GT(now, 40000);     // a serial day of this century
    EXPECT_EQ(created, 0);     // an opened document keeps its creation date
    // Without a root there is nowhere to put the date, and the slot must answer with an error.
    // This also detaches the block before it is released below.
    document.root = nullptr;
    EXPECT_NE(shell->StampDocumentDates(&document, 0), 0);
    ReleaseBlock(&root, nullptr, 0);
    ReleaseBlock(&store, nullptr, 0);
}

TEST_F(DrawingSeamsTest, ADocumentIsTitledByItsFileNameElseByItsKindAndNumber) {
    const std::string path = TestRootDir() + "/DrawingSeamsTitle/plan.pxd";
    std::filesystem::create_directories(TestRootDir() + "/DrawingSeamsTitle");
    BlockRef* named = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, path.c_str(), &named), 0);
    BlockRef* untitled = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &untitled), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(CreateBlock(untitled, &root, kDocumentRootType, kNoId, kNoIndex), 0);
    std::memset(root->address, 0, kDocumentRootFixedBytes);
    // Read from the store and not assumed, since the number may depend on the untitled stores made
    // earlier in the process.
    const std::string number = std::to_string(FileStoreRootOf(untitled)->untitledNumber);
    TestDocument document;
    char title[64];
    document.root = named;
    EXPECT_EQ(shell->GetDocumentTitle(&document, title, sizeof title), 8);
    EXPECT_STREQ(title, "plan.pxd");
    // A room of 5 holds four characters and the terminator, so "plan.pxd" is cut to "plan" and the
    // returned length is that of the cut text.
    EXPECT_EQ(shell->GetDocumentTitle(&document, title, 5), 4);  // cut to the room
    EXPECT_STREQ(title, "plan");
    document.root = root;
    struct Case {
        WORD kind;
        DWORD embedded;
        std::string want;
    } cases[] = {{0, 0, "Drawing"}, {1, 0, "Drawing"}, {2, 0, "Stencil"}, {3, 0, "Template"},
                 {4, 0, "Workspac"}, {2, 1, "Embedded"}, {9, 0, ""}};
    for (const Case& c : cases) {
        std::memcpy(root->address + kRootFileKind, &c.kind, 2);
        // Being embedded goes before the kind: kind 2 gives "Stencil" with 0 here but "Embedded"
        // with 1.
        document.embedded = c.embedded;
        shell->GetDocumentTitle(&document, title, sizeof title);
        // A known kind is followed by the store's number, so a stencil with number 3 would be
        // "Stencil3". The unknown kind 9 gives an empty title, without even the number.
        EXPECT_EQ(title, c.want.empty() ? "" : c.want + number) << c.kind;
    }
    // The record lets go of the root before the blocks are released, and the same call shows that
    // a document without a root has an empty title.
    document.root = nullptr;
    EXPECT_EQ(shell->GetDocumentTitle(&document, title, sizeof title), 0);
    EXPECT_STREQ(title, "");
    ReleaseBlock(&root, nullptr, 0);
    ReleaseBlock(&untitled, nullptr, 0);
    ReleaseBlock(&named, nullptr, 0);
    std::filesystem::remove_all(TestRootDir() + "/DrawingSeamsTitle");
}

TEST_F(DrawingSeamsTest, WindowsAnswerTheirThreadAndTheStampsTakeTheAnimationPeriod) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DrawingSeamsWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "DrawingSeamsWindow", nullptr, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(shell->GetWindowThread(window), GetCurrentThreadId());
    DWORD other = 0;
    // A second thread has another id, so the match above could not come from an id that is the
    // same for every thread.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
    DestroyWindow(window);
    EXPECT_EQ(shell->GetWindowThread(window), 0u);
    // Frees the class name, so that the test can register it again when it is repeated in one
    // process.
    UnregisterClassA("DrawingSeamsWindow", 0);

    rsvd_appcb.animation = 1500;
    EXPECT_EQ(shell->AnimationSetting(), 1500u);
}

std::string g_question;
// Answers the message box from a timer while AskUser is waiting in it. Until the box exists it
// returns and leaves the timer running for another try; once the box is up it keeps the text,
// clicks No and stops the timer.
void AnswerNo(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowA(kDialogClassName, nullptr);
    if (!box) return;
    char text[256] = {};
    GetWindowTextA(GetWindow(box, GW_CHILD), text, sizeof text);  // the box's text comes first
    g_question = text;
    SendMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
    // A timer set without a window gets its id from the system, so the id passed in is the one to
    // stop.
    KillTimer(0, id);
}

TEST_F(DrawingSeamsTest, TheDocumentsQuestionsAreMessageBoxesWhoseDefaultAnswersHeadless) {
    // The setting chooses how questions are answered: headless, the calls below return the default
    // answer at once and no box waits for a click.
    setenv("PLEXA_BACKEND", "headless", 1);
    EXPECT_EQ(shell->AskUser(kSaveChanges, "plan.pxd", true), kAnswerYes);
    EXPECT_EQ(shell->AskUser(kUnsavedMasterEdits, nullptr, false), IDOK);
    EXPECT_EQ(shell->AskOkCancel(kIdsBreakMasterLinks), IDOK);
    EXPECT_EQ(shell->AskUser(65000, "plan.pxd", true), kAnswerCancel);  // no text: not asked
    // With a display the box asks; the name is text, never a format.
    setenv("PLEXA_BACKEND", "sdl", 1);
    // Set before the question, because AskUser does not return until the box has been answered.
    SetTimer(0, 0, 1, AnswerNo);
    EXPECT_EQ(shell->AskUser(kSaveChanges, "100%s.pxd", true), kAnswerNo);
    EXPECT_EQ(g_question, "Save changes to '100%s.pxd'?");
    unsetenv("PLEXA_BACKEND");
}

TEST_F(DrawingSeamsTest, ANewReferenceDeviceGetsAFreshFontCache) {
    TestDocument document;
    BlockRef* cache = DocumentFontCache(&document);
    ASSERT_NE(cache, nullptr);
    const WORD mark = 0x7777;
    // The first word of the block is what is read back as its count below; 0x7777 marks this cache
    // as the old one.
    std::memcpy(cache->address, &mark, 2);  // as if fonts were realised in it
    // Asking again gives the same block, so a document keeps one cache until it is released.
    ASSERT_EQ(DocumentFontCache(&document), cache);
    shell->ReleaseRenderState(&document);
    BlockRef* fresh = DocumentFontCache(&document);
    ASSERT_NE(fresh, nullptr);
    // Starts at 1, so that the 0 expected below must have come from the new block. The contents
    // are compared and not the addresses, since a new block may be placed where the old one was.
    WORD count = 1;
    std::memcpy(&count, fresh->address, 2);
    EXPECT_EQ(count, 0);
    ReleaseDocumentFontCache(&document);
}

}  // namespace

namespace {

// Counted in a global, because the queue takes a plain function without any data of its own.
int g_periodicRuns = 0;
void CountRun() { ++g_periodicRuns; }

TEST(DocumentShellEntries, PeriodicActionsRunFromTheTimedQueueAndWindowsAreAnswered) {
    const DocumentShellServices* shell = ProgramDocumentShell();
    ASSERT_EQ(CreateActionQueue(), 0);
    // An action without a function is refused when it is queued, not when it falls due.
    EXPECT_NE(shell->QueuePeriodicAction(1, nullptr), 0);
    ASSERT_EQ(shell->QueuePeriodicAction(1, &CountRun), 0);
    for (int i = 0; i < 3; ++i) {
        // Gives the action time to fall due again before the queue is run.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunTimedActions();
    }
    // Two runs already prove that the action stays queued after it has run; asking for all three
    // would tie the test to exact timing.
    EXPECT_GE(g_periodicRuns, 2);  // again and again
    DestroyActionQueue();

    // Without an MDI client nothing is an MDI child; without window records no kind.
    EXPECT_FALSE(shell->IsMdiChild(0));
    EXPECT_FALSE(shell->IsMdiChild(5));
    EXPECT_EQ(shell->GetWindowKind(5), 0);
    // A command nobody registered is refused.
    InitCommandTable();
    // The table has just been set up, with nothing added by this test, so 1004 finds no command
    // and an error comes back.
    EXPECT_NE(shell->RunDocumentCommand(nullptr, 1004), 0);
}

}  // namespace
