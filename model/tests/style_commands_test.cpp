// The style commands on a page whose store also holds the styles: the query
// of the selection's styles (mixed kinds, a master's style), applying styles
// past a format-locked shape and undoing it, a style by name limited to what
// it includes, and defining styles: change with undo, create, a duplicate
// name, delete with the document's defaults following the based-on styles.
#include "model/commands/style_commands.h"

#include <cstring>
#include <memory>

#include "document/documents/document_root.h"
#include "formula/eval/cell_entries.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/sheet_names.h"
#include "model/tests/selection_command_fixture.h"
#include "model/tests/style_store_fixture.h"

namespace model_test {
namespace {

// Runs the style commands through the command handler, as the shell would, and checks the result
// in the sheet records and in the definitions read back. One context serves every phase of a test,
// so an undo phase meets the state its do phase left.
class StyleCommandsTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        doc = later.docs[0];
        styles = std::make_unique<PageHoldsStyles>(later.docs[0], store);  // with the document root's defaults and protection
        RegisterStyleCommands();
        RegisterBlockTypes(CellEntryListTypeDescriptor(), 1);  // the sheets a style change recalculates
        context.document = doc;
    }
    // The styles object was built on the fixture's document and store, so it has to go before the
    // fixture takes those down.
    void TearDown() override {
        styles.reset();
        SelectionCommandFixture::TearDown();
    }
    WORD Style(const char* name) {
        const WORD s = NewSheet(store, kSheetStyle);
        EXPECT_EQ(StoreSheetName(store, s, name, nullptr), 0);
        return s;
    }
    // Sends one phase of a command to its handler and returns the handler's error code, 0 for
    // success. The same record goes in for do and undo, and some commands write results back into
    // it.
    WORD Run(WORD command, WORD phase, void* record) {
        context.commandId = command;
        context.phase = phase;
        return CallCommandHandler(&context, command, phase, record);
    }
    // Reads the id stored in the sheet's own record, with no lookup in a master. Kind 0 is line, 1
    // is fill and any other value is text.
    WORD Styles(WORD sheet, int kind) {
        const SheetRecord* r = RecordOf(store, sheet);
        return kind == 0 ? r->lineStyle : kind == 1 ? r->fillStyle : r->textStyle;
    }
    // Reads a style's current definition into a zeroed record whose size is set before the call.
    // Tests change a few fields of it and send it back, so the rest keeps the values just read.
    StyleRecord Definition(WORD style) {
        StyleRecord r{};
        r.size = sizeof r;
        EXPECT_EQ(FillStyleDefinition(doc, style, &r), 0);
        return r;
    }
    DocumentRecord* doc = nullptr;  // the first document, once the fixture has made it
    std::unique_ptr<PageHoldsStyles> styles;
};

TEST_F(StyleCommandsTest, AQueryReportsTheFirstShapesStylesAndMarksTheKindsThatDiffer) {
    const WORD a = Shape(), b = Shape();
    RecordOf(store, a)->fillStyle = 3;
    RecordOf(store, b)->fillStyle = 4;
    Select(a);
    Select(b);
    StyleSettingRecord q = InitStyleSettingRecord(kStyleNoStyle, kStyleKinds, 0);
    ASSERT_EQ(QuerySelectionStyles(sel, &q), 0);
    // The first selected shape supplies the value, 3, and the second shape's 4 only adds the mixed
    // flag. Line and text agree in both shapes, so their flags carry no mixed bit.
    EXPECT_EQ(q.fillFlag, kStyleStateOwn | kStyleFieldMixed);
    EXPECT_EQ(q.fillStyle, 3);
    EXPECT_EQ(q.lineFlag, kStyleStateOwn);
    EXPECT_EQ(q.textFlag, kStyleStateOwn);
    EXPECT_EQ(QuerySelectionStyles(sel, nullptr), static_cast<ErrorCode>(-1));
}

TEST_F(StyleCommandsTest, AShapeWithoutItsOwnStyleReportsItsMasters) {
    const WORD m = NewSheet(master);
    RecordOf(master, m)->lineStyle = 5;
    const WORD s = Instance(m);
    ASSERT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
    // 0xFFFF means the shape names no line style of its own, so the query goes on to the master
    // sheet and finds 5 there.
    RecordOf(store, s)->lineStyle = 0xFFFF;
    Select(s);
    StyleSettingRecord q = InitStyleSettingRecord(kStyleNoStyle, kStyleKinds, 0);
    ASSERT_EQ(QuerySelectionStyles(sel, &q), 0);
    EXPECT_EQ(q.lineFlag, kStyleStateOfMaster);
    EXPECT_EQ(q.lineStyle, 5);
}

