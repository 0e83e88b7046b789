// Moving every shape placed directly on a page by the same offset, as a
// page resized to its drawing or a transfer page starting at the origin
// needs. Members of groups move with their group; a coordinate held by glue
// stays where the glue puts it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct UndoLog;

// Moves the page's top-level shapes, guides and lines by (dx, dy), with
// undo; the first failure ends the walk with its error.
ErrorCode ShiftPageShapes(BlockRef* page, double dx, double dy, UndoLog* undoLog);
