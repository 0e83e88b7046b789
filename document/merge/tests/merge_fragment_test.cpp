// Merging fragments between two documents: the fonts, styles and masters
// that the copies need, the placement of the copies, and a merge undone and
// redone as a whole.
#include <gtest/gtest.h>

#include "document/merge/merge_policy.h"
#include "document/merge/merge_resources.h"
#include "document/merge/merge_shapes.h"
#include "document/merge/merge_undo.h"
#include "core/names/name_lists.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/transform_row.h"
#include "document/merge/translation_tables.h"
#include "document/merge/tests/merge_docs_fixture.h"

namespace merge_test {
namespace {

constexpr BYTE kCharSection = kSectionChar;

// Each test builds shapes in src, pastes them into dst, then reads the outcome back from three
// places: the members of the target page, the translation tables kept under the returned storage
// id, and the target's undo log.
class MergeFragmentTest : public MergeDocsTest {
protected:
    // A paste of the whole source page at the displacement.
    ErrorCode Paste(double x, double y, bool absolute, MergeResult* r, WORD row = kNoPolicyRow) {
        // Dropped first, so that the text printed for a failure below belongs to this merge and
        // not to an earlier call.
        ClearErrorTrace();
        ErrorCode e = MergeFragment(PageSource(src), PageTarget(dst), row, unit, x, y, absolute, r, nullptr, false,
                                    false);
        // The trace is reported here, and the code is still returned so that the caller's
        // ASSERT_EQ stops the test. A test that expects the merge to fail has to call
        // MergeFragment itself, because this branch would count as a test failure.
        if (e) {
            char text[600];
            FormatErrorTrace(text, sizeof text);
            ADD_FAILURE() << text;
        }
        return e;
    }
    // Char rows of the sheet naming the fonts.
    static void CharRows(BlockRef* page, WORD sheet, std::vector<WORD> fonts) {
        SheetCursor t;
        InitSheetCursor(&t, page, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        // Row i gets fonts[i]: the list {1, 2} gives row 0 font 1 and row 1 font 2.
        for (WORD row = 0; row < fonts.size(); ++row) {
            ASSERT_EQ(recalc_test::CreateRowIn(&t, kCharSection, row, 148), 0);
            // The cursor is placed on the row just created, since the write below goes through
            // rowRef.
            ASSERT_EQ(SeekSheetCell(&t, sheet, kCharSection, row, kNoCell), 0);
            // The font id is the word at byte 2 of a Char row. The font test reads the same offset
            // from the copy.
            std::memcpy(t.rowRef->address + 2, &fonts[row], 2);
        }
        ReleaseSheetCursor(&t);
    }
    // Opens the tables a finished merge left behind, which are reachable only through their
    // storage id. The caller must close them again with CloseTranslationTables, which takes the id
    // by address as well.
    BlockRef* Reopen(WORD storage) {
        BlockRef* t = nullptr;
        EXPECT_EQ(ReopenTranslationTables(storage, unit, dst.record, &t), 0);
        return t;
    }
};

TEST_F(MergeFragmentTest, AnAbsoluteDisplacementMovesEveryPinAndLeavesNoRollbackEntries) {
    // Box takes pin x, pin y, width and height, the same order in which Pin numbers its cells 0 to
    // 3.
    WORD a = Box(src, 1, 2, 2, 2), b = Box(src, 5, 5, 1, 1);
    MergeResult r;
    // The displacement is subtracted from the pins: 1 - (-0.33) gives 1.33 across and 2 - 0.33
    // gives 1.67 up.
    ASSERT_EQ(Paste(-0.33, 0.33, true, &r), 0);
    // 0xFFFF stands for no tables. A merge that worked must return a real id, because undo and
    // redo find their data by it.
    EXPECT_NE(r.storageId, 0xFFFF);
    EXPECT_TRUE(r.multiple);
    std::vector<WORD> copies = Members(dst.page, 0);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(r.primaryId, copies[0]);
    EXPECT_NEAR(Pin(dst.page, copies[0], 0), 1.33, 1e-12);
    EXPECT_NEAR(Pin(dst.page, copies[0], 1), 1.67, 1e-12);
    EXPECT_NEAR(Pin(dst.page, copies[1], 0), 5.33, 1e-12);
    EXPECT_DOUBLE_EQ(Pin(src.page, a, 0), 1);
    EXPECT_DOUBLE_EQ(Pin(src.page, b, 1), 5);
    // The merge is taken back as a whole from its stored tables, so the entries it needed for its
    // own rollback must be gone once it has succeeded.
    EXPECT_TRUE(TargetLog(dst)->entries.empty());
}

TEST_F(MergeFragmentTest, APasteCentresTheFragmentOnThePointAndAnEmptyAxisSpansMinusOneToOne) {
    WORD a = Box(src, 2, 4, 2, 4);  // box (1, 3) x (2, 6)
    // The order is lowest x, highest x, lowest y, highest y. The centre is (2, 4), so putting it
    // on (10, 10) moves the shape by (8, 6).
    extents[0] = 1, extents[1] = 3, extents[2] = 2, extents[3] = 6;
    MergeResult r;
    ASSERT_EQ(Paste(10, 10, false, &r), 0);
    EXPECT_DOUBLE_EQ(Pin(dst.page, r.primaryId, 0), 10);  // moved by (8, 6)
    EXPECT_DOUBLE_EQ(Pin(dst.page, r.primaryId, 1), 10);
    (void)a;
    double x, y;
    // The y range is empty, with its lower bound above its upper one. Its centre must come out as
    // 0, while x gives (1 + 3) / 2 = 2.
    RectCentre(MergeRect{1, 3, DBL_MAX, -DBL_MAX}, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 0);
}

TEST_F(MergeFragmentTest, AGroupMovesAsAWholeAndItsMembersKeepTheirLocalPins) {
    WORD group = Box(src, 4, 4, 4, 4);
    SheetCursor t;
    InitSheetCursor(&t, src.page, 0);
    // Created with the group as parent, so the pin (1, 1) is in the group's own coordinates. The
    // cursor is left on the new shape, which is how its id is read on the next line.
    ASSERT_EQ(CreateShape(&t, group, 1, 1, 1, 1, nullptr), 0);
    const WORD member = t.sheet;
    ReleaseSheetCursor(&t);
    MergeResult r;
    ASSERT_EQ(Paste(-2, -3, true, &r), 0);
    std::vector<WORD> tops = Members(dst.page, 0);
    ASSERT_EQ(tops.size(), 1u);
    // Again the displacement is subtracted: 4 - (-2) = 6 and 4 - (-3) = 7.
    EXPECT_DOUBLE_EQ(Pin(dst.page, tops[0], 0), 6);
    EXPECT_DOUBLE_EQ(Pin(dst.page, tops[0], 1), 7);
    std::vector<WORD> inner = Members(dst.page, tops[0]);
    ASSERT_EQ(inner.size(), 1u);
    (void)member;
    // The member follows its group, so its local pin must not change. Subtracting the displacement
    // here too would move it twice.
    EXPECT_DOUBLE_EQ(Pin(dst.page, inner[0], 0), 1);
    // The parent has to be the id of the group's copy, as ids of the source page mean nothing in
    // the target.
    EXPECT_EQ(+Record(dst.page, inner[0])->parent, tops[0]);
}

TEST_F(MergeFragmentTest, ASelectionCopiesItsShapesInPageOrderAndItsFirstSelectedIsThePrimary) {
    WORD a = Box(src, 1, 1, 1, 1);
    Box(src, 2, 2, 1, 1);
    WORD c = Box(src, 3, 3, 1, 1);
    BlockRef* selection = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &selection, src.page, 0), 0);
    // The shapes are selected against page order, c before a. That keeps the two rules apart: the
    // copies must follow the page, while the primary must follow the selection.
    ASSERT_EQ(SelectShapeById(selection, c, nullptr), 0);
    ASSERT_EQ(SelectShapeById(selection, a, nullptr), 0);
    // Paste has no way to pass a selection, so the endpoint is built here and the merge called
    // directly.
    MergeEndpoint from = PageSource(src);
    from.selection = selection;
    MergeResult r;
    ASSERT_EQ(MergeFragment(from, PageTarget(dst), kNoPolicyRow, unit, 0, 0, true, &r, nullptr, false, false), 0);
    DeleteSelection(&selection);
    std::vector<WORD> copies = Members(dst.page, 0);
    ASSERT_EQ(copies.size(), 2u);
    // Pin 1 belongs to a and pin 3 to c, so the copies are in page order. The box at 2 was not
    // selected and has no copy.
    EXPECT_DOUBLE_EQ(Pin(dst.page, copies[0], 0), 1);
    EXPECT_DOUBLE_EQ(Pin(dst.page, copies[1], 0), 3);
    // The primary is the copy of c, which was selected first although it comes second on the page.
    EXPECT_EQ(r.primaryId, copies[1]);
    EXPECT_TRUE(r.multiple);
}

TEST_F(MergeFragmentTest, TheNamesOfUserRowsAreTheTargetDocumentsOwn) {
    NameId taken = kNoName;
    ASSERT_EQ(DefineUserName(dst.record, "Width2", &taken, nullptr), 0);  // the target numbers its names otherwise
    WORD a = Box(src, 1, 1, 1, 1);
    SheetCursor t;
    InitSheetCursor(&t, src.page, 0);
    ASSERT_EQ(SeekSheet(&t, a), 0);
    ASSERT_EQ(InsertRows(&t, static_cast<BYTE>(kUserSection), 180, 0, 1, "Cost", nullptr), 0);
    ReleaseSheetCursor(&t);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    InitSheetCursor(&t, dst.page, 0);
    // With neither a row nor a cell given, the seek stops at the section, and its sectionRef is
    // what the name list is opened from.
    ASSERT_EQ(SeekSheetCell(&t, r.primaryId, static_cast<BYTE>(kUserSection), kNoRow, kNoCell), 0);
    NameListRef list;
    ASSERT_EQ(OpenNameList(t.sectionRef, kNoId, &list, 0, false, nullptr), 0);
    ASSERT_EQ(GetElementCount(list.list), 1u);
    NameListEntry entry;
    ASSERT_EQ(ReadElements(list.list, &entry, 0, 1), 0);
    // Closed before the cursor is released, because the list was opened through the cursor's
    // section.
    CloseNameList(&list);
    ReleaseSheetCursor(&t);
    char text[40] = {};
    ASSERT_EQ(GetUserNameText(dst.record, entry.name, text, sizeof text), 0);
    EXPECT_STREQ(text, "Cost");
    // Name ids belong to one document. An id carried over unchanged could point at "Width2" here,
    // so the text is checked as well as the id.
    EXPECT_NE(entry.name, taken);
    // The copied row must be counted as a user of the name in the target, exactly once.
    EXPECT_EQ(GetNameUseCount(dst.record, entry.name), 1);
}

TEST_F(MergeFragmentTest, AGuideMovesOnlyAlongTheAxisItsFlagsName) {
    const WORD guide = NewSheet(src.page, kSheetGuide);
    // Sheet 0 is the page itself, so the guide becomes a top-level member and takes part in a
    // paste of the whole page.
    ASSERT_EQ(AddSheetToGroup(src.page, 0, guide, kLastRow, nullptr), 0);
    // Cells 0 and 1 of single row 7 hold the guide's position, here (2, 3).
    ASSERT_EQ(SetIn(src.page, guide, kSectionSingleRows, 7, 0, F().Num(2, 65)), 0);
    ASSERT_EQ(SetIn(src.page, guide, kSectionSingleRows, 7, 1, F().Num(3, 65)), 0);
    SheetCursor t;
    InitSheetCursor(&t, src.page, 0);
    ASSERT_EQ(SeekSheetCell(&t, guide, kSectionSingleRows, 7, kNoCell), 0);
    // This bit in the flags word at byte 18 lets the guide move along x alone. The paste by (-1,
    // -1) then gives x = 2 - (-1) = 3 and leaves y at 3, where a free move would have made it 4.
    const WORD horizontal = 0x400;
    std::memcpy(t.rowRef->address + 18, &horizontal, 2);
    ReleaseSheetCursor(&t);
    MergeResult r;
    ASSERT_EQ(Paste(-1, -1, true, &r), 0);
    InitSheetCursor(&t, dst.page, 0);
    BYTE row[64] = {};
    ASSERT_EQ(SeekSheet(&t, r.primaryId), 0);
    ASSERT_EQ(ReadSingleRow(&t, 7, row, sizeof row), 0);
    ReleaseSheetCursor(&t);
    EXPECT_DOUBLE_EQ(StoredCellValue(row, 0), 3);
    EXPECT_DOUBLE_EQ(StoredCellValue(row, 1), 3);
}

TEST_F(MergeFragmentTest, AFormulaNamingAnotherCopiedShapeNamesItsCopy) {
    WORD a = Box(src, 1, 1, 1, 1), b = Box(src, 3, 3, 1, 1);
    // b's width follows a's width.
    ASSERT_EQ(SetIn(src.page, b, kSectionSingleRows, kTransformRow, 2, F().SheetRef(a, kTransformRow, kSectionSingleRows, 2)), 0);
    const WORD existing = Box(dst, 9, 9, 1, 1);  // the copies get other ids than their sources
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    std::vector<WORD> all = Members(dst.page, 0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], existing);
    // The copies are added behind the members already on the page, so the first slot is the box
    // that was there before.
    std::vector<WORD> copies(all.begin() + 1, all.end());
    EXPECT_NE(copies[0], a);
    // Giving the first copy a width of 5 and recalculating shows where the formula points. The
    // second copy must follow to 5, and the source's b must stay at 1 because nothing in the
    // source changed.
    ASSERT_EQ(SetIn(dst.page, copies[0], kSectionSingleRows, kTransformRow, 2, F().Num(5, 65)), 0);
    bool changed = false;
    ASSERT_EQ(Recalculate(&changed, 0), 0);
    EXPECT_DOUBLE_EQ(Pin(dst.page, copies[1], 2), 5);
    EXPECT_DOUBLE_EQ(Pin(src.page, b, 2), 1);

