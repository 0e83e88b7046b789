// The record of Custom Zoom (1310), which the Zoom dialog edits and the
// drawing window applies.
#pragma once

#include "platform/types.h"

#pragma pack(push, 1)
struct ZoomParams {
    WORD size;          // 14
    double zoom;        // a factor, or -1 the whole page, -2 the page width
    WORD textAutoZoom;  // zoom when editing text
    WORD zoomMode;      // centre the selection
};
#pragma pack(pop)
static_assert(sizeof(ZoomParams) == 14);
