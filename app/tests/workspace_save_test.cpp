// Save Workspace on the program as started with its sample drawing: the
// workspace file carries a window list whose one entry is the drawing's
// window, named by the drawing's path; opening the workspace file puts the
// drawing's window back where it stood, and the workspace's own record does
// not stay open. The stencils docked at the drawing window's frame and
// floating beside it follow its entry and come back where they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/commands/save_commands.h"
#include "document/store/save_versions.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "sheet/stencil_records.h"
#include "sheet/window_list.h"
#include "platform/kernel/paths.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/documents/open_by_name.h"
#include "shell/commands/file_commands.h"
#include "shell/documents/open_file_request.h"
#include "shell/windows/document_windows.h"
#include "shell/tracking/border_manager.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/workspace_window_list.h"
#include "stencil/docking/docking_site.h"
#include "drawwin/view/view_window.h"

namespace {

// The fixture adds only the save step to the started program. In the tests below, the inherited
// window is the drawing's view, whose parent is the frame that gets moved, and doc is the
// drawing's document record.
class WorkspaceSave : public started_drawing::StartedDrawing {
protected:
    // Save Workspace to a file of the test folder; its path.
    std::string SaveWorkspace(const char* name) {
        // The name may hold a sub-folder, as "beside/moved.pxw" does below; that folder has to
        // exist before the save.
        const std::string path = (std::filesystem::path(TestRootDir()) / name).string();
        FileCommandParams p{};
        p.size = sizeof p;
        std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
        // An ASSERT cannot stand in a function that returns a value, so a failed save is only
        // noted here. The path is returned all the same, and the caller's own ASSERT on opening
        // the file ends the test.
        EXPECT_EQ(RunCommand(window, kCmdSaveWorkspace, &p), 0);
        return path;
    }
};

TEST_F(WorkspaceSave, TheWorkspaceListsTheDrawingsWindowWithItsPath) {
    const std::string path = SaveWorkspace("saved.pxw");

    BlockRef* root = nullptr;
    // The file is read through the store and not opened as a document, so the list is seen as it
    // was written and no window moves.
    ASSERT_EQ(OpenFileRoot(path.c_str(), 1, &root), 0);
    ASSERT_NE(root, nullptr);
    BlockRef* list = nullptr;
    // Block 12 of the root is the window list, in a workspace file as well as in the drawing file
    // of the previous-format test.
    ASSERT_EQ(OpenBlockById(root, &list, 12, 0), 0);
    ASSERT_EQ(CountBlockElements(list), 1u);
    BlockRef* entry = nullptr;
    ASSERT_EQ(OpenBlockByIndex(list, &entry, 0, 0), 0);
    WorkspaceWindowRecord f{};
    // The fixed part is copied out, so its fields are read from a properly aligned record wherever
    // the block's bytes lie.
    std::memcpy(&f, entry->address, sizeof f);
    EXPECT_EQ(f.viewKind, 1) << "a drawing window";
    EXPECT_EQ(f.fileRecord, 0) << "the entry names its document";
    // The path starts right behind the fixed record and runs to its null. It is read from the
    // block itself, as f holds only the fixed part, so the entry must still be open here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->address) + sizeof f), StoreFileName(doc->root));
    ReleaseBlock(&entry, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    CloseFileRoot(&root);
}

TEST_F(WorkspaceSave, OpeningTheWorkspacePutsTheDrawingsWindowBackWhereItStood) {
    const HWND frame = GetParent(window);
    // The frame is brought to its normal state first, so that the move below sets the place of a
    // window that is neither maximized nor minimized.
    ShowWindow(frame, SW_SHOWNORMAL);
    // The last two numbers are width and height: the frame spans 10 to 310 across and 20 to 220
    // down.
    MoveWindow(frame, 10, 20, 300, 200, TRUE);
    ViewWindowInfo before;
    ASSERT_EQ(GetViewWindowInfo(window, &before), 0);
    const std::string path = SaveWorkspace("reopened.pxw");
    // Another place and another size (40 to 240, 50 to 200), so that the comparisons at the end
    // can hold only if the saved values were applied.
    MoveWindow(frame, 40, 50, 200, 150, TRUE);

    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    started_drawing::Pump();
    // The record itself is compared, not its name: the drawing that was already open has to serve
    // the entry, without being closed and opened anew.
    EXPECT_EQ(FirstDocument(), doc);
    EXPECT_EQ(NextDocument(doc), nullptr) << "the workspace stayed open beside its drawing";
    ASSERT_NE(doc->firstWindow, nullptr);
    EXPECT_EQ(doc->firstWindow->window, window) << "the drawing's window is re-used";
    // A document's windows form a ring, so a window that is alone is its own next.
    EXPECT_EQ(doc->firstWindow->next, doc->firstWindow) << "no second window";
    ViewWindowInfo after;
    ASSERT_EQ(GetViewWindowInfo(window, &after), 0);
    EXPECT_EQ(after.showState, before.showState);
    EXPECT_EQ(after.rect.left, before.rect.left);
    EXPECT_EQ(after.rect.top, before.rect.top);
    EXPECT_EQ(after.rect.right, before.rect.right);
    EXPECT_EQ(after.rect.bottom, before.rect.bottom);
}

// A list whose entry names a file that is not there: the entry is skipped
// with its message and the read still ends well.
TEST_F(WorkspaceSave, AnEntryWhoseFileIsGoneIsSkipped) {
    // The workspace is saved while the drawing is still open, so the list does hold an entry for
    // it; the file goes away only afterwards.
    const std::string path = SaveWorkspace("gone.pxw");
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    ASSERT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
    // The drawing's file bears the name of the running test. remove() returns false when there is
    // no such file, so the assertion also proves that the right name was built.
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(TestRootDir()) /
                                        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                         ".pxd")));
    // The record was closed above, so the fixture's pointer to it must not be used any more.
    doc = nullptr;
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(path.c_str(), 1, &root), 0);
    // Starts at 1, so the 0 expected below has to come from the reader.
    int own = 1;
    // The skipped entry's message is kept out of the test's output. The capture has to be ended by
    // the matching call below; the text it returns is not compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadWorkspaceInfo(path.c_str(), root, &own), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(own, 0);
    EXPECT_EQ(FirstDocument(), nullptr);
    CloseFileRoot(&root);
}

