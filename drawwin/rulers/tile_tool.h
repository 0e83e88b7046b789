// The tile tool of print preview: hovering over a printer tile makes it the
// current one and reads out its number, row and column; a click shows one
// tile, a click on the single tile zooms to full size around the point, a
// click elsewhere goes back to the whole page.
#pragma once

#include "shell/actions/handler_chain.h"

struct DrawingViewRecord;

constexpr WORD kHitTile = 121;

// The tile readout of the status bar (also the view's in preview): with the
// whole page shown and the flag set, or without a current tile, the panes
// are cleared.
void ShowTileFeedback(DrawingViewRecord* view, bool wholePage);

WORD TileToolTrack(HandlerNode* node, MessageRecord* record, void* parameter);  // 2071-2073, 2085-2087
WORD TileToolClick(HandlerNode* node, MessageRecord* record, void* parameter);  // 2077-2081
