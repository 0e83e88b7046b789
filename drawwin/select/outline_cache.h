// Keeping a view's outline cache in step with its selection: one entry per
// selected shape, found by shape id, removed, refreshed and rebuilt; full
// entries below 26, plain outlines from 26 on.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

constexpr ErrorCode kErrNoOutlineEntry = 8306;

// The first entry with the shape id (a new reference), or null.
BlockRef* FindOutlineEntry(BlockRef* cache, WORD shape);
// The number of entries of the cache.
DWORD CountOutlineEntries(BlockRef* cache);
// Deletes the item's entry (none is no error); with refresh, 25 entries
// left bring details back to all of them.
ErrorCode RemoveOutlineEntry(DrawingViewRecord* view, BlockRef* item, bool refresh);
ErrorCode ClearOutlineCache(DrawingViewRecord* view);
ErrorCode RebuildOutlineCache(DrawingViewRecord* view);
// 1 when the item's shape no longer exists.
ErrorCode RefreshOutlineEntry(DrawingViewRecord* view, BlockRef* item);
// Refreshes every entry; items whose shapes are gone leave the selection.
ErrorCode RefreshOutlineCache(DrawingViewRecord* view);
