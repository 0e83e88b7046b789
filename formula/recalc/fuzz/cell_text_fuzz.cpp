// Types arbitrary text into a cell the way a dialog, the Formgrid window or
// Automation hands it over: the first byte chooses the cell of sheet 1, its
// units (blank, inches or centimetres) and whether the circular check runs;
// the rest is the text. The cell is then shown as formula text in a unit
// and as value text, the text is evaluated as an expression with a unit,
// and the cell gets its number back.
#include <string>

#include "formula/recalc/cell_text.h"
#include "formula/recalc/fuzz/fuzz_engine.h"

namespace {

using formula_fuzz::Engine;
using formula_fuzz::FuzzEngine;
using formula_fuzz::kMainSheet;
using formula_fuzz::kScratch;

constexpr size_t kMostText = 1024;
constexpr BYTE kUnits[] = {kUnitNone, kUnitInches, kUnitCentimeters, kUnitDefaultDrawing};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = FuzzEngine();
    ClearErrorTrace();
    if (size < 1 || size > kMostText + 1) return 0;
    const WORD row = static_cast<WORD>((data[0] >> 5) % formula_fuzz::kRows);
    const BYTE cell = static_cast<BYTE>(data[0] & 3) + 2;  // A to D: numbers or strings
    const BYTE unit = kUnits[(data[0] >> 2) & 3];
    const bool check = (data[0] & 0x80) != 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    SheetCursor c;
    InitSheetCursor(&c, e.store, 0);
    const CellRef at{kMainSheet, row, kScratch, cell};
    WORD position = 0, second = 0;
    if (SetCellFormulaText(&c, at, unit, unit, text.c_str(), false, check, &position, &second, nullptr) == 0) {
        BlockRef* shown = nullptr;
        DWORD sources = 0;
        GetCellFormulaTextWithUnit(&c, at, unit, &shown, &sources);
        if (shown) DeleteStringBlock(&shown);
        char value[kCellTextMax + 1];
        GetCellTextBuffer(&c, kScratch, row, cell, kCellValueOrSlot, 14, unit, 0x0100, value, sizeof value);
        GetCellValueByte(&c, kScratch, row, cell);
    }
    ValueRecord v;
    InitValue(&v);
    EvaluateExpression(text.c_str(), &v, unit);
    FreeValue(&v);
    SetCellToNumber(&c, at, kUnitNone, kUnitNone, row * 6 + cell + 0.5, true, nullptr);
    ReleaseSheetCursor(&c);
    return 0;
}