// Stencils opened docked as the Open command docks them, one of them floated
// by its set's command.
class WorkspaceStencils : public WorkspaceSave {
protected:
    void SetUp() override {
        WorkspaceSave::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function only, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        // The setting belongs to the whole program, so its value is kept here and put back in
        // TearDown for the tests that follow.
        docked_ = rsvd_appcb.OpenStencilsDocked;
        rsvd_appcb.OpenStencilsDocked = 1;
    }
    void TearDown() override {
        rsvd_appcb.OpenStencilsDocked = docked_;
        WorkspaceSave::TearDown();
    }
    // A stencil file of the test folder (the sample drawing's masters).
    std::string Stencil(const char* name) {
        const std::filesystem::path path = std::filesystem::path(TestRootDir()) / name;
        // Overwriting lets a test run again in a folder that still holds the copies of an earlier
        // run.
        std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path.string();
    }
    void OpenDocked(const std::string& path) {
        FileCommandParams p{};
        p.size = sizeof p;
        std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
        // The golden entries below expect this as the 1 at offset 20.
        p.readOnly = 1;
        p.dock = 1;
        EXPECT_EQ(RunCommand(window, kCmdOpenFile, &p), 0) << path;
    }
    // Null when the window has no border manager or when the manager has no stencils, so callers
    // check it before use. The site has to be asked for again after a workspace was opened,
    // because the sets are closed and made anew.
    StencilDockingSite* Site() {
        BorderManager* manager = GetBorderManagerOfWindow(window);
        return manager && manager->stencils ? DockingSiteOf(manager) : nullptr;
    }
    // Gives a copy of the entry's bytes, so the block is released before the caller looks at them.
    // An entry that cannot be opened gives an empty vector besides the noted failure.
    static std::vector<BYTE> Entry(BlockRef* list, WORD i) {
        BlockRef* e = nullptr;
        EXPECT_EQ(OpenBlockByIndex(list, &e, i, 0), 0);
        if (!e) return {};
        // The element count covers only what follows the fixed record, the path and its null: a
        // path of 20 characters counts 21.
        std::vector<BYTE> b(e->address, e->address + sizeof(WorkspaceWindowRecord) + GetElementCount(e));
        ReleaseBlock(&e, nullptr, 0);
        return b;
    }
    static std::string FullName(const std::string& path) {
        char full[MAX_PATH] = {};
        GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        return full;
    }
    static int Documents() {
        int n = 0;
        // Counts drawings and stencils alike, since both are documents in the one chain.
        for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) ++n;
        return n;
    }
    DWORD docked_ = 0;
};

