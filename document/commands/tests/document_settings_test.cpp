#include "document/commands/document_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text/resource_loaders.h"
#include "document/commands/commands_services.h"
#include "document/documents/owned_texts.h"
#include "document/open/document_roots.h"
#include "sheet/sheet_block_types.h"
#include "document/tests/document_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

using namespace doc_test;

namespace {

// Counts notifications with code 2100 and no others. SetUp puts it back to 0, so a test can
// compare it with an exact number.
int g_notices = 0;
std::string g_itemText;

// Filled once by a lambda that is called on the spot, which lets the table be const. The services
// not named here stay null.
const DocumentSheetServices kSheets = [] {
    DocumentSheetServices s{};
    s.NotifyChange = [](WORD code, BlockRef*, WORD, WORD, DWORD) { g_notices += code == 2100; };
    return s;
}();
const DocumentCommandServices kCommands = [] {
    DocumentCommandServices c{};
    c.SetItemText = [](void*, const char* text) { g_itemText = text; };
    return c;
}();

class DocumentSettingsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_notices = 0;
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentCommandServices(&kCommands);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        // With the fixed bytes zeroed, both protection flags start at 0, which the undo tests rely
        // on when they expect to get back to 0.
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        // The document's colours are palette 950's.
        ColourTableRecord colours{};
        ASSERT_EQ(LoadColorPaletteResource(kDefaultPalette, &colours), 0);
        BlockRef* table = NewChild(root, kColourTableType, 0);
        // The stored table is a 4-byte head and 4 bytes a colour: 24 colours take 4 + 24 * 4 = 100
        // bytes. Only that much of the record is stored.
        ASSERT_EQ(ResizeBlock(table, 4 + colours.count * 4), 0);
        std::memcpy(table->address, &colours, 4 + colours.count * 4);
        ReleaseAll(table);
        // From here the tests reach the root through doc->root, and TearDown gives up the document
        // rather than the root.
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
    }
    // Runs even when an assertion in SetUp stopped it early, so doc may still be null here. The
    // undo unit and the document go before the store that holds their blocks, and the services are
    // withdrawn last.
    void TearDown() override {
        DeleteUndoUnit(unit);
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        RegisterDocumentCommandServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // The context is new on every call. What carries over from one phase to the next is in the
    // document, the undo unit and the caller's parameter.
    WORD Run(WORD (*command)(ActionContext*, void*), WORD phase, void* parameter) {
        ActionContext c{};
        c.phase = phase;
        c.document = doc;
        c.undoUnit = unit;
        return command(&c, parameter);
    }
    // Reads the password kept in the document, which is separate from the one typed into a
    // ProtectParams.
    std::string Password() {
        char text[40];
        EXPECT_EQ(ReadListString(doc->root, kPasswordTextType, text, sizeof text), 0);
        return text;
    }
    ProtectParams Protect(const char* password, bool change, DWORD shapes) {
        ProtectParams p{};
        p.size = sizeof p;
        // The record was zeroed and the copy stops one byte short of the 32-byte field, so the
        // text is always terminated and at most 31 characters are kept.
        std::strncpy(p.password, password, sizeof p.password - 1);
        p.changePassword = change;
        p.protectShapes = shapes;
        return p;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    UndoUnit* unit = nullptr;
};

TEST_F(DocumentSettingsTest, BuiltinPalettesAreNamedByTheirColoursWithoutTheFlags) {
    ColorPaletteParams p{};
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseOperand, &p), 0);
    // The operand phase fills in the record: it started zeroed, and the size, palette and colours
    // checked here were all written by the command.
    EXPECT_EQ(p.size, 108);
    EXPECT_EQ(p.palette, kDefaultPalette);
    EXPECT_EQ(p.colours.version, kColourTableVersion);
    EXPECT_EQ(p.colours.count, 24);

    ColourTableRecord chart{};
    ASSERT_EQ(LoadColorPaletteResource(kChartPalette, &chart), 0);
    // A colour is four bytes, red first and flags last, so index 3 is the flags of the first
    // colour. Changing it still gives a match, while changing index 0 gives 0, meaning no built-in
    // palette.
    chart.colours[3] ^= 1;  // a flags byte
    EXPECT_EQ(MatchBuiltinPalette(&chart), kChartPalette);
    chart.colours[0] ^= 1;  // a red byte
    EXPECT_EQ(MatchBuiltinPalette(&chart), 0);
    EXPECT_EQ(LoadColorPaletteResource(952, &chart), kErrPaletteNotFound);

    // The id is both input and output: 0 starts the walk, each call moves to the next palette, and
    // 0 comes back after the last. The final call leaves the name buffer as it was.
    WORD id = 0;
    char name[64] = "unchanged";
    NextPaletteChoice(&id, name, sizeof name);
    EXPECT_EQ(id, kDefaultPalette);
    EXPECT_STREQ(name, "PLEXA Default Palette");
    NextPaletteChoice(&id, name, sizeof name);
    EXPECT_EQ(id, kChartPalette);
    EXPECT_STREQ(name, "Excel Chart Color Palette");
    NextPaletteChoice(&id, name, sizeof name);
    EXPECT_EQ(id, 0);
    EXPECT_STREQ(name, "Excel Chart Color Palette");
}

