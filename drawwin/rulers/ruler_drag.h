// The ruler drags: out of a ruler with Ctrl the zero point moves, without it
// (guides shown) a guide is pulled out. The tracker draws the lines over
// 8-pixel save-under strips; the drag ends in one Ruler & Grid or Add Guide
// command, once, however often the pointer leaves and comes back.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

// Drag kinds (the view's HitKind while a ruler is hovered).
constexpr WORD kDragZeroBoth = 50, kDragZeroX = 51, kDragZeroY = 52;
constexpr WORD kDragGuidePoint = 53, kDragGuideHorizontal = 54, kDragGuideVertical = 55;
constexpr DWORD kMsgRulerDragEnd = 2057;
constexpr WORD kRulerDragBytes = 270;

// Window kinds of the ruler windows.
constexpr WORD kKindHorzRuler = 8, kKindVertRuler = 9, kKindRulerCorner = 10;

struct RulerDragTail {
    double pageX, pageY;    // the snapped point
    POINT window;           // and where it is in the view's window
    RECT client;            // the drag client rectangle, window coordinates
    HBITMAP saveHorz, saveVert;  // under the horizontal and the vertical line
    HDC memory;
    INT savedY, savedX;     // where the strips were saved (device)
    WORD snapFlags;
    BYTE committed;         // the command ran: a re-entry and the release do nothing
};
struct RulerDragRecord {
    DragRecord head;
    RulerDragTail tail;
};
static_assert(sizeof(RulerDragRecord) <= kRulerDragBytes);

// The kind of a drag out of a ruler window (kinds 8 to 10): with Ctrl the
// zero point's, else with guides shown the guide's, else 0.
WORD RulerDragKind(WORD windowKind, WORD keys, bool guidesShown);
bool DrawsHorizontalLine(WORD kind);
bool DrawsVerticalLine(WORD kind);

// The view's zero point on the axes asked moved to the page point: the view
// fields of a shape's sheet at once, else the page's cells by Ruler & Grid
// (the grid origin following where it equals the ruler's).
ErrorCode MoveRulerZero(DrawingViewRecord* view, bool x, bool y, double pageX, double pageY);
// What a finished drag does with its snapped point, by kind.
ErrorCode FinishRulerDrag(DrawingViewRecord* view, WORD kind, double pageX, double pageY);

// A page length as a device length on the view's axis.
INT PageToDeviceLength(DrawingViewRecord* view, double length, bool vertical);

// The tracker's map (2051, 2052, 2055, 2056), given to kinds 50 to 55.
const MessageMapEntry* RulerDragTrackerMap();