TEST_F(WorkspaceStencils, TwoDockedAndOneFloatingAreWrittenAfterTheirDrawingAndComeBack) {
    const std::string a = Stencil("a.pxs"), b = Stencil("b.pxs"), c = Stencil("c.pxs");
    // The order of opening fixes the places in the docked set: a is 0, b is 1 and c is 2. The
    // float command and the expected entries rely on it.
    for (const std::string& path : {a, b, c}) OpenDocked(path);
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr) << "nothing docked";
    CVBDRStencilWindow* left = site->DockedWindow(kDockLeft);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->Count(), 3);
    // The last argument is the stencil's place in the set, so 2 takes out c and leaves a and b at
    // 0 and 1.
    ASSERT_EQ(left->OnCommand(kCmdDockedFloat, false, nullptr, 2), 0);  // c floats
    ASSERT_EQ(left->Count(), 2);
    ASSERT_EQ(site->Floating().Count(), 1);
    CVBDRStencilWindow* floating = site->Floating().Item(0);
    ASSERT_NE(floating->Window(), 0) << "the floating stencil has no window";
    // From here on a, b and c get values that differ from one another, so an entry written with
    // another stencil's value cannot pass. With a made active, its entry has to say current 1 and
    // b's 0.
    left->Activate(0);
    left->SetViewMode(1);
    left->SetDockedWidth(150);
    left->Item(0)->SetValue1(0x11);
    left->Item(1)->SetValue2(0x22);
    floating->Item(0)->SetValue1(0x31);
    ASSERT_NE(left->Window(), 0);
    RECT dockedRect{}, floatingRect{};
    // One rectangle serves two entries, as a and b share the docked window.
    GetWindowRect(left->Window(), &dockedRect);
    GetWindowRect(GetParent(floating->Window()), &floatingRect);
    AdjustFloatingRect(false, true, false, &floatingRect);  // what its frame is made around
    RECT floatingContent{};
    // Kept apart from floatingRect: the file holds the rectangle the frame is made around, while
    // the check after reopening compares the stencil's own window.
    GetWindowRect(floating->Window(), &floatingContent);
    {
        RECT frame{};
        GetWindowRect(GetParent(floating->Window()), &frame);
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // The last condition also turns down a frame of no height, which would otherwise count as
        // lying on the screen.
        EXPECT_TRUE(frame.left >= screen.left && frame.top >= screen.top && frame.right <= screen.right &&
                    frame.bottom <= screen.bottom && frame.top < frame.bottom)
            << "the floating frame is off the screen: {" << frame.left << ", " << frame.top << ", " << frame.right
            << ", " << frame.bottom << "}";
        EXPECT_TRUE(floatingContent.left >= frame.left && floatingContent.top > frame.top &&
                    floatingContent.right <= frame.right && floatingContent.bottom <= frame.bottom)
            << "the stencil is not inside its frame";
    }
    EXPECT_GT(dockedRect.right - dockedRect.left, 0) << "the docked set takes no room";
    // Taken after all three stencils are open and compared after reopening, when closing and
    // opening them again must leave the same number.
    const int open = Documents();

    const std::string path = SaveWorkspace("stencils.pxw");
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(path.c_str(), 1, &root), 0);
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockById(root, &list, 12, 0), 0);
    ASSERT_EQ(CountBlockElements(list), 4u) << "the drawing and its three stencils";
    const std::vector<BYTE> drawing = Entry(list, 0);
    WorkspaceWindowRecord head{};
    std::memcpy(&head, drawing.data(), sizeof head);
    EXPECT_EQ(head.viewKind, 1);
    EXPECT_EQ(head.recordKind, 1) << "a drawing window whose stencils follow";
    EXPECT_EQ(head.ownerRecord, 0);
    // Each stencil entry to the byte: view 2 of sheet 29/8, read-only, its
    // own index as document, the set's rectangle, mode and extents.
    struct Want {
        const std::string* path;
        // The index is both the entry's place in the list and the value expected at its offset 18.
        WORD index, kind, side, current, word1, word2;
        RECT rect;
        WORD mode, width;
    };
    // c is alone in its set and therefore its current one. Its mode and width are asked of the
    // floating window because the test sets neither, whereas 1 and 150 were set on the docked set
    // above.
    const Want wants[] = {{&a, 1, 2, 0, 1, 0x11, 0, dockedRect, 1, 150},
                          {&b, 2, 2, 0, 0, 0, 0x22, dockedRect, 1, 150},
                          {&c, 3, 3 | 0x8000, 4, 1, 0x31, 0, floatingRect, floating->GetViewMode(),
                           static_cast<WORD>(floating->DockedWidth())}};
    for (const Want& w : wants) {
        // Starting from zeros makes each byte not named below an expected 0, so a stray value
        // anywhere in the record fails the comparison.
        std::vector<BYTE> golden(sizeof(WorkspaceWindowRecord), 0);
        // Each pair is a byte offset from the start of the entry and the WORD expected there.
        // Coordinates are cut to 16 bits: a left edge of -8 is expected as 0xFFF8.
        const WORD fields[][2] = {{0, 2},
                                  {2, 29},
                                  {4, 8},
                                  {8, static_cast<WORD>(w.rect.left)},
                                  {10, static_cast<WORD>(w.rect.top)},
                                  {12, static_cast<WORD>(w.rect.right)},
                                  {14, static_cast<WORD>(w.rect.bottom)},
                                  {16, 2},
                                  {18, w.index},
                                  {20, 1},
                                  {78, w.word1},
                                  {80, w.word2},
                                  {102, w.kind},
                                  {104, 0},
                                  {106, w.side},
                                  {108, w.mode},
                                  {110, w.current},
                                  {112, w.width},
                                  {114, 0}};
        for (auto& f : fields) {
            // Low byte first: c's kind 0x8003 puts 0x03 at offset 102 and 0x80 at 103.
            golden[f[0]] = static_cast<BYTE>(f[1]);
            golden[f[0] + 1] = static_cast<BYTE>(f[1] >> 8);
        }
        // The path is expected as it was given to the open command, with its null; comparing whole
        // vectors checks the entry's length too.
        golden.insert(golden.end(), w.path->begin(), w.path->end());
        golden.push_back(0);
        EXPECT_EQ(Entry(list, w.index), golden) << *w.path;
    }
    // The test lets go of the list and the file here, before the program opens the same file
    // itself.
    ReleaseBlock(&list, nullptr, 0);
    CloseFileRoot(&root);

    // Reopened: the drawing's window is re-used, its stencils closed and
    // opened again from the entries.
    MoveWindow(GetParent(window), 40, 50, 200, 150, TRUE);
    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    started_drawing::Pump();
    ASSERT_EQ(doc->firstWindow->window, window);
    // The earlier site, left and floating pointers belong to sets that were closed by the opening,
    // so each is fetched anew before use.
    site = Site();
    ASSERT_NE(site, nullptr) << "no stencils came back";
    left = site->DockedWindow(kDockLeft);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->Count(), 2);
    // Found again by the reader, they carry the full names open documents have.
    EXPECT_EQ(left->Item(0)->Path(), FullName(a));
    EXPECT_EQ(left->Item(1)->Path(), FullName(b));
    EXPECT_EQ(left->GetActiveStencil(), 0);
    EXPECT_EQ(left->GetViewMode(), 1);
    EXPECT_EQ(left->DockedWidth(), 150);
    EXPECT_EQ(left->Item(0)->GetValue1(), 0x11u);
    EXPECT_EQ(left->Item(1)->GetValue2(), 0x22u);
    ASSERT_EQ(site->Floating().Count(), 1);
    floating = site->Floating().Item(0);
    ASSERT_EQ(floating->Count(), 1);
    EXPECT_EQ(floating->Item(0)->Path(), FullName(c));
    EXPECT_EQ(floating->Item(0)->GetValue1(), 0x31u);
    ASSERT_NE(floating->Window(), 0);
    RECT again{};
    GetWindowRect(floating->Window(), &again);
    // RECT has no comparison of its own; the tied edges are compared as one value.
    EXPECT_EQ(std::tie(again.left, again.top, again.right, again.bottom), std::tie(floatingContent.left, floatingContent.top, floatingContent.right, floatingContent.bottom));
    EXPECT_EQ(Documents(), open) << "a stencil document was left open, or one of the sets lost its own";
}

