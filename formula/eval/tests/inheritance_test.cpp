// Inheritance: own formulas, masters, each style, style chains and the base
// style; storing values with their tolerance and into inherited rows; the
// write-once Copyright cell and the undo of a formula change.
#include "formula/recalc/tests/recalc_fixture.h"

#include <iterator>
#include <vector>

#include "sheet/row_types.h"
#include "shell/actions/undo.h"

namespace {

using namespace recalc_test;

constexpr WORD kMasterStoreType = 21;

class InheritanceTest : public RecalcTest {
protected:
    // Shape 5 in the store; styles 2 and 3 and the base style 0; master 7
    // whose store holds master sheet 1.
    void SetUp() override {
        RecalcTest::SetUp();
        shape = MakeSheet(store, 5);
        base = MakeSheet(store, 0, kSheetStyle);
        style2 = MakeSheet(store, 2, kSheetStyle);
        style3 = MakeSheet(store, 3, kSheetStyle);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kMasterStoreType, 7, kNoIndex), 0);
        held.push_back(masterStore);
        master = MakeSheet(masterStore, 1);
    }
    // Gives the sheet's cell a constant formula directly (no recalculation).
    void Put(BlockRef* in, WORD sheet, BYTE section, WORD row, WORD type, BYTE cell, double v) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        if (SeekSheetCell(&t, sheet, section, row, cell) == kErrNoElement) AddRow(in, sheet, section, row, type);
        ASSERT_EQ(SeekSheetCell(&t, sheet, section, row, cell), 0);
        F f;
        f.Num(v);
        const BYTE* p = f.End();
        ASSERT_EQ(WriteCellPart(&t, kPartFormula, p, GetFormulaLength(p), 1, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    // Shape 5 with line style 2 (its line row) and master 7 (geometry rows 0
    // and 1); the shape holds geometry row 0 itself.
    void MakeRowSuppliers() {
        Record(shape)->lineStyle = 2;
        Record(shape)->masterId = 7;
        Record(shape)->masterSheet = 1;
        Put(store, 2, 1, 2, 133, 1, 22);
        Put(masterStore, 1, 10, 0, 137, 0, 1);
        Put(masterStore, 1, 10, 1, 137, 0, 4);
        AddRow(store, 5, 10, 0, 137);
    }
    // The constant of the formula the walk finds, or -1 with the result.
    double Formula(BYTE section, WORD row, BYTE cell, DWORD* sources, ErrorCode* result = nullptr) {
        BYTE buffer[kMaxFormulaLength];
        WORD rowType;
        EXPECT_EQ(SeekSheet(&c, 5), 0);
        ErrorCode e = GetCellFormula(&c, section, row, cell, buffer, sizeof buffer, sources, &rowType);
        if (result) *result = e;
        if (e) return -1;
        double d;
        std::memcpy(&d, buffer + 1, 8);
        return d;
    }
    BlockRef* shape = nullptr;
    BlockRef* base = nullptr;
    BlockRef* style2 = nullptr;
    BlockRef* style3 = nullptr;
    BlockRef* masterStore = nullptr;
    BlockRef* master = nullptr;
};

TEST_F(InheritanceTest, OwnFormulaStylesMasterAndBase) {
    DWORD sources = 0;
    ErrorCode e;
    // No styles, no master: nothing supplies a missing row.
    EXPECT_EQ(Formula(1, 2, 1, &sources, &e), -1);
    EXPECT_EQ(e, kErrNoElement);

    Record(shape)->lineStyle = 2;
    Record(shape)->fillStyle = 3;
    Record(shape)->textStyle = 3;
    Put(store, 2, 1, 2, 133, 1, 22);     // the line style's LineWeight
    Put(store, 3, 1, 3, 134, 0, 33);     // the fill style's fill
    Put(store, 3, kSectionChar, 0, 148, 1, 34);  // the text style's Char row
    Put(store, 0, 1, 7, 130, 0, 70);     // the base style's row 7
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 22);
    EXPECT_EQ(sources, kInheritLineStyle);
    EXPECT_DOUBLE_EQ(Formula(1, 3, 0, &sources), 33);
    EXPECT_EQ(sources, kInheritFillStyle);
    EXPECT_DOUBLE_EQ(Formula(kSectionChar, 0, 1, &sources), 34);
    EXPECT_EQ(sources, kInheritTextStyle);
    // A row neither styles nor master hold comes from the base style.
    EXPECT_DOUBLE_EQ(Formula(1, 7, 0, &sources), 70);
    EXPECT_EQ(sources, kInheritFillStyle);
    // The Char section present but empty in the shape: on to the text style.
    AddRow(store, 5, kSectionChar, 0, 148);
    {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheetCell(&t, 5, kSectionChar, 0, kNoCell), 0);
        ASSERT_EQ(DeleteBlock(t.rowRef), 0);
        ReleaseSheetCursor(&t);
    }
    EXPECT_DOUBLE_EQ(Formula(kSectionChar, 0, 1, &sources), 34);
    // Its own formula wins.
    Put(store, 5, 1, 2, 133, 1, 5);
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 5);
    EXPECT_EQ(sources, kInheritSelf);
}

