// The crop tool: dragging a handle of the selected picture or foreign
// object moves its frame over its image (Crop Object, 1192), dragging inside
// it moves the image within the frame (Pan Object, 1193). The frame stays at
// least 0.125 inch wide and high, and neither drag may uncover more than a
// quarter of the image's size beyond it.
#pragma once

#include "core/base/errors.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct ActionContext;
struct DrawingViewRecord;

constexpr WORD kDragCrop = 104, kDragPanImage = 105;
constexpr DWORD kMsgCropEnd = 2168, kMsgPanImageEnd = 2169;
constexpr WORD kCmdCropObject = 1192, kCmdPanObject = 1193;
constexpr double kMinCropSize = 0.125;  // inches

#pragma pack(push, 1)
// Left, top, right, bottom on the page (top above bottom).
struct CropBox {
    double left, top, right, bottom;
};
struct CropDragTail {
    WORD shape;
    WORD handle;   // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left, 4 left, 5 right, 6 bottom, 7 top
    WORD command;  // 1192 or 1193
    CropBox image;
    CropBox frame;
    RECT device;   // what is drawn: the image (pan) or the frame (crop)
    double grabX, grabY;
    double marginX, marginY;
    POINT pictureOffset;
    DWORD pictureDC, pictureBitmap;
};
struct CropDragRecord {
    DragRecord head;
    CropDragTail tail;
};
struct CropPanParams {
    WORD length;  // 124
    WORD shape;
    CropBox image;
    CropBox frame;
    SnapResult glue;  // the shape's new place with the glue it keeps
};
#pragma pack(pop)
static_assert(sizeof(CropDragRecord) == 334);
static_assert(sizeof(CropPanParams) == 124);

// The steps of the two drags on the page (exposed for their limits).
// Pan: the image keeps the grab point under the pointer, limited so that no
// more than a margin of the frame is uncovered.
void PanImageStep(double pointerX, double pointerY, CropDragTail* t);
// Crop: the dragged handle's sides take the pointer, limited to the image
// widened by the margins and to the frame's least size.
void CropFrameStep(double pointerX, double pointerY, CropDragTail* t);

WORD CropHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD CropDragStart(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
WORD CropDragEnd(HandlerNode* node, MessageRecord* record, void* parameter);    // 2168, 2169
const MessageMapEntry* CropTrackerMap();
WORD CropPanCommand(ActionContext* context, void* parameter);  // 1192, 1193
void JoinCropTool();
