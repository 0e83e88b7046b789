// Puts arbitrary bytes into a cell's parts as a file brings them: the first
// byte chooses the row and cell of sheet 1, the second how many of the
// following bytes are its dependents list (6-byte cell references), the rest
// is its formula. The sheet is recalculated as after a load, which checks
// and evaluates every formula and follows the dependents of each cell whose
// value changed; a formula that passes the check is written as text; then
// both parts are taken out again.
#include <cstring>

#include "formula/compile/formula_text.h"
#include "formula/recalc/fuzz/fuzz_engine.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"

namespace {

using formula_fuzz::Engine;
using formula_fuzz::FuzzEngine;
using formula_fuzz::kMainSheet;
using formula_fuzz::kScratch;

constexpr size_t kMostStream = 8192;

bool SeekCell(SheetCursor* c, const Engine& e, WORD row, BYTE cell) {
    InitSheetCursor(c, e.store, 0);
    return SeekSheetCell(c, kMainSheet, kScratch, row, cell) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = FuzzEngine();
    ClearErrorTrace();
    if (size < 2 || size > kMostStream + 2) return 0;
    const WORD row = static_cast<WORD>((data[0] >> 3) % formula_fuzz::kRows);
    const BYTE cell = static_cast<BYTE>((data[0] & 7) % 6);
    const size_t dependents = data[1] < size - 2 ? data[1] : size - 2;
    const BYTE* formula = data + 2 + dependents;
    const size_t length = size - 2 - dependents;
    SheetCursor c;
    bool written = SeekCell(&c, e, row, cell) &&
                   WriteCellPart(&c, kPartFormula, formula, static_cast<DWORD>(length), 1, nullptr) == 0 &&
                   (!dependents ||
                    WriteCellPart(&c, kPartDependents, data + 2, static_cast<DWORD>(dependents), 1, nullptr) == 0);
    ReleaseSheetCursor(&c);
    if (written) {
        QueueSheetForRecalc(e.store, kMainSheet);
        Recalculate(nullptr, 0);
        WORD checked = 0;
        if (CheckFormulaStream(formula, length, &checked) == 0) {
            char text[1024];
            FormulaToText(formula, text, sizeof text, 14, 65, 2, e.store, kMainSheet);
        }
    }
    if (SeekCell(&c, e, row, cell)) {
        WriteCellPart(&c, kPartFormula, nullptr, 0, 1, nullptr);
        WriteCellPart(&c, kPartDependents, nullptr, 0, 1, nullptr);
        SetCellValue(&c, kScratch, row, cell, 32, row * 6 + cell + 0.5, nullptr);
    }
    ReleaseSheetCursor(&c);
    return 0;
}