TEST_F(InheritanceTest, StyleThatExcludesLinesPassesToItsStyleThenTheMaster) {
    Record(shape)->lineStyle = 2;
    Record(shape)->masterId = 7;
    Record(shape)->masterSheet = 1;
    Record(style2)->lineStyle = 3;
    Put(store, 2, 1, 2, 133, 1, 22);
    Put(store, 2, 1, 8, 147, 0, 0);  // style 2's includes row: lines not included
    Put(store, 3, 1, 2, 133, 1, 33);
    Put(masterStore, 1, 1, 2, 133, 1, 77);
    DWORD sources = 0;
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 33);  // style 2's own line style
    EXPECT_EQ(sources & kInheritLineStyle, kInheritLineStyle);
    // Style 3 gives nothing: the shape's master.
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheetCell(&t, 3, 1, 2, 1), 0);
    ASSERT_EQ(WriteCellPart(&t, kPartFormula, nullptr, 0, 1, nullptr), 0);
    ReleaseSheetCursor(&t);
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 77);
    EXPECT_EQ(sources, kInheritMaster);
}

// Style ids name sheets of the document's style store, a master's as a
// page's: never the sheet of the same id in the store that names them.
TEST_F(InheritanceTest, StylesComeFromTheDocumentsStyleStore) {
    BlockRef* styles = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &styles, kStoreType, kNoId, kNoIndex), 0);
    held.push_back(styles);  // released after its sheets
    MakeSheet(styles, 2, kSheetStyle);
    Put(styles, 2, 1, 2, 133, 1, 22);
    MakeSheet(masterStore, 2);  // a master shape with the style's id
    Put(masterStore, 2, 1, 2, 133, 1, 99);
    Put(store, 2, 1, 2, 133, 1, 98);  // and a page sheet with it
    Record(master)->lineStyle = 2;
    world.styleStore = styles;
    DWORD sources = 0;
    Record(shape)->lineStyle = 2;
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 22);
    EXPECT_EQ(sources, kInheritLineStyle);
    // An instance: styles from its master, the master's style from the document.
    Record(shape)->lineStyle = 0xFFFF;
    Record(shape)->masterId = 7;
    Record(shape)->masterSheet = 1;
    EXPECT_DOUBLE_EQ(Formula(1, 2, 1, &sources), 22);
    EXPECT_EQ(sources, kInheritMaster | kInheritLineStyle);
    // No style store reachable: no style supplies the row.
    world.styleStore = nullptr;
    ErrorCode e = 0;
    EXPECT_EQ(Formula(1, 2, 1, &sources, &e), -1);
    EXPECT_EQ(e, kErrNoElement);
}

