/*
 * Saves one part of a cell in the undo log before it is changed, and writes it back on replay.
 * SaveCellPartForUndo cuts the part into entries, each a CellPartsEntry header followed by raw
 * bytes. ReplayCellParts handles one such entry per call: it seeks the cell named in the header,
 * then stores a formula or writes the bytes, depending on the part and flags. The two must agree
 * on the packed header and on the order of the chunks.
 */
#include "model/structure/cell_parts_undo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 27900;

#pragma pack(push, 1)
struct CellPartsEntry {
    BYTE object[4];  // the pair's own object
    CellRef cell;
    WORD flags;
    BYTE part;
};
#pragma pack(pop)
static_assert(sizeof(CellPartsEntry) == 13);

// The part bytes that fit in one entry behind the header.
constexpr WORD kRoom = kMaxUndoEntrySize - sizeof(CellPartsEntry);

}  // namespace

ErrorCode SaveCellPartForUndo(SheetCursor* cursor, BYTE part, WORD flags, UndoLog* undoLog) {
    if (!undoLog) return 0;
    if (!cursor || cursor->cell == kNoCell) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    DWORD length = 0;
    const BYTE* data = CursorCellPart(cursor, part, &length);
    // A part the cell does not have leaves no entry, so replay does nothing for it.
    if (!data) return 0;
    std::vector<BYTE> bytes(data, data + length);
    // Chunks are logged last first: the replay, running backwards, writes
    // the first chunk and appends the others after it.
    DWORD chunks = std::max<DWORD>(1, (length + kRoom - 1) / kRoom);
    // A part of 2 * kRoom + 1 bytes makes 3 chunks, logged as 2 (one byte), 1 and 0; only chunk 0
    // lacks kSavedAppend. An empty part still gets one entry, with a header and no bytes.
    for (DWORD i = chunks; i-- > 0;) {
        DWORD at = i * kRoom, n = std::min<DWORD>(kRoom, length - at);
        ErrorCode e = AppendUndoEntry(undoLog, kUndoCellParts, static_cast<WORD>(sizeof(CellPartsEntry) + n));
        BYTE* out = e ? nullptr : CurrentUndoEntryBytes(undoLog);
        if (!out) return ReportError(e ? e : kErrNullRef, nullptr, kLine + __LINE__);
        CellPartsEntry h{{0xFF, 0xFF, 0, 0}, CursorCellRef(cursor), static_cast<WORD>(flags | (i ? kSavedAppend : 0)),
                         part};
        std::memcpy(out, &h, sizeof h);
        std::memcpy(out + sizeof h, bytes.data() + at, n);
    }
    return 0;
}

WORD ReplayCellParts(UndoLog* log, SheetCursor* cursor) {
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    if (!bytes || !cursor || size < sizeof(CellPartsEntry)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    CellPartsEntry h;
    std::memcpy(&h, bytes, sizeof h);
    ErrorCode e = SeekSheetCell(cursor, h.cell.sheet, h.cell.section, h.cell.row, h.cell.cell);
    // A cell that no longer exists has nothing to restore, and the replay goes on.
    if (e == kErrNoElement) return 0;
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const BYTE* data = bytes + sizeof h;
    DWORD n = size - sizeof h;
    // A formula with neither flag is checked as a token stream before it is stored, so a damaged
    // entry ends in kErrBadDisk with the cell unchanged. Other parts, and formulas saved as bytes
    // or as later chunks, are written as they are.
    if (h.part == kPartFormula && !(h.flags & (kSavedAsBytes | kSavedAppend))) {
        WORD checked = 0;
        if (CheckFormulaStream(data, n, &checked)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        std::vector<BYTE> formula(data, data + n);
        e = StoreCellFormulaInternal(cursor, formula.data(), nullptr);
    } else {
        e = WriteCellPart(cursor, h.part, data, n, (h.flags & kSavedAppend) ? 0 : 1, nullptr);
        // A formula whose reference became REF() got a value of its own: it
        // gets its former value back now that what it refers to is back.
        if (!e && (h.flags & kSavedRecalc)) e = QueueCellForRecalc(cursor->store, h.cell, false);
        // Queuing alone only marks the cell; running the recalculation here brings its value back
        // within this replay step.
        if (!e && (h.flags & kSavedRecalc)) {
            bool any = false;
            e = Recalculate(&any, 0, nullptr);
        }
    }
    return e == kErrNoElement ? 0 : (e ? ReportError(e, nullptr, kLine + __LINE__) : 0);
}

