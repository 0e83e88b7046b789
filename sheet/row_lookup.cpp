/*
 * Answers with a row's type, first from the schema alone, then from the sheet itself when a cursor
 * can reach the row.
 */
#include "sheet/row_lookup.h"

#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

WORD SchemaRowType(BYTE section, WORD row) {
    if (section == 0 || section == kNoSection || row == kNoRow) return kNoRowType;
    // Without a section block the named-row sections answer with their type.
    return LocateRowBlock(nullptr, section, row, nullptr, nullptr);
}

WORD RowTypeOnSheet(BlockRef* store, WORD sheet, BYTE section, WORD row) {
    WORD schema = SchemaRowType(section, row);
    if (!store || sheet == kNoSheetId || schema == kNoRowType) return schema;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD type = schema;
    // kNoCell seeks the row alone; a failed seek or a type out of range keeps the schema's answer.
    if (SeekSheetCell(&c, sheet, section, row, kNoCell) == 0 && IsRowType(c.rowType)) type = c.rowType;
    ReleaseSheetCursor(&c);
    return type;
}
