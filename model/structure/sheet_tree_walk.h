// The walk over a sheet and every sheet below it: groups, pages and masters
// hold their shapes as member rows (type 131) of their Members section, each
// naming the member's sheet id. Callbacks stand on the visited sheet; a
// result of 13 prunes the subtree without failing the walk.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;

constexpr ErrorCode kWalkPrune = 13;
constexpr WORD kMemberRowType = 131;

using SheetWalkCallback = ErrorCode (*)(SheetCursor* cursor, void* context);

// Pre-order callback of a sheet, its members' subtrees in member-row order,
// then its post-order callback (also when the pre-order callback declined
// the members). A sheet that cannot be reached gets neither callback; a
// sheet already visited by this walk (a member row naming an ancestor or a
// sheet listed twice) is skipped. The cursor ends where it stood.
ErrorCode ForEachSheetInTree(SheetCursor* cursor, WORD sheet, SheetWalkCallback pre, SheetWalkCallback post,
                             void* context);
// The same walk on a temporary cursor on the store.
ErrorCode ForEachSheetInTreeOf(BlockRef* store, WORD sheet, SheetWalkCallback pre, SheetWalkCallback post,
                               void* context);
// The ids of the sheets a store (a page, master or style list) holds, in block order.
std::vector<WORD> SheetsOfStore(BlockRef* store);
// The number of geometry section blocks of the cursor's sheet.
ErrorCode CountGeometrySections(SheetCursor* cursor, WORD* count);
