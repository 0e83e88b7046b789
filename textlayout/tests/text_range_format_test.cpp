// The format and cell commands on text ranges selected in shapes, with the
// text engine's run rows as start-up registers them: a character format
// splits the Char runs at the range's ends and sets only the range's row; a
// range past the text's end is limited to it; a paragraph format (and the
// tab table) sets the rows of the paragraphs the range touches; a
// format-locked shape is passed over with one warning; undo brings the store
// back byte for byte; the cell commands take the row of the run that holds
// the range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/commands/cell_row_commands.h"
#include "model/services/text_range_services.h"
#include "model/shapes/shape_text.h"
#include "model/tests/selection_command_fixture.h"
#include "textlayout/shape_text_services.h"

namespace model_test {
namespace {

constexpr BYTE kStyleCell = 2, kSizeCell = 7;
constexpr BYTE kLeftIndentCell = 1;
constexpr int kBoldEntry = 5, kLeftIndentEntry = 1;  // in the character and paragraph value blocks

class TextRangeFormatTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        InstallShapeTextServices();
    }
    void TearDown() override {
        RegisterTextRangeServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    void LockFormat(WORD shape) { Lock(shape, kLockFormat); }
    std::vector<WORD> RowTypes(WORD shape, BYTE section) {
        std::vector<WORD> out;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        for (WORD i = 0; SeekSheetCell(&t, shape, section, i, kNoCell) == 0; ++i) out.push_back(t.rowType);
        ReleaseSheetCursor(&t);
        return out;
    }
    // The bold bit of each own Char row.
    std::vector<int> Bold(WORD shape) {
        std::vector<int> out;
        for (size_t i = 0; i < Counts(shape, kSectionChar).size(); ++i)
            out.push_back(static_cast<int>(Value(shape, kSectionChar, static_cast<WORD>(i), kStyleCell)) & 1);
        return out;
    }
    WORD Run(WORD command, WORD phase, void* parameter) {
        context.commandId = command;
        context.phase = phase;
        return FormatCommand(&context, parameter);
    }
    WORD Bolden() {
        auto block = Block(kCharacterFormat, {{kBoldEntry, FormatValueEntry{0, kFormatApply, kUnitNone, 1}}});
        return Run(kCmdCharacterFormat, kPhaseDo, block.data());
    }
    void Undo() { ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseUndo, nullptr), 0); }
    // The store's blocks as they were; else where they first differ.
    void ExpectStoreIs(const std::vector<BYTE>& before) {
        const std::vector<BYTE> after = StoreImage(store);
        if (after == before) return;
        size_t at = 0;
        while (at < after.size() && at < before.size() && after[at] == before[at]) ++at;
        std::string around;
        for (size_t k = at > 24 ? at - 24 : 0; k < at + 24 && k < after.size() && k < before.size(); ++k)
            around += std::to_string(before[k]) + "/" + std::to_string(after[k]) + " ";
        ADD_FAILURE() << "sizes " << before.size() << "/" << after.size() << ", first difference at " << at << ": "
                      << around;
    }
};

TEST_F(TextRangeFormatTest, BoldSplitsTheCharRunsAndSetsOnlyTheRangesRow) {
    struct Case {
        WORD start, end;
        std::vector<WORD> counts;
        std::vector<int> bold;
    };
    // "Hello brave world": 17 bytes.
    const Case cases[] = {
        {6, 11, {6, 5, 6}, {0, 1, 0}},  // "brave"
        {12, 400, {12, 5}, {0, 1}},     // past the end: up to it
        {0, 17, {0}, {1}},              // the whole text keeps its one row
        {0, 5, {5, 12}, {1, 0}},        // from the start
        {20, 30, {0}, {0}},             // wholly past the end: no characters
    };
    for (const Case& c : cases) {
        const WORD s = TextShape("Hello brave world");
        ClearSelectionLevel(sel);
        SelectRange(s, c.start, c.end);
        const std::vector<BYTE> before = StoreImage(store);
        ASSERT_EQ(Bolden(), 0) << c.start;
        EXPECT_EQ(Counts(s, kSectionChar), c.counts) << c.start;
        EXPECT_EQ(Bold(s), c.bold) << c.start;
        EXPECT_EQ(Warnings(), 0);
        Undo();
        ExpectStoreIs(before);
        ClearUndoLog(unit);
    }
}

