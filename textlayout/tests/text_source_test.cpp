// The layout's rows of a shape read in one inheritance walk: the same rows,
// from the same sheets, as reading each row with inheritance on its own,
// whichever of the shape, its text style, the base style and its master
// holds them.
#include "textlayout/text_source.h"

#include <cstring>
#include <string>
#include <vector>

#include "formula/recalc/tests/recalc_fixture.h"
#include "sheet/row_types.h"

namespace {

using namespace recalc_test;

constexpr WORD kMasterStoreType = kStoreType;
constexpr WORD kShape = 5, kStyle = 3, kBase = 0, kMasterSheet = 1, kMaster = 7;
constexpr WORD kFormatRowType = 135, kCharRowType = 148, kParaRowType = 149, kTabsRowType = 150;

// Where each sheet's rows go and how many: format row (0 or 1), and rows of
// Char, Para and Tabs (-1: the section present without rows).
struct Holding {
    int format = 0, chars = 0, paras = 0, tabs = 0;
};
struct Case {
    const char* name;
    const char* found;  // the Char, Para and Tabs rows the shape has
    Holding shape, style, base, master;
    bool textStyle = false;      // the shape names style 3 as its text style
    bool styleNamesBase = false; // style 3 names a line style: the base style comes after it
    bool masterSet = false;      // the shape has master 7
    bool masterList = true;      // the store has a master list
};

const Case kCases[] = {
    {"own rows only", "2 1 0", {1, 2, 1, 0}, {}, {}, {}},
    {"nothing anywhere", "0 0 0", {}, {}, {}, {}},
    {"all from the text style", "2 2 1", {}, {1, 2, 2, 1}, {}, {}, true},
    {"own Char rows hide the style's longer section", "1 2 2", {0, 1, 0, 0}, {1, 3, 2, 2}, {}, {}, true},
    {"an empty own section passes to the style", "2 1 0", {0, -1, -1, 0}, {0, 2, 1, 0}, {}, {}, true},
    {"the style's empty section passes to the master", "3 1 1", {}, {1, -1, 1, 0}, {}, {1, 3, 2, 1}, true, false, true},
    {"the master without styles", "1 3 2", {0, 1, 0, 0}, {}, {}, {1, 2, 3, 2}, false, false, true},
    {"the master named but no master list", "0 0 0", {}, {}, {}, {1, 2, 3, 2}, false, false, true, false},
    {"the base style after the text style", "1 1 1", {}, {0, 1, 0, 0}, {1, 2, 1, 1}, {}, true, true},
    {"the master ends the walk before the base style", "2 1 0", {}, {0, 0, 1, 0}, {1, 1, 1, 3}, {0, 2, 0, 0}, true, true, true},
};

class TextSourceTest : public RecalcTest {
protected:
    void Build(const Case& k) {
        MakeSheet(store, kShape);
        BlockRef* style = MakeSheet(store, kStyle, kSheetStyle);
        MakeSheet(store, kBase, kSheetStyle);
        if (k.masterList) {
            ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
            ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kMasterStoreType, kMaster, kNoIndex), 0);
            held.push_back(masterStore);
            MakeSheet(masterStore, kMasterSheet);
        }
        SheetRecord* shape = Record(held.front());
        if (k.textStyle) shape->textStyle = kStyle;
        if (k.masterSet) shape->masterId = kMaster, shape->masterSheet = kMasterSheet;
        if (k.styleNamesBase) Record(style)->lineStyle = 2;
        Fill(store, kShape, k.shape, 1);
        Fill(store, kStyle, k.style, 2);
        Fill(store, kBase, k.base, 3);
        if (masterStore) Fill(masterStore, kMasterSheet, k.master, 4);
    }
    // Rows whose bytes name the sheet and the row, so a row read from the
    // wrong sheet shows.
    void Fill(BlockRef* in, WORD sheet, const Holding& h, BYTE mark) {
        if (h.format) Add(in, sheet, kSectionSingleRows, 11, kFormatRowType, mark);
        const struct {
            BYTE section;
            int rows;
            WORD type;
        } runs[] = {{kSectionChar, h.chars, kCharRowType},
                    {kSectionPara, h.paras, kParaRowType},
                    {kSectionTabs, h.tabs, kTabsRowType}};
        for (const auto& r : runs) {
            if (r.rows < 0) {
                Add(in, sheet, r.section, 0, r.type, mark);
                SheetCursor t;
                InitSheetCursor(&t, in, 0);
                ASSERT_EQ(SeekSheetCell(&t, sheet, r.section, 0, kNoCell), 0);
                ASSERT_EQ(DeleteBlock(t.rowRef), 0);
                ReleaseSheetCursor(&t);
            }
            for (int i = 0; i < r.rows; ++i) Add(in, sheet, r.section, static_cast<WORD>(i), r.type, mark);
        }
    }
    void Add(BlockRef* in, WORD sheet, BYTE section, WORD row, WORD type, BYTE mark) {
        AddRow(in, sheet, section, row, type);
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheetCell(&t, sheet, section, row, kNoCell), 0);
        const WORD size = GetRowFlagsOffset(&t);
        ASSERT_GE(size, 4);
        for (WORD i = 0; i < size && i < t.rowRef->size; ++i)
            t.rowRef->address[i] = static_cast<BYTE>(mark * 16 + section + row + i);
        ReleaseSheetCursor(&t);
    }
    BlockRef* masterStore = nullptr;
};