// A drawing saved with its workspace in a previous format (every new
// drawing carries an empty window list for it): the formats of then know no
// border stencils, so its stencils are plain stencil windows in the stencil
// column.
TEST_F(WorkspaceStencils, APreviousFormatsSaveKeepsThemAsPlainStencilWindows) {
    const std::string a = Stencil("a.pxs"), b = Stencil("b.pxs");
    OpenDocked(a);
    OpenDocked(b);
    ASSERT_NE(Site(), nullptr);
    const std::filesystem::path saved = std::filesystem::path(TestRootDir()) / "previous.pxd";
    FileCommandParams p{};
    p.size = sizeof p;
    std::snprintf(p.path, sizeof p.path, "%s", saved.string().c_str());
    p.version = kFormatThree;
    p.windowChoice = 1;  // with its workspace
    ASSERT_EQ(RunCommandWithText(doc, kCmdSaveFileAsBody, &p), 0);

    // The list is read from a copy, so the test does not open the very file the drawing was just
    // saved to.
    const std::filesystem::path copy = std::filesystem::path(TestRootDir()) / "previous.look.pxd";
    std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(copy.string().c_str(), 1, &root), 0);
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockById(root, &list, 12, 0), 0);
    ASSERT_EQ(CountBlockElements(list), 3u) << "the drawing and its two stencils";
    // The list block begins with this header; its client height is needed for the stencils'
    // expected rectangles.
    WindowListHeader header{};
    std::memcpy(&header, list->address, sizeof header);
    WorkspaceWindowRecord f{};
    // The vector returned by Entry lives until the end of this statement, long enough for the
    // copy.
    std::memcpy(&f, Entry(list, 0).data(), sizeof f);
    EXPECT_EQ(f.viewKind, 1);
    EXPECT_EQ(f.recordKind, 0) << "a plain window";
    for (WORD i = 1; i < 3; ++i) {
        const std::vector<BYTE> bytes = Entry(list, i);
        // The size is checked first, because Entry gives an empty vector on failure and the copy
        // below takes a whole record.
        ASSERT_GE(bytes.size(), sizeof f);
        std::memcpy(&f, bytes.data(), sizeof f);
        EXPECT_EQ(f.viewKind, 2);
        EXPECT_EQ(f.recordKind, 0) << i;
        // The right edge is a code for the stencil column instead of a measured place; the bottom
        // is the client height stored in the list's header.
        const WORD rect[4] = {0, 0, static_cast<WORD>(kStencilColumnEdgeCode), header.clientHeight};
        EXPECT_EQ(std::memcmp(f.rect, rect, sizeof rect), 0) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + sizeof f), i == 1 ? a : b);
    }
    ReleaseBlock(&list, nullptr, 0);
    CloseFileRoot(&root);
}