    // The table gained a reference-list entry, its list freed when the
    // tables were closed.
    BlockRef* tables = nullptr;
    ASSERT_EQ(ReopenTranslationTables(r.storageId, unit, dst.record, &tables), 0);
    BlockRef* table = SheetTable(tables, 0);
    // Two entries stand for the shapes a and b; the third, at index 2, is the one for the
    // reference list.
    ASSERT_EQ(TableHeader(table)->count, 3);
    const TranslationEntry listed = TableEntries(table)[2];
    EXPECT_EQ(+listed.flags, kEntryReferenceList);
    EXPECT_EQ(DWORD(listed.referenceList), 0u);
    CloseTranslationTables(&tables, &r.storageId);
}

TEST_F(MergeFragmentTest, AFormulaNamingOnlyItsOwnShapeListsNoReferences) {
    WORD a = Box(src, 1, 1, 1, 1);
    // The height follows the width of the same shape, so the only sheet the formula names is its
    // own.
    ASSERT_EQ(SetIn(src.page, a, kSectionSingleRows, kTransformRow, 3, F().SheetRef(a, kTransformRow, kSectionSingleRows, 2)), 0);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    EXPECT_FALSE(r.multiple);
    BlockRef* tables = nullptr;
    ASSERT_EQ(ReopenTranslationTables(r.storageId, unit, dst.record, &tables), 0);
    // One entry, for the shape itself. A reference to the own sheet needs no list entry, unlike
    // the reference between two shapes in the test before.
    EXPECT_EQ(TableHeader(SheetTable(tables, 0))->count, 1);
    CloseTranslationTables(&tables, &r.storageId);
    const WORD copy = Members(dst.page, 0)[0];
    ASSERT_EQ(SetIn(dst.page, copy, kSectionSingleRows, kTransformRow, 2, F().Num(4, 65)), 0);
    bool changed = false;
    ASSERT_EQ(Recalculate(&changed, 0), 0);
    // The height of the copy follows the copy's own width of 4, so the formula still works after
    // the move to another document.
    EXPECT_DOUBLE_EQ(Pin(dst.page, copy, 3), 4);
}

