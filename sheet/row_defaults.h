// Loading a row's default formulas: the texts of its row type's default-list
// resource, compiled into the row's cells by the formula engine.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "sheet/sheet_cursor.h"

constexpr WORD kNoPreviousRowType = 0xFFFF;

// What the sheets need of the formula engine, filled in at its start-up:
// compiles each text of the resource into the row's cells after the first
// skipCount texts. With nothing registered no default can be compiled and
// SetRowDefaults fails with 2422.
struct RowDefaultsServices {
    ErrorCode (*LoadRowDefaults)(SheetCursor* cursor, BYTE section, WORD row, WORD resourceId, WORD skipCount,
                                 BlockRef* undoLog);
};
void RegisterRowDefaultsServices(const RowDefaultsServices* services);

// Fills the current row with the default formulas of its type; when a
// different previous row type is given only the cells beyond that type's
// cells. 2301 without a row, 2401 for an unknown row type.
ErrorCode SetRowDefaults(SheetCursor* cursor, WORD previousRowType, BlockRef* undoLog);
