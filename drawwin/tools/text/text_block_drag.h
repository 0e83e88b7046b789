// The text block tool's drags: resizing a shape's text block (drag kind
// 106) and moving it (kind 110), each with an inverted outline and the
// sizes or sides in the status bar. A finished move (message 2175 to the
// tool) becomes one Modify Text Block with the offset in the shape's units.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr WORD kDragTextBlockResize = 106, kDragTextBlockMove = 110;
constexpr DWORD kMsgTextBlockMoveEnd = 2175;
constexpr ErrorCode kErrTrackerNoView = 8304;

#pragma pack(push, 1)
struct TextBlockResizeTail {
    WORD snapFlag;     // below 0xFFFF: the rectangle is the view's text edit window's
    WORD handle;       // 0-3 corners, 4-7 sides, 8 a new rectangle from the press
    double rect[4];    // x1, y1, x2, y2 (page, y up)
    INT window[4];     // the rectangle in the window
    double start[4];   // the rectangle when the drag began
};
struct TextBlockResizeRecord {
    DragRecord head;
    TextBlockResizeTail tail;
};
struct TextBlockMoveTail {
    WORD shapeId;
    double corners[4][2];  // the text block's corners (page)
    double moved[4][2];
    WORD snapFlags;        // the view's, without 0x0138
    WORD minX, maxX, minY, maxY;  // the corners that hold the extremes
    POINT movedWindow[4];
    DWORD degenerate;      // the outline is a line
    DWORD shown;           // the corners were had: the drag shows an outline
};
struct TextBlockMoveRecord {
    DragRecord head;
    TextBlockMoveTail tail;
};
#pragma pack(pop)

// The rectangle after the handle was dragged to (x, y): corners and sides
// move their edges, each held at the opposite edge so that the rectangle
// never turns inside out; handle 8 spans the press point and (x, y).
void TextBlockRectAfterDrag(WORD handle, const double start[4], double pressX, double pressY, double x, double y,
                            double out[4]);

// The first corner's offset from before to after the move, in the shape's
// local coordinates: the operand's dx and dy.
ErrorCode TextBlockMoveOffset(DrawingViewRecord* view, const TextBlockMoveTail& move, double* dx, double* dy);

const MessageMapEntry* TextBlockResizeTrackerMap();
const MessageMapEntry* TextBlockMoveTrackerMap();
// 2175 with the move's record: Modify Text Block with flag 4.
WORD TextBlockMoveDone(HandlerNode* node, MessageRecord* record, void* parameter);
// The text block tool's other messages: 2174 commits a resize, 2175 a move;
// false for any other message.
bool HandleTextBlockToolMessage(HandlerNode* node, MessageRecord* record, void* parameter, WORD* result);

// Joins Modify Text Block and both trackers.
void JoinTextBlockCommands();
