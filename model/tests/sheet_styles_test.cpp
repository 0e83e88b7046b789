// Sheet styles: setting a sheet's styles with and without its own
// formatting and the undo of it, the styles derived from a style (each after
// its base, a chain that comes back on itself ending there), replacing a
// style everywhere, a style's change reaching the cells of the shapes that
// use it and of those using styles based on it; and the undo of a stored
// sheet name.
#include "model/masters/sheet_styles.h"

#include <memory>

#include "formula/eval/cell_entries.h"
#include "model/masters/master_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/tests/shape_fixture.h"
#include "model/tests/style_store_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kLineRow = 2;
constexpr WORD kFillRow = 3;
constexpr WORD kStyleIncludesRow = 8;  // cells 0-2: the line, fill and text groups

class SheetStylesTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        doc = later.docs[0];
        styles = std::make_unique<PageHoldsStyles>(later.docs[0], store);
    }
    void TearDown() override {
        styles.reset();
        ShapeTest::TearDown();
    }
    std::unique_ptr<PageHoldsStyles> styles;
    // A style that includes every group, based on lineBase in the line group.
    WORD Style(WORD lineBase = 0xFFFF) {
        WORD s = NewSheet(store, kSheetStyle);
        RecordOf(store, s)->lineStyle = lineBase;
        constexpr WORD kIncludesRow = 10;
        if (HasOwnRow(store, s, kS1, kIncludesRow)) {
            EXPECT_EQ(SeekSheetCell(&c, s, kS1, kNoRow, kNoCell), 0);
            EXPECT_EQ(DeleteRows(&c, kIncludesRow, 1, nullptr), 0);
        }
        return s;
    }
    ErrorCode Styles(WORD sheet, WORD line, WORD fill, WORD text, BYTE flag, UndoLog* log) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ErrorCode e = SeekSheet(&t, sheet);
        if (!e) e = SetSheetStyles(&t, line, fill, text, flag, log);
        ReleaseSheetCursor(&t);
        return e;
    }
    std::vector<WORD> Derived(WORD style) {
        StyleList list;
        EXPECT_EQ(CollectStyleDependents(&list, style, kStyleMaskLine, doc), 0);
        std::vector<WORD> out;
        for (const StyleListEntry& x : list) {
            const DWORD group = x.group;
            EXPECT_EQ(group, kStyleGroupLine);
            out.push_back(x.style);
        }
        return out;
    }
    DocumentRecord* doc = nullptr;  // the first document, once the fixture has made it
};

TEST_F(SheetStylesTest, StylesBasedOnAStyleComeEachAfterItsBaseAndCyclesEnd) {
    const WORD a = Style();
    const WORD b = Style(a), c2 = Style(b);
    EXPECT_EQ(Derived(a), (std::vector<WORD>{a, b, c2}));
    EXPECT_EQ(Derived(b), (std::vector<WORD>{b, c2}));
    EXPECT_EQ(IsStyleBasedOn(doc, c2, a, kStyleMaskLine), 1);
    EXPECT_EQ(IsStyleBasedOn(doc, a, c2, kStyleMaskLine), 0);
    EXPECT_EQ(IsStyleBasedOn(doc, c2, a, kStyleMaskFill), 0);
    EXPECT_EQ(IsStyleBasedOn(doc, 0xFFFF, a, kStyleMaskLine), 0);

    // Styles A and B based on each other (A, B, A): every walk ends.
    const WORD x = Style(), y = Style(x), other = Style();
    RecordOf(store, x)->lineStyle = y;
    EXPECT_EQ(IsStyleBasedOn(doc, x, other, kStyleMaskLine), 0);
    EXPECT_EQ(IsStyleBasedOn(doc, x, y, kStyleMaskLine), 1);
    EXPECT_EQ(IsStyleBasedOn(doc, y, x, kStyleMaskLine), 1);
    EXPECT_EQ(Derived(x), (std::vector<WORD>{x, y}));  // x is not listed again after y
    EXPECT_EQ(Derived(other), (std::vector<WORD>{other}));
    // The walk marks are gone afterwards.
    for (WORD s : {a, b, c2, x, y, other}) EXPECT_EQ(RecordOf(store, s)->state & kSheetStateWalkMark, 0);
    RegisterSheetStoreServices(nullptr);
    StyleList none;
    EXPECT_EQ(ListDerivedStyles(doc, &none, a, kStyleGroupLine), kErrNoStyleStore);
    ClearErrorTrace();
}

