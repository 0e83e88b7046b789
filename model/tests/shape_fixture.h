// Set-up of the shape editing tests: the model fixture with the engine's
// row localizing through the shape model, a master store (id 7 in the fake
// master list), the page store holding the document's styles, shapes made
// with their starting rows, and readers of what a sheet holds of its own.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/standard_formula_read.h"
#include "sheet/cell_parts.h"
#include "model/structure/section_row_ops.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_structure.h"
#include "model/tests/model_fixture.h"
#include "sheet/row_types.h"
#include "sheet/sheet_block_types.h"
#include "shell/actions/undo.h"

namespace model_test {

constexpr WORD kMasterId = 7;

inline const FormulaSheetServices kShapeFormulaServices = {recalc_test::FakeMasterList, MakeRowLocal, nullptr,
                                                          nullptr, InsertRows, recalc_test::FakeStyleStore};

class ShapeTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        RegisterFormulaSheetServices(&kShapeFormulaServices);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &master, recalc_test::kStoreType, kMasterId, kNoIndex), 0);
        held.push_back(master);
        // Sheet 0 of either store stands for the whole: the page and the master's top.
        page = NewSheet(store, kSheetPage);
        NewSheet(master, kSheetPage);
    }
    void TearDown() override {
        RegisterShapeEditServices(nullptr);
        ClearErrorTrace();
        ModelTest::TearDown();
    }
    // A new sheet of the type with its starting rows.
    WORD NewSheet(BlockRef* in, WORD type = kSheetShape) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        EXPECT_EQ(CreateSheet(&t, type, nullptr), 0);
        WORD id = t.sheet;
        ReleaseSheetCursor(&t);
        return id;
    }
    SheetRecord* RecordOf(BlockRef* in, WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        SheetRecord* r = SeekSheet(&t, sheet) == 0 ? reinterpret_cast<SheetRecord*>(t.sheetRef->address) : nullptr;
        ReleaseSheetCursor(&t);
        return r;
    }
    // An instance of master sheet m: a shape of the store without rows of
    // its own but its transform, linked to the master.
    WORD Instance(WORD m, WORD instanceRoot = 0xFFFF) {
        WORD s = NewSheet(store);
        SheetRecord* r = RecordOf(store, s);
        r->masterId = kMasterId;
        r->masterSheet = m;
        r->refHolder = instanceRoot;
        return s;
    }
    // Makes the sheet an instance root whose map names the sheets that stand
    // for the master's sheets (pairs of master sheet, instance sheet).
    void MakeRoot(WORD sheet, std::vector<std::pair<WORD, WORD>> map) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        BlockRef* record = nullptr;
        ASSERT_EQ(CreateBlock(t.sheetRef, &record, kReferenceRecordType, kNoId, kNoIndex), 0);
        WORD n = 0;
        for (auto [from, to] : map) n = std::max<WORD>(n, WORD(from + 1));
        ASSERT_EQ(SetElementCount(record, n), 0);
        for (WORD i = 0; i < n; ++i) {
            WORD none = 0xFFFF;
            WriteElements(record, &none, i, 1);
        }
        for (auto [from, to] : map) WriteElements(record, &to, from, 1);
        ReleaseBlock(&record, nullptr, 0);
        ReleaseSheetCursor(&t);
        RecordOf(store, sheet)->refHolder = sheet;
    }
    void AddRowTo(BlockRef* in, WORD sheet, BYTE section, WORD row) {
        WORD position, entry;
        WORD type = LocateRowBlock(nullptr, section, row, &position, &entry);
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        ASSERT_EQ(InsertRows(&t, section, type, section == kSectionSingleRows ? position : row, entry, nullptr, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    ErrorCode SetIn(BlockRef* in, WORD sheet, BYTE section, WORD row, BYTE cell, F f, UndoLog* log = nullptr) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ErrorCode e = SeekSheet(&t, sheet);
        if (!e) e = SetCellFormula(&t, section, row, cell, f.End(), log);
        ReleaseSheetCursor(&t);
        return e;
    }
    bool HasOwnRow(BlockRef* in, WORD sheet, BYTE section, WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        bool has = SeekSheetCell(&t, sheet, section, row, kNoCell) == 0;
        ReleaseSheetCursor(&t);
        return has;
    }
    WORD RowsOf(BlockRef* in, WORD sheet, BYTE section) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        WORD n = SeekSheetCell(&t, sheet, section, kNoRow, kNoCell) == 0 ? CountRows(&t) : 0;
        ReleaseSheetCursor(&t);
        return n;
    }
    // The cell's own formula (without the end token); empty for none.
    std::vector<BYTE> Own(BlockRef* in, WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        std::vector<BYTE> out;
        DWORD n = 0;
        if (SeekSheetCell(&t, sheet, section, row, cell) == 0)
            if (const BYTE* p = CursorCellPart(&t, kPartFormula, &n)) out.assign(p, p + n);
        ReleaseSheetCursor(&t);
        while (!out.empty() && out.back() == kTokEnd) out.pop_back();
        return out;
    }
    // The standard kind of the cell's formula, read with inheritance.
    WORD KindOf(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ErrorCode e = 0;
        WORD k = SeekSheet(&t, sheet) == 0 ? GetCellFormulaKind(&t, section, row, cell, &e) : 0;
        ReleaseSheetCursor(&t);
        return k;
    }
    StandardFormula Decode(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        StandardFormula f{};
        EXPECT_EQ(SeekSheet(&t, sheet), 0);
        EXPECT_EQ(ReadStandardFormula(&t, section, row, cell, &f, 0), 0);
        ReleaseSheetCursor(&t);
        return f;
    }
    std::string TextOf(BlockRef* in, WORD sheet, DWORD* source = nullptr) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        std::string s;
        SheetText text;
        if (SeekSheet(&t, sheet) == 0 && GetSheetText(&t, &text, false, false) == 0) {
            std::vector<char> b(TextByteCount(text.text));
            if (!b.empty()) ReadElements(text.text, b.data(), 0, static_cast<WORD>(b.size()));
            s.assign(b.begin(), b.end());
            if (source) *source = text.source;
            ReleaseSheetText(&text);
        } else if (source) {
            *source = 0;
        }
        ReleaseSheetCursor(&t);
        return s;
    }
    void SetText(BlockRef* in, WORD sheet, const std::string& s, UndoLog* log = nullptr) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        ASSERT_EQ(ReplaceTextRange(&t, 0, kTextEnd, reinterpret_cast<const BYTE*>(s.data()),
                                   static_cast<WORD>(s.size()), log), 0);
        ReleaseSheetCursor(&t);
    }
    // A closed Geometry section of the store's sheet through the corners
    // (x0, y0) and (x1, y1) of its own coordinates, in inches.
    void AddRectangleGeometry(WORD sheet, double x0, double y0, double x1, double y1) {
        constexpr WORD kStart = 138, kLineTo = 139;
        const double corners[][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        ASSERT_EQ(AppendGeometry(&t, false, nullptr), 0);
        const BYTE section = t.section;
        for (WORD i = 0; i < 5; ++i) {
            GeometryRowRecord r{};
            r.rowType = i ? kLineTo : kStart;
            for (int k = 0; k < 2; ++k) {
                r.cells[k].kind = 2;  // a number with its unit
                r.cells[k].unit = 65;
                r.cells[k].n = corners[i][k];
                r.cells[k].sheet = kNoSheetId;
            }
            ASSERT_EQ(AppendGeometryRow(&t, r, static_cast<WORD>(i + 1), nullptr), 0);
            ASSERT_EQ(SeekSheetCell(&t, sheet, section, kNoRow, kNoCell), 0);
        }
        ReleaseSheetCursor(&t);
    }
    int SheetCount(BlockRef* in) {
        int n = 0;
        BlockRef* child = nullptr;
        for (WORD e = OpenBlockStep(in, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
            if (IsSheetBlockType(child->type)) ++n;
        if (child) ReleaseBlock(&child, nullptr, 0);
        return n;
    }

    BlockRef* master = nullptr;
    WORD page = 0;
};

}  // namespace model_test