// A stencil moved beside the workspace file after the save is found there
// and docked from there.
TEST_F(WorkspaceStencils, AStencilMovedBesideTheWorkspaceIsDockedFromThere) {
    const std::string stencil = Stencil("moved.pxs");
    OpenDocked(stencil);
    const std::filesystem::path folder = std::filesystem::path(TestRootDir()) / "beside";
    // The folder has to be there before the save, which writes into it.
    std::filesystem::create_directories(folder);
    const std::string path = SaveWorkspace("beside/moved.pxw");
    // The stencil's docked set is closed, so a set found after reopening can come only from the
    // workspace file.
    CloseBorderWindows(window);
    const std::filesystem::path moved = folder / "moved.pxs";
    // Renaming leaves nothing at the path the entry was saved with, so that path alone cannot lead
    // to the stencil.
    std::filesystem::rename(stencil, moved);

    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    started_drawing::Pump();
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr);
    CVBDRStencilWindow* left = site->DockedWindow(kDockLeft);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->Count(), 1);
    EXPECT_EQ(left->Item(0)->Path(), FullName(moved.string()));
}

}  // namespace

namespace {

// File > Print Preview by its keys shows the page alone: the docked set and
// the floating stencil hide while the preview is on and come back after it.
TEST_F(WorkspaceStencils, PrintPreviewHidesTheDockedAndFloatingStencilsUntilItEnds) {
    const std::string a = Stencil("preview_a.pxs"), b = Stencil("preview_b.pxs");
    for (const std::string& path : {a, b}) OpenDocked(path);
    StencilDockingSite* site = Site();
    ASSERT_NE(site, nullptr) << "nothing docked";
    CVBDRStencilWindow* left = site->DockedWindow(kDockLeft);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->OnCommand(kCmdDockedFloat, false, nullptr, 1), 0);  // b floats
    ASSERT_EQ(site->Floating().Count(), 1);
    // For the floating stencil it is the frame around it that must hide, hence the parent. Both
    // handles are kept, so the same windows have to come back after the preview.
    const HWND docked = left->Window(), floating = GetParent(site->Floating().Item(0)->Window());
    auto width = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.right - r.left;
    };
    // Measured while the docked set still takes its room, as the width the preview has to exceed.
    const int view = width(window);
    ASSERT_TRUE(IsWindowVisible(docked) && width(docked) > 0);
    ASSERT_TRUE(IsWindowVisible(floating));
    user_input::Menu('F', 'V');
    started_drawing::Pump();
    // Without a preview the test must stop here, or the keys meant for Close Preview would go to
    // the ordinary File menu.
    ASSERT_TRUE(IsPrintPreview(window)) << "File > Print Preview showed no preview";
    // Either way of hiding is accepted: the window is not visible, or it has no width left.
    EXPECT_FALSE(IsWindowVisible(docked) && width(docked) > 0) << "the docked set shows in the preview";
    EXPECT_FALSE(IsWindowVisible(floating)) << "the floating stencil shows in the preview";
    EXPECT_GT(width(window), view) << "the page takes the docked set's room";
    user_input::Menu('F', 'C');  // Close Preview
    started_drawing::Pump();
    ASSERT_FALSE(IsPrintPreview(window));
    EXPECT_TRUE(IsWindowVisible(docked) && width(docked) > 0) << "the docked set came not back";
    EXPECT_TRUE(IsWindowVisible(floating)) << "the floating stencil came not back";
}

}  // namespace
