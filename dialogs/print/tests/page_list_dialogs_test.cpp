// The page list dialogs on a page table made here, headless with scripted
// input and fake page commands: grey items that cannot be chosen, the
// delete marks and their update flag, reordering at the ends, delete by id,
// and "New..." in the Page dialog.
#include "dialogs/print/page_list_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/tests/scripted_owner.h"
#include "document/commands/document_settings.h"
#include "document/commands/page_editing.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

// One row of the made-up page table. An order of 0xFFFF goes with the background page in these
// tests.
struct Page {
    WORD id;
    WORD order;
    const char* name;
};
std::vector<Page> g_pages;

// Builds the table the dialogs ask for: a header whose first WORD is the row count, then one entry
// for each row of g_pages. It reads g_pages at each call, so a test changes the document's pages
// by assigning that vector before it runs a dialog.
ErrorCode FakeTable(ActionContext*, bool, std::vector<BYTE>* out) {
    out->assign(sizeof(SheetTableHeader) + g_pages.size() * sizeof(SheetTableEntry), 0);
    const WORD n = static_cast<WORD>(g_pages.size());
    std::memcpy(out->data(), &n, sizeof n);
    for (WORD i = 0; i < n; ++i) {
        SheetTableEntry e{};
        e.id = g_pages[i].id;
        e.order = g_pages[i].order;
        std::strncpy(e.name, g_pages[i].name, sizeof e.name - 1);
        std::memcpy(PageTableEntry(*out, i), &e, sizeof e);
    }
    return 0;
}

// What one faked command received. FakeGoTo fills goTo and FakeTableCommand fills table; the other
// member keeps its default.
struct Ran {
    WORD command = 0;
    std::vector<BYTE> table;
    GoToPageParams goTo{};
};
std::vector<Ran> g_ran;
ActionContext* g_context = nullptr;

// The delete and reorder dialogs hand their edited table on in the undo unit, not as the command's
// parameter, so the first entry that holds bytes is taken. It is returned as a copy, which the
// test can still read after the command ends.
std::vector<BYTE> UndoTable(ActionContext* c) {
    for (UndoEntry& e : c->undoUnit->entries)
        if (!e.bytes.empty()) return e.bytes;
    return {};
}
WORD FakeGoTo(ActionContext* c, void* p) {
    Ran r;
    r.command = kCmdGoToPage;
    // Copied by value, so the checks don't depend on how long the caller's record lives.
    r.goTo = *static_cast<GoToPageParams*>(p);
    g_ran.push_back(r);
    (void)c;
    return 0;
}
WORD FakeTableCommand(ActionContext* c, void*) {
    Ran r;
    r.command = c->commandId;
    r.table = UndoTable(c);
    g_ran.push_back(r);
    return 0;
}

// A document that is only its root's bytes (the protection flags).
struct RootOnlyDocument : DocumentRecord {
    ~RootOnlyDocument() override = default;
};

// Gives each test the same four pages, faked page commands and a context with a fresh undo unit.
// The fakes record into g_ran, which shows both whether a command ran and what it was given.
class PageListDialogs : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InitCommandTable();
        SetCommandHandler(kCmdGoToPage, FakeGoTo);
        SetCommandHandler(kCmdDeletePages, FakeTableCommand);
        SetCommandHandler(kCmdReorderPages, FakeTableCommand);
        SetPageTableBuilder(FakeTable);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        // Ids and list rows differ on purpose: row 2 is id 3 and row 3 is id 7, so a dialog that
        // returned the row in place of the id would fail.
        g_pages = {{1, 0, "Page-1"}, {2, 1, "Page-2"}, {3, 2, "Plan"}, {7, 0xFFFF, "Background-1"}};
        g_ran.clear();
        // The root block points at rootBytes, so a test switches a protection flag by writing into
        // that array.
        root.address = rootBytes;
        root.size = sizeof rootBytes;
        document.root = &root;
        context.phase = kPhaseDo;
        context.source = kSourceMenu;
        context.undoUnit = unit;
        context.document = &document;
    }
    void TearDown() override {
        // The root is a member of the fixture, not a block the document owns, so it is detached
        // before the document is destroyed.
        document.root = nullptr;
        SetPageTableBuilder(nullptr);
        DeleteUndoUnit(unit);
        DialogTest::TearDown();
    }
    static std::vector<std::string> Items(HWND d) {
        std::vector<std::string> out;
        const LRESULT n = SendDlgItemMessageA(d, 10, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char t[64] = {};
            SendDlgItemMessageA(d, 10, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
            out.push_back(t);
        }
        return out;
    }
    static void Click(HWND d, int id) {
        // Sends what a button sends its dialog when clicked: the id in the low word, the
        // notification in the high word and the control's handle. SendMessageA returns only after
        // the dialog has handled it, so the next step of a script sees the result.
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)), static_cast<LPARAM>(GetDlgItem(d, id)));
    }
    // LB_SETCURSEL sends the dialog no selection notification, so what is chosen has to be read
    // from the list when a button is clicked.
    static void Pick(HWND d, int i) { SendDlgItemMessageA(d, 10, LB_SETCURSEL, static_cast<WPARAM>(i), 0); }
    static const SheetTableEntry* EntryAt(std::vector<BYTE>& t, WORD i) {
        return reinterpret_cast<const SheetTableEntry*>(PageTableEntry(t, i));
    }
    UndoUnit* unit = nullptr;
    BYTE rootBytes[64] = {};
    BlockRef root{};
    RootOnlyDocument document;
    ActionContext context{};
};

