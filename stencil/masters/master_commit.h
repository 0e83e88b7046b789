// The commit of a master's editing copy: the copy's differences from its
// source are collected, the copy's shapes replace the source's, and the
// changes are replayed onto every instance of the master in the document.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "model/masters/carry_page_cells.h"
#include "platform/types.h"

// Writes the copy back into its source master (the copy's source id in the
// same list) and replays the changes on the document's pages and masters.
// The write-back is whole or not at all: on a failure the source keeps its
// shapes, the copy is untouched and the error is reported.
ErrorCode UpdateMasterFromCopy(BlockRef* copy);

// The named cells of the copy's page sheet that the master's instances may
// need on their own page sheets: collected only when the change list holds
// records of the master, and kept only in a section where a row or the
// section itself was added.
ErrorCode CollectMasterRefs(BlockRef* copy, BlockRef* changes, WORD masterId, RefList* out);

// The master's shape's embedded object changed its size or contents: its
// instances take the new width, height and object. Nothing for a copy.
ErrorCode ReplayObjectChange(BlockRef* master, WORD shape, bool widthChanged, bool heightChanged);

// Test seam: called before each shape is written into the source; an error
// it returns fails the write-back there.
using MasterWriteFault = ErrorCode (*)(WORD shape);
void SetMasterWriteFault(MasterWriteFault fault);