TEST_F(SheetStylesTest, SettingOneStyleWritesItAloneAndIsUndone) {
    const WORD fill = Style(), shape = NewSheet(store);
    const SheetRecord before = *RecordOf(store, shape);
    const std::vector<BYTE> image = StoreImage(store);
    UndoLog log;
    ASSERT_EQ(Styles(shape, kStyleKeep, fill, kStyleKeep, 1, &log), 0);
    const SheetRecord& now = *RecordOf(store, shape);
    EXPECT_EQ(now.fillStyle, fill);
    EXPECT_EQ(now.lineStyle, before.lineStyle);
    EXPECT_EQ(now.textStyle, before.textStyle);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().kind, kUndoStylesSet);
    // The old ids, the kept ones as 0xFFFE.
    const BYTE* e = log.entries.front().bytes.data() + sizeof kOwnObjectRef;
    WORD ids[4];
    std::memcpy(ids, e, sizeof ids);
    EXPECT_EQ(ids[0], shape);
    EXPECT_EQ(ids[1], kStyleKeep);
    EXPECT_EQ(ids[2], before.fillStyle);
    EXPECT_EQ(ids[3], kStyleKeep);
    const WORD code = Pending().back().code;
    EXPECT_EQ(code, kChangeCell);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), image);

    // "None" asks for the master's style: a shape without a master keeps its own.
    UndoLog nothing;
    ASSERT_EQ(Styles(shape, 0xFFFF, kStyleKeep, kStyleKeep, 1, &nothing), 0);
    EXPECT_TRUE(nothing.entries.empty());
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(SheetStylesTest, OwnFormattingIsKeptOrCleared) {
    const WORD fill = Style(), shape = NewSheet(store);
    if (!HasOwnRow(store, shape, kS1, kFillRow)) AddRowTo(store, shape, kS1, kFillRow);
    ASSERT_EQ(SetIn(store, shape, kS1, kFillRow, 0, F().Num(4)), 0);
    const std::vector<BYTE> own = Own(store, shape, kS1, kFillRow, 0);
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(Styles(shape, kStyleKeep, fill, kStyleKeep, 0, nullptr), 0);
    EXPECT_EQ(RecordOf(store, shape)->fillStyle, fill);
    EXPECT_EQ(Own(store, shape, kS1, kFillRow, 0), own);
    const WORD second = Style();
    ASSERT_EQ(Styles(shape, kStyleKeep, second, kStyleKeep, 1, nullptr), 0);
    EXPECT_EQ(RecordOf(store, shape)->fillStyle, second);
    EXPECT_TRUE(Own(store, shape, kS1, kFillRow, 0).empty());
}

