// Commands that change many shapes at once, each one action with undo:
// lining the selected shapes up with the primary one (1196-1201 and the
// Align Shapes dialog's 1315), centring the whole drawing on its page
// (1202), and turning the selected shapes from lines into boxes and back
// (1195).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "dialogs/shapes/align_distribute_dialogs.h"
#include "platform/types.h"

struct ActionContext;
struct DrawingViewRecord;

// What centring asks of the text editing code, filled in at start-up: the
// open text edit follows its moved shape. Without it the edit stays put.
struct AlignServices {
    void (*UpdateTextEditWindow)(DrawingViewRecord* view);
};
void RegisterAlignServices(const AlignServices* services);

constexpr WORD kCmdToggleOneDTwoD = 1195;
constexpr WORD kCmdAlignLeft = 1196, kCmdAlignCenter = 1197, kCmdAlignRight = 1198, kCmdAlignTop = 1199,
               kCmdAlignMiddle = 1200, kCmdAlignBottom = 1201;
constexpr WORD kCmdCenterDrawing = 1202;

// The align commands' operand, the record the Align Shapes dialog fills.
using AlignRequest = AlignShapesRecord;
constexpr WORD kAlignRequestSize = sizeof(AlignRequest);

// An operand from outside: its stated 26 bytes within the size and choices
// of 0 to 3.
bool ReadAlignRequest(const void* bytes, size_t size, AlignRequest* out);
// 1196-1201 build their own request; anything else gets an empty one.
void AlignRequestForCommand(WORD command, AlignRequest* out);

// The Align Shapes dialog's starting record: no choices, the directions the
// primary item allows, and the dialog flag when the view hides guides.
void FillAlignDefaults(ActionContext* context, AlignRequest* out);

// Lines the direct items of the action's selection up with its primary
// item; locked shapes stay and are warned about once, on the first run.
ErrorCode AlignShapes(ActionContext* context, const AlignRequest& request);
// Moves every top-level item of the shown page so that their common box is
// centred on the page.
ErrorCode CenterDrawing(ActionContext* context);
// Lines become boxes, boxes become lines.
ErrorCode ToggleOneDTwoD(ActionContext* context);

WORD AlignShapesCommand(ActionContext* context, void* parameter);  // 1196-1201, 1315
WORD CenterDrawingCommand(ActionContext* context, void* parameter);
WORD ToggleOneDTwoDCommand(ActionContext* context, void* parameter);

// Gives the drawing module's table its handlers for 1195-1202 and 1315.
void JoinAlignCommands();