TEST_F(TextRangeFormatTest, ALockedShapeIsPassedOverWithOneWarningAndUndoRestoresTheRows) {
    const WORD locked = TextShape("Hello brave world"), free = TextShape("Hello brave world");
    LockFormat(locked);
    SelectRange(locked, 6, 11);
    SelectRange(free, 0, 5);
    const std::vector<BYTE> before = StoreImage(store);
    ASSERT_EQ(Bolden(), 0);
    EXPECT_EQ(Counts(locked, kSectionChar), (std::vector<WORD>{0}));
    EXPECT_EQ(Bold(locked), (std::vector<int>{0}));
    EXPECT_EQ(Counts(free, kSectionChar), (std::vector<WORD>{5, 12}));
    EXPECT_EQ(Bold(free), (std::vector<int>{1, 0}));
    EXPECT_EQ(Warnings(), 1);
    // A second range in the same row of the free shape splits it further.
    ASSERT_EQ(RemoveSubSelections(sel), 0);
    BlockRef* item = nullptr;
    ASSERT_EQ(GetSelectionItem(sel, &item, free), 0);
    ASSERT_EQ(SelectTextRange(item, 8, 10), 0);
    ReleaseSelectionItem(&item);
    auto size = Block(kCharacterFormat, {{1, FormatValueEntry{0, kFormatApply, kUnitPoints, 18}}});
    ASSERT_EQ(Run(kCmdCharacterFormat, kPhaseDo, size.data()), 0);
    EXPECT_EQ(Counts(free, kSectionChar), (std::vector<WORD>{5, 3, 2, 7}));
    EXPECT_DOUBLE_EQ(Value(free, kSectionChar, 2, kSizeCell), 18);
    EXPECT_NE(Value(free, kSectionChar, 1, kSizeCell), 18);
    Undo();
    ExpectStoreIs(before);
}

TEST_F(TextRangeFormatTest, AParagraphFormatSetsTheParaRowsOfTheParagraphsItTouches) {
    // Three paragraphs: "One\n" 0-3, "Two\n" 4-7, "Three" 8-12.
    const WORD s = TextShape("One\nTwo\nThree");
    auto indent = [&](double points) {
        return Block(kParagraphFormat, {{kLeftIndentEntry, FormatValueEntry{0, kFormatApply, kUnitPoints, points}}});
    };
    // Inside "Two": its paragraph, with its end mark.
    SelectRange(s, 5, 6);
    const std::vector<BYTE> before = StoreImage(store);
    auto block = indent(36);
    ASSERT_EQ(Run(kCmdParagraphFormat, kPhaseDo, block.data()), 0);
    EXPECT_EQ(Counts(s, kSectionPara), (std::vector<WORD>{4, 4, 5}));
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 1, kLeftIndentCell), 36);
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 0, kLeftIndentCell), 0);
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 2, kLeftIndentCell), 0);
    EXPECT_EQ(Counts(s, kSectionChar), (std::vector<WORD>{0}));  // the characters' runs stay whole

    // Reading across "One" and "Two" finds both rows and marks the indent mixed.
    RemoveSubSelections(sel);
    BlockRef* item = nullptr;
    ASSERT_EQ(GetSelectionItem(sel, &item, s), 0);
    ASSERT_EQ(SelectTextRange(item, 2, 5), 0);
    auto read = Block(kParagraphFormat);
    ASSERT_EQ(ApplyFormatToSelection(sel, kParagraphFormat, read.data(), read.size(), true, nullptr, nullptr), 0);
    EXPECT_EQ(EntryOf(read, kLeftIndentEntry).flags & kFormatMixed, kFormatMixed);
    EXPECT_EQ(EntryOf(read, 0).flags & kFormatMixed, 0);
    EXPECT_EQ(Counts(s, kSectionPara), (std::vector<WORD>{4, 4, 5}));  // reading splits nothing

    // Applying there sets both paragraphs' rows and splits nothing more.
    block = indent(72);
    ASSERT_EQ(Run(kCmdParagraphFormat, kPhaseDo, block.data()), 0);
    EXPECT_EQ(Counts(s, kSectionPara), (std::vector<WORD>{4, 4, 5}));
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 0, kLeftIndentCell), 72);
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 1, kLeftIndentCell), 72);
    EXPECT_DOUBLE_EQ(Value(s, kSectionPara, 2, kLeftIndentCell), 0);
    // Three tab stops on "Two" alone: the shape's own Tabs rows, split, and
    // only that paragraph's row holds three stops.
    RemoveSubSelections(sel);
    ASSERT_EQ(SelectTextRange(item, 6, 6), 0);
    ReleaseSelectionItem(&item);
    auto tabs = Block(kTabsFormat, {{0, FormatValueEntry{0, kFormatApply, kUnitNone, 3}}});
    context.commandId = kCmdTabsFormat;
    context.phase = kPhaseDo;
    ASSERT_EQ(ShapeFormatCommand(&context, tabs.data()), 0);
    EXPECT_EQ(Counts(s, kSectionTabs), (std::vector<WORD>{4, 4, 5}));
    EXPECT_EQ(RowTypes(s, kSectionTabs), (std::vector<WORD>{150, 151, 150}));
    Undo();
    ExpectStoreIs(before);
}

