// Keeping a group's box fitted to its members: after members changed, the
// group's pin and size are set to the union of the members' rectangles and
// every member is written back from its placement saved before, so that it
// keeps its position on the page.
//
// A member's rectangle is what its drawing covers; that is measured by the
// renderer (DrawnExtentServices). With nothing registered the rectangle is
// the member's box from its transform cells.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrBrokenGroup = 2908;      // a member row names no sheet
constexpr ErrorCode kErrGroupWithoutExtent = 2912;  // no member with an extent, or a zero width or height

// Refits the group; locked groups (LockCalcWH, LockGroup) and groups without
// members are left as they are. Recalculation is on meanwhile, and left as
// it was found. On failure the log is taken back to its state on entry.
ErrorCode UpdateGroupShape(BlockRef* store, WORD group, UndoLog* undoLog);
// The same for a cursor on the group; the cursor ends on the group.
ErrorCode UpdateGroupShapeAt(SheetCursor* group, UndoLog* undoLog);

// A member's placement as it was read: its transform row, its ends when it
// is one-dimensional, its position and orientation when it is a guide.
enum class MemberKind : BYTE { kTwoD, kOneD, kGuide };
struct SavedPlacement {
    WORD member;
    MemberKind kind;
    TransformRow xform;
    double ends[4];      // BeginX, BeginY, EndX, EndY
    double guide[2];     // GuidePosX, GuidePosY
    WORD guideFlags;     // 0x400 the x position counts, 0x800 the y position
};
using SavedPlacementList = std::vector<SavedPlacement>;

// The cursor stands on the member.
ErrorCode SavePlacement(SheetCursor* member, SavedPlacement* out);
// Writes the saved placement back less the origin, keeping the member's glue.
ErrorCode PlaceMemberInGroup(SheetCursor* member, double originX, double originY, const SavedPlacement& saved,
                             UndoLog* undoLog);
