// Writing standard formulas, flag bits and pooled strings into cells, the
// USERUI choice of a cell, turning constant formulas into the cell's unit,
// loading a row's default formulas from the executable's resources, and the
// message that names a missing referenced cell.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/compile/standard_formulas.h"
#include "formula/values/value_record.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrNoDefaultsResource = 2422;
constexpr WORD kUserUIKind = 66;
constexpr WORD kUserUIChoiceUser = 1;  // USERUI gives its second sub-formula

// Builds the record's formula and stores it in the cell (SetCellFormula).
// With keepWrapper, a USERUI formula the cell already holds (read with
// inheritance) keeps its wrapper: the new formula replaces the sub-formula
// that the alternative selects (the second for 1, else the first) and the
// wrapper is stored with the alternative as its choice.
ErrorCode StoreStandardFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const StandardFormula& formula,
                               WORD alternative, bool keepWrapper, UndoLog* undoLog);
// When the cell holds a USERUI formula whose choice differs, stores it again
// with the new choice.
ErrorCode SetUserUIChoice(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD choice, UndoLog* undoLog);

// Flag bits kept in a cell's integer value. Get: out becomes the integer 1
// when every bit of the mask is set, else 0. Set: the mask's bits are set
// when the record's 16-bit value is not 0, else cleared, and the result is
// stored as the cell's value.
ErrorCode GetCellFlagBits(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask, ValueRecord* out);
ErrorCode SetCellFlagBits(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask,
                          const ValueRecord& value, UndoLog* undoLog);

// Compiles string `id` of the pool owner's string pool into the cell; an id
// of 65535, or one the pool does not hold, writes nothing.
ErrorCode SetCellFromStringPool(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BlockRef* poolOwner,
                                WORD id, UndoLog* undoLog);

// A constant formula (constants and operators only) meant for a cell with a
// unit is evaluated in the cell's unit (its present value's, else its type's
// default): a result that takes a unit the formula's first number lacked
// replaces the formula by its single token. capacity: the formula's room.
ErrorCode NormalizeConstantFormula(SheetCursor* cursor, const CellAddress& cell, BYTE* formula, size_t capacity);

// Finds the RCDATA resource of the name in the executable and loads it as
// the row's default formulas (LoadRowDefaultsFrom); 2422 when it is missing.
ErrorCode LoadRowDefaults(SheetCursor* cursor, BYTE section, WORD row, const char* resourceName, WORD skipCount,
                          UndoLog* undoLog);

// Prepares the text of error 318 with the name of the missing cell, for the
// report of the failing action.
void NoteMissingReference(BlockRef* store, const CellRef& used, WORD sheetInWork);