TEST_F(TextRangeFormatTest, TheCellCommandsTakeTheRowOfTheRunThatHoldsTheRange) {
    const WORD s = TextShape("Hello brave world"), plain = TextShape("Hello brave world");
    SelectRange(s, 6, 11);
    ASSERT_EQ(Bolden(), 0);  // rows 6, 5, 6: "brave" is row 1
    ClearUndoLog(unit);
    ASSERT_EQ(SelectShapeById(sel, plain, nullptr), 0);
    // One value entry: the Char style cell, its entry row 0.
    std::vector<BYTE> record(sizeof(CellRequestHeader) + sizeof(ValueRequestEntry));
    CellRequestHeader h{};
    h.size = static_cast<WORD>(record.size());
    h.count = 1;
    ValueRequestEntry entry{0, kSectionChar, kStyleCell, kUnitNone, kUnitNone, 0, kCellEntryWrite, 0};
    auto put = [&] {
        std::memcpy(record.data(), &h, sizeof h);
        std::memcpy(record.data() + sizeof h, &entry, sizeof entry);
    };
    auto entryBack = [&] {
        std::memcpy(&entry, record.data() + sizeof h, sizeof entry);
        return entry;
    };
    put();
    context.commandId = kCmdSetCellValues;
    context.phase = kPhaseOperand;
    ASSERT_EQ(CellValuesCommand(&context, record.data()), 0);
    // The range's run is bold, the plain shape's row 0 is not: they differ.
    EXPECT_DOUBLE_EQ(entryBack().value, 1);
    EXPECT_EQ(entryBack().flags & kCellEntrySkip, kCellEntrySkip);

    // Writing: italic on the range's run and on the plain shape's row 0.
    entry.flags = kCellEntryWrite;
    entry.value = 2;
    put();
    context.phase = kPhaseDo;
    ASSERT_EQ(CellValuesCommand(&context, record.data()), 0);
    EXPECT_DOUBLE_EQ(Value(s, kSectionChar, 1, kStyleCell), 2);
    EXPECT_DOUBLE_EQ(Value(s, kSectionChar, 0, kStyleCell), 0);
    EXPECT_DOUBLE_EQ(Value(plain, kSectionChar, 0, kStyleCell), 2);
    EXPECT_EQ(Counts(s, kSectionChar), (std::vector<WORD>{6, 5, 6}));  // found, not split
}

}  // namespace
}  // namespace model_test
