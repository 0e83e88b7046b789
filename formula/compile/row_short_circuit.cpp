#include "formula/compile/row_short_circuit.h"

#include <cstring>

#include "formula/compile/short_circuit.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

constexpr SHORT kLine = 24400;

// Copies the current cell's formula part into the buffer: its length, 0 for
// a cell without one, or -1 for a part that is damaged.
int CopyCellFormula(SheetCursor* c, BYTE* buffer, DWORD size) {
    if (c->part2 == kNoPartOffset) return 0;
    DWORD area = 0;
    const BYTE* parts = RowPartArea(c->rowRef, &area);
    if (!parts || DWORD(c->part2) + kPartHeaderSize > area) return -1;
    CellPartHeader h;
    std::memcpy(&h, parts + c->part2, sizeof h);
    if (h.length < kPartHeaderSize || DWORD(c->part2) + h.length > area) return -1;
    DWORD length = h.length - kPartHeaderSize;
    WORD checked = 0;
    if (length > size || CheckFormulaStream(parts + c->part2 + kPartHeaderSize, length, &checked)) return -1;
    std::memcpy(buffer, parts + c->part2 + kPartHeaderSize, checked);
    return checked;
}

}  // namespace

ErrorCode RewriteRowFormulas(SheetCursor* cursor, bool toShortCircuit) {
    if (!cursor || !IsBoundRef(cursor->rowRef)) return kErrNoCursorTarget;
    const BYTE before = cursor->cell;
    const WORD count = GetRowCellCount(cursor->rowType);
    ErrorCode result = kErrNone;
    for (WORD cell = 0; cell < count && !result; ++cell) {
        ErrorCode e = SeekCell(cursor, static_cast<BYTE>(cell));
        if (e == kErrNoElement) break;  // the end of the row
        if (e) {
            result = e;
            break;
        }
        BYTE formula[kMaxFormulaLength];
        int length = CopyCellFormula(cursor, formula, sizeof formula);
        if (length < 0) {
            result = ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
            break;
        }
        if (length == 0) continue;
        BYTE output[kMaxFormulaLength];
        bool done = false;
        e = toShortCircuit ? RewriteShortCircuit(formula, output, sizeof output, &done)
                           : RestorePlainCalls(formula, output, sizeof output, &done);
        if (!e && done) e = WriteCellPart(cursor, kPartFormula, output, GetFormulaLength(output), 1, nullptr);
        result = e;
    }
    if (before != kNoCell) {
        ErrorCode e = SeekCell(cursor, before);
        if (!result && e != kErrNoElement) result = e;
    }
    return result;
}
