// Writing the window list from the collected windows: the own document's
// entries, another document named on its first entry only, edges at the
// stencil column encoded, a drawing's border stencils grouped behind it;
// and the refusals: 517, 508, and question 4011 (asked only of an empty
// list), whose Cancel leaves the list as it was.
#include "shell/windows/workspace_window_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "sheet/tests/window_list_store.h"
#include "sheet/window_list.h"

namespace {

struct FakeDocument {
    std::string name;  // empty: untitled
    bool embedded = false;
    WORD readOnly = 0;
};
FakeDocument g_own{"C:\\plans\\own.pxd"}, g_other{"C:\\plans\\other.pxd", false, 1}, g_unnamed{""};
int g_asked = 0;
bool g_answer = true;
WORD g_stencils = 0;  // border stencil entries a drawing window gets

// The builder gets these pointers as opaque handles, and the services below cast them back to
// FakeDocument. Nothing may read them as a real DocumentRecord.
DocumentRecord* Doc(FakeDocument* d) { return reinterpret_cast<DocumentRecord*>(d); }
FakeDocument* Fake(DocumentRecord* d) { return reinterpret_cast<FakeDocument*>(d); }

bool FileName(DocumentRecord* d, char* buffer, int size) {
    if (Fake(d)->name.empty()) return false;
    std::snprintf(buffer, size, "%s", Fake(d)->name.c_str());
    return true;
}
bool IsEmbedded(DocumentRecord* d) { return Fake(d)->embedded; }
WORD ReadOnlyWord(DocumentRecord* d) { return Fake(d)->readOnly; }
bool Ask(UINT id) {
    EXPECT_EQ(id, kSaveOnlyNamedQuestion);
    ++g_asked;
    return g_answer;
}
// Adds g_stencils entries to the list, each with the index of its drawing and, behind the record,
// a file name. The length 6 is the five characters and the terminating null. A failed CreateBlock
// returns at once and leaves *added unset.
ErrorCode Stencils(HWND, WORD drawing, BlockRef* list, WORD* added) {
    for (WORD i = 0; i < g_stencils; ++i) {
        BlockRef* e = nullptr;
        if (ErrorCode err = CreateBlock(list, &e, kWindowRecordType, kNoId, kNoIndex)) return err;
        auto* f = reinterpret_cast<WorkspaceWindowRecord*>(e->address);
        f->recordKind = kStencilRecordDocked;
        f->ownerRecord = drawing;
        f->fileRecord = e->index;
        InsertElements(e, "s.pxs", 0, 6);
        ReleaseBlock(&e, nullptr, 0);
    }
    *added = g_stencils;
    return 0;
}
const WindowListServices kServices = {nullptr, FileName, IsEmbedded, ReadOnlyWord, Ask, Stencils};

// The tests fit the rule stored = edge - 200 - 32763 for edges beside this column: 201 becomes
// -32762 and 199 becomes -32764, while 500 is stored as it is.
constexpr int kColumnRight = 200;

class WorkspaceWindowList : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowListStore(&root, &list);
        // A fatal assertion inside StartWindowListStore ends only that function, so SetUp has to
        // look for the failure itself before going on.
        if (HasFatalFailure()) return;
        RegisterWindowListServices(&kServices);
        // These globals outlive a test and the tests change them, so they are put back here.
        g_asked = 0;
        g_answer = true;
        g_stencils = 0;
        g_other.embedded = false;
    }
    void TearDown() override {
        RegisterWindowListServices(nullptr);
        ReleaseBlock(&list, nullptr, 0);
        ReleaseBlock(&root, nullptr, 0);
    }
    static ListedWindow Window(FakeDocument* d, WORD viewType, RECT r) {
        ListedWindow w{};
        w.info.document = Doc(d);
        w.info.viewType = viewType;
        w.info.sheetType = 21;
        w.info.sheetId = 4;
        w.info.rect = r;
        w.info.showState = 2;
        return w;
    }
    ErrorCode Build(const std::vector<ListedWindow>& windows, bool workspace = true) {
        return BuildWindowList(list, Doc(&g_own), windows, workspace, SIZE{800, 600}, kColumnRight);
    }
    // Copies the record out so that the block can be released before returning. The open is
    // checked with EXPECT and a null test because a gtest ASSERT cannot be used in a function that
    // returns a value. The path is read as null-terminated text directly behind the record.
    WorkspaceWindowRecord Entry(WORD i, std::string* path = nullptr) {
        BlockRef* e = nullptr;
        WorkspaceWindowRecord f{};
        EXPECT_EQ(OpenBlockByIndex(list, &e, i, 0), 0);
        if (!e) return f;
        std::memcpy(&f, e->address, sizeof f);
        if (path) path->assign(reinterpret_cast<const char*>(e->address) + sizeof f);
        ReleaseBlock(&e, nullptr, 0);
        return f;
    }
    WindowListHeader Header() {
        WindowListHeader h{};
        std::memcpy(&h, list->address, sizeof h);
        return h;
    }
    BlockRef* root = nullptr;
    BlockRef* list = nullptr;
};

