// Shared set-up of the recalculation tests: a sheet store with the sheet
// module's block types, the value fixture's string pool, the arithmetic
// functions, the recalculation queue, and helpers that build sheets, rows
// and token streams by hand. A fake of the later subsystems gives a master
// list and the store of the styles, makes inherited rows local by copying
// the supplier's row and records the change notices.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_value.h"
#include "formula/values/tests/value_fixture.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/tests/sheet_blocks.h"

namespace recalc_test {

// Gives each test a fresh store with the interpreter and the queue started, then lets it write
// formulas as raw tokens and read the outcome back. The service table holds plain functions
// without a context argument, so the fakes reach the running test through g_world, which is set
// from SetUp to TearDown. Set moves the shared cursor c and stores through it, while Value and
// Dependents look with a cursor of their own and leave c where the write put it. Blocks a test
// makes go into held and are released in reverse order.
constexpr WORD kStoreType = 21;
constexpr WORD kScratchRow = 158;  // X, Y, A, B, C, D
constexpr BYTE kScratch = 6;
// Index in the order X, Y, A, B, C, D, counted from 0, so kCellA + 1 is B and 5 is D.
constexpr BYTE kCellA = 2;

struct Notice {
    CellRef cell;
    WORD code;
};

// The fake of the later subsystems.
struct FakeWorld {
    // Stays null unless a derived fixture creates it; TearDown releases it after the master stores
    // made under it.
    BlockRef* masterList = nullptr;
    BlockRef* styleStore = nullptr;  // the document's styles: the test's store
    std::vector<Notice> notices;
    int localized = 0;
    int inserted = 0;
};
inline FakeWorld* g_world = nullptr;

using sheet_builder::CreateRowIn;

// Finds the row that supplies the inherited values, copies its bytes and creates a row of the same
// type in the cursor's own sheet. With kNoSection as section the cursor's own section and row are
// meant.
inline ErrorCode FakeMakeRowLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE, WORD, UndoLog*) {
    if (section == kNoSection) {
        section = cursor->section;
        row = cursor->row;
    }
    // Creating and seeking the new row move the cursor, so its address is kept here and restored
    // at the end, on failure too.
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    SheetCursor supplier;
    ErrorCode e = SeekRowSupplier(cursor, &supplier, section, row, kNoCell, 0, nullptr);
    if (!e) {
        WORD type = supplier.rowType;
        // The bytes are taken while the supplier's cursor still holds the row. Only the fixed size
        // of the type is copied, so nothing stored behind it, such as a formula part, comes along.
        std::vector<BYTE> bytes(supplier.rowRef->address, supplier.rowRef->address + GetTypeDescriptor(type)->fixedSize);
        ReleaseSheetCursor(&supplier);
        e = CreateRowIn(cursor, section, row, type);
        if (!e) e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell);
        if (!e) std::memcpy(cursor->rowRef->address, bytes.data(), bytes.size());
        ++g_world->localized;
    }
    SeekCellAddress(cursor, &saved);
    return e;
}

// Inserts the row block at the index with the entry id (the section made
// when missing) and leaves the cursor on it.
inline ErrorCode FakeInsertRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                                const char*, UndoLog*) {
    WORD sheet = cursor->sheet;
    ErrorCode e = SeekSection(cursor, section);
    if (e == kErrNoElement) {
        WORD position, entry;
        BlockRef* s = nullptr;
        e = CreateBlock(cursor->sheetRef, &s, GetSectionBlockType(section, &position, &entry), kNoId, position);
        ReleaseBlock(&s, nullptr, 0);
        if (!e) e = SeekSection(cursor, section);
    }
    WORD index = kNoIndex;
    if (!e) {
        BlockRef* r = nullptr;
        e = CreateBlock(cursor->sectionRef, &r, rowType, entryId, rowIndex);
        // The index is read from the block itself while the reference is held; the walk below
        // needs it to recognise the new row.
        if (!e) index = r->index;
        ReleaseBlock(&r, nullptr, 0);
    }
    if (e) return e;
    ++g_world->inserted;
    UnlockCursorLevels(cursor, kLevelsBelowSection);
    if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0) return e;
    // Steps through the section until the row with the new block's index is under the cursor. If
    // none matches, the error that ended the walk is returned.
    for (e = StepRow(cursor, kStepFirst); !e; e = StepRow(cursor, kStepNext))
        if (cursor->rowRef->index == index) return 0;
    return e;
}

inline BlockRef* FakeMasterList(BlockRef*) { return g_world ? g_world->masterList : nullptr; }
inline BlockRef* FakeStyleStore(BlockRef*) { return g_world ? g_world->styleStore : nullptr; }
inline ErrorCode FakeNotice(BlockRef*, WORD, const CellRef& cell, WORD code, WORD) {
    g_world->notices.push_back(Notice{cell, code});
    return 0;
}
// The third entry, which translates a master's sheet id, is null here; a test that needs it
// registers a table of its own.
inline const FormulaSheetServices kFakeServices = {FakeMasterList, FakeMakeRowLocal, nullptr, FakeNotice,
                                                   FakeInsertRows, FakeStyleStore};

