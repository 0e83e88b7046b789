// The change notices of a drawing view's document: each names a page or
// master and a shape; the view finds the render cache of that page among
// its own (the last first), brings it up to date, keeps its selection and
// asks for the shape's area to be drawn again.
#pragma once

#include "platform/types.h"

struct HandlerNode;
struct MessageRecord;

WORD OnShapeAdded(HandlerNode* node, MessageRecord* record, void* parameter);     // 2102
WORD OnShapeDeleted(HandlerNode* node, MessageRecord* record, void* parameter);   // 2110
WORD OnShapeChanged(HandlerNode* node, MessageRecord* record, void* parameter);   // 2103, 2104, 2106, 2108, 2109
// 2097: the batch marks in every cache of the view, first to last, what the
// single notices that follow recompute and which old areas are repainted.
WORD OnNotice2097(HandlerNode* node, MessageRecord* record, void* parameter);    // 2097
WORD OnNoticesEnd(HandlerNode* node, MessageRecord* record, void* parameter);     // 2099
WORD OnPageRebuilt(HandlerNode* node, MessageRecord* record, void* parameter);    // 2118
WORD OnPageReplaced(HandlerNode* node, MessageRecord* record, void* parameter);   // 2095
