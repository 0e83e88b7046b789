// The Define Styles dialog's reading of a document's style sheets: a
// style's name, bases and includes, and a selection holding the sheet alone
// that the property commands act on.
#include "dialogs/format/style_sheets.h"

#include <gtest/gtest.h>

#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "model/commands/selection_commands.h"
#include "model/structure/sheet_names.h"
#include "model/tests/shape_fixture.h"
#include "platform/kernel/handles.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr BYTE kS1 = kSectionSingleRows;
// Cells 0, 1 and 2 of this row hold whether a style includes line, fill and text, in that order.
constexpr WORD kIncludesRow = 8;


class StyleSheets : public model_test::ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        doc = later.docs[0];
        // The document's style list is pointed at the fixture's store, so sheets made by Style()
        // are found as styles of this document.
        doc->styleList = store;
        InstallDocumentLinks();  // the sheets find a document's style store as the program's do
    }
    void TearDown() override {
        RemoveDocumentLinks();
        // The document lets go of the store before the base fixture is torn down.
        doc->styleList = nullptr;
        ShapeTest::TearDown();
    }
    DocumentRecord* doc = nullptr;
    // Makes a style sheet that has one base for line, fill and text. The low three bits of parts
    // are the includes: 1 is the line alone, 7 is all three.
    WORD Style(const char* name, DWORD parts, WORD base) {
        const WORD s = NewSheet(store, kSheetStyle);
        RecordOf(store, s)->lineStyle = base;
        RecordOf(store, s)->fillStyle = base;
        RecordOf(store, s)->textStyle = base;
        EXPECT_EQ(StoreSheetName(store, s, name, nullptr), 0);
        // A new sheet may already have the row, so it is added only when missing.
        if (!HasOwnRow(store, s, kS1, kIncludesRow)) AddRowTo(store, s, kS1, kIncludesRow);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheetCell(&t, s, kS1, kIncludesRow, kNoCell), 0);
        for (BYTE i = 0; i < 3; ++i) {
            WORD offset = 0, type = 0;
            // The descriptor gives the cell's offset within the row, and the flag is written
            // straight to that byte. With parts 1 the three cells become 1, 0 and 0.
            EXPECT_EQ(GetCellDescriptor(t.rowType, i, &offset, &type), 0);
            t.rowRef->address[offset] = (parts >> i) & 1;
        }
        ReleaseSheetCursor(&t);
        return s;
    }
};

TEST_F(StyleSheets, AStyleLoadsItsNameBasesAndIncludes) {
    const WORD base = Style("Plain", 7, 0xFFFF);
    const WORD line = Style("Outline", 1, base);
    const struct {
        WORD style;
        const char* name;
        DWORD line, fill, text;
        WORD based;
    } cases[] = {
        {line, "Outline", 1, 0, 0, base},
        {base, "Plain", 1, 1, 1, 0xFFFF},
        {0xFFFF, "", 1, 1, 1, 0},  // no style: the defaults and no name
    };
    for (const auto& k : cases) {
        StyleRecord r{};
        // The size is filled in before the call, as part of what the record passes to the loader.
        r.size = sizeof r;
        EXPECT_EQ(LoadDocumentStyleRecord(doc, k.style, &r), 0) << k.name;
        EXPECT_STREQ(r.name, k.name);
        EXPECT_EQ(WORD{r.style}, k.style);
        EXPECT_EQ(DWORD{r.includesLine.value}, k.line) << k.name;
        EXPECT_EQ(DWORD{r.includesFill.value}, k.fill) << k.name;
        EXPECT_EQ(DWORD{r.includesText.value}, k.text) << k.name;
        // Checking the text's base is enough to see that a base is loaded, since Style() gives all
        // three parts the same one.
        EXPECT_EQ(WORD{r.textBasedOn.style}, k.based) << k.name;
        EXPECT_EQ(WORD{r.textBasedOn.flags}, kFieldConstant) << k.name;
    }
    StyleRecord missing{};
    // The store holds no style 400, so the load must fail. The error trace is then cleared,
    // because this failure is expected.
    EXPECT_NE(LoadDocumentStyleRecord(doc, 400, &missing), 0);
    ClearErrorTrace();
}

TEST_F(StyleSheets, TheSelectionHoldsTheStyleSheetAlone) {
    const WORD style = Style("Outline", 1, 0xFFFF);
    ObjectHandle handle = 0;
    ASSERT_EQ(OpenStyleSheetSelection(doc, style, &handle), 0);
    ActionContext action{};
    // The handle goes into the operand, where the property commands look for their selection, so
    // the check takes the same path as they do.
    action.operand = handle;
    const std::vector<SelectionTopItem> items = SelectionTopItems(ActionSelection(&action), false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sheet, style);
    CloseStyleSheetSelection(handle);
    // Closing has to end the handle as well as the selection; a handle that still resolved would
    // lead to a deleted object.
    EXPECT_EQ(Handle32ToAddress(handle), nullptr) << "the handle is released";
}

}  // namespace
