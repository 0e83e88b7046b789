// Puts arbitrary bytes into a cell's formula part as a file brings them (the
// first byte chooses the row and cell of sheet 1), recalculates the sheet as
// after a load, which checks and evaluates every formula, writes a stream
// that passes the check as text, and then takes the formula out again.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = FuzzEngine();
    ClearErrorTrace();
    if (size < 1 || size > kMostStream + 1) return 0;
    const WORD row = static_cast<WORD>((data[0] >> 3) % formula_fuzz::kRows);
    const BYTE cell = static_cast<BYTE>((data[0] & 7) % 6);
    SheetCursor c;
    InitSheetCursor(&c, e.store, 0);
    if (SeekSheetCell(&c, kMainSheet, kScratch, row, cell) == 0 &&
        WriteCellPart(&c, kPartFormula, data + 1, static_cast<DWORD>(size - 1), 1, nullptr) == 0) {
        ReleaseSheetCursor(&c);
        QueueSheetForRecalc(e.store, kMainSheet);
        Recalculate(nullptr, 0);
        WORD length = 0;
        if (CheckFormulaStream(data + 1, size - 1, &length) == 0) {
            char text[1024];
            FormulaToText(data + 1, text, sizeof text, 14, 65, 2, e.store, kMainSheet);
        }
        InitSheetCursor(&c, e.store, 0);
        if (SeekSheetCell(&c, kMainSheet, kScratch, row, cell) == 0) {
            WriteCellPart(&c, kPartFormula, nullptr, 0, 1, nullptr);
            SetCellValue(&c, kScratch, row, cell, 32, row * 6 + cell + 0.5, nullptr);
        }
    }
    ReleaseSheetCursor(&c);
    return 0;
}
