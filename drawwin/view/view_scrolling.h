// Scrolling a drawing view: the scroll record, the scroll command, scrolls
// to the page's edges, and the placing of the ruler windows.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;

#pragma pack(push, 2)
struct ScrollRecord {
    WORD size;
    WORD kind;
    INT vertical;  // pixels, positive scrolls down
    WORD reserved1;
    INT verticalApplied;
    WORD reserved2;
    INT horizontal;  // pixels, positive scrolls right
    WORD reserved3;
    INT horizontalApplied;
    DWORD update;  // update the window at once
};
#pragma pack(pop)
static_assert(sizeof(ScrollRecord) == 30);
static_assert(offsetof(ScrollRecord, horizontal) == 16);
static_assert(offsetof(ScrollRecord, update) == 26);

constexpr WORD kCmdScrollView = 1178;

// Page edges for ScrollToPageEdge.
constexpr WORD kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 4, kEdgeBottom = 8;

void LayoutRulers(DrawingViewRecord* view);
ErrorCode ScrollView(DrawingViewRecord* view, ScrollRecord* record);
WORD ScrollCommand(ActionContext* context, void* parameter);
ErrorCode ScrollToPageEdge(DrawingViewRecord* view, WORD edges);