TEST_F(InheritanceTest, GeometryIsNotLookedUpInTheMaster) {
    Record(shape)->masterId = 7;
    Record(shape)->masterSheet = 1;
    Put(masterStore, 1, 10, 0, 137, 0, 1);
    Put(masterStore, 1, kScratch, 0, kScratchRow, kCellA, 9);
    DWORD sources = 0;
    ErrorCode e;
    // The shape has the geometry section: its missing row is not the master's.
    AddRow(store, 5, 10, 0, 137);
    EXPECT_EQ(Formula(10, 1, 0, &sources, &e), -1);
    EXPECT_EQ(e, kErrNoElement);
    EXPECT_DOUBLE_EQ(Formula(kScratch, 0, kCellA, &sources), 9);
    EXPECT_EQ(sources, kInheritMaster);
}

TEST_F(InheritanceTest, RecalculatingAnInheritedFormulaMakesTheRowLocal) {
    Record(shape)->masterId = 7;
    Record(shape)->masterSheet = 1;
    Put(masterStore, 1, kScratch, 0, kScratchRow, kCellA, 9);
    ASSERT_EQ(QueueCellForRecalc(store, CellRef{5, 0, kScratch, kCellA}), 0);
    bool any = false;
    ASSERT_EQ(Recalculate(&any, 0), 0);
    EXPECT_TRUE(any);
    EXPECT_EQ(world.localized, 1);
    EXPECT_DOUBLE_EQ(Value(5, kScratch, 0, kCellA), 9);
    // The copied row holds the value only: the formula stays inherited.
    ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 0, kCellA), 0);
    EXPECT_EQ(c.part2, kNoPartOffset);
}

TEST_F(InheritanceTest, StoredValuesKeepTheirToleranceAndUnits) {
    AddRow(store, 5, kScratch, 0, kScratchRow);
    const CellRef x{5, 0, kScratch, 0};
    struct Case {
        double value;
        BYTE unit;
        bool changed;
    } cases[] = {{1.0, 65, true}, {1.0000000000001, 65, false}, {1.0, 70, true}, {1.5, 70, true}};
    for (const Case& k : cases) {
        ValueRecord v;
        InitValue(&v);
        SetNumberValue(&v, k.value, k.unit);
        bool changed = !k.changed;
        ASSERT_EQ(StoreComputedValue(&c, x, &v, &changed), 0);
        EXPECT_EQ(changed, k.changed) << k.value << " " << int(k.unit);
        FreeValue(&v);
    }
    // An empty value into a missing row stores nothing.
    ValueRecord empty;
    InitValue(&empty);
    bool changed = true;
    EXPECT_EQ(StoreComputedValue(&c, CellRef{5, 3, kScratch, 0}, &empty, &changed), 0);
    EXPECT_FALSE(changed);
    // The same text twice keeps one pool string; the empty text frees it.
    const CellRef a{5, 0, kScratch, kCellA};
    for (int i = 0; i < 2; ++i) {
        ValueRecord s;
        InitValue(&s);
        ASSERT_TRUE(SetStringValue(&s, "hello", 5));
        ASSERT_EQ(StoreComputedValue(&c, a, &s, &changed), 0);
        EXPECT_EQ(changed, i == 0);
        FreeValue(&s);
    }
    const WORD offset = 18;  // cell A of the Scratch row: a tagged slot
    BYTE* slot = c.rowRef->address + offset;
    EXPECT_EQ(slot[0], kTagPooledString);
    WORD id = static_cast<WORD>(slot[1] | (slot[2] << 8));
    EXPECT_LT(id, 0xFFFC);
    ValueRecord s;
    InitValue(&s);
    ASSERT_TRUE(SetStringValue(&s, "", 0));
    ASSERT_EQ(StoreComputedValue(&c, a, &s, &changed), 0);
    FreeValue(&s);
    slot = c.rowRef->address + offset;
    EXPECT_EQ(slot[1] | (slot[2] << 8), 0xFFFC);
    BlockRef* gone = nullptr;
    EXPECT_EQ(OpenStringBlock(&gone, c.sheetRef, id), nullptr);
}

