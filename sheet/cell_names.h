// The names of the cells of a row type (the rows outside section 1, whose
// cells are named by the built-in cell-name table): a universal list in the
// even resource of the type and the names shown to the user in the odd one.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

// The name of a cell of the row type, universal or local form; returns its
// length (0 when the type has no names or the cell none).
int GetRowCellName(WORD rowType, BYTE cell, bool local, char* buffer, int size);
// The cell whose name is exactly the text (without regard to case), looked
// up in the universal names first, then the local ones. 1 when none; 2401
// for an unknown row type.
ErrorCode FindRowCellName(WORD rowType, const char* text, BYTE* cell);
