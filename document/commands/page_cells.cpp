#include "document/commands/page_cells.h"

#include <cstring>

#include "document/commands/page_editing.h"
#include "document/merge/merge_log.h"
#include "document/merge/sheet_copy.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_record.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/transform_row.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace {

constexpr WORD kPageSheet = 0;
constexpr WORD kPageRow = 10;
constexpr int kPageCells = 8;
constexpr BYTE kUnitInteger = 98;

// The page row's eight cells as the undo entry and the records keep them:
// the unit code and the value, for a small integer (tag 98) the integer in
// the value's first four bytes.
ErrorCode ReadPageCells(BlockRef* store, StoredNumberCell* cells) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = store ? SeekSheet(&c, kPageSheet) : kErrNullRef;
    for (BYTE i = 0; i < kPageCells && !e; ++i) {
        ValueRecord v;
        InitValue(&v);
        e = ReadCellValue(&c, kSectionSingleRows, kPageRow, i, &v);
        if (!e && v.tag == kUnitInteger) {
            cells[i] = {kUnitInteger, IntegerCellValue(v.word)};
        } else if (!e) {
            const BYTE tag = v.tag;
            cells[i] = {tag, ValueToNumber(&v, true) ? v.number : 0};
        }
        FreeValue(&v);
    }
    ReleaseSheetCursor(&c);
    return e;
}

// Entry 350: the page or master's packed reference, its sheet, then its
// eight page-row cells as they are before the command writes them (the
// names and background that the command also changes are undone by their
// own entries).
ErrorCode AppendPageSettingsUndo(void* log, BlockRef* store, const PagePropertiesRecord*) {
    auto* undoLog = static_cast<UndoLog*>(log);
    if (!undoLog) return 0;
    StoredNumberCell cells[kPageCells] = {};
    if (ErrorCode e = ReadPageCells(store, cells)) return e;
    constexpr WORD kSize = 4 + 2 + sizeof cells;
    if (WORD e = AppendUndoEntry(undoLog, kUndoPageSettings, kSize)) return e;
    BYTE* b = CurrentUndoEntryBytes(undoLog);
    const DWORD packed = PackedRefOfContainer(store);
    std::memcpy(b, &packed, 4);
    std::memcpy(b + 4, &kPageSheet, 2);
    std::memcpy(b + 6, cells, sizeof cells);
    return 0;
}

ErrorCode ReadRecordCells(BlockRef* store, PageCellValue* out) {
    StoredNumberCell cells[kPageCells] = {};
    ErrorCode e = ReadPageCells(store, cells);
    for (int i = 0; i < kPageCells && !e; ++i) out[i] = PageCellValue{1, 0, cells[i].unit, cells[i].value};
    return e;
}

ErrorCode WritePageCells(BlockRef* store, const PagePropertiesRecord* record, void* log) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = store && record ? SeekSheet(&c, kPageSheet) : kErrNullRef;
    for (BYTE i = 0; i < kPageCells && !e; ++i)
        if (record->cells[i].present)
            e = SetCellValue(&c, kSectionSingleRows, kPageRow, i, record->cells[i].unit, record->cells[i].value,
                             static_cast<UndoLog*>(log));
    ReleaseSheetCursor(&c);
    return e;
}

// The units of formatting and input are the program's default units.
BYTE CurrentPageUnit() { return GetDefaultUnits().page; }
BYTE CurrentDrawingUnit() { return GetDefaultUnits().drawing; }
void SetCurrentUnits(BYTE drawing, BYTE page) {
    DefaultUnits units = GetDefaultUnits();
    units.drawing = drawing;
    units.page = page;
    SetDefaultUnits(units);
}

}  // namespace

void FillPageCells(PageEditingServices* s) {
    s->AppendPageSettingsUndo = AppendPageSettingsUndo;
    s->WritePageCells = WritePageCells;
    s->CurrentPageUnit = CurrentPageUnit;
    s->CurrentDrawingUnit = CurrentDrawingUnit;
    s->SetCurrentUnits = SetCurrentUnits;
    s->ReadPageCells = ReadRecordCells;
}
