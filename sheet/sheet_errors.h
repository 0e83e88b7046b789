// Error codes of the sheet schema and the sheet cursor (internal codes, no
// message text).
#pragma once

#include "core/base/errors.h"

constexpr ErrorCode kErrBadCellStep = 2300;        // step 7 (last) asked of cells
constexpr ErrorCode kErrNoCursorTarget = 2301;     // missing cursor, store, sheet, row or cell
constexpr ErrorCode kErrNoSheetStore = 2312;       // the document object has no sheet store
constexpr ErrorCode kErrUnknownRowType = 2401;     // a row type without descriptor
constexpr ErrorCode kErrRowDefaults = 2403;        // SetRowDefaults without a row
constexpr ErrorCode kErrOtherStore = 2405;         // a cell address saved from another store
constexpr ErrorCode kErrBadPartNumber = 2410;      // a cell part other than 1, 2, 3
constexpr ErrorCode kErrNoReferenceWords = 2412;   // master, master sheet or holder word not set
constexpr ErrorCode kErrNoReferenceRecord = 2413;  // the holder sheet has no type-40 block
constexpr ErrorCode kErrBadCellSlotIndex = 2414;   // a cell slot index outside 0 to 31
constexpr ErrorCode kErrNoRowDefaultsList = 2422;  // the row's default formulas cannot be loaded
