// The stencils of a drawing window's frame in its document's window list:
// one entry per stencil of each docked set (sides 0 to 3) and of each
// floating window, in that order, and each entry opened again in a set of
// the same side (or a new floating window) with the set's view mode,
// collapsed state, rectangle and extents.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/stencil_records.h"

// Appends the entries of the window's border stencils to the list, each
// naming the drawing window's entry; *added tells how many. 2532 when the
// window has no border manager.
ErrorCode WriteBorderStencilEntries(HWND window, WORD drawingIndex, BlockRef* list, WORD* added);
// Opens the entry's stencil (at the path) in the drawing window's frame:
// docked at the entry's side, or in a new floating window, which goes
// again when the stencil cannot be added. 2532 without a border manager or
// for an entry that is no border stencil.
ErrorCode RestoreStencilEntry(HWND drawing, const WorkspaceWindowRecord* entry, const char* path);
