// Guides as commands: Add Guide (1180) makes a guide line or point on the
// shown page, Move Guide (1488) moves one, and the two services of showing
// and hiding guides: their redraw, and their removal from the selection.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct DrawingViewRecord;

constexpr WORD kCmdAddGuide = 1180;
constexpr WORD kCmdMoveGuide = 1488;

#pragma pack(push, 1)
// Add Guide's operand; callers preset newId to 0xFFFF, the command sets it.
struct AddGuideParams {
    WORD size;  // 80
    WORD kind;  // 1 guide point, 2 horizontal, 3 vertical
    double x;   // used by kinds 1 and 3
    double y;   // used by kinds 1 and 2
    SHORT position;  // among the page's shapes: 0 behind everything, -2 in front
    WORD newId;
    BYTE reserved[56];
};
struct MoveGuideParams {
    WORD size;  // 20
    WORD guide;
    double x;
    double y;
};
#pragma pack(pop)
static_assert(sizeof(AddGuideParams) == 80);
static_assert(sizeof(MoveGuideParams) == 20);

// Whether bytes from outside are an operand the command can act on: its
// stated size, a known kind, and finite coordinates where the kind uses them.
bool IsAddGuideParamsSound(const void* bytes, size_t size);
bool IsMoveGuideParamsSound(const void* bytes, size_t size);

WORD AddGuideCommand(ActionContext* context, void* parameter);
WORD MoveGuideCommand(ActionContext* context, void* parameter);
ErrorCode AddGuideToPage(ActionContext* context, AddGuideParams* params, DWORD noticeBits);
ErrorCode MoveGuide(ActionContext* context, const MoveGuideParams& params);

// Redraws every guide of the shown page, each 2 pixels wider.
ErrorCode InvalidateGuides(DrawingViewRecord* view);
// Deselects every guide of the view's selection, from its last item back.
ErrorCode DropGuidesFromSelection(DrawingViewRecord* view);

// Gives the drawing module's table its handlers for 1180 and 1488.
void JoinGuideCommands();