TEST_F(StyleCommandsTest, ApplyingPassesOverAFormatLockedShapeAndUndoPutsTheStylesBack) {
    const WORD style = Style("Thick");
    const WORD a = Shape(), locked = Shape();
    Lock(locked, kLockFormat);
    Select(a);
    Select(locked);
    StyleSettingRecord set = InitStyleSettingRecord(style, kStyleKindLine | kStyleKindFill, 0);
    // The command succeeds although one selected shape refuses formatting: the locked shape is
    // passed over and does not fail the whole selection.
    ASSERT_EQ(Run(kCmdApplyStyles, kPhaseDo, &set), 0);
    EXPECT_EQ(Styles(a, 0), style);
    EXPECT_EQ(Styles(a, 1), style);
    EXPECT_EQ(Styles(a, 2), 0) << "text was not asked for";
    EXPECT_EQ(Styles(locked, 0), 0);
    ASSERT_EQ(Run(kCmdApplyStyles, kPhaseUndo, &set), 0);
    EXPECT_EQ(Styles(a, 0), 0);
    EXPECT_EQ(Styles(a, 1), 0);
}

TEST_F(StyleCommandsTest, AStyleByNameAppliesOnlyTheKindsItIncludes) {
    const WORD text = Style("Caption");
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, text), 0);
    // Cells 0 to 2 are the includes for line, fill and text, and get 0, 0 and 1, so this style
    // includes text alone. The record below asks for line and text; what both allow is text, and
    // the shape's line style stays 0.
    for (BYTE cell : {0, 1, 2}) ASSERT_EQ(SetCellValue(&t, kSectionSingleRows, 8, cell, 32, cell == 2, nullptr), 0);
    ReleaseSheetCursor(&t);
    const WORD s = Shape();
    Select(s);
    StyleNameRecord r{};
    r.size = sizeof r;
    r.kinds = kStyleKindLine | kStyleKindText;
    // The style was stored as "Caption", so finding it here also shows that the lookup ignores
    // case.
    std::strcpy(r.name, "caption");
    ASSERT_EQ(Run(kCmdApplyStyleByName, kPhaseDo, &r), 0);
    EXPECT_EQ(Styles(s, 2), text);
    EXPECT_EQ(Styles(s, 0), 0);
    std::strcpy(r.name, "Nothing");
    EXPECT_EQ(Run(kCmdApplyStyleByName, kPhaseDo, &r), kErrNoSuchStyle);
}

TEST_F(StyleCommandsTest, ChangingAStyleRecordsTheOldValuesForUndo) {
    const WORD base = Style("Base"), style = Style("Body");
    StyleRecord r = Definition(style);
    // A copy from before the edits, since r itself is changed and then written to by the command.
    const StyleRecord was = r;
    EXPECT_STREQ(r.name, "Body");
    std::strcpy(r.name, "Main");
    r.nameFlags = kStyleFieldApply;
    r.lineBasedOn = {kStyleFieldApply, base};
    // Flips whatever the style had, 1 to 0 or 0 to 1, so the value differs from the old one
    // whichever a new style starts with.
    r.includesFill = {kStyleFieldApply, was.includesFill.value ? DWORD(0) : DWORD(1)};
    ASSERT_EQ(Run(kCmdDefineStyle, kPhaseDo, &r), 0);
    // The new base marks the line group and the flipped include marks the fill group. The rename
    // is not among these parts; it shows in nameFlags, which goes from apply to applied. The unary
    // plus passes the macro a copy of the field's value instead of a reference to the member.
    EXPECT_EQ(+r.changedParts, kStyleGroupLine | kStyleGroupFill);
    EXPECT_EQ(+r.nameFlags, kStyleFieldApplied);
    EXPECT_EQ(FindStyleByName(doc, "Main"), style);
    StyleRecord now = Definition(style);
    EXPECT_EQ(+now.lineBasedOn.style, base);
    EXPECT_NE(+now.includesFill.value, +was.includesFill.value);
    EXPECT_EQ(+now.includesLine.value, +was.includesLine.value) << "the other parts stay as they were";
    EXPECT_EQ(+now.includesText.value, +was.includesText.value);

    ASSERT_EQ(Run(kCmdDefineStyle, kPhaseUndo, &r), 0);
    now = Definition(style);
    EXPECT_STREQ(now.name, "Body");
    EXPECT_EQ(+now.lineBasedOn.style, +was.lineBasedOn.style);
    EXPECT_EQ(+now.includesFill.value, +was.includesFill.value);
}

