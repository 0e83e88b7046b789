// The centre and zoom a page keeps of the window that last showed it, so that
// a window opened on the page starts from them.
#pragma once

#include "platform/types.h"

struct BlockRef;

// A page (block type 21, sheet id 0) gives what it keeps; anything else a
// zero centre and zoom -1 (whole page), as does a page while the program is
// in place.
void GetPageViewState(BlockRef* page, WORD sheetId, double* centreX, double* centreY, double* zoom);
// Kept only for a page with sheet id 0; the zoom kept in place is -1.
void SetPageViewState(BlockRef* page, WORD sheetId, double centreX, double centreY, double zoom);
