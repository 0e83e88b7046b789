// The grouping commands of the drawing view: Group (1051) makes the selected
// shapes members of a new group on top of the page, Ungroup (1052) dissolves
// the selected groups (and metafile pictures and embedded objects, turned
// into groups first) into their parent, Add to Group (1053) moves the other
// selected shapes into one selected group, Remove from Group (1054) moves
// shapes selected inside a group out of it, and Convert to Group (1055).
// Members keep their place, size and angle on the page through every move.
// Outside a drawing view every command succeeds doing nothing.
#pragma once

#include "core/base/errors.h"
#include "model/shapes/group_refit.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdGroup = 1051;
constexpr WORD kCmdUngroup = 1052;
constexpr WORD kCmdAddToGroup = 1053;
// Remove from Group is 1054 (kCmdRemoveFromGroup, the Formgrid window wraps it).
constexpr WORD kCmdConvertToGroup = 1055;

constexpr ErrorCode kErrCancelled = 13;
constexpr ErrorCode kErrGroupLocked = 915;        // message 25915
constexpr ErrorCode kErrGroupNotInParent = 2907;
constexpr ErrorCode kErrUndoWithoutLog = 2909;
constexpr ErrorCode kErrNoTargetGroup = 1;        // Add to Group found no group to take the shapes

constexpr UINT kStrGuidesIntoRotatedGroup = 4062;  // asked once by Add to Group
constexpr UINT kStrSeverMasterLink = 4007;

#pragma pack(push, 1)
// Add to Group's parameter record: the target group, found in phase 1 and
// read again by redo.
struct AddToGroupRecord {
    WORD size;  // 4
    WORD group;
};
#pragma pack(pop)
static_assert(sizeof(AddToGroupRecord) == 4);

ErrorCode GroupShapes(ActionContext* context);
ErrorCode UngroupShapes(ActionContext* context);
ErrorCode AddToGroupCommand(ActionContext* context, AddToGroupRecord* record);
ErrorCode RemoveFromGroupCommand(ActionContext* context);

// Dissolves one group into its parent, in its place in the z-order.
ErrorCode UngroupOneGroup(ActionContext* context, SheetCursor* cursor, WORD group, WORD parent);
// A former member (its placement saved in the group) placed in the group's
// parent where it stood; rotatedOrFlipped drops its glue to guides and
// leaves a guide as it is (a rotated group's guides are deleted).
ErrorCode PlaceFormerMember(SheetCursor* cursor, const SavedPlacement& saved, const TransformRow& group,
                            bool rotatedOrFlipped, UndoLog* undoLog);
// 4007 asked for the root of a master instance: OK makes its tree local,
// Cancel gives 13. Other shapes pass.
ErrorCode ConfirmSeverMasterLink(ActionContext* context, SheetCursor* cursor, WORD shape);

// Opens the group (the record's second word) in a new drawing window of
// its document; outside a drawing view nothing.
ErrorCode ShowGroupInWindow(ActionContext* context, const void* record);
// The Object item's run (1029): a selected group opens in its window; the
// verbs of OLE objects wait on their subsystem.
WORD ObjectVerbCommand(ActionContext* context, void* record);

// The command procedure of 1051 to 1055.
WORD GroupingCommandProcs(ActionContext* context, void* parameter);
// Registers the five commands (start-up step 2009); 1054 joins the Formgrid
// window's wrapper of it as the handler it replaced.
void RegisterGroupingCommands();