TEST_F(StyleCommandsTest, ANameAnotherStyleHoldsFailsAndChangesNothing) {
    Style("Taken");
    const WORD style = Style("Free");
    StyleRecord r = Definition(style);
    std::strcpy(r.name, "Taken");
    r.nameFlags = kStyleFieldApply;
    // A valid change next to the bad name: the fill base must still be 0 afterwards, which shows
    // that the name clash stops the whole definition and not just the rename.
    r.fillBasedOn = {kStyleFieldApply, 2};
    EXPECT_NE(Run(kCmdDefineStyle, kPhaseDo, &r), 0);
    EXPECT_EQ(+r.changedParts, 0u);
    EXPECT_EQ(FindStyleByName(doc, "Free"), style);
    EXPECT_EQ(+Definition(style).fillBasedOn.style, 0);
}

TEST_F(StyleCommandsTest, CreatingAStyleStoresItsNameBasesAndIncludes) {
    const WORD base = Style("Base");
    // Asked for no style, the definition comes back as a starting point for a new one, and the
    // test overrides only some of its fields. The line include is left alone and ends up as 1 in
    // the created style.
    StyleRecord r = Definition(kStyleNoStyle);
    r.mode = kStyleOpCreate;
    std::strcpy(r.name, "Fresh");
    r.lineBasedOn = r.fillBasedOn = r.textBasedOn = {1, base};
    r.includesText.value = 0;
    ASSERT_EQ(Run(kCmdDefineStyle, kPhaseDo, &r), 0);
    // The handler writes the new style's id into the record, which is how the caller learns it.
    ASSERT_NE(+r.style, kStyleNoStyle);
    EXPECT_EQ(FindStyleByName(doc, "Fresh"), +r.style);
    const StyleRecord made = Definition(r.style);
    EXPECT_EQ(+made.fillBasedOn.style, base);
    EXPECT_EQ(+made.includesText.value, 0u);
    EXPECT_EQ(+made.includesLine.value, 1u);
}

TEST_F(StyleCommandsTest, DeletingTheDefaultFillStyleMakesItsBaseTheDefault) {
    const WORD base = Style("Base"), gone = Style("Gone");
    const WORD user = Shape();
    RecordOf(store, user)->fillStyle = gone;
    SetDefaultStyles(doc, 1, 1, gone);  // text, line, fill
    StyleRecord r = Definition(gone);
    r.mode = kStyleOpDelete;
    // The base is named in this record only and was never stored in the style being deleted, so
    // the record decides what takes over. The shape's fill and the document's default fill both
    // move from the deleted style to this one.
    r.lineBasedOn = r.fillBasedOn = r.textBasedOn = {1, base};
    ASSERT_EQ(Run(kCmdDefineStyle, kPhaseDo, &r), 0);
    EXPECT_EQ(FindStyleByName(doc, "Gone"), kStyleNoStyle);
    EXPECT_EQ(Styles(user, 1), base);
    WORD text, line, fill;
    GetDefaultStyles(doc, &text, &line, &fill);
    EXPECT_EQ(fill, base);
    EXPECT_EQ(text, 1) << "a default naming another style stays";
    // Reads the document root directly as well, so the new default is known to be stored there and
    // not only reported by the getter.
    EXPECT_EQ(DocumentRootWord(doc, kRootDefaultFill), base);
}

TEST_F(StyleCommandsTest, EnabledStates) {
    struct Case {
        WORD command;
        bool locked;
        WORD enabled;
    };
    // Nothing is selected in any of the cases. Defining a style needs no selection and depends on
    // the protection alone, while applying styles is disabled even in an unprotected document.
    for (const Case& c : {Case{kCmdDefineStyle, false, kStateEnabled}, Case{kCmdDefineStyle, true, 0},
                          Case{kCmdApplyStyles, false, 0}}) {
        // Set on every pass, so the protection of the second case does not carry over into the
        // third.
        SetDocumentRootByte(doc, kRootProtectStyles, c.locked);
        PhaseStateRecord state{};
        ASSERT_EQ(Run(c.command, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state & kStateEnabled, c.enabled) << c.command << " " << c.locked;
    }
}

}  // namespace
}  // namespace model_test