TEST_F(MergeFragmentTest, FontsAreMatchedByFaceAndCharacterSetAndCharRowsFollow) {
    AddFont(src.record, 1, "Courier", 0);
    AddFont(src.record, 2, "Courier", 161);  // another character set
    // The face differs only in case and the character set is equal, so source font 1 maps to id 4.
    // Source font 2 has character set 161 and no counterpart here, which is why exactly one font
    // is added.
    AddFont(dst.record, 4, "COURIER", 0);
    WORD box = Box(src, 1, 1, 1, 1);
    CharRows(src.page, box, {1, 2});
    const int before = FontCount(dst.record);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    EXPECT_EQ(FontCount(dst.record), before + 1);
    BlockRef* tables = Reopen(r.storageId);
    BlockRef* fonts = KindTable(tables, kFontsTable);
    ASSERT_EQ(+TableHeader(fonts)->count, 2);
    EXPECT_EQ(+TableEntries(fonts)[0].targetId, 4);
    EXPECT_EQ(+TableEntries(fonts)[0].state, kEntryMatched);
    EXPECT_EQ(+TableEntries(fonts)[1].state, kEntryCreated);
    // Read before the tables are closed, as the entries cannot be reached through this pointer
    // afterwards.
    const WORD added = TableEntries(fonts)[1].targetId;
    CloseTranslationTables(&tables, &r.storageId);
    SheetCursor t;
    InitSheetCursor(&t, dst.page, 0);
    WORD ids[2];
    for (WORD row = 0; row < 2; ++row) {
        ASSERT_EQ(SeekSheetCell(&t, r.primaryId, kCharSection, row, kNoCell), 0);
        std::memcpy(&ids[row], t.rowRef->address + 2, 2);
    }
    ReleaseSheetCursor(&t);
    // The rows that named fonts 1 and 2 in the source now name 4 and the id of the added font.
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], added);
}