TEST_F(DocumentSettingsTest, TheDefaultPaletteHoldsTheColoursOfTheBuiltinDocuments) {
    RegisterSheetBlockTypes();
    BlockRef* root = nullptr;
    ASSERT_EQ(NewEmptyDocumentOfKind(1, &root), 0);
    BlockRef* table = nullptr;
    ASSERT_EQ(OpenBlockById(root, &table, 0, 0), 0);
    ASSERT_EQ(table->type, kColourTableType);
    ColourTableRecord builtin{};
    ASSERT_EQ(LoadColorPaletteResource(kDefaultPalette, &builtin), 0);
    // An assertion and not an expectation, because memcmp below reads table->size bytes from both
    // sides.
    ASSERT_EQ(table->size, 4u + builtin.count * 4u);
    EXPECT_EQ(std::memcmp(table->address, &builtin, table->size), 0);
    Release(table);
    CloseFileRoot(&root);
}

TEST_F(DocumentSettingsTest, APaletteIsAppliedOnlyWhenItDiffersAndUndoSwapsIt) {
    ColorPaletteParams p{};
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseOperand, &p), 0);
    // The record still holds the document's own colours, so this do changes nothing and sends no
    // notice.
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseDo, &p), 0);
    EXPECT_EQ(g_notices, 0);
    ASSERT_EQ(LoadColorPaletteResource(kChartPalette, &p.colours), 0);
    // Starts a new undo unit, so that the undo below meets only the change to the chart palette.
    DeleteUndoUnit(unit);
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseDo, &p), 0);
    EXPECT_EQ(g_notices, 1);
    ColorPaletteParams now{};
    Run(ColorPaletteCommand, kPhaseOperand, &now);
    EXPECT_EQ(now.palette, kChartPalette);
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseUndo, &p), 0);
    Run(ColorPaletteCommand, kPhaseOperand, &now);
    EXPECT_EQ(now.palette, kDefaultPalette);
    ASSERT_EQ(Run(ColorPaletteCommand, kPhaseRedo, &p), 0);
    Run(ColorPaletteCommand, kPhaseOperand, &now);
    EXPECT_EQ(now.palette, kChartPalette);
    // One notice each for the do, the undo and the redo. The operand phases in between send none.
    EXPECT_EQ(g_notices, 3);
}

