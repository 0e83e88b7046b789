// Distributing three or more selected shapes, guides and guide points
// evenly along one axis: with equal gaps, or with their low edges, centres
// or high edges equally spaced. On request each item is tied to a guide and
// the inner guides are bound by formula between the two outer ones, so that
// moving an outer guide later moves the others in proportion.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct GlueRecord;
struct SnapPart;

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdDistributeShapes = 1229;  // the dialog's body, with its record
constexpr WORD kCmdDistributeFirst = 1231;   // 1231-1238: modes 0-7
constexpr WORD kCmdDistributeLast = 1238;

// Modes: 0-3 along X (equal gaps, left, centre, right), 4-7 along Y (equal
// gaps, top, middle, bottom).
constexpr WORD kDistributeHorizontal = 0, kDistributeLeft = 1, kDistributeCenter = 2, kDistributeRight = 3,
               kDistributeVertical = 4, kDistributeTop = 5, kDistributeMiddle = 6, kDistributeBottom = 7;
// Guide kinds of selection items and of CreateGuide.
constexpr WORD kGuidePoint = 1, kGuideHorizontal = 2, kGuideVertical = 3;
// Formula strings of the guides: inner guides between the outer ones (X,
// Y), shape ends bound to a guide (X, Y).
constexpr UINT kIdsGuideBetweenX = 220, kIdsGuideBetweenY = 221, kIdsEndOnGuideX = 222, kIdsEndOnGuideY = 223;

#pragma pack(push, 1)
struct DistributeParams {
    WORD size;  // 8
    DWORD createGuides;
    WORD mode;
};
#pragma pack(pop)
static_assert(sizeof(DistributeParams) == 8);


// Items are measured through DrawnExtentServices: with nothing registered
// only one-dimensional shapes can be, and a distribution of anything else
// fails with 0xFFFF. phase 1 may post the protected-shapes warning, phase 3 does not. Fewer
// than three items is no error and changes nothing. On failure the log is
// rolled back to its state on entry.
ErrorCode DistributeShapes(BlockRef* store, BlockRef* selection, UndoLog* undoLog, WORD phase, DWORD createGuides,
                           WORD mode);
// 2 with at least three shapes, guides, objects and groups at the top of
// the selection, else 0.
WORD CanDistribute(BlockRef* selection);
void DistributeParamsForCommand(WORD command, DistributeParams* record);
// A guide of the kind on the page at the position among its members (0 at
// the back of its stacking order, kAtEnd in front), its creation noticed
// with the bits; *out 0xFFFF on failure, and 8308 for another kind.
constexpr ErrorCode kErrNoSuchGuideKind = 8308;
constexpr DWORD kNoticeGuideAdded = 16384;
ErrorCode CreateGuide(SheetCursor* cursor, WORD page, WORD kind, double x, double y, UndoLog* undoLog, WORD* out,
                      WORD position = 0, DWORD noticeBits = kNoticeGuideAdded);

// Snap parts of a move: free at the coordinate; on the guide's position
// cell (X or Y), the extra word naming the edge that meets it; the glue a
// record already holds, kept at the coordinate.
SnapPart FreePart(double at);
SnapPart GuidePart(WORD guide, bool alongX, double at, double reference, DWORD extra);
SnapPart KeptPart(const GlueRecord& r, double at, double reference);

// 1229 with its record, 1231-1238 with their modes.
WORD DistributeCommand(ActionContext* context, void* parameter);