TEST_F(MergeFragmentTest, StylesComeWithTheirBasesOnceAndANamedStyleIsReused) {
    WORD base = Style(src, "Sty1");
    // The bases are given in the order line, fill, text. The chain runs from top to middle to
    // base, and other leads to base as well, so base is reached by two ways but may be copied once
    // only.
    WORD middle = Style(src, "Sty2", base, base, base);
    WORD top = Style(src, "Sty3", middle, 0xFFFF, middle);
    WORD other = Style(src, "Sty4", base);
    WORD taken = Style(src, "Sty5");
    // The target already has a style of this name, so the source's "Sty5" must map to it and not
    // be copied.
    WORD existing = Style(dst, "Sty5");
    WORD a = Box(src, 1, 1, 1, 1), b = Box(src, 2, 2, 1, 1), c = Box(src, 3, 3, 1, 1);
    SetStyles(src.page, a, top, top, top);
    SetStyles(src.page, b, other, 0xFFFF, 0xFFFF);
    SetStyles(src.page, c, taken, taken, taken);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    BlockRef* tables = Reopen(r.storageId);
    BlockRef* styles = KindTable(tables, kStylesTable);
    std::vector<std::pair<WORD, TranslationEntry>> all;
    for (WORD i = 0; i < TableHeader(styles)->count; ++i) all.emplace_back(WORD(TableEntries(styles)[i].sourceId), TranslationEntry(TableEntries(styles)[i]));
    ASSERT_EQ(all.size(), 5u);  // top, other, taken, middle, base: each once
    auto target = [&](WORD source) {
        for (auto& [s, e] : all)
            if (s == source) return e;
        return TranslationEntry{};
    };
    EXPECT_EQ(+target(taken).state, kEntryMatched);
    EXPECT_EQ(+target(taken).targetId, existing);
    EXPECT_EQ(+target(base).state, kEntryCreated);
    // Created styles point at the copies of their bases.
    const SheetRecord* m = Record(dst.record->styleList, +target(middle).targetId);
    EXPECT_EQ(+m->lineStyle, +target(base).targetId);
    EXPECT_EQ(+m->textStyle, +target(base).targetId);
    const SheetRecord* t = Record(dst.record->styleList, +target(top).targetId);
    // 0xFFFF means no base and must pass through untranslated, as it is not the id of a style.
    EXPECT_EQ(+t->fillStyle, 0xFFFF);
    EXPECT_EQ(+t->textStyle, +target(middle).targetId);
    // The copies use the target's ids.
    std::vector<WORD> copies = Members(dst.page, 0);
    ASSERT_EQ(copies.size(), 3u);
    // The first copy is that of a, which used top; the third is that of c, which must use the
    // target's own "Sty5".
    EXPECT_EQ(+Record(dst.page, copies[0])->lineStyle, +target(top).targetId);
    EXPECT_EQ(+Record(dst.page, copies[2])->fillStyle, existing);
    CloseTranslationTables(&tables, &r.storageId);
}