// Row 2 is "Plan", so the command that follows must receive page id 3. The caller's record must
// come back with its size unchanged.
TEST_F(PageListDialogs, ShowDrawingPageListsEveryPageAndGoesToTheChosenOne) {
    context.commandId = kShowDrawingPageLayout;
    std::vector<std::string> items;
    Queue("Show Drawing Page", [&](HWND d) {
        items = Items(d);
        Pick(d, 2);
        Click(d, IDOK);
    });
    GoToPageParams record{};
    record.size = sizeof record;
    EXPECT_EQ(GoToPageDialogCommand(&context, &record), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"Page-1 N", "Page-2 N", "Plan N", "Background-1 I"}));
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(WORD{g_ran[0].goTo.sheetId}, 3);
    EXPECT_EQ(WORD{g_ran[0].goTo.viewType}, 1);
    EXPECT_EQ(WORD{g_ran[0].goTo.sheetType}, 21);
    EXPECT_EQ(record.size, sizeof record);

    // "Page" is off only while active in place outside a document-object site.
    struct Case {
        WORD command;
        bool inPlace, documentObject;
        WORD state;
    } cases[] = {{kShowDrawingPageLayout, true, false, kStateEnabled}, {kPageLayout, false, false, kStateEnabled},
                 {kPageLayout, true, false, 0}, {kPageLayout, true, true, kStateEnabled}};
    for (const Case& c : cases) {
        App().inPlace = c.inPlace;
        App().documentObject = c.documentObject;
        context.commandId = c.command;
        context.phase = kPhaseEnable;
        // The state starts at zero, so the one case that expects 0 passes when the enabled bit is
        // not set.
        PhaseStateRecord state{};
        EXPECT_EQ(GoToPageDialogCommand(&context, &state), 0);
        EXPECT_EQ(state.state, c.state) << c.command << c.inPlace << c.documentObject;
    }
    // These flags belong to the application and outlive the test, so they are cleared for the
    // tests that run later.
    App().inPlace = App().documentObject = false;
}

// Runs the dialog procedure directly with a chosen current page, once for a foreground page and
// once for a background. OK on the grey row must leave the dialog open; the same script then picks
// row 0 and closes it with page id 1.
TEST_F(PageListDialogs, ThePageShownIsGreyInThePageDialogAndCannotBeChosen) {
    std::vector<BYTE> table;
    ASSERT_EQ(FakeTable(&context, false, &table), 0);
    struct Case {
        WORD current;
        int pick;
        const char* marker;
    } cases[] = {{2, 1, "Page-2 G"}, {7, 3, "Background-1 H"}};
    for (const Case& c : cases) {
        PageListState state{&context, &table, kPageLayout, c.current, false, GoToPageParams{}};
        std::vector<std::string> items;
        bool stayed = false;
        Queue("Page", [&](HWND d) {
            items = Items(d);
            Pick(d, c.pick);
            Click(d, IDOK);
            // Read between the two OK clicks, since after the second one the dialog has ended in
            // either case.
            stayed = !IsDialogEnded(d, nullptr);
            Pick(d, 0);
            Click(d, IDOK);
        });
        EXPECT_EQ(RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kPageLayout), owner, GoToPageDialogProc,
                            reinterpret_cast<LPARAM>(&state)),
                  1);
        EXPECT_EQ(items[static_cast<size_t>(c.pick)], c.marker);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(WORD{state.record.sheetId}, 1);
    }
}

// The new page command is not run from inside the dialog: its number is left in nextCommand and
// the result is flagged as nothing done, so g_ran stays empty.
TEST_F(PageListDialogs, NewInThePageDialogClosesItAndStartsTheNewPageCommand) {
    context.commandId = kPageLayout;
    context.phase = kPhaseEditOnly;
    Queue("Page", [&](HWND d) { Click(d, 11); });
    GoToPageParams record{};
    record.size = sizeof record;
    // Phase 8 reaches the dialog through the launcher itself.
    EXPECT_EQ(RunGoToPageDialog(&context, &record), 0);
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(context.nextCommand, 1078);
    EXPECT_TRUE(context.resultFlags & kResultNothingDone);
}

