#pragma once
// The chains of Scratch cells the recalculation benchmarks run: sheets of
// Scratch rows in one sheet store, formulas installed with their dependents
// entries, and the 100,000-cell chain (each cell the previous one plus 1).
#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace bench_chain {

constexpr WORD kRowsPerSheet = 500;
constexpr BYTE kScratch = 6;
constexpr BYTE kCellA = 2;
constexpr int kChainSheets = 200;

// A new sheet store with `sheets` sheets of rows Scratch rows each.
inline BlockRef* MakeStore(int sheets, WORD rows, WORD firstSheetRows = 0) {
    BlockRef* store = nullptr;
    CreateBlock(nullptr, &store, 21, kNoId, kNoIndex);
    for (int s = 0; s < sheets; ++s) {
        BlockRef* sheet = nullptr;
        CreateBlock(store, &sheet, kSheetShape, static_cast<WORD>(s + 1), kNoIndex);
        SheetRecord r;
        InitSheetRecord(&r);
        std::memcpy(sheet->address, &r, sizeof r);
        WORD position, entry;
        BlockRef* section = nullptr;
        CreateBlock(sheet, &section, GetSectionBlockType(kScratch, &position, &entry), kNoId, position);
        for (WORD i = 0; i < (s == 0 && firstSheetRows ? firstSheetRows : rows); ++i) {
            BlockRef* row = nullptr;
            CreateBlock(section, &row, 158, kNoId, kAtEnd);
            ReleaseBlock(&row, nullptr, 0);
        }
        ReleaseBlock(&section, nullptr, 0);
        ReleaseBlock(&sheet, nullptr, 0);
    }
    return store;
}

inline std::vector<BYTE> Number(double v) {
    std::vector<BYTE> f(10);
    f[0] = 32;
    std::memcpy(&f[1], &v, 8);
    f[9] = kTokEnd;
    return f;
}

// previous + 1, previous named by a cell token or a sheet cell token.
inline std::vector<BYTE> NextOf(WORD sheet, WORD row, bool otherSheet) {
    std::vector<BYTE> f;
    if (otherSheet)
        f = {kTokSheetCell, BYTE(sheet), BYTE(sheet >> 8), BYTE(row), BYTE(row >> 8), kScratch, kCellA, 0};
    else
        f = {kTokCell, BYTE(row), BYTE(row >> 8), kScratch, kCellA, 0};
    std::vector<BYTE> one = Number(1);
    f.insert(f.end(), one.begin(), one.end() - 1);
    f.push_back(kTokAdd);
    f.push_back(kTokEnd);
    return f;
}

// Writes a formula and its dependents entries without recalculating (the
// set-up of a chain too long to queue at once).
inline bool Install(SheetCursor* c, WORD sheet, WORD row, const std::vector<BYTE>& f) {
    if (SeekSheetCell(c, sheet, kScratch, row, kCellA) || LocateCellParts(c)) return false;
    ValueContext context;
    PushValueContext(&context, nullptr, c->store, sheet, nullptr);
    ErrorCode e = UpdateFormulaDependents(c, nullptr, f.data(), nullptr);
    if (!e) e = WriteCellPart(c, kPartFormula, f.data(), static_cast<DWORD>(f.size()), 1, nullptr);
    PopValueContext();
    return e == 0;
}

inline double ReadA(BlockRef* store, WORD sheet, WORD row) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    double d = -1;
    if (SeekSheetCell(&c, sheet, kScratch, row, kCellA) == 0) std::memcpy(&d, c.rowRef->address + 19, 8);
    ReleaseSheetCursor(&c);
    return d;
}

// Installs the 100,000-cell chain over the cursor's store (made by
// MakeStore(kChainSheets, kRowsPerSheet)); false when a write failed.
inline bool InstallChain100k(SheetCursor* c) {
    for (int s = 1; s <= kChainSheets; ++s)
        for (WORD r = 0; r < kRowsPerSheet; ++r) {
            if (s == 1 && r == 0) continue;
            if (!Install(c, static_cast<WORD>(s), r,
                         r ? NextOf(0, static_cast<WORD>(r - 1), false)
                           : NextOf(static_cast<WORD>(s - 1), kRowsPerSheet - 1, true)))
                return false;
        }
    return true;
}

// Stores the number into the chain's first cell, which recalculates it all.
inline ErrorCode StoreChainStart(SheetCursor* c, double start) {
    std::vector<BYTE> f = Number(start);
    SeekSheetCell(c, 1, kScratch, 0, kCellA);
    return StoreCellFormula(c, f.data(), nullptr);
}
// Whether the chain's last cell holds start + 99,999.
inline bool ChainRecalculated(BlockRef* store, double start) {
    return ReadA(store, kChainSheets, kRowsPerSheet - 1) == start + 99999;
}
// Frees a store of MakeStore with the cursor on it.
inline void FreeChainStore(BlockRef* store, SheetCursor* c) {
    ReleaseSheetCursor(c);
    DeleteBlock(store);
    ReleaseBlock(&store, nullptr, 0);
}

}  // namespace bench_chain
