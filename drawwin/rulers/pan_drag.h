// The pan drag (drag kind 122, a right-button drag with Ctrl and Shift):
// the view's contents follow the pointer by even steps, and what the view
// could not scroll carries over to the next move.
#pragma once

#include "shell/actions/handler_chain.h"

// An offset made even: an odd v goes to v + 1 when v / 2 (truncated) is odd, else to v - 1.
int EvenPanOffset(int v);
const MessageMapEntry* PanDragTrackerMap();
