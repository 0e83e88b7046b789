// Editing copies of masters: a second master block of the same list with the
// source's shapes, flagged as a copy, whose shapes and User and Prop rows are
// marked as taken over from the source so that edits show against them.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct MergeServices;
struct SheetCursor;

constexpr WORD kShapeTakenOver = 0x0002;
constexpr WORD kShapeObjectChanged = 0x0008;
constexpr BYTE kRowTakenOver = 0x08;

// Sets (or clears) the taken-over bit of every row of the User and Prop
// sections of the sheet's shape; with a list, the address of each row whose
// flag byte changed is appended.
ErrorCode MarkUserPropRows(BlockRef* sheetStore, WORD shape, bool set, std::vector<CellAddress>* changed);
// Every shape of the copy taken over (its object-changed bit cleared), and
// their User and Prop rows.
ErrorCode MarkCopyShapes(BlockRef* copy);
// An editing copy of the source in its list: no place in the list's order,
// store flag 8 (transient), the source's id in its source word, every shape marked. The
// source's bounds are made first when missing. Nothing is left on failure.
ErrorCode CopyMaster(BlockRef* masterList, BlockRef** out, BlockRef* source);

// The editing copy a window on the master works on: the copy that an open
// window already edits (a master of the list whose source is this one), else
// a new one.
ErrorCode OpenMasterEditingCopy(BlockRef* master, BlockRef** out);

// The merge's row marks: the rows of the cursor's sheet lose the mark.
ErrorCode ClearSectionRowMarks(SheetCursor* cursor);