TEST_F(SheetStylesTest, AStyleIsReplacedInTheGroupsThatUseIt) {
    const WORD old = Style(), line = Style(), fill = Style();
    const WORD both = NewSheet(store), lineOnly = NewSheet(store), untouched = NewSheet(store);
    RecordOf(store, both)->lineStyle = old;
    RecordOf(store, both)->fillStyle = old;
    RecordOf(store, lineOnly)->lineStyle = old;
    RecordOf(store, lineOnly)->fillStyle = fill;
    const WORD untouchedLine = RecordOf(store, untouched)->lineStyle;
    BYTE flag = 1;
    UndoLog log;
    const std::vector<BYTE> image = StoreImage(store);
    ASSERT_EQ(ReplaceStyleEverywhere(doc, old, line, fill, kStyleKeep, &flag, &log), 0);
    EXPECT_EQ(RecordOf(store, both)->lineStyle, line);
    EXPECT_EQ(RecordOf(store, both)->fillStyle, fill);
    EXPECT_EQ(RecordOf(store, lineOnly)->lineStyle, line);
    EXPECT_EQ(RecordOf(store, lineOnly)->fillStyle, fill);
    EXPECT_EQ(RecordOf(store, untouched)->lineStyle, untouchedLine);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(SheetStylesTest, AChangedStyleIsRecalculatedInTheShapesThatUseIt) {
    ASSERT_EQ(RegisterBlockTypes(CellEntryListTypeDescriptor(), 1), 0);  // the list of sheets to recalculate
    const WORD base = Style(), derived = Style();
    RecordOf(store, derived)->lineStyle = base;
    // Both include the line group.
    for (WORD style : {base, derived}) {
        if (!HasOwnRow(store, style, kS1, kStyleIncludesRow)) AddRowTo(store, style, kS1, kStyleIncludesRow);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, style), 0);
        ASSERT_EQ(SetCellInteger(&t, kS1, kStyleIncludesRow, 0, 1, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    if (!HasOwnRow(store, base, kS1, kLineRow)) AddRowTo(store, base, kS1, kLineRow);
    ASSERT_EQ(SetIn(store, base, kS1, kLineRow, 0, F().Num(4)), 0);
    // Each shape's User.Next is its inherited LineWeight + 1.
    auto shapeOf = [&](WORD style, WORD* row) {
        const WORD s = NewSheet(store);
        // The line row holds the values; its formulas are the style's.
        if (!HasOwnRow(store, s, kS1, kLineRow)) AddRowTo(store, s, kS1, kLineRow);
        EXPECT_EQ(Styles(s, style, kStyleKeep, kStyleKeep, 1, nullptr), 0);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, s), 0);
        EXPECT_EQ(InsertRows(&t, kSectionUser, 180, 0, kNoId, "Next", nullptr), 0);
        *row = t.row;
        ReleaseSheetCursor(&t);
        EXPECT_EQ(SetIn(store, s, kSectionUser, *row, 0, F().Ref(kLineRow, kS1, 0).Num(1).Op(kTokAdd)), 0);
        return s;
    };
    WORD direct = 0, through = 0, other = 0;
    const WORD a = shapeOf(base, &direct), b = shapeOf(derived, &through), unrelated = shapeOf(Style(), &other);
    auto next = [&](WORD sheet, WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        const double v = ReadCellNumber(&t, kSectionUser, row, 0);
        ReleaseSheetCursor(&t);
        return v;
    };
    ASSERT_DOUBLE_EQ(next(a, direct), 5);
    ASSERT_DOUBLE_EQ(next(b, through), 5);
    const double before = next(unrelated, other);

    ASSERT_EQ(SetIn(store, base, kS1, kLineRow, 0, F().Num(9)), 0);
    ASSERT_EQ(PropagateStyleChange(doc, base, kStyleMaskLine), 0);
    EXPECT_DOUBLE_EQ(next(a, direct), 10);
    EXPECT_DOUBLE_EQ(next(b, through), 10);  // through the style based on it
    EXPECT_DOUBLE_EQ(next(unrelated, other), before);
}

TEST_F(SheetStylesTest, AStoredSheetNameIsUndone) {
    const WORD a = NewSheet(store), b = NewSheet(store);
    ASSERT_EQ(StoreSheetName(store, a, "First", nullptr), 0);
    const std::vector<BYTE> image = StoreImage(store);
    UndoLog log;
    ASSERT_EQ(StoreSheetName(store, b, "Second", &log), 0);
    ASSERT_EQ(StoreSheetName(store, a, "Renamed", &log), 0);
    ASSERT_EQ(StoreSheetName(store, a, "RENAMED", &log), 0);  // the case alone
    EXPECT_EQ(log.entries.size(), 3u);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(StoreImage(store), image);
    char name[32] = "";
    ASSERT_EQ(GetSheetName(store, a, a, name, sizeof name, false, kNameStyleSheet), 0);
    EXPECT_STREQ(name, "First");
    // The same name again writes nothing.
    UndoLog same;
    ASSERT_EQ(StoreSheetName(store, a, "First", &same), 0);
    EXPECT_TRUE(same.entries.empty());
}

}  // namespace
}  // namespace model_test
