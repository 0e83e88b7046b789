// The round steps of each drawing unit: whole units, halves, fifths and
// tenths for decimal units; halves, quarters, eighths for fractional inches;
// inches inside feet; points inside picas. A ladder is a constant table of
// factors per unit family; a cursor (position, size) walks it towards finer
// or coarser steps. The grid, the rulers, the zoom and the readouts share it.
#pragma once

#include "platform/types.h"

// Places the cursor on the unit itself: size 1.0.
void InitUnitStep(BYTE unit, WORD* position, double* size);
// One place finer (towards the table's end), wrapping back at its end.
void FinerUnitStep(BYTE unit, WORD* position, double* size);
// One place coarser (towards the table's start), wrapping forward at its start.
void CoarserUnitStep(BYTE unit, WORD* position, double* size);
// Places the cursor on the step that best matches the whole span (span and
// unitLength in one measure); always 1.
DWORD FirstUnitSplit(BYTE unit, double span, double unitLength, WORD* position, double* size);
// Moves one level finer; the whole number of steps of that level in the span.
DWORD NextUnitSplit(BYTE unit, double span, double unitLength, WORD* position, double* size);
// 1 when the value is one of the ladder's step sizes (within 1e-9); the
// position is left where the search stopped.
DWORD MatchUnitStep(BYTE unit, double value, WORD* position);
// One level finer without a span: the cursor move of NextUnitSplit.
void NextUnitLevel(BYTE unit, WORD* position, double* size);