// Token streams.
struct F {
    std::vector<BYTE> b;
    // Nine bytes: the unit as tag, then the double as it lies in memory. Num(2, 65) is 2 in.
    F& Num(double v, BYTE unit = 32) {
        b.push_back(unit);
        BYTE d[8];
        std::memcpy(d, &v, 8);
        b.insert(b.end(), d, d + 8);
        return *this;
    }
    // Six bytes with the row's low byte first: row 258 is written as 2, 1.
    F& Ref(WORD row, BYTE section, BYTE cell) {
        b.insert(b.end(), {kTokCell, BYTE(row), BYTE(row >> 8), section, cell, 0});
        return *this;
    }
    F& SheetRef(WORD sheet, WORD row, BYTE section, BYTE cell) {
        b.insert(b.end(), {kTokSheetCell, BYTE(sheet), BYTE(sheet >> 8), BYTE(row), BYTE(row >> 8), section, cell, 0});
        return *this;
    }
    F& Op(BYTE op) {
        b.push_back(op);
        return *this;
    }
    F& Call(WORD id) {
        b.insert(b.end(), {kTokContextCall, BYTE(id), BYTE(id >> 8)});
        return *this;
    }
    // Appends the end token on each call, so call it once per stream. The pointer leads into b and
    // holds only while this object lives and is not added to.
    const BYTE* End() {
        b.push_back(kTokEnd);
        return b.data();
    }
};

class RecalcTest : public formula_test::ValueTest {
protected:
    void SetUp() override {
        ValueTest::SetUp();
        ASSERT_EQ(RegisterSheetBlockTypes(), 0);
        ASSERT_EQ(CreateBlock(nullptr, &store, kStoreType, kNoId, kNoIndex), 0);
        RegisterArithmeticAndLogicFunctions();
        StartFormulaInterpreter();
        ASSERT_EQ(StartRecalculation(), 0);
        // The LoopLimit test relies on this number: 40 repeated requests are queued and the 41st
        // is not.
        rsvd_appcb.LoopLimit = 40;
        g_world = &world;
        world.styleStore = store;
        // Registered after g_world is set, because the row and notice fakes use it without a null
        // check.
        RegisterFormulaSheetServices(&kFakeServices);
        InitSheetCursor(&c, store, 0);
    }
    void TearDown() override {
        // The cursor goes first, since it can hold references to blocks that are released below.
        EXPECT_EQ(ReleaseSheetCursor(&c), 0);
        RegisterFormulaSheetServices(nullptr);
        g_world = nullptr;
        StopRecalculation();
        SetRecalcOff(0);
        // Backwards, so that a sheet is released before the store it was made in.
        for (auto it = held.rbegin(); it != held.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
        if (world.masterList) ReleaseBlock(&world.masterList, nullptr, 0);
        EXPECT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        for (auto it = above.rbegin(); it != above.rend(); ++it) ReleaseBlock(&*it, nullptr, 0);
        ValueTest::TearDown();
    }
    // A sheet block under the parent store with a new record.
    BlockRef* MakeSheet(BlockRef* in, WORD id, WORD type = kSheetShape) {
        BlockRef* s = nullptr;
        EXPECT_EQ(sheet_builder::MakeSheet(in, id, type, &s), 0);
        // The fixture keeps the reference; callers use the returned pointer but must not release
        // it.
        held.push_back(s);
        return s;
    }
    SheetRecord* Record(BlockRef* sheet) { return reinterpret_cast<SheetRecord*>(sheet->address); }
    void AddRow(BlockRef* in, WORD sheet, BYTE section, WORD row, WORD type) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        ASSERT_EQ(CreateRowIn(&t, section, row, type), 0);
        ReleaseSheetCursor(&t);
    }
    // A sheet with n Scratch rows.
    void MakeScratchSheet(WORD id, WORD rows) {
        MakeSheet(store, id);
        for (WORD r = 0; r < rows; ++r) AddRow(store, id, kScratch, r, kScratchRow);
    }
    // Takes the formula by value, so the end token is added to a copy and a formula kept in a
    // table can be used again.
    ErrorCode Set(WORD sheet, BYTE section, WORD row, BYTE cell, F f) {
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return SetCellFormula(&c, section, row, cell, f.End(), nullptr);
    }
    // The stored number of the cell (-999 when it has none); with anyValue
    // a value of another kind (a truth value, an integer) as a number.
    double Value(WORD sheet, BYTE section, WORD row, BYTE cell, bool anyValue = false) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        // Also the result for a missing cell, a text or an error, so no test should expect a real
        // -999.
        double d = -999;
        if (SeekSheetCell(&t, sheet, section, row, cell) == 0) {
            ValueRecord v;
            InitValue(&v);
            if (ReadStoredCellValue(&t, &v) == 0 &&
                (IsNumberTag(v.tag) || (anyValue && v.tag != kTagEmpty && ValueToNumber(&v, false))))
                d = v.number;
            FreeValue(&v);
        }
        ReleaseSheetCursor(&t);
        return d;
    }
    int NoticesFor(WORD sheet, BYTE section, WORD row, BYTE cell) {
        int n = 0;
        // Notices pile up over the whole test; clear world.notices before the write whose notices
        // are to be counted.
        for (const Notice& x : world.notices)
            if (x.cell.sheet == sheet && x.cell.section == section && x.cell.row == row && x.cell.cell == cell) ++n;
        return n;
    }
    std::vector<CellRef> Dependents(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<CellRef> out;
        if (SeekSheetCell(&t, sheet, section, row, cell) == 0) {
            DWORD n;
            const BYTE* p = CursorCellPart(&t, kPartDependents, &n);
            // Entries are 6 bytes each: a part of 12 bytes gives two cells, and an incomplete tail
            // would be ignored. Without the part p is null and the list stays empty.
            for (DWORD i = 0; p && i + 6 <= n; i += 6) {
                CellRef r;
                std::memcpy(&r, p + i, 6);
                out.push_back(r);
            }
        }
        ReleaseSheetCursor(&t);
        return out;
    }

    BlockRef* store = nullptr;
    std::vector<BlockRef*> held;
    std::vector<BlockRef*> above;  // what a derived fixture put the store under, released after it (outermost first)
    FakeWorld world;
    SheetCursor c;
};

}  // namespace recalc_test
