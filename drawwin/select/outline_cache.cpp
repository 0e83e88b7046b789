/*
 * Keeps a view's cached outlines matched to the items of its selection. Entries are tied to items
 * by shape id alone, and VisitItems is the shared walk over a selection level. Rebuilding empties
 * the cache and adds an entry for each item, whereas refreshing refills entries already there and
 * drops selection items whose shapes are gone. The cache and the selection must both be open on
 * the view for either of these.
 */
#include "drawwin/select/outline_cache.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "geometry/shapes/shape_walk.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/painting.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"

namespace {

constexpr const char* kSource = "drawwin/select/outline_cache";

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

bool HasCache(const DrawingViewRecord* view) { return view && view->outlineCacheRef; }

// The shape id is the first word of an entry; it is copied out, so the block's address needs no
// alignment.
WORD EntryShape(const BlockRef* entry) {
    WORD shape = 0;
    std::memcpy(&shape, entry->address, sizeof shape);
    return shape;
}

// Visits the shape items of a level in order; the visit answers 0 to go
// on, kGone when it removed the item (the walk steps from its place), else
// an error that ends the walk.
constexpr ErrorCode kGone = 0x7FFE;

// Opens each child by position instead of stepping a reference, so the visit may remove the
// current one. If the item at position 2 goes, the next one moves into 2 and is opened there,
// which is why kGone doesn't advance. The visit takes the reference itself and may null it; what
// is left is released here. Running out of children is the normal end and answers 0.
template <class Visit>
ErrorCode VisitItems(BlockRef* level, Visit visit) {
    WORD position = 0;
    for (;;) {
        BlockRef* child = nullptr;
        ErrorCode e = OpenBlockByIndex(level, &child, position, 0);
        if (e) {
            if (child) ReleaseBlock(&child, nullptr, 0);
            return e == kErrNoElement ? 0 : e;
        }
        if (child->type != kSelectionItemType) {
            ReleaseBlock(&child, nullptr, 0);
            ++position;
            continue;
        }
        e = visit(child);
        if (child) ReleaseBlock(&child, nullptr, 0);
        if (e == kGone) continue;
        if (e) return e;
        ++position;
    }
}

void ClearStatus() { ClearStatusPanes(); }

bool ShapeExists(BlockRef* store, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const bool found = store && SeekSheet(&c, shape) == 0;
    ReleaseSheetCursor(&c);
    return found;
}

}  // namespace

BlockRef* FindOutlineEntry(BlockRef* cache, WORD shape) {
    if (!cache) return nullptr;
    BlockRef* entry = nullptr;
    ErrorCode e = OpenBlockStep(cache, &entry, 0, kStepFirst);
    while (e == 0) {
        // The reference is handed over unreleased, so the caller must release it.
        if (EntryShape(entry) == shape) return entry;
        e = StepBlockRef(entry, kStepNext);
    }
    if (entry) ReleaseBlock(&entry, nullptr, 0);
    return nullptr;
}

DWORD CountOutlineEntries(BlockRef* cache) { return cache ? CountBlockElements(cache) : 0; }

ErrorCode RemoveOutlineEntry(DrawingViewRecord* view, BlockRef* item, bool refresh) {
    if (!HasCache(view)) return Fail(kErrNoOutlineEntry, __LINE__);
    const SelectionItem* i = SelectionItemOf(item);
    if (!i) return Fail(kErrNoOutlineEntry, __LINE__);
    ClearStatus();
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, i->sheet);
    // An item without an entry is left at that, with no refresh, since the count hasn't changed.
    if (!entry) return 0;
    ErrorCode e = DeleteBlock(entry);
    ReleaseBlock(&entry, nullptr, 0);
    if (e) return Fail(e, __LINE__);
    // True just when the deletion crosses the limit: with a limit of 26, going from 26 entries to
    // 25 refreshes them all, going from 25 to 24 does not. A caller that passes false while
    // crossing it gets no later refresh from here.
    if (refresh && CountOutlineEntries(view->outlineCacheRef) == kOutlineDetailLimit - 1) {
        e = RefreshOutlineCache(view);
        InvalidateRect(view->viewWindow, nullptr, TRUE);
    }
    return e;
}