TEST_F(InheritanceTest, CopyrightIsWriteOnceAndUndoRestoresIt) {
    AddRow(store, 5, 1, 16, 163);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellString(&c, 1, 16, 1, "Me", nullptr), 0);
    UndoLog log;
    EXPECT_EQ(SetCellString(&c, 1, 16, 1, "You", &log), kErrReadOnlyCell);
    EXPECT_TRUE(log.entries.empty());
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 16, 1), 0);
    ASSERT_EQ(StoreCellFormulaInternal(&c, F().Num(3).End(), &log), 0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, kUndoFormulaChange);
    // Undo puts the string formula back, although the cell is write-once.
    log.current = 0;
    ASSERT_EQ(RestoreCellFormula(&log, &c), 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 16, 1), 0);
    DWORD n;
    const BYTE* f = CursorCellPart(&c, kPartFormula, &n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f[0], kTokString);
    // Set to the empty string constant, the cell may be written again.
    const BYTE emptyString[] = {kTokString, 0, 0, kTokEnd};
    ASSERT_EQ(StoreCellFormulaInternal(&c, emptyString, nullptr), 0);
    EXPECT_EQ(SetCellString(&c, 1, 16, 1, "Them", nullptr), 0);
    // A cursor without a cell has nothing to store into.
    SheetCursor row;
    InitSheetCursor(&row, store, 0);
    ASSERT_EQ(SeekSheetCell(&row, 5, 1, 16, kNoCell), 0);
    EXPECT_EQ(StoreCellFormula(&row, emptyString, nullptr), kErrNoActiveCell);
    ReleaseSheetCursor(&row);
}

}  // namespace

