// The handlers of the bar window's message map that live beside the bar:
// presses, tracking and releases, the help hit test, the palette's close,
// the commit of a control, the controls' colours and owner-drawn entries. For the bar's own map only.
#pragma once

#include "shell/actions/handler_chain.h"

WORD OnBarPress(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarTrack(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarRelease(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarHelpHitTest(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarPaletteClosed(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarControlCommit(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarDrawItem(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarMeasureItem(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarControlColour(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnBarCommand(HandlerNode* node, MessageRecord* record, void* parameter);