TEST_F(DocumentSettingsTest, ProtectionUndoRestoresAnEmptyPasswordAndTheFlags) {
    ProtectParams p = Protect("Secret", true, 1);
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &p), 0);
    EXPECT_EQ(Password(), "Secret");
    EXPECT_EQ(doc->root->address[kRootProtectShapes], 1);
    // Phase 7 tells only that a password exists.
    ProtectParams shown{};
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseOperand, &shown), 0);
    // The braces copy the field into a temporary, so the macro binds its reference to that and not
    // to the record.
    EXPECT_EQ(DWORD{shown.noPassword}, 0u);
    EXPECT_EQ(DWORD{shown.protectShapes}, 1u);
    // Given an explicit length, the string takes in all 32 bytes, so text left behind a leading
    // zero would be seen too.
    EXPECT_EQ(std::string(shown.password, sizeof shown.password), std::string(32, '\0'));
    PhaseStateRecord state{0, 0, 0};
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseEnable, &state), 0);
    EXPECT_EQ(g_itemText, "Un&protect Document...");
    EXPECT_EQ(state.state, 0x8002);

    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseUndo, &p), 0);
    // The document had no password before the do, so the undo has to bring back an empty text and
    // not just skip the step.
    EXPECT_EQ(Password(), "");
    EXPECT_EQ(doc->root->address[kRootProtectShapes], 0);
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseRedo, &p), 0);
    EXPECT_EQ(Password(), "Secret");
    // Dropping the record clears the previous password and the typed one.
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseRelease, &p), 0);
    // Looks at every byte of every entry, as the earlier password would otherwise stay in the undo
    // unit after the command is done with it.
    for (const UndoEntry& e : unit->entries)
        for (BYTE b : e.bytes) EXPECT_EQ(b, 0);
    EXPECT_EQ(std::string(p.password), "");
}

TEST_F(DocumentSettingsTest, ThePasswordCheckIsExactAndCaseSensitive) {
    // Without a password even the empty string is no match, so a caller can't take a match to mean
    // that the document is open.
    EXPECT_FALSE(DocumentPasswordMatches(doc, "")) << "no password set";
    ProtectParams set = Protect("Secret", true, 0);
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &set), 0);
    const struct {
        const char* typed;
        // The misses differ from the password in case, by one character more, by one character
        // less, and by being empty.
        bool match;
    } cases[] = {{"Secret", true}, {"secret", false}, {"Secret ", false}, {"Secre", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(DocumentPasswordMatches(doc, c.typed), c.match) << c.typed;
}

TEST_F(DocumentSettingsTest, LoweringProtectionNeedsTheExactPassword) {
    ProtectParams p = Protect("Secret", true, 1);
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &p), 0);
    for (const char* typed : {"", "secret", "Secret ", "Secre"}) {
        DeleteUndoUnit(unit);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        // Two ways to weaken the protection: this one clears the shapes flag and keeps the
        // password, the next keeps the flag and asks for a new password. Both must fail and leave
        // flag and password as they were.
        ProtectParams lower = Protect(typed, false, 0);
        EXPECT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &lower), kErrWrongPassword) << typed;
        ProtectParams replace = Protect(typed, true, 1);
        EXPECT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &replace), kErrWrongPassword) << typed;
        EXPECT_EQ(doc->root->address[kRootProtectShapes], 1);
        EXPECT_EQ(Password(), "Secret");
    }
    // Raising a protection needs no password.
    ProtectParams more = Protect("", false, 1);
    // Shapes stays at 1 and styles goes from 0 to 1, so nothing is lowered and the empty password
    // is accepted.
    more.protectStyles = 1;
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &more), 0);
    EXPECT_EQ(doc->root->address[kRootProtectStyles], 1);
    // The exact password lowers protection and, with the change flag, takes it off.
    DeleteUndoUnit(unit);
    // A unit of its own for the removal, so that its undo returns to the raised state, with styles
    // at 1, and not to the state before that.
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ProtectParams off = Protect("Secret", true, 0);
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseDo, &off), 0);
    EXPECT_EQ(doc->root->address[kRootProtectShapes], 0);
    EXPECT_EQ(doc->root->address[kRootProtectStyles], 0);
    EXPECT_EQ(Password(), "");
    ASSERT_EQ(Run(ProtectDocumentCommand, kPhaseUndo, &off), 0);
    EXPECT_EQ(Password(), "Secret");
    EXPECT_EQ(doc->root->address[kRootProtectStyles], 1);
}

}  // namespace