namespace {

// Whole rows: the sheet's own row is read in place (its source the sheet,
// the cursor left where it stood), a row it lacks comes from its style or
// master, and a geometry row it lacks is none even where the master has it.
TEST_F(InheritanceTest, WholeRowsComeFromTheSheetFirstAndLeaveTheCursor) {
    MakeRowSuppliers();
    // The same row from a cursor on the sheet only, on a row of another or of
    // the same section, and on a cell: the same result and bytes each time,
    // and the cursor left where it stood.
    auto read = [&](BYTE section, WORD row, DWORD* sources, WORD* type, ErrorCode* e) {
        struct Stand {
            BYTE section;
            WORD row;
            BYTE cell;
        };
        const Stand stands[] = {{kNoSection, kNoRow, kNoCell}, {10, 0, kNoCell}, {10, 0, 0}, {1, 2, 1}};
        BYTE first[64];
        for (size_t i = 0; i < std::size(stands); ++i) {
            const Stand& at = stands[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
            ErrorCode placed = SeekSheetCell(&c, 5, at.section, at.row, at.cell);
            CellAddress before;
            GetCursorAddress(&c, &before);
            BYTE buffer[64];
            DWORD s = 0;
            WORD t = 0;
            ErrorCode r = GetRowWithInheritance(&c, section, row, buffer, sizeof buffer, &s, &t);
            if (i == 0) {
                *e = r;
                *sources = s;
                *type = t;
                std::memcpy(first, buffer, sizeof first);
            } else {
                EXPECT_EQ(r, *e);
                EXPECT_EQ(s, *sources);
                EXPECT_EQ(t, *type);
                EXPECT_EQ(std::memcmp(buffer, first, sizeof first), 0);
            }
            EXPECT_EQ(c.sheet, 5);
            if (at.section != kNoSection && placed == 0) {
                EXPECT_EQ(c.section, before.section);
                EXPECT_EQ(c.row, before.row);
                EXPECT_EQ(c.cell, before.cell);
            }
            // The reader that may move the cursor finds the same, from the same stand.
            ASSERT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
            ASSERT_EQ(SeekSheetCell(&c, 5, at.section, at.row, at.cell), placed);
            BYTE moved[64];
            std::memset(moved, 0xCD, sizeof moved);
            DWORD ms = 0;
            WORD mt = 0;
            EXPECT_EQ(GetRowWithInheritanceMoving(&c, section, row, moved, sizeof moved, &ms, &mt), r);
            EXPECT_EQ(ms, s);
            EXPECT_EQ(mt, t);
            if (r == 0) EXPECT_EQ(std::memcmp(moved, buffer, sizeof moved), 0);
            EXPECT_EQ(c.sheet, 5);
        }
    };
    DWORD sources = 0;
    WORD type = 0;
    ErrorCode e = 0;
    read(1, 2, &sources, &type, &e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(sources, kInheritLineStyle);
    EXPECT_EQ(type, 133);
    Put(store, 5, 1, 2, 133, 1, 5);
    read(1, 2, &sources, &type, &e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(sources, kInheritSelf);
    EXPECT_EQ(type, 133);
    read(10, 0, &sources, &type, &e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(sources, kInheritSelf);
    read(10, 1, &sources, &type, &e);
    EXPECT_EQ(e, kErrNoElement);
    EXPECT_EQ(type, kNoRowType);
}

// The walks that place a second cursor or name a source give the same
// answer from a cursor on its sheet only, on another section's row and on a
// cell, and leave a cursor on a section where it stood.
TEST_F(InheritanceTest, SuppliersAreFoundAlikeFromWhereverTheCursorStands) {
    MakeRowSuppliers();
    Put(store, 5, 1, 3, 134, 0, 7);
    struct Stand {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Stand stands[] = {{kNoSection, kNoRow, kNoCell}, {10, 0, kNoCell}, {10, 0, 0}, {1, 3, 0}};
    struct Ask {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Ask asks[] = {{1, 2, 1}, {1, 3, 0}, {10, 0, 0}, {10, 1, 0}, {1, 4, 0}, {kSectionUser, 0, 0}};
    for (const Ask& k : asks) {
        std::vector<std::vector<DWORD>> answers;
        for (const Stand& at : stands) {
            SCOPED_TRACE(testing::Message() << int(k.section) << "/" << k.row << " from " << int(at.section));
            ASSERT_EQ(UnlockCursorLevels(&c, kLevelsAll), 0);
            ErrorCode placed = SeekSheetCell(&c, 5, at.section, at.row, at.cell);
            const WORD section = c.section, row = c.row, cell = c.cell;
            std::vector<DWORD> a;
            SheetCursor second;
            DWORD sources = 0;
            a.push_back(SeekRowSupplier(&c, &second, k.section, k.row, k.cell, 0, &sources));
            a.insert(a.end(), {sources, second.sheet, second.row, second.rowType, second.cell,
                               second.store ? second.store->id : 0xFFFFu});
            ReleaseSheetCursor(&second);
            a.push_back(SeekInheritedCell(&c, &second, k.section, k.row, k.cell, 0, 0));
            a.insert(a.end(), {second.sheet, second.rowType, second.part2});
            ReleaseSheetCursor(&second);
            a.push_back(FindSectionSource(&c, k.section, &sources));
            a.push_back(sources);
            a.push_back(GetSectionInheritSource(&c, k.section, k.row));
            answers.push_back(a);
            EXPECT_EQ(c.sheet, 5);
            if (at.section != kNoSection && placed == 0) {
                EXPECT_EQ(c.section, section);
                EXPECT_EQ(c.row, row);
                EXPECT_EQ(c.cell, cell);
            }
        }
        for (size_t i = 1; i < answers.size(); ++i) EXPECT_EQ(answers[i], answers[0]) << i;
    }
}

}  // namespace
