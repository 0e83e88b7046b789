// The pointer tool: hover shows what a click or drag would do, a drag on a
// shape's body moves (with Ctrl copies) the selection as a data drag, on a
// handle sizes, on an empty place draws a rubber band; a double click runs
// the shape's double-click event.
#pragma once

#include "core/base/errors.h"
#include "drawwin/view/shape_order.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;
struct DragPictureRequest;

constexpr WORD kCmdDeleteObject = 1486;
constexpr DWORD kMsgHandleDragEnd = 2161;
constexpr DWORD kAllDropEffects = 7;

// What starts a shape's data drag: the selection, the page shown, the box's
// size and the grab offset in hundredths of a millimetre, the box, the
// effects allowed, the drag kind, the drag information, and the command that
// removes the shapes from the source after a move elsewhere.
struct ShapeDragRequest {
    DWORD selection;  // 32-bit handle of the selection
    BlockRef* page;
    WORD sheet;
    INT width, height, grabX, grabY;
    PageRect box;
    DWORD effects;
    WORD dragKind;
    const DragInfo* info;
    WORD deleteCommand;
};
// The data drag of the program's drag and drop, registered at start-up;
// kDragNotDropped when the drag ended without a drop.
constexpr ErrorCode kDragNotDropped = 65535;
struct ShapeDragServices {
    ErrorCode (*DoShapeDragDrop)(HWND window, const ShapeDragRequest* request);
    // The drag's data object (a handle of the core's table) and its effect word.
    DWORD (*DragDataObject)(const DragRecord* drag);
    void (*SetDragEffect)(DragRecord* drag, DWORD effect);
    // The picture of the dragged shapes from the drag's data object (its
    // source draws it); the caller deletes the bitmap.
    ErrorCode (*RequestDragPicture)(DWORD dataObject, const DragPictureRequest* request, HBITMAP* out);
};
void RegisterShapeDragServices(const ShapeDragServices* services);
const ShapeDragServices* ShapeDragHooks();
// The rulers' marks of a drag (three per ruler at most), from the rulers.
struct RulerMarkServices {
    void (*ShowDragMarks)(DrawingViewRecord* view, const double* x, int xCount, const double* y, int yCount);
    void (*ClearDragMarks)(DrawingViewRecord* view);
};
void RegisterRulerMarkServices(const RulerMarkServices* services);
const RulerMarkServices* RulerMarkHooks();

WORD PointerHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD PointerDragStart(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
// The view's double click (2079).
WORD ViewDoubleClick(HandlerNode* node, MessageRecord* record, void* parameter);

// Selects at the event point and starts the data drag of the selection.
ErrorCode StartShapeDrag(DrawingViewRecord* view, const MouseTrackState* track, bool fromHold);
// The grab offsets and size of a drag's box in hundredths of a millimetre.
void FillShapeDragMetrics(const DragInfo& info, ShapeDragRequest* out);
