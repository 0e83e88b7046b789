// The rectangle, ellipse and stamp tools share one map: a drag with the
// rectangle or ellipse tool draws an inverted outline (a square or circle
// with Shift) and the release adds the shape through Add Rectangle or Add
// Oval; the stamp tool's clicks and drags place the current master.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr WORD kDragRectangle = 111, kDragSquare = 112, kDragEllipse = 113, kDragCircle = 114;
constexpr DWORD kMsgOutlineDragEnd = 2172;

#pragma pack(push, 1)
struct RectDragTail {
    DWORD isRectangle;
    WORD snapFlags, glueFlags;
    double startX, startY;
    double left, top, right, bottom;  // page, y up
    RECT prevRect, curRect;           // device
};
struct RectDragRecord {
    DragRecord head;
    RectDragTail tail;
};
#pragma pack(pop)

// What the tool does at the pointer: the drag kind, the flag words it snaps
// and glues with, whether the pointer is snapped and shown, whether only
// selected shapes are hit, and the cursor.
struct RectToolMode {
    WORD kind;
    WORD snapFlags, glueFlags;
    bool snap;
    bool selectedOnly;
    WORD cursor;
};
RectToolMode ChooseRectToolMode(const DrawingViewRecord* view, WORD keys);

// The outline's box from the start to the pointer, a square with Shift:
// left, top, right, bottom.
void ComputeDragBox(double x0, double y0, double x, double y, bool shift, double box[4]);

WORD RectToolHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD RectToolClick(HandlerNode* node, MessageRecord* record, void* parameter);      // 2077-2078
WORD RectToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
WORD RectToolEnd(HandlerNode* node, MessageRecord* record, void* parameter);        // 2170, 2172

// The tool's handlers, the outline tracker of kinds 111 to 114 and the
// stamp line's.
void JoinBoxTools();
