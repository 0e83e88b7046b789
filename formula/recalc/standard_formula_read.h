// Reading standard formulas back out of cells: a cell's formula, read with
// inheritance, decoded as a standard formula or merely classified.
#pragma once

#include "core/base/errors.h"
#include "formula/compile/standard_formulas.h"
#include "platform/types.h"

struct SheetCursor;

// Reads the cell's formula with inheritance and decodes it (see
// DecodeStandardFormula). A cell that no sheet gives a formula is 2314.
ErrorCode ReadStandardFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* out,
                              WORD expectedKind);
// The same; a formula that comes from the master has its sheet references
// translated to the instance before it is decoded.
ErrorCode ReadStandardFormulaEx(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* out,
                                WORD expectedKind);

// The standard kind of the cell's formula (GetFormulaKind): the cell's own
// formula part when the cursor stands on the cell, otherwise the formula read
// with inheritance. 65534 when no sheet gives one; 0 with *error set when it
// cannot be read.
WORD GetCellFormulaKind(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, ErrorCode* error);
// The same after removing any number of outer GUARD calls; *guarded tells
// whether one was removed.
WORD GetCellFormulaKindEx(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool* guarded, ErrorCode* error);

// Translates the sheet ids of the formula's sheet references (tokens 112,
// 113, 116) through the instance map of the instance root.
void MapFormulaSheetsToInstance(BYTE* formula, size_t size, BlockRef* store, WORD instanceRoot);
