// The Color Palette dialog on documents of the documents layer's fixture
// with the real 1349: sources told apart by item data (two unnamed
// documents, a long name), Apply then Cancel as one undo step, and no Apply
// in an edit-only run.
#include "dialogs/format/color_palette_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/tests/scripted_owner.h"
#include "document/commands/document_settings.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "document/tests/document_fixture.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/user/dialogs/control_messages.h"
#include "render/document_colours.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"

using namespace doc_test;

namespace {

// The undo unit each phase 1 run of the palette command was given, in order, so a test can compare
// the first Apply with the second.
std::vector<UndoUnit*> g_applyUnits;
// Stands in front of the real command: it notes the undo unit and then passes the call on, so the
// document really changes.
WORD PaletteCommand(ActionContext* context, void* parameter) {
    if (context->phase == 1) g_applyUnits.push_back(context->undoUnit);
    return ColorPaletteCommand(context, parameter);
}

// Gives each test three open documents, an undo unit, a scripted owner window and the recording
// palette command. The documents differ in the red of their first colour, which is how a test
// tells whose palette it is looking at.
class Palette : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterDocumentOleServices(FakeDocumentList::Services());
        // The third is named by a path whose file name has 40 characters.
        const std::string longPath = testing::TempDir() + std::string(36, 'L') + ".pxd";
        // The red grows with the number of documents already open: 10 * 0 + 1 = 1, then 11, then
        // 21.
        for (const char* name : {"", "", longPath.c_str()}) Open(name, static_cast<BYTE>(10 * docs.size() + 1));
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        owner = scripted_owner::StartOwner();
        InitCommandTable();
        SetCommandHandler(kCmdColorPalette, PaletteCommand);
        g_applyUnits.clear();
    }
    void TearDown() override {
        scripted_owner::StopOwner(owner);
        DeleteUndoUnit(unit);
        // The documents go before the stores they were built on, and the file is removed only
        // after its store is released.
        for (DocumentRecord* d : docs) d->Release();
        FakeDocumentList::Clear();
        for (BlockRef* s : stores) Release(s);
        std::remove((testing::TempDir() + std::string(36, 'L') + ".pxd").c_str());
        RegisterDocumentOleServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // A document whose first colour's red is `red`.
    void Open(const char* name, BYTE red) {
        BlockRef* store = nullptr;
        ASSERT_EQ(CreateFileStore(nullptr, *name ? name : nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        ColourTableRecord colours{};
        // Starts from the default palette so that the entries are a full, valid set; only the
        // first byte is then changed to mark the document.
        ASSERT_EQ(LoadColorPaletteResource(kDefaultPalette, &colours), 0);
        colours.colours[0] = red;
        BlockRef* table = NewChild(root, kColourTableType, 0);
        // The block holds a 4-byte head and 4 bytes for each used entry, so its size follows the
        // count and not the size of the whole record.
        ASSERT_EQ(ResizeBlock(table, 4 + colours.count * 4), 0);
        std::memcpy(table->address, &colours, 4 + colours.count * 4);
        ReleaseAll(table);
        DocumentRecord* doc = nullptr;
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        docs.push_back(doc);
        stores.push_back(store);
    }
    // Reads the table back through the document's root, so it shows what is stored in the document
    // and not what an open dialog holds. The entries start as zeros, and 0 is none of the reds
    // used here.
    BYTE FirstRed(DocumentRecord* d) {
        BYTE entries[24][4] = {};
        ReadDocumentColourTable(d->root, entries, 24);
        return entries[0][0];
    }
    ActionContext Context(WORD phase) {
        ActionContext c{};
        c.commandId = kColorPaletteLayout;
        c.phase = phase;
        c.source = kSourceMenu;
        c.document = docs[0];
        c.undoUnit = unit;
        return c;
    }
    // Finds the row of the nth item with this exact text, counting from 0. The countdown runs only
    // on a match, because the text is compared first: with nth = 1 the first "Current Drawing" is
    // passed over and the second returned. Gives -1 when there are too few matches.
    static int ItemOf(HWND combo, const std::string& text, int nth) {
        const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char item[80] = {};
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            if (text == item && nth-- == 0) return static_cast<int>(i);
        }
        return -1;
    }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand.
    static void Choose(HWND dialog, int index) {
        HWND combo = GetDlgItem(dialog, 1025);
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(1025, CBN_SELCHANGE)), static_cast<LPARAM>(combo));
    }
    static void Click(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                     static_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // The first red in the dialog's own working record, which can differ from the document's until
    // Apply or OK.
    static BYTE RecordRed(HWND dialog) {
        return reinterpret_cast<ColorPaletteState*>(GetDialogData(dialog))->record->colours.colours[0];
    }
    std::vector<DocumentRecord*> docs;
    std::vector<BlockRef*> stores;
    UndoUnit* unit = nullptr;
    HWND owner = 0;
};