// The general path: each row read with inheritance on its own, up to the
// first row no sheet supplies.
template <typename Row>
ErrorCode RowOneByOne(SheetCursor* c, BYTE section, WORD row, Row* out) {
    BYTE buffer[512];
    ErrorCode e = GetRowWithInheritance(c, section, row, buffer, sizeof buffer, nullptr, nullptr);
    if (!e) std::memcpy(static_cast<void*>(out), buffer, sizeof *out);
    return e;
}
template <typename Row>
std::vector<Row> RowsOneByOne(SheetCursor* c, BYTE section) {
    std::vector<Row> rows;
    for (WORD i = 0;; ++i) {
        Row r;
        if (RowOneByOne(c, section, i, &r)) return rows;
        rows.push_back(r);
    }
}
template <typename Row>
std::string Bytes(const std::vector<Row>& rows) {
    return std::string(reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(Row));
}

TEST_F(TextSourceTest, OneWalkReadsWhatRowByRowReadingReads) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        Build(k);
        SheetCursor one;
        InitSheetCursor(&one, store, 0);
        ASSERT_EQ(SeekSheet(&one, kShape), 0);
        TextBlockFormatRow format{};
        if (RowOneByOne(&one, kSectionSingleRows, 11, &format)) format = TextBlockFormatRow{};
        const auto chars = RowsOneByOne<CharRunRow>(&one, kSectionChar);
        const auto paras = RowsOneByOne<ParaRunRow>(&one, kSectionPara);
        const auto tabs = RowsOneByOne<TabsRunRow>(&one, kSectionTabs);
        ReleaseSheetCursor(&one);
        EXPECT_EQ(std::to_string(chars.size()) + " " + std::to_string(paras.size()) + " " + std::to_string(tabs.size()),
                  k.found);

        TextSource source;
        source.chars.resize(9);  // what was there before is replaced
        ASSERT_EQ(ReadShapeTextRows(store, kShape, &source), 0);
        EXPECT_EQ(std::memcmp(&source.format, &format, sizeof format), 0);
        EXPECT_EQ(Bytes(source.chars), Bytes(chars));
        EXPECT_EQ(Bytes(source.paras), Bytes(paras));
        EXPECT_EQ(Bytes(source.tabs), Bytes(tabs));

        // The cursor given stays on the shape.
        SheetCursor at;
        InitSheetCursor(&at, store, 0);
        ASSERT_EQ(SeekSheet(&at, kShape), 0);
        TextSource again;
        EXPECT_EQ(ReadShapeTextRowsAt(&at, &again), 0);
        EXPECT_EQ(at.sheet, kShape);
        EXPECT_EQ(Bytes(again.chars), Bytes(chars));
        ReleaseSheetCursor(&at);

        for (auto it = held.rbegin(); it != held.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
        held.clear();
        masterStore = nullptr;
        if (world.masterList) ReleaseBlock(&world.masterList, nullptr, 0);
        ReleaseSheetCursor(&c);
        ASSERT_EQ(DeleteChildBlocks(store, nullptr), 0);
        InitSheetCursor(&c, store, 0);
    }
}

TEST_F(TextSourceTest, AShapeThatIsNotThereHasNoRows) {
    TextSource source;
    EXPECT_EQ(ReadShapeTextRows(store, 42, &source), 1);
}

}  // namespace
