// The drawing view's answers to the Formgrid window's row notices: 2129
// shows the cell marker at the notice's first entry (flag 0x0010 scrolls to
// it), 2128 hides it; both only for the view's own page.
#pragma once

#include "platform/types.h"

struct HandlerNode;
struct MessageRecord;

WORD OnRowMarked(HandlerNode* node, MessageRecord* record, void* parameter);    // 2129
WORD OnRowUnmarked(HandlerNode* node, MessageRecord* record, void* parameter);  // 2128