TEST_F(PageListDialogs, ProtectedBackgroundsAreGreyAndNeverMarkedForDeletion) {
    rootBytes[kRootProtectBackgrounds] = 1;
    context.commandId = kDeletePagesLayout;
    std::vector<std::string> items;
    bool boxOn = false;
    Queue("Delete Pages", [&](HWND d) {
        items = Items(d);
        boxOn = IsDlgButtonChecked(d, 11) != 0;
        // Row 3 is the grey background. Selecting it by message gets past whatever the list does
        // with mouse or keys, so this checks that OK itself leaves the row unmarked while row 1 is
        // marked.
        for (int i : {1, 3}) SendDlgItemMessageA(d, 10, LB_SETSEL, TRUE, i);
        Click(d, 11);  // Update Page Names off
        Click(d, IDOK);
    });
    EXPECT_EQ(DeletePagesDialogCommand(&context, nullptr), 0);
    EXPECT_EQ(items.back(), "Background-1 H");
    EXPECT_TRUE(boxOn);
    ASSERT_EQ(g_ran.size(), 1u);
    std::vector<BYTE>& t = g_ran[0].table;
    EXPECT_EQ(DWORD{EntryAt(t, 1)->selected}, 1u);
    EXPECT_EQ(DWORD{EntryAt(t, 0)->selected}, 0u);
    EXPECT_EQ(DWORD{EntryAt(t, 3)->selected}, 0u) << "a protected background stays";
    EXPECT_EQ(PageTableUpdateFlag(t), 0u);
}

// A record that names a page does its work without a dialog, so no script is queued. Page 7 is
// refused only while backgrounds are protected and goes through in the last case; page 9 is not in
// the table. Each error must also keep the delete command from running.
TEST_F(PageListDialogs, DeleteByIdMarksThePageOrFails) {
    struct Case {
        bool protect;
        WORD page;
        WORD error;
    } cases[] = {{false, 2, 0}, {true, 7, kErrProtectedBackground}, {false, 9, kErrNoSuchPage}, {false, 7, 0}};
    // The failing cases may write to stderr; the text is captured and dropped to keep the test
    // output readable.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        rootBytes[kRootProtectBackgrounds] = c.protect;
        g_ran.clear();
        context.commandId = kDeletePagesLayout;
        DeletePagesRecord record{sizeof record, 1, 0, c.page, 1};
        EXPECT_EQ(RunDeletePagesDialog(&context, &record), c.error);
        ASSERT_EQ(g_ran.size(), c.error ? 0u : 1u);
        // After an error no command ran, so there is no table in g_ran to look at.
        if (c.error) continue;
        std::vector<BYTE>& t = g_ran[0].table;
        // Exactly one row may be marked: for page 2 that is row 1, and the other three must hold
        // 0.
        for (WORD i = 0; i < PageTableCount(t); ++i)
            EXPECT_EQ(DWORD{EntryAt(t, i)->selected}, EntryAt(t, i)->id == c.page ? 1u : 0u);
        EXPECT_EQ(PageTableUpdateFlag(t), 1u);
    }
    testing::internal::GetCapturedStderr();
}

// The list shows the three foreground pages only, while the table passed on still holds all four.
// Moving row 0 down swaps ids 1 and 2, and the background, id 7, must keep row 3 although the
// dialog never listed it.
TEST_F(PageListDialogs, ReorderShowsForegroundPagesAndMovesWithinThem) {
    context.commandId = kReorderPagesLayout;
    std::vector<std::string> before, atEnds, after;
    Queue("Reorder Pages", [&](HWND d) {
        before = Items(d);
        Click(d, 11);  // the first up: nothing
        Pick(d, 2);
        Click(d, 12);  // the last down: nothing
        atEnds = Items(d);
        Pick(d, 0);
        Click(d, 12);
        after = Items(d);
        EXPECT_EQ(SendDlgItemMessageA(d, 10, LB_GETCURSEL, 0, 0), 1) << "the moved page stays selected";
        Click(d, IDOK);
    });
    EXPECT_EQ(ReorderPagesDialogCommand(&context, nullptr), 0);
    EXPECT_EQ(before, (std::vector<std::string>{"Page-1 N", "Page-2 N", "Plan N"}));
    EXPECT_EQ(atEnds, before);
    EXPECT_EQ(after, (std::vector<std::string>{"Page-2 N", "Page-1 N", "Plan N"}));
    ASSERT_EQ(g_ran.size(), 1u);
    std::vector<BYTE>& t = g_ran[0].table;
    EXPECT_EQ(WORD{EntryAt(t, 0)->id}, 2);
    EXPECT_EQ(WORD{EntryAt(t, 1)->id}, 1);
    EXPECT_EQ(WORD{EntryAt(t, 3)->id}, 7);
    EXPECT_EQ(PageTableUpdateFlag(t), 1u);

    // With a single foreground page there is nothing to trade places with, so the up button must
    // be disabled. Cancel still makes the command return 0. SetUp puts the four pages back for the
    // next test.
    g_pages = {{1, 0, "Page-1"}, {7, 0xFFFF, "Background-1"}};
    bool upEnabled = true;
    Queue("Reorder Pages", [&](HWND d) {
        upEnabled = IsWindowEnabled(GetDlgItem(d, 11)) != 0;
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(ReorderPagesDialogCommand(&context, nullptr), 0);
    EXPECT_FALSE(upEnabled);
}

}  // namespace