// A document with "No Style" alone: the copies of "Text Only" and "Normal"
// take its first free ids, whose built-in names are no stored names to
// remove; a copy on its own built-in id keeps that name.
TEST_F(MergeFragmentTest, BuiltInStylesCopiedIntoADocumentWithoutThemKeepTheirNames) {
    for (WORD id = 1; id < 4; ++id) {
        BlockRef* b = nullptr;
        ASSERT_EQ(OpenBlockById(dst.record->styleList, &b, id, 0), 0);
        // The block is deleted through the open reference, so the reference can be released only
        // afterwards.
        DeleteBlock(b);
        ReleaseBlock(&b, nullptr, 0);
    }
    WORD a = Box(src, 1, 1, 1, 1), b = Box(src, 2, 2, 1, 1);
    SetStyles(src.page, a, 1, 1, 1);
    // Style 3 cannot keep its id if a lower one is free when its turn comes, while style 1 lands
    // on its own id again.
    SetStyles(src.page, b, 3, 3, 3);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    BlockRef* tables = Reopen(r.storageId);
    WORD normal = 0xFFFF, textOnly = 0xFFFF;
    FindTargetId(3, &normal, KindTable(tables, kStylesTable));
    FindTargetId(1, &textOnly, KindTable(tables, kStylesTable));
    CloseTranslationTables(&tables, &r.storageId);
    char name[64];
    StoredSheetName(dst.record->styleList, normal, name, sizeof name);
    // The built-in name goes with the id. On another id it must be stored as text with that id
    // behind it, for instance "Normal.2" on id 2.
    EXPECT_EQ(std::string(name), "Normal." + std::to_string(normal));
    // Text Only comes first, to id 1: its own built-in name, stored as none.
    EXPECT_EQ(textOnly, 1);
    StoredSheetName(dst.record->styleList, textOnly, name, sizeof name);
    EXPECT_STREQ(name, "Text Only");
    // The name id comes from the table of default names at the style's own index, not from the
    // names stored in the document.
    EXPECT_EQ(NameIdOfValue(dst.record->styleList, textOnly, kNoId), MakeNameId(kDefaultNameTable, 1));
    std::vector<WORD> copies = Members(dst.page, 0);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(+Record(dst.page, copies[0])->textStyle, textOnly);
    EXPECT_EQ(+Record(dst.page, copies[1])->lineStyle, normal);
}

