/*
 * Covers how sheets get their names: default names built from a style and an id, the parsing of
 * such names, stored names and their conflicts, and names taken from a master. StoreSheetName
 * refuses a name that another sheet uses, whereas SetSheetName makes it unique with the sheet's
 * id. GetSheetName prefers a stored name, then one based on the master where that applies, and
 * then the default. Names are compared without regard to case throughout these tests.
 */
#include "model/structure/sheet_names.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/eval/formula_sheet_links.h"
#include "model/tests/model_fixture.h"

namespace model_test {
namespace {

class SheetNamesTest : public ModelTest {
protected:
    // The buffer starts as "?" so that a call which writes nothing is told apart from one that
    // writes an empty name.
    std::string Name(WORD sheet, int style = 2, WORD relativeTo = kNoSheetId, int length = 32) {
        char buffer[64] = "?";
        EXPECT_EQ(GetSheetName(store, sheet, relativeTo, buffer, length, true, style), 0);
        return buffer;
    }
    std::string Format(BlockRef* in, WORD sheet, int style, int length = 32) {
        char buffer[64] = "?";
        EXPECT_EQ(FormatSheetName(in, sheet, buffer, length, true, style), 0);
        return buffer;
    }
    SheetRecord* Record(WORD sheet) {
        BlockRef* b = nullptr;
        EXPECT_EQ(OpenBlockById(store, &b, sheet, 0), 0);
        SheetRecord* r = reinterpret_cast<SheetRecord*>(b->address);
        // The reference stays in held instead of being released here, because the returned pointer
        // leads into the block's memory.
        held.push_back(b);
        return r;
    }
    int Notices(WORD code) {
        int n = 0;
        for (const ChangeRecord& r : Pending()) n += r.code == code;
        return n;
    }
};

TEST_F(SheetNamesTest, DefaultNamesByStyle) {
    MakeSheet(store, 12);
    // Styles 0 and 9 give no default name at all, while 42, which has no form of its own, gives
    // the plain "Sheet" form.
    struct Case {
        int style;
        const char* name;
    } cases[] = {{0, ""}, {9, ""}, {1, "Sheet.12"}, {2, "Sheet.12"}, {3, "Sheet.12"}, {4, "Style.12"},
                 {6, "Master.12"}, {42, "Sheet.12"}};
    for (const Case& k : cases) EXPECT_EQ(Format(store, 12, k.style), k.name) << k.style;
    // The length counts the terminator, so 5 leaves room for four characters, and the cut is not
    // an error.
    EXPECT_EQ(Format(store, 12, 6, 5), "Mast");
    // A page that has no place in its store's order is a background page
    // (a page list of the documents' own type, which the fixture registers).
    BlockRef* pages = nullptr;
    ASSERT_EQ(CreateBlock(store, &pages, kPageListType, 40, kNoIndex), 0);
    held.push_back(pages);
    BlockRef* page = nullptr;
    ASSERT_EQ(CreateBlock(pages, &page, kSheetPage, 12, 0), 0);
    ReleaseBlock(&page, nullptr, 0);
    // Page 30 gets no index, unlike page 12 at index 0, and this alone makes it a background page.
    // The prefix shows in style 5; style 1 ignores it.
    ASSERT_EQ(CreateBlock(pages, &page, kSheetPage, 30, kNoIndex), 0);
    ReleaseBlock(&page, nullptr, 0);
    EXPECT_EQ(Format(pages, 12, 5), "Page.12");
    EXPECT_EQ(Format(pages, 30, 5), "Bkgnd Page.30");
    EXPECT_EQ(Format(pages, 30, 1), "Sheet.30");
}

TEST_F(SheetNamesTest, ParsingDefaultNames) {
    EXPECT_EQ(ParseSheetIdSuffix("Sheet.12"), 12);
    // The suffix needs a dot followed by digits up to the end of the text. 65535 is refused
    // although it fits in 16 bits.
    for (const char* text : {"Sheet", "Sheet12", "Sheet.", "Sheet.65535", "Sheet.1x"})
        EXPECT_EQ(ParseSheetIdSuffix(text), kNoSheetId) << text;
    EXPECT_EQ(ParseSheetIdSuffix(nullptr), kNoSheetId);
    EXPECT_EQ(ParseDefaultSheetName(store, "sheet.5"), 5);
    EXPECT_EQ(ParseDefaultSheetName(store, "Style.5"), kNoSheetId);
    // The word before the dot must match as a whole: one extra letter is enough to refuse it,
    // while the case of the letters does not matter.
    EXPECT_EQ(ParseDefaultSheetName(store, "Sheets.5"), kNoSheetId);
    EXPECT_EQ(ParseDefaultSheetName(store, (std::string(32, 'S') + ".5").c_str()), kNoSheetId);
}

TEST_F(SheetNamesTest, StoringNamesTheirCaseAndTheirConflicts) {
    for (WORD s : {3, 4, 5, 6}) MakeSheet(store, s);
    ASSERT_EQ(StoreSheetName(store, 3, "Box", nullptr), 0);
    EXPECT_EQ(Name(3), "Box");
    EXPECT_EQ(Notices(kChangeSheetName), 1);
    EXPECT_EQ(Pending()[0].sheetType, kSheetShape);
    // A sheet's own name in another case is no conflict, and the new spelling replaces the old
    // one.
    ASSERT_EQ(StoreSheetName(store, 3, "BOX", nullptr), 0);
    EXPECT_EQ(Name(3), "BOX");
    // Another sheet's name: refused, then made unique with the sheet's id.
    EXPECT_EQ(StoreSheetName(store, 4, "box", nullptr), kErrNameUsedBySheet);
    ASSERT_EQ(SetSheetName(store, 4, "box", nullptr), 0);
    EXPECT_EQ(Name(4), "box.4");
    // A reserved form is accepted as the sheet's own default name only.
    ASSERT_EQ(StoreSheetName(store, 5, "Sheet.5", nullptr), 0);
    EXPECT_EQ(Name(5), "Sheet.5");
    EXPECT_EQ(StoreSheetName(store, 6, "Sheet.5", nullptr), kErrNameUsedBySheet);
    // The suffix in the wanted name is replaced, not extended: "Sheet.5" loses ".5" and gains the
    // sheet's own ".6".
    ASSERT_EQ(SetSheetName(store, 6, "Sheet.5", nullptr), 0);
    EXPECT_EQ(Name(6), "Sheet.6");
    // Renaming drops the former name; an empty name leaves the default.
    ASSERT_EQ(SetSheetName(store, 4, "Crate", nullptr), 0);
    EXPECT_EQ(FindFormulaSheetByName(store, "box.4"), kNoSheetId);
    EXPECT_EQ(FindFormulaSheetByName(store, "Crate"), 4);
    ASSERT_EQ(StoreSheetName(store, 4, "", nullptr), 0);
    EXPECT_EQ(Name(4), "Sheet.4");
    ClearErrorTrace();
}

TEST_F(SheetNamesTest, UniqueNamesAreCutToFit) {
    char b[32];
    ASSERT_EQ(MakeUniqueSheetName("Crate.7", 123, b, sizeof b), 0);
    EXPECT_STREQ(b, "Crate.123");
    // Eight bytes hold seven characters. ".123" takes four of them, so three letters of the name
    // remain. With five bytes the suffix would fill the room and leave no letter, which is an
    // error.
    ASSERT_EQ(MakeUniqueSheetName("ABCDEFGHIJ", 123, b, 8), 0);
    EXPECT_STREQ(b, "ABC.123");
    EXPECT_EQ(MakeUniqueSheetName("ABCDEFGHIJ", 123, b, 5), kErrTextCut);
    ClearErrorTrace();
}

TEST_F(SheetNamesTest, InstancesAreNamedAfterTheirMasterUnlessAskedFromAnotherGroup) {
    // The master list (under the store, so in the same document): master 1
    // with its sheet 1 named Box.
    BlockRef* masters = nullptr;
    ASSERT_EQ(CreateBlock(store, &masters, recalc_test::kStoreType, 50, kNoIndex), 0);
    world.masterList = masters;
    BlockRef* master = nullptr;
    ASSERT_EQ(CreateBlock(masters, &master, recalc_test::kStoreType, 1, kNoIndex), 0);
    MakeSheet(master, 1);
    NameId box = kNoName;
    ASSERT_EQ(DefineUserName(later.docs[0], "Box", &box, nullptr), 0);
    // A name is first defined in the document and then listed in a store for a sheet; the list
    // entry is what ties it to sheet 1 of the master.
    ASSERT_EQ(AddNameToList(master, box, 1, nullptr), 0);
    const FormulaSheetServices masterList = {recalc_test::FakeMasterList, nullptr, nullptr, nullptr, nullptr};
    RegisterFormulaSheetServices(&masterList);

    MakeSheet(store, 1, kSheetPage);
    for (WORD s : {10, 12, 13}) MakeSheet(store, s);
    // Sheet 10 becomes an instance of sheet 1 in master 1. Sheet 13 shares its parent, 1, while
    // sheet 12 has parent 20 and so stands in another group.
    SheetRecord* instance = Record(10);
    instance->refHolder = 10;
    instance->masterId = 1;
    instance->masterSheet = 1;
    instance->parent = 1;
    Record(12)->parent = 20;
    Record(13)->parent = 1;
    EXPECT_EQ(Name(10, 0), "Box.10");
    EXPECT_EQ(Name(10, 2, 13), "Box.10");
    // Asked from sheet 12, the master's name is not used: style 2 falls back to the plain default
    // and style 0 to an empty text.
    EXPECT_EQ(Name(10, 2, 12), "Sheet.10");
    EXPECT_EQ(Name(10, 0, 12), "");
    // A shape that is no instance: style 0 stays empty, style 2 is plain.
    EXPECT_EQ(Name(13, 0), "");
    EXPECT_EQ(Name(13, 2), "Sheet.13");
    // The master-based text taken by a stored name is not used again.
    NameId taken = kNoName;
    ASSERT_EQ(DefineUserName(later.docs[0], "Box.10", &taken, nullptr), 0);
    ASSERT_EQ(AddNameToList(store, taken, 13, nullptr), 0);
    // Sheet 13 now owns "Box.10", so using it for sheet 10 as well would give two sheets one name.
    EXPECT_EQ(Name(10, 2), "Sheet.10");
    ReleaseBlock(&master, nullptr, 0);
}

}  // namespace
}  // namespace model_test
