// The seven shape-operation commands (Union, Combine, Fragment, Intersect,
// Subtract, Join, Trim): the selected shapes are taken one by one into the
// command's operation object, its new shapes are made in the page, the
// shapes taken in are deleted, and everything the command changed is rolled
// back when a later step fails. A user's command shows the abort dialog with
// the number of the shape being taken in and can be cancelled.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct IGeomContext;
class CShapeOperation;

// Strings of the progress dialog.
constexpr UINT kStrOperationCaption = 5165;  // "Operation"
constexpr UINT kStrProcessingShape = 5167;   // "Processing Shape %d"
constexpr UINT kStrAssembling = 5168;        // "Assembling"
constexpr ErrorCode kErrNoProgressText = 3304;

// Item flag of the selection that marks a shape taken in (to be deleted).
constexpr DWORD kItemTakenIn = 0x08;

// What the command needs of the renderer: a geometry context whose current
// transform takes the shape's local coordinates to those of the page (a
// render context given the shape's transform to the page). Filled in at
// start-up; with nothing registered no shape can be taken in and the
// command fails, changing nothing.
struct ShapeOperationServices {
    ErrorCode (*MakeShapePageContext)(BlockRef* store, WORD shape, WORD page, IGeomContext** out);
};
void RegisterShapeOperationServices(const ShapeOperationServices* services);

// Phases 1 and 3 of the commands; the selection is the command's operand.
ErrorCode RunShapeOperation(BlockRef* selection, ActionContext* action);
// Phase 2: the action's undo log rolled back to its start.
ErrorCode UndoShapeOperation(ActionContext* action);
// The shape's geometry, in page coordinates, into the operation; a shape
// whose Width and Height are both 0 is skipped.
ErrorCode AddShapeToOperation(CShapeOperation* operation, WORD sheet, DWORD store, WORD page);
ErrorCode FinishShapeOperation(CShapeOperation* operation, WORD page, ActionContext* action, DWORD store,
                               WORD templateShape);

// The one handler of the seven commands: do and redo run the operation on
// the operand's selection, undo rolls it back.
WORD ShapeOperationCommand(ActionContext* action, void* parameter);
// The seven command ids with ShapeOperationCommand, for a command table.
void RegisterShapeOperationCommands();