TEST_F(MergeFragmentTest, BasesThreeAndFiveAllTakeTheTargetOfThree) {
    WORD three = Style(src, "Sty6"), five = Style(src, "Sty7");
    // The three bases differ on purpose: line from three, fill from five, text none.
    WORD s = Style(src, "Sty8", three, five, 0xFFFF);
    WORD a = Box(src, 1, 1, 1, 1);
    SetStyles(src.page, a, s, s, s);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    BlockRef* tables = Reopen(r.storageId);
    BlockRef* styles = KindTable(tables, kStylesTable);
    WORD mixed = 0xFFFF, threeCopy = 0xFFFF;
    FindTargetId(s, &mixed, styles);
    FindTargetId(three, &threeCopy, styles);
    CloseTranslationTables(&tables, &r.storageId);
    const SheetRecord* m = Record(dst.record->styleList, mixed);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(+m->lineStyle, threeCopy);
    // The fill base was five in the source, yet the copy takes the copy of three for it. The
    // missing text base stays missing.
    EXPECT_EQ(+m->fillStyle, threeCopy);
    EXPECT_EQ(+m->textStyle, 0xFFFF);
}

TEST_F(MergeFragmentTest, AFailureInTheMastersStepLeavesNoFontsOrStylesAndNoTables) {
    AddFont(src.record, 1, "Courier", 0);
    WORD style = Style(src, "Sty9");
    WORD a = Box(src, 1, 1, 1, 1);
    SetStyles(src.page, a, style, style, style);
    // The merge can find no master for this id and fails at a point where the font and the style
    // have already been added, so there is something to take back.
    Record(src.page, a)->masterId = 42;  // no such master in the source
    CharRows(src.page, a, {1});
    const int fonts = FontCount(dst.record);
    MergeResult r;
    // Called directly, because Paste would report the expected error as a failure of the test.
    EXPECT_NE(MergeFragment(PageSource(src), PageTarget(dst), kNoPolicyRow, unit, 0, 0, true, &r, nullptr, false,
                            false), 0);
    ClearErrorTrace();
    EXPECT_EQ(r.storageId, 0xFFFF);
    EXPECT_EQ(FontCount(dst.record), fonts);
    WORD id;
    EXPECT_EQ(FindSheetByName(dst.record->styleList, "Sty9", &id), 0);
    EXPECT_TRUE(Members(dst.page, 0).empty());
    UndoLog* log = TargetLog(dst);
    EXPECT_TRUE(log->entries.empty());
    DWORD plain = 0, ordered = 0, total = 0;
    // The tables of a merge live under the log's storage. A count of 0 shows that the failed merge
    // removed them as well as its entries.
    CountChildBlocks(log->storage, 0xFFFF, &plain, &ordered, &total);
    EXPECT_EQ(total, 0u);
}