TEST_F(Palette, UnnamedDocumentsAndALongNameAreEachChosenByTheirPlace) {
    const std::string longName = std::string(36, 'L') + ".pxd";
    BYTE second = 0, named = 0;
    bool applyOn = false;
    ActionContext c = Context(1);
    scripted_owner::QueueScript(owner, "Color Palette", [&](HWND d) {
        HWND combo = GetDlgItem(d, 1025);
        // Both unnamed documents carry the same text, so a lookup by name would stop at the first;
        // reading 11 and not 1 shows that the row was used.
        const int secondUnnamed = ItemOf(combo, "Current Drawing", 1);
        ASSERT_GE(secondUnnamed, 0);
        Choose(d, secondUnnamed);
        second = RecordRed(d);
        applyOn = IsWindowEnabled(GetDlgItem(d, 3)) != 0;
        const int longItem = ItemOf(combo, longName, 0);
        ASSERT_GE(longItem, 0);
        Choose(d, longItem);
        named = RecordRed(d);
        // Everything is read before this click, since the dialog's record belongs to the open
        // dialog.
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(ColorPaletteDialogCommand(&c, nullptr), 0);
    EXPECT_EQ(second, 11);
    EXPECT_EQ(named, 21);
    EXPECT_TRUE(applyOn);
    EXPECT_EQ(FirstRed(docs[0]), 1) << "cancelled: unchanged";
    EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
}

// Two Applies take the first red from 1 to 11 and then to 21. One undo must go all the way back to
// 1, past the 11 in between.
TEST_F(Palette, ApplyTwiceThenCancelIsOneUndoStepBack) {
    ActionContext c = Context(1);
    scripted_owner::QueueScript(owner, "Color Palette", [&](HWND d) {
        Choose(d, ItemOf(GetDlgItem(d, 1025), "Current Drawing", 1));
        Click(d, 3);
        Choose(d, ItemOf(GetDlgItem(d, 1025), std::string(36, 'L') + ".pxd", 0));
        Click(d, 3);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(ColorPaletteDialogCommand(&c, nullptr), 0);
    // Only the first Apply gets the action's undo unit; the second gets null, so the saved state
    // remains the one from before the dialog opened.
    EXPECT_EQ(g_applyUnits, (std::vector<UndoUnit*>{unit, nullptr}));
    // Cancel closes the dialog here, yet the action still counts as done because of the earlier
    // Applies.
    EXPECT_EQ(c.resultFlags & kResultNothingDone, 0u) << "applied: done";
    EXPECT_EQ(FirstRed(docs[0]), 21);
    // A fresh context with the same undo unit, run straight through the palette command and
    // without a dialog.
    ActionContext undo = Context(kPhaseUndo);
    EXPECT_EQ(ColorPaletteCommand(&undo, nullptr), 0);
    EXPECT_EQ(FirstRed(docs[0]), 1);
}

TEST_F(Palette, AnEditOnlyRunNeverOffersApply) {
    ActionContext c = Context(kPhaseEditOnly);
    bool applyOn = true;
    scripted_owner::QueueScript(owner, "Color Palette", [&](HWND d) {
        Choose(d, 1);  // a built-in palette
        applyOn = IsWindowEnabled(GetDlgItem(d, 3)) != 0;
        Click(d, IDOK);
    });
    EXPECT_EQ(ColorPaletteDialogCommand(&c, nullptr), 0);
    EXPECT_FALSE(applyOn);
    // Even OK must not run phase 1 in an edit-only run; the choice stays in the record.
    EXPECT_TRUE(g_applyUnits.empty());
}

// Edit... runs the program's colour dialog on the chosen entry; the colour
// picked there becomes the entry's and offers Apply.
TEST_F(Palette, EditPicksTheEntrysColourInTheColourDialog) {
    ActionContext c = Context(1);
    BYTE red = 0;
    bool applyOn = false;
    std::string shown;
    scripted_owner::QueueScript(owner, "Color Palette", [&](HWND d) {
        SetFocus(GetDlgItem(d, 1000));
        Click(d, 1000);
        // Queued before control 4 is clicked, because that click runs the colour dialog and
        // returns only once it has closed. The outer script then goes on with the picked colour.
        scripted_owner::QueueScript(owner, "Color", [&](HWND colour) {
            char text[8] = {};
            GetDlgItemTextA(colour, kColourRed, text, sizeof text);
            shown = text;
            SetDlgItemTextA(colour, kColourRed, "200");
            SendMessageA(colour, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(kColourRed, EN_CHANGE)),
                         static_cast<LPARAM>(GetDlgItem(colour, kColourRed)));
            Click(colour, IDOK);
        });
        Click(d, 4);
        red = RecordRed(d);
        applyOn = IsWindowEnabled(GetDlgItem(d, 3)) != 0;
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(ColorPaletteDialogCommand(&c, nullptr), 0);
    // Control 1000 is the first entry, and the context's document is the first one, whose red is
    // 1.
    EXPECT_EQ(shown, "1") << "the dialog opens on the entry's colour";
    EXPECT_EQ(red, 200);
    EXPECT_TRUE(applyOn);
    EXPECT_EQ(FirstRed(docs[0]), 1) << "cancelled: unchanged";
}

}  // namespace
