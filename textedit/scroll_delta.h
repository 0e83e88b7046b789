// How far the drawing view scrolls to bring the edit's caret into view:
// preferably far enough to show the whole text area, in steps of 8 pixels
// when that still shows what is needed.
#pragma once

#include "platform/types.h"

// v rounded away from 0 to a multiple of 8.
INT RoundAwayTo8(INT v);
// The distance to move the content along one axis: c0..c1 the caret,
// w0..w1 the visible part, b0..b1 the text area; 0 when the caret is visible.
INT ScrollDelta(INT c0, INT c1, INT w0, INT w1, INT b0, INT b1);