TEST_F(MergeFragmentTest, UndoAndRedoOfAPasteKeepTheIds) {
    AddFont(src.record, 1, "Courier", 0);
    WORD style = Style(src, "Sty10");
    WORD a = Box(src, 1, 1, 1, 1);
    SetStyles(src.page, a, style, style, style);
    CharRows(src.page, a, {1});

    WORD storage = 0xFFFF;
    // Redo before any undo does nothing.
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    storage = r.storageId;
    // Taken after the paste, so it includes the added font. An undo must bring the count to fonts
    // - 1 and a redo back to fonts.
    const int fonts = FontCount(dst.record);
    ASSERT_EQ(RedoMergeCommand(&storage, dst.record, unit), 0);
    EXPECT_EQ(FontCount(dst.record), fonts);
    EXPECT_EQ(Members(dst.page, 0).size(), 1u);

    const WORD copy = Members(dst.page, 0)[0];
    WORD styleCopy = 0xFFFF;
    ASSERT_TRUE(FindSheetByName(dst.record->styleList, "Sty10", &styleCopy));
    // The second round shows that a redo leaves the tables fit for another undo. The shape and the
    // style must come back under the same ids each time, since other records refer to them by id.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(UndoMergeCommand(&storage, dst.record, unit), 0);
        EXPECT_TRUE(Members(dst.page, 0).empty());
        EXPECT_EQ(FontCount(dst.record), fonts - 1);
        WORD id;
        EXPECT_FALSE(FindSheetByName(dst.record->styleList, "Sty10", &id));
        ASSERT_EQ(RedoMergeCommand(&storage, dst.record, unit), 0);
        ASSERT_EQ(Members(dst.page, 0).size(), 1u);
        EXPECT_EQ(Members(dst.page, 0)[0], copy);
        EXPECT_EQ(FontCount(dst.record), fonts);
        ASSERT_TRUE(FindSheetByName(dst.record->styleList, "Sty10", &id));
        EXPECT_EQ(id, styleCopy);
    }
}

// The service hooks are plain functions with no argument for a test's own data, so they note the
// shape ids here. A test using them has to clear both lists first.
std::vector<WORD> g_saved, g_closed;
ErrorCode SaveObject(BlockRef*, WORD shape) {
    g_saved.push_back(shape);
    return 0;
}
ErrorCode CloseObjects(BlockRef*, WORD shape) {
    g_closed.push_back(shape);
    return 0;
}