ErrorCode ClearOutlineCache(DrawingViewRecord* view) {
    if (!HasCache(view)) return Fail(kErrNoOutlineEntry, __LINE__);
    ClearStatus();
    ReleaseChildRefs(view->outlineCacheRef);
    for (;;) {
        BlockRef* last = nullptr;
        // Deletes from the end until no last entry can be opened, which counts as empty. A failed
        // deletion must leave the loop, or the same entry would come up for ever.
        if (OpenBlockStep(view->outlineCacheRef, &last, 0, kStepLast) != 0) {
            if (last) ReleaseBlock(&last, nullptr, 0);
            return 0;
        }
        ErrorCode e = DeleteBlock(last);
        ReleaseBlock(&last, nullptr, 0);
        if (e) return Fail(e, __LINE__);
    }
}

ErrorCode RebuildOutlineCache(DrawingViewRecord* view) {
    if (!HasCache(view) || !view->selectionRef) return Fail(kErrNoOutlineEntry, __LINE__);
    if (ErrorCode e = ClearOutlineCache(view)) return e;
    // A struct with a member function, because the walk has to call itself for the items nested
    // under an item.
    struct Walk {
        DrawingViewRecord* view;
        ErrorCode Level(BlockRef* level) {
            return VisitItems(level, [&](BlockRef*& item) -> ErrorCode {
                // The parent's entry is added before those of its members, so entries follow the
                // selection's order.
                if (ErrorCode e = AddOutlineEntry(view, item)) return e;
                return Level(item);
            });
        }
    } walk{view};
    ErrorCode e = walk.Level(view->selectionRef);
    // Runs after a failed walk too, as the entries added until then are in the cache.
    FlushBlock(view->outlineCacheRef);
    return e;
}

ErrorCode RefreshOutlineEntry(DrawingViewRecord* view, BlockRef* item) {
    if (!HasCache(view)) return Fail(kErrNoOutlineEntry, __LINE__);
    const SelectionItem* i = SelectionItemOf(item);
    if (!i) return Fail(kErrNoOutlineEntry, __LINE__);
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, i->sheet);
    // No entry means nothing to refresh; this doesn't create one.
    if (!entry) return 0;
    ErrorCode e = FillOutlineEntry(view, item, entry, true);
    // An entry that couldn't be filled is deleted, so no half-filled outline stays behind.
    if (e) DeleteBlock(entry);
    ReleaseBlock(&entry, nullptr, 0);
    // A shape that is no longer there answers 1.
    if (e && !ShapeExists(view->shownSheetRef, i->sheet)) return 1;
    return e;
}

ErrorCode RefreshOutlineCache(DrawingViewRecord* view) {
    if (!HasCache(view) || !view->selectionRef) return Fail(kErrNoOutlineEntry, __LINE__);
    struct Walk {
        DrawingViewRecord* view;
        ErrorCode Level(BlockRef* level) {
            return VisitItems(level, [&](BlockRef*& item) -> ErrorCode {
                ErrorCode e = RefreshOutlineEntry(view, item);
                // The shape is gone: the error is dealt with by taking the item out of the
                // selection, so the trace is cleared and the walk carries on. Any other error ends
                // it.
                if (e == 1) {
                    ClearErrorTrace();
                    RemoveSelectionItem(&item);
                    return kGone;
                }
                if (e) return e;
                const SelectionItem* i = SelectionItemOf(item);
                // Goes below an item only for a group that is opened; unlike the rebuild, it
                // doesn't look beneath other items.
                if (i->sheetType == kMemberGroup && (i->flags & kItemOpenedGroup)) return Level(item);
                return 0;
            });
        }
    } walk{view};
    ErrorCode e = walk.Level(view->selectionRef);
    FlushBlock(view->outlineCacheRef);
    return e;
}
