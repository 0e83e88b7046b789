// The drawing view's commands that choose the mouse tool, set snapping and
// gluing, and switch the display of connection points and page breaks.
// Each changes the view record and the document and has the control bars
// refreshed, whose buttons show the state.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "dialogs/view/snap_glue_params.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;

constexpr WORD kCmdDrawingTool = 1127, kCmdStampTool = 1424, kCmdCropTool = 1449, kCmdTextBlockTool = 1451;
constexpr WORD kCmdFirstToolButton = 1219, kCmdLastToolButton = 1228, kCmdFreeformToolButton = 1311;
constexpr WORD kCmdSnapGlue = 1352;
constexpr WORD kCmdToggleSnap = 1124, kCmdToggleGlue = 1125;
constexpr WORD kCmdToggleConnectionPoints = 1042, kCmdTogglePageBreaks = 1509;

constexpr WORD kToolPointer = 20, kToolPencil = 21, kToolLine = 22, kToolArc = 23, kToolFreeform = 79;
constexpr WORD kToolText = 27, kToolConnector = 96, kToolStamp = 26, kToolCrop = 29, kToolTextBlock = 97;
constexpr WORD kSnapGlueOff = 0x8000;
constexpr WORD kUndoKeptRecord = 360;  // a command's state before it, for its own undo

#pragma pack(push, 1)
struct ToolRecord {
    WORD size;  // 18
    DWORD code;
    BYTE reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(ToolRecord) == 18);

// The bit of the view's tool word of a tool code, 0 for an unknown code;
// and the code of a bit (bit 15 ignored), 0 for none.
WORD ToolBitOfCode(WORD code);
WORD ToolCodeOfBit(WORD bit);

// Chooses the tool of the code in the view (the do phase of 1127).
ErrorCode ChooseTool(DrawingViewRecord* view, WORD code);
ErrorCode ChooseToolByBit(DrawingViewRecord* view, WORD bit);

SnapGlueParams GetSnapGlueRecord(const DrawingViewRecord* view);
// Sets the view's and the document's snap and glue words and the strength settings.
void ApplySnapGlueRecord(DrawingViewRecord* view, const SnapGlueParams& record);

WORD ChooseToolCommand(ActionContext* context, void* parameter);
WORD ToolButtonCommand(ActionContext* context, void* parameter);
WORD SnapGlueCommand(ActionContext* context, void* parameter);
WORD ToggleSnapCommand(ActionContext* context, void* parameter);
WORD ToggleGlueCommand(ActionContext* context, void* parameter);
WORD ToggleConnectionPointsCommand(ActionContext* context, void* parameter);
WORD TogglePageBreaksCommand(ActionContext* context, void* parameter);

// The state a command changes, kept in its undo unit for its own undo, and
// read back (the newest kept; false without one).
void KeepInUndoUnit(ActionContext* context, const void* record, WORD size);
bool KeptInUndoUnit(ActionContext* context, void* record, WORD size);

// Gives the drawing window's command table these handlers (before its step 2009).
void JoinDrawingToolCommands();
