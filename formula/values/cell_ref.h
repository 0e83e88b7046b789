// The cell reference form of formulas (kept with the sheet cursor) and the
// helpers the engine uses on it.
#pragma once

#include "sheet/cell_ref.h"

inline void MakeEmptyCellRef(CellRef* r) { *r = kEmptyCellRef; }
