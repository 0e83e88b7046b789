// What the grouping commands share: the transform and members of a sheet as
// stored, a member's placement written when it enters a group (into the
// group's frame, its glue kept only to what moves with it) and when it
// leaves one, and the undo of a command's own changes.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "model/shapes/group_refit.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;

constexpr WORD kGuideCountsX = 0x400, kGuideCountsY = 0x800;

// The command's window is a drawing view.
bool InDrawingView(const ActionContext* context);
ErrorCode ReadTransform(SheetCursor* cursor, WORD sheet, TransformRow* out);
// The sheet's parent (0xFFFF for none or a sheet that is not there).
WORD ParentOfSheet(SheetCursor* cursor, WORD sheet);
// The member ids and their row types, back to front; 2908 for a row naming no sheet.
struct MemberRow {
    WORD sheet;
    WORD type;
};
ErrorCode ReadMemberRows(SheetCursor* cursor, WORD sheet, std::vector<MemberRow>* out);

// The cursor stands on the member, which was placed as saved in the
// coordinates of its former parent; the group's transform row carries it
// into the group's frame. Glue is kept only to shapes of the selection.
ErrorCode PlaceEnteringMember(SheetCursor* cursor, const SavedPlacement& saved, double originX, double originY,
                              BlockRef* selection, const TransformRow& group, UndoLog* undoLog);

// Takes the log back to the mark on the store.
void RollBackTo(BlockRef* store, UndoLog* log, int mark);