// fileRecord holds the list index of the entry that carries the document's path. Both entries of
// the other document therefore hold 1, and the second leaves its own path empty. The own document
// carries no path and is marked by kOwnDocumentIndex.
TEST_F(WorkspaceWindowList, AnotherDocumentIsNamedOnItsFirstEntryOnly) {
    ASSERT_EQ(Build({Window(&g_own, 3, {201, 10, 500, 300}), Window(&g_other, 3, {0, 0, 199, 100}),
                     Window(&g_other, 3, {50, 50, 400, 400})}),
              0);
    EXPECT_EQ(CountBlockElements(list), 3u);
    EXPECT_EQ(Header().clientWidth, 800);
    std::string path;
    WorkspaceWindowRecord own = Entry(0, &path);
    EXPECT_EQ(own.fileRecord, kOwnDocumentIndex);
    EXPECT_EQ(path, "");
    EXPECT_EQ(static_cast<SHORT>(own.rect[0]), -32762) << "1 pixel right of the stencil column";
    EXPECT_EQ(own.rect[2], 500);
    WorkspaceWindowRecord first = Entry(1, &path);
    EXPECT_EQ(first.fileRecord, 1);
    EXPECT_EQ(path, "C:\\plans\\other.pxd");
    // Matches the read-only word 1 that g_other reports.
    EXPECT_EQ(first.openMode, 1);
    EXPECT_EQ(static_cast<SHORT>(first.rect[2]), -32764);
    WorkspaceWindowRecord second = Entry(2, &path);
    EXPECT_EQ(second.fileRecord, 1);
    EXPECT_EQ(path, "");
}

// Only the window with view type 1 gets stencils here: three windows and one group of two make 5
// entries, where a group for each window would make 9. The other document thus starts at index 3,
// and both its entries point there.
TEST_F(WorkspaceWindowList, ADrawingsBorderStencilsFollowItAsOneGroup) {
    g_stencils = 2;
    ASSERT_EQ(Build({Window(&g_own, 1, {0, 0, 300, 300}), Window(&g_other, 3, {0, 0, 300, 300}),
                     Window(&g_other, 3, {0, 0, 300, 300})}),
              0);
    ASSERT_EQ(CountBlockElements(list), 5u);
    const WorkspaceWindowRecord drawing = Entry(0);
    EXPECT_EQ(drawing.recordKind, kBorderKindDrawing);
    EXPECT_EQ(drawing.ownerRecord, 0);
    EXPECT_EQ(Entry(1).recordKind, kStencilRecordDocked);
    EXPECT_EQ(Entry(2).recordKind, kStencilRecordDocked | kBorderGroupEnd);
    EXPECT_EQ(Entry(3).fileRecord, 3);
    EXPECT_EQ(Entry(4).fileRecord, 3) << "the document index skips the stencil group";
}

TEST_F(WorkspaceWindowList, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::vector<FakeDocument*> docs;
        bool embedded;
        bool answer;
        ErrorCode result;
        int asked;
    };
    const Case cases[] = {
        {"only unnamed others", {&g_unnamed}, false, true, kErrWorkspaceAllUnnamed, 0},
        {"an embedded document", {&g_own, &g_other}, true, true, kErrWorkspaceEmbedded, 0},
        {"Cancel at the question", {&g_own, &g_unnamed}, false, false, kErrWorkspaceCancelled, 1},
        {"OK at the question", {&g_own, &g_unnamed}, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        // Entries left by an earlier case would keep the question from being asked, so each case
        // starts from an empty list.
        ASSERT_EQ(ClearWindowList(list), 0);
        // Marks the header with values a finished build would replace, since that stores the
        // client width 800. Finding 11 afterwards shows that a refused build left the header alone
        // as well as the entries.
        const WindowListHeader before{11, 22};
        std::memcpy(list->address, &before, sizeof before);
        g_other.embedded = c.embedded;
        g_answer = c.answer;
        g_asked = 0;
        std::vector<ListedWindow> windows;
        for (FakeDocument* d : c.docs) windows.push_back(Window(d, 3, {0, 0, 300, 300}));
        EXPECT_EQ(Build(windows), c.result) << c.name;
        EXPECT_EQ(g_asked, c.asked) << c.name;
        if (c.result) {
            EXPECT_EQ(CountBlockElements(list), 0u) << c.name;
            EXPECT_EQ(Header().clientWidth, 11) << c.name;
        } else {
            EXPECT_EQ(CountBlockElements(list), 1u) << c.name << ": only the named window";
        }
    }
}

TEST_F(WorkspaceWindowList, AListWithEntriesAsksNothing) {
    ASSERT_EQ(Build({Window(&g_own, 3, {0, 0, 300, 300})}), 0);
    // With Cancel as the answer, a question asked by mistake would make the second build fail as
    // well as raise g_asked.
    g_answer = false;
    EXPECT_EQ(Build({Window(&g_own, 3, {0, 0, 300, 300}), Window(&g_unnamed, 3, {0, 0, 300, 300})}), 0);
    EXPECT_EQ(g_asked, 0);
}

}  // namespace
