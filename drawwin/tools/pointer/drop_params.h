// The operands a drop into a drawing window hands to its commands: Drop On
// Page (1246) for anything from outside the window, and for shapes dropped
// back into their own window Duplicate (1184), Move Objects (1185) or the
// single-shape Move Object.
#pragma once

#include <cstddef>

#include "document/merge/duplicate_command.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_effects.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "platform/types.h"

constexpr WORD kCmdDropOnText = 1243, kCmdDropOnPage = 1246;
constexpr WORD kNoTargetShape = 0xFFFF;

#pragma pack(push, 1)
struct DropParams {
    WORD length;  // 158
    DWORD dataObject;
    WORD shapeKind;  // 1, 2 or 4; any other kind is 8
    DWORD effect;
    double dropX, dropY;
    SnapResult beginGlue, endGlue;
    DWORD targetFlag;
    WORD targetShape;  // with the flag: the primary 2-D shape; 0xFFFF when looked for and none
    BYTE result[12];   // the drop command's own fields
};
struct DropOnTextParams {
    WORD length;  // 30
    DWORD dataObject;
    BYTE rest[24];
};
#pragma pack(pop)
static_assert(sizeof(DropParams) == 158);
static_assert(offsetof(DropParams, dropX) == 12);
static_assert(offsetof(DropParams, beginGlue) == 28);
static_assert(offsetof(DropParams, targetFlag) == 140);
static_assert(sizeof(DropOnTextParams) == 30);

// The shape kind as the drop commands take it.
WORD DropShapeKind(WORD shapeKind);

// What the drop looked for as its target: with `lookedFor` the primary
// selected 2-D shape (0xFFFF for none) becomes the target.
struct DropTarget {
    bool lookedFor;
    WORD shape;
};
// Fills Drop On Page's operand from the drag's tail: the drop point is the
// middle of the current box (or 1-D line); for shapes from another window
// it names where their own origin lands.
void BuildDropParams(const ShapeDragTail& tail, WORD dragKind, DWORD dataObject, DWORD effect, DropTarget target,
                     DropParams* out);

// Shapes dropped back into their own window: the command and its distances.
struct InWindowDrop {
    WORD command;  // 1184 (copy), 1185, or 0 for the single-shape move
    double dx, dy;
};
InWindowDrop PlanInWindowDrop(const ShapeDragTail& tail, DWORD effect);
// Duplicate's operand for a copy inside one window, keeping both glue records.
void BuildDuplicateDrop(const ShapeDragTail& tail, const InWindowDrop& plan, DuplicateParams* out);
