// The stacking order of a sheet's shapes: visiting rows of the walk, the
// Bring Forward / to Front and Send Backward / to Back commands, the extents
// of a sheet's shapes and of the selection, and the drag information a drag
// of the selection carries.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "drawwin/view/view_coordinates.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;
struct SheetCursor;

constexpr WORD kCmdBringForward = 1045;
constexpr WORD kCmdBringToFront = 1046;
constexpr WORD kCmdSendBackward = 1047;
constexpr WORD kCmdSendToBack = 1048;

// Shape kinds of a drag.
constexpr WORD kDragKindOneD = 1, kDragKindTwoD = 2, kDragKindOther = 4, kDragKindSeveral = 8;

#pragma pack(push, 1)
// The fields of a shape drag's tail that the drag information fills, in order.
struct DragInfo {
    double pressX, pressY;
    DWORD baseXLock;
    DWORD baseYLock;
    WORD shapeKind;
    PageRect startBox;
    double lineBeginX, lineBeginY, lineEndX, lineEndY;
    PageRect pictureBox;
    DWORD selection;
    DWORD pictureFlag;
    double sourceScale;
};
#pragma pack(pop)
static_assert(sizeof(DragInfo) == 138);
static_assert(offsetof(DragInfo, startBox) == 26);
static_assert(offsetof(DragInfo, sourceScale) == 130);

ErrorCode VisitShapeRow(SheetCursor* cursor, WORD shape, WORD rowType, ShapeWalkRecord* record);
ErrorCode VisitOneShape(BlockRef* store, WORD shape, WORD cursorMode, ShapeWalkRecord* record);
// Puts the cursor on the parent's Members row naming the shape; 65535 without a parent.
ErrorCode SeekShapeInParent(SheetCursor* cursor, WORD shape);
ErrorCode ReorderShapes(ActionContext* context);
ErrorCode GetSheetShapesBounds(BlockRef* store, WORD sheet, bool includeGuides, PageRect* extents,
                               PageRect* boxExtents);
ErrorCode GetSelectionPageRect(DrawingViewRecord* view, PageRect* out);
ErrorCode BuildSelectionDragInfo(DrawingViewRecord* view, const POINT* eventPoint, DragInfo* out);
WORD ReorderCommand(ActionContext* context, void* parameter);
