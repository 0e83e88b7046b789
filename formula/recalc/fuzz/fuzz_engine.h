// The engine that the formula fuzz targets and their seed makers run on,
// started once: the object store with the string and sheet types, the value
// context stack, the vocabulary and name tables, the built-in functions and
// the recalculation. Its store holds sheet 1 with four Scratch rows whose
// cells hold numbers, and sheet 2 with one; nothing of the later
// subsystems is registered.
#pragma once

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/tests/sheet_blocks.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace formula_fuzz {

constexpr WORD kStoreType = 21;
constexpr WORD kScratchRow = 158;  // X, Y, A, B, C, D
constexpr BYTE kScratch = 6;
constexpr WORD kRows = 4;
constexpr WORD kMainSheet = 1;
constexpr WORD kOtherSheet = 2;

struct Engine {
    BlockRef* root = nullptr;   // the application store (string values)
    BlockRef* store = nullptr;  // the sheets
};

inline bool AddScratchSheet(BlockRef* store, WORD id, WORD rows) {
    BlockRef* sheet = nullptr;
    if (sheet_builder::MakeSheet(store, id, kSheetShape, &sheet)) return false;
    ReleaseBlock(&sheet, nullptr, 0);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool ok = SeekSheet(&c, id) == 0;
    for (WORD r = 0; ok && r < rows; ++r) ok = sheet_builder::CreateRowIn(&c, kScratch, r, kScratchRow) == 0;
    for (WORD r = 0; ok && r < rows; ++r)
        for (BYTE cell = 0; ok && cell < 6; ++cell)
            ok = SetCellValue(&c, kScratch, r, cell, 32, r * 6 + cell + 0.5, nullptr) == 0;
    ReleaseSheetCursor(&c);
    return ok;
}

inline Engine& FuzzEngine() {
    static Engine engine = [] {
        Engine e;
        CreateErrorTrace();
        StartObjectStore();
        static const TypeDescriptor kTypes[] = {
            {kStoreType, 56, 4, 3, 0, nullptr, nullptr},
            {kStringPoolType, 0, 0, 3, 1, nullptr, nullptr},
            {kStringType, 0, 1, 9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTypes, 10);
        RegisterSheetBlockTypes();
        CreateBlock(nullptr, &e.root, kStoreType, kNoId, kNoIndex);
        SetApplicationStoreRoot(e.root);
        SetDefaultUnits(DefaultUnits{});
        SetNumberTextSettings(NumberTextSettings{});
        StartValueContextStack();
        LoadFormulaVocabulary();
        LoadNameTables();
        RegisterArithmeticAndLogicFunctions();
        StartFormulaInterpreter();
        StartRecalculation();
        rsvd_appcb.LoopLimit = 40;
        CreateBlock(nullptr, &e.store, kStoreType, kNoId, kNoIndex);
        AddScratchSheet(e.store, kMainSheet, kRows);
        AddScratchSheet(e.store, kOtherSheet, 1);
        return e;
    }();
    return engine;
}

}  // namespace formula_fuzz