TEST_F(MergeFragmentTest, AnEmbeddedObjectIsSavedBeforeItsCopyAndClosedWhenTheCopyGoes) {
    const WORD plain = Box(src, 1, 1, 1, 1), embedded = Box(src, 3, 3, 1, 1), picture = Box(src, 5, 5, 1, 1);
    // Image rows: kind 2 an embedded object, kind 1 a bitmap.
    for (auto [shape, kind] : {std::pair<WORD, WORD>{embedded, 2}, {picture, 1}}) {
        AddSingleRow(src.page, shape, kImageRow);
        SheetCursor t;
        InitSheetCursor(&t, src.page, 0);
        ASSERT_EQ(SeekSheetCell(&t, shape, kSectionSingleRows, kImageRow, kNoCell), 0);
        // The kind is a word placed behind the four number cells of the image row.
        std::memcpy(t.rowRef->address + 4 * sizeof(StoredNumberCell), &kind, 2);
        ReleaseSheetCursor(&t);
    }
    services.SaveShapeOleObject = SaveObject;
    services.CloseOleObjectsUnder = CloseObjects;
    g_saved.clear();
    g_closed.clear();
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    // Only the shape of kind 2 is saved, under its id in the source. The plain box and the bitmap
    // must not reach the hook.
    EXPECT_EQ(g_saved, std::vector<WORD>{embedded});
    std::vector<WORD> copies = Members(dst.page, 0);
    ASSERT_EQ(copies.size(), 3u);
    WORD storage = r.storageId;
    ASSERT_EQ(UndoMergeCommand(&storage, dst.record, unit), 0);
    // Closing is asked for the copy's id in the target. The embedded shape was second on the page,
    // hence copies[1].
    EXPECT_EQ(g_closed, std::vector<WORD>{copies[1]});
    (void)plain;
}

TEST_F(MergeFragmentTest, UndoAfterTheCopiesWereDeletedCompletes) {
    Box(src, 1, 1, 1, 1);
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    // The tables still list this copy, so the undo meets an id whose shape is already gone and has
    // to carry on without an error.
    ASSERT_EQ(DeleteShape(dst.page, r.primaryId, nullptr), 0);
    WORD storage = r.storageId;
    EXPECT_EQ(UndoMergeCommand(&storage, dst.record, unit), 0);
    EXPECT_TRUE(Members(dst.page, 0).empty());
}

TEST_F(MergeFragmentTest, TheScaleOfTheDrawingsSizesTheCopies) {
    // The scales are cells 4 (page) and 5 (drawing) of page row 10, a row the target page may not
    // have yet.
    if (!HasRow(dst.page, 0, kSectionSingleRows, 10)) AddSingleRow(dst.page, 0, 10);
    ASSERT_EQ(SetIn(src.page, 0, kSectionSingleRows, 10, 4, F().Num(1, 65)), 0);
    ASSERT_EQ(SetIn(src.page, 0, kSectionSingleRows, 10, 5, F().Num(1, 65)), 0);
    ASSERT_EQ(SetIn(dst.page, 0, kSectionSingleRows, 10, 4, F().Num(1, 65)), 0);
    ASSERT_EQ(SetIn(dst.page, 0, kSectionSingleRows, 10, 5, F().Num(4, 65)), 0);
    Box(src, 1, 1, 2, 1);
    // From 1:1 into 1:4 the quotient is 4, which is above this setting, so the sizes are
    // converted: width 2 * 4 = 8 and height 1 * 4 = 4.
    rsvd_appcb.AutoScaleConversionRatio = 2;
    MergeResult r;
    ASSERT_EQ(Paste(0, 0, true, &r), 0);
    EXPECT_DOUBLE_EQ(Pin(dst.page, r.primaryId, 2), 8);
    EXPECT_DOUBLE_EQ(Pin(dst.page, r.primaryId, 3), 4);
}

}  // namespace
}  // namespace merge_test
