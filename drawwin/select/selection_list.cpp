/*
 * Changes a view's selection and keeps three things in step: the tree of selection items, the
 * outline cache with an entry for each selected shape, and the marks on the screen. Selecting adds
 * the item, then its entry, then draws; deselecting goes the other way, since erasing reads the
 * entry and finding the entry needs the item. After a change at the top level ChoosePrimaryItem
 * settles which item is primary. A group with selected members is flagged as opened and shows no
 * marks of its own. Text editing is reached through a registered service table that may be absent.
 */
#include "drawwin/select/selection_list.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_render.h"
#include "platform/kernel/handles.h"
#include "geometry/shapes/shape_walk.h"
#include "model/services/shell_sheet_services.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/painting.h"
#include "shell/actions/action_context.h"
#include "shell/windows/program_windows.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr const char* kSource = "drawwin/select/selection_list";
constexpr WORD kWindowKindView = 7;
constexpr WORD kConnectionSectionKind = 113, kConnectionSection = 7, kConnectionRowType = 153;

// Null until a table is registered. IsTextEditOpenIn tests it, so a true answer from there also
// means that g_text can be used.
const SelectionTextServices* g_text = nullptr;
PLEXA_SERVICE_TABLE(SelectionTextServices, g_text);

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Null when the block is not a selection item, for instance the selection's own root block;
// callers use this to tell an enclosing group from the top level.
SelectionItem* ItemOf(BlockRef* ref) { return const_cast<SelectionItem*>(SelectionItemOf(ref)); }
SelectionHeader* HeaderOf(BlockRef* ref) { return const_cast<SelectionHeader*>(SelectionHeaderOf(ref)); }

bool IsOpenedGroup(const SelectionItem* i) { return (i->flags & kItemOpenedGroup) && i->sheetType == kMemberGroup; }
bool IsShapeItemKind(WORD kind) { return kind >= 70 && kind <= 78; }

// Visits the direct children of a level in order.
template <class Visit>
ErrorCode ForEachChild(BlockRef* level, Visit visit) {
    // A nonzero result from the visitor ends the walk and is returned, so visitors also use it to
    // stop early. Running out of children is the normal end and becomes 0. The visitor must leave
    // the child's reference alive, because the walk steps on from it.
    BlockRef* child = nullptr;
    ErrorCode e = OpenBlockStep(level, &child, 0, kStepFirst);
    while (e == 0) {
        if (ErrorCode r = visit(child)) {
            ReleaseBlock(&child, nullptr, 0);
            return r;
        }
        e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return e == kErrNoElement ? 0 : e;
}

bool HasMemberItems(BlockRef* item) {
    bool any = false;
    ForEachChild(item, [&](BlockRef* c) -> ErrorCode {
        if (c->type != kSelectionItemType) return 0;
        any = true;
        // Not an error: the 1 just ends the walk at the first member, and the walk's result is
        // ignored.
        return 1;
    });
    return any;
}

bool IsFirstChild(BlockRef* item) {
    BlockRef* first = nullptr;
    bool same = false;
    if (item->parent && OpenBlockStep(item->parent, &first, 0, kStepFirst) == 0) same = SameBlock(first, item);
    if (first) ReleaseBlock(&first, nullptr, 0);
    return same;
}

// Removes the item from the selection and releases its reference with the
// references of its enclosing items.
ErrorCode DropItem(BlockRef** item) {
    if (!item || !*item) return 0;
    // The parent is fetched first, because the item's reference may be gone after the removal
    // while the enclosing references still have to be released.
    BlockRef* parent = (*item)->parent;
    ErrorCode e = RemoveSelectionItem(item);
    if (*item) ReleaseBlock(item, nullptr, 0);
    ReleaseSelectionItem(&parent);
    *item = nullptr;
    return e;
}

// Erases the handles of every shape item of the level and below and drops
// their entries.
void ForgetLevel(DrawingViewRecord* view, BlockRef* level) {
    ForEachChild(level, [&](BlockRef* c) -> ErrorCode {
        if (c->type != kSelectionItemType) return 0;
        // Members go before their group, and each item is erased before its entry is removed,
        // because the entry tells EraseItemHandles where the marks are.
        ForgetLevel(view, c);
        if (!IsOpenedGroup(ItemOf(c))) EraseItemHandles(view, c);
        RemoveOutlineEntry(view, c, false);
        return 0;
    });
}

// Clears the level whose parent block is given.
ErrorCode ClearLevel(DrawingViewRecord* view, BlockRef* level) {
    // The marks and entries are dropped while the items still exist to name them; after that the
    // model can delete the items.
    ForgetLevel(view, level);
    ClearErrorTrace();
    if (ErrorCode e = ClearSelectionLevel(level)) return e;
    // A group without selected members is no longer opened. Its flag is cleared first, so that
    // ChoosePrimaryItem sees an ordinary item, may make it primary and draws its handles again.
    if (SelectionItem* g = ItemOf(level); g && g->sheetType == kMemberGroup) {
        g->flags &= ~kItemOpenedGroup;
        return ChoosePrimaryItem(view, level, true);
    }
    return 0;
}

bool HasView(DrawingViewRecord* view) { return view && view->selectionRef; }

}  // namespace

void RegisterSelectionTextServices(const SelectionTextServices* services) { g_text = services; }
const SelectionTextServices* SelectionTextHooks() { return g_text; }

bool IsTextEditOpenIn(DrawingViewRecord* view, WORD* shape) {
    WORD s = 0;
    const bool open = g_text && g_text->IsTextEditOpen && g_text->IsTextEditOpen(view, &s);
    if (shape) *shape = open ? s : 0;
    return open;
}

// Makes the first top-level item that is not an opened group the primary one and takes the flag
// from the others. With an opened group G that was primary followed by B, G loses the flag and is
// erased, and B gains it. Given the selection itself, it does just this pass; given a top-level
// item, it also refreshes that item; given a nested item, it refreshes the item and leaves the top
// level alone.
ErrorCode ChoosePrimaryItem(DrawingViewRecord* view, BlockRef* item, bool redraw) {
    if (!HasView(view) || !item) return Fail(kErrNoSuchItem, __LINE__);
    BlockRef* selection = view->selectionRef;
    const bool levelOnly = SameBlock(item, selection);
    bool givenChanged = false;
    if (levelOnly || SameBlock(item->parent, selection)) {
        SelectionHeader* h = HeaderOf(selection);
        // Stays 0 if no item qualifies, as when the selection is empty or holds nothing but opened
        // groups.
        h->primary = 0;
        bool found = false;
        ForEachChild(selection, [&](BlockRef* c) -> ErrorCode {
            SelectionItem* i = ItemOf(c);
            if (!i) return 0;
            const bool opened = IsOpenedGroup(i);
            const bool given = !levelOnly && SameBlock(c, item);
            if (i->flags & kItemPrimary) {
                // This item keeps its flag, so its colour is still right and nothing is redrawn.
                if (!found && !opened) {
                    found = true;
                    h->primary = i->sheet;
                    return 0;
                }
                i->flags &= ~kItemPrimary;
                if (given) givenChanged = true;
                // The entry depends on the primary flag, so it is refreshed between changing the
                // flag and drawing.
                const ErrorCode r = RefreshOutlineEntry(view, c);
                if (redraw) {
                    if (opened) EraseItemHandles(view, c);
                    else if (r == 0) DrawItemHandles(view, c);
                }
            } else if (!found && !opened) {
                i->flags |= kItemPrimary;
                h->primary = i->sheet;
                if (RefreshOutlineEntry(view, c) != 0) {
                    // Without a refreshed entry the item can't serve as primary: the choice is
                    // undone and the next item gets its turn.
                    i->flags &= ~kItemPrimary;
                    h->primary = 0;
                    ClearErrorTrace();
                    return 0;
                }
                found = true;
                if (given) givenChanged = true;
                if (redraw) DrawItemHandles(view, c);
            }
            return 0;
        });
    }
    // If the pass changed the given item's flag, it has already refreshed its entry. Otherwise
    // that is done below, where the item is erased or drawn whatever redraw says.
    if (levelOnly || givenChanged) return 0;
    SelectionItem* i = ItemOf(item);
    if (!i) return 0;
    const bool opened = IsOpenedGroup(i);
    if (opened) EraseItemHandles(view, item);
    const ErrorCode r = RefreshOutlineEntry(view, item);
    if (!opened && r == 0) DrawItemHandles(view, item);
    return 0;
}

ErrorCode CompleteItemSelection(DrawingViewRecord* view, BlockRef** itemRef, bool redraw) {
    BlockRef* item = itemRef ? *itemRef : nullptr;
    if (!HasView(view) || !ItemOf(item)) return Fail(kErrNoSuchItem, __LINE__);
    // Drawing needs the entry, so it is made first. If that fails, the item leaves the selection
    // again and the caller's reference is null afterwards.
    if (ErrorCode e = AddOutlineEntry(view, item)) {
        DropItem(itemRef);
        return e;
    }
    if (redraw) DrawItemHandles(view, item);
    SelectionItem* i = ItemOf(item);
    BlockRef* parent = item->parent;
    // The first selected member turns its group into an opened one, whose own marks then have to
    // go and which can't stay primary. For later members the group is open already.
    if ((i->flags & kItemInside) && IsFirstChild(item) && ItemOf(parent) && ItemOf(parent)->sheetType == kMemberGroup) {
        ItemOf(parent)->flags |= kItemOpenedGroup;
        return ChoosePrimaryItem(view, parent, true);
    }
    return 0;
}

ErrorCode DeselectItem(DrawingViewRecord* view, BlockRef** itemRef, bool redraw) {
    BlockRef* item = itemRef ? *itemRef : nullptr;
    if (!item || !ItemOf(item)) return Fail(kErrNoSuchItem, __LINE__);
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    // Members can't stay selected under an item that leaves, so their marks, entries and items go
    // first.
    if (HasMemberItems(item))
        if (ErrorCode e = ClearLevel(view, item)) return e;
    const SelectionItem* i = ItemOf(item);
    // Both flags are read now because the item no longer exists when they are needed.
    const bool wasPrimary = i->flags & kItemPrimary;
    const bool wasMember = i->flags & kItemInside;
    if (IsShapeItemKind(i->sheetType)) {
        // Erase before removing the entry, which holds the positions of the marks.
        if (redraw) EraseItemHandles(view, item);
        RemoveOutlineEntry(view, item, true);
    }
    // The parent's reference outlives the item's, because the primary choice and the opened flag
    // are settled on it below. It is released last.
    BlockRef* parent = item->parent;
    ErrorCode e = RemoveSelectionItem(itemRef);
    *itemRef = nullptr;
    if (!e) {
        if (wasPrimary) e = ChoosePrimaryItem(view, parent, redraw);
        // When the last selected member goes, the group stops being opened and shows its own
        // handles again.
        if (!e && wasMember && ItemOf(parent) && !HasMemberItems(parent)) {
            ItemOf(parent)->flags &= ~kItemOpenedGroup;
            e = ChoosePrimaryItem(view, parent, redraw);
        }
    }
    ReleaseSelectionItem(&parent);
    return e;
}

ErrorCode ClearSelectionLevel(DrawingViewRecord* view, BlockRef* level) {
    if (!HasView(view) || !level) return Fail(kErrNoSuchItem, __LINE__);
    // The level is named by one of its items, so the item's parent is cleared, siblings included.
    // The selection itself has no such parent item and is cleared directly.
    if (SameBlock(level, view->selectionRef)) return ClearLevel(view, view->selectionRef);
    if (!level->parent) return Fail(kErrNoSuchItem, __LINE__);
    return ClearLevel(view, level->parent);
}

ErrorCode ClearSelection(DrawingViewRecord* view, int endEditArgument) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    // The edit ends first, while the item it works on is still selected.
    if (IsTextEditOpenIn(view) && g_text->EndTextEdit) g_text->EndTextEdit(view, endEditArgument, 0);
    ErrorCode e = ClearLevel(view, view->selectionRef);
    RefreshBarsAtIdle();
    // Asked again because the edit may still be open after the call above; in that case the
    // selection block is not flushed.
    if (!IsTextEditOpenIn(view)) FlushBlock(view->selectionRef);
    return e;
}

ErrorCode ClearViewSelection(ActionContext* context) {
    HWND w = context ? context->commandWindow : 0;
    // Another kind of window, or a view with an open text edit, is left as it is and counts as
    // success.
    if (!w || GetWindowKind(w) != kWindowKindView) return 0;
    DrawingViewRecord* view = GetDrawingView(w);
    if (!view || IsTextEditOpenIn(view)) return 0;
    return ClearSelection(view, 0);
}

ErrorCode SelectShapeInView(DrawingViewRecord* view, WORD shape, bool redraw) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    if (!IsShapeSelectable(view->shownSheetRef, shape)) return Fail(kErrSelectionProtected, __LINE__);
    BlockRef* item = nullptr;
    ErrorCode e = SelectShapeById(view->selectionRef, shape, &item);
    // Selecting a shape twice is no error, which lets SelectConnectionPoint call this without
    // checking first.
    if (e == kErrAlreadySelected) {
        ClearErrorTrace();
        ReleaseSelectionItem(&item);
        return 0;
    }
    if (e || !item) {
        ReleaseSelectionItem(&item);
        return e;
    }
    // Enclosing groups the selection added on the way get their entries first.
    for (BlockRef* up = item->parent; up && ItemOf(up); up = up->parent) {
        BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, ItemOf(up)->sheet);
        if (entry) {
            ReleaseBlock(&entry, nullptr, 0);
            continue;
        }
        if ((e = AddOutlineEntry(view, up)) != 0) {
            // The group's id is saved before the references are released, since up belongs to the
            // chain held by item. Dropping the group then takes out the shape selected inside it
            // as well.
            const WORD group = ItemOf(up)->sheet;
            ReleaseSelectionItem(&item);
            if (GetSelectionItem(view->selectionRef, &item, group) == 0) DropItem(&item);
            return e;
        }
    }
    e = CompleteItemSelection(view, &item, redraw);
    ReleaseSelectionItem(&item);
    return e;
}

ErrorCode DeselectShapeInView(DrawingViewRecord* view, WORD shape, bool redraw) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    WORD edited = 0;
    // An edit in this very shape has to end before its item disappears; an edit in another shape
    // goes on.
    if (IsTextEditOpenIn(view, &edited) && edited == shape && g_text->EndTextEdit) g_text->EndTextEdit(view, 0, 0);
    BlockRef* item = nullptr;
    // A shape that is not selected needs no work, and the trace left by the failed lookup is
    // cleared.
    if (GetSelectionItem(view->selectionRef, &item, shape) != 0 || !item) {
        ClearErrorTrace();
        return 0;
    }
    ErrorCode e = DeselectItem(view, &item, redraw);
    RefreshBarsAtIdle();
    return e;
}

// Brings a selected shape's item and entry up to date after the shape has changed. Each step runs
// only if the one before succeeded, and a failure takes the shape out of the selection rather than
// leaving an item with an outdated entry.
ErrorCode RefreshSelectedShape(DrawingViewRecord* view, UINT notice, WORD shape) {
    if (!view) return Fail(kErrNoMessageView, __LINE__);
    if (!view->selectionRef) return Fail(kErrNoSelection, __LINE__);
    BlockRef* item = nullptr;
    if (GetSelectionItem(view->selectionRef, &item, shape) != 0 || !item) {
        ClearErrorTrace();
        return 0;
    }
    ErrorCode e = 0;
    // The members' items are cleared first for an opened group and for notice 2108, but not during
    // a text edit, whose selection has to survive.
    if (!IsTextEditOpenIn(view) && (notice == 2108 || IsOpenedGroup(ItemOf(item)))) e = ClearLevel(view, item);
    if (!e) e = RefreshSelectionItem(item);
    if (!e) e = RemoveOutlineEntry(view, item, false);
    if (!e) e = AddOutlineEntry(view, item);
    if (e) {
        // The shape leaves the selection; its entry may be there still.
        RemoveOutlineEntry(view, item, false);
        DropItem(&item);
    }
    ReleaseSelectionItem(&item);
    return e;
}

// A selected point is stored in two levels below the shape's item: a section block with the key
// (113, 7), and in it a row block with the key (153, row). Without Shift the point replaces the
// other selected points; with Shift it is added to them. A click value of 0 leaves a selected
// point selected, and 1 takes it out.
ErrorCode SelectConnectionPoint(DrawingViewRecord* view, int click) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    const WORD shape = view->hitShape, row = view->hitConnection;
    const bool shift = IsShiftDown();
    if (!shift && FindSelectionItemById(view->selectionRef, shape, kMemberShape) == 0 &&
        FindSelectionItemById(view->selectionRef, shape, kMemberGroup) == 0) {
        BlockRef* item = nullptr;
        // Without Shift, a shape that has no item yet replaces the whole selection instead of
        // joining it.
        if (GetSelectionItem(view->selectionRef, &item, shape) != 0) ClearLevel(view, view->selectionRef);
        ReleaseSelectionItem(&item);
        ClearErrorTrace();
    }
    ErrorCode e = SelectShapeInView(view, shape, true);
    if (e) return e;
    BlockRef* item = nullptr;
    if ((e = GetSelectionItem(view->selectionRef, &item, shape)) != 0) return Fail(e, __LINE__);
    // Is this point selected already?
    bool selected = false;
    {
        BlockRef* section = nullptr;
        if (FindSelectionItem(item, kConnectionSectionKind, kConnectionSection, &section) == 0) {
            BlockRef* r = nullptr;
            selected = FindSelectionItem(section, kConnectionRowType, row, &r) == 0;
            if (r) ReleaseBlock(&r, nullptr, 0);
            ReleaseBlock(&section, nullptr, 0);
        }
    }
    if (!shift) {
        if (selected && click == 0) {
            ReleaseSelectionItem(&item);
            return 0;
        }
        // Takes the selected points off every shape, then refreshes the cache so that it no longer
        // lists them.
        if ((e = RemoveSubSelections(view->selectionRef)) == 0) e = RefreshOutlineCache(view);
        EraseSelectionHandles(view);
        // A point that was selected went with the others just now. Stopping here is what deselects
        // it; going on would add it again.
        if (e || selected) {
            ReleaseSelectionItem(&item);
            return e;
        }
    }
    const WORD sectionKey[2] = {kConnectionSectionKind, kConnectionSection};
    BlockRef* section = nullptr;
    e = AddSelectionItem(item, kSubSelectionType, sectionKey, sizeof sectionKey, &section);
    // The section exists already when another of the shape's points is selected; the returned
    // reference is then used in the same way.
    if (e == kErrAlreadySelected) e = 0, ClearErrorTrace();
    bool toggledOff = false;
    if (!e) {
        const WORD rowKey[2] = {kConnectionRowType, row};
        BlockRef* rowItem = nullptr;
        e = AddSelectionItem(section, kSubSelectionListType, rowKey, sizeof rowKey, &rowItem);
        if (e == kErrAlreadySelected) {
            ClearErrorTrace();
            e = 0;
            // This is reached with Shift held, when the point's row block exists already: 1
            // removes it, 0 keeps it.
            if (click == 1) {
                toggledOff = true;
                e = DeleteBlock(rowItem);
            }
        }
        if (rowItem) ReleaseBlock(&rowItem, nullptr, 0);
        if (!e) e = RecountSelection(view->selectionRef);
    }
    if (section) ReleaseBlock(&section, nullptr, 0);
    if (!e && RefreshOutlineEntry(view, item) == 0) {
        // A removed point needs its place repainted, while a new one can be drawn over the page as
        // it is.
        if (toggledOff) EraseItemHandles(view, item);
        else DrawItemHandles(view, item);
    }
    ReleaseSelectionItem(&item);
    return e;
}

ErrorCode ResetSelection(DrawingViewRecord* view) {
    if (!view || !view->viewStore) return Fail(kErrNoMessageView, __LINE__);
    if (view->selectionRef) {
        // The handle is released while the selection it stands for still exists; afterwards it
        // could no longer be found through the view.
        ReleaseHandle32(SelectionHandle(view));
        DeleteSelection(&view->selectionRef);
    }
    if (view->outlineCacheRef) {
        ClearOutlineCache(view);
        DeleteBlock(view->outlineCacheRef);
        ReleaseBlock(&view->outlineCacheRef, nullptr, 0);
    }
    // Clears what the teardown left in the trace, so that an error reported below belongs to
    // creating the new blocks.
    ClearErrorTrace();
    ErrorCode e = CreateSelection(view->viewStore, &view->selectionRef, view->shownSheetRef, view->shownSheetId);
    if (!e) AddressToHandle32(view->selectionRef);  // the handle the view answers, held with the selection
    if (!e) e = CreateBlock(view->viewStore, &view->outlineCacheRef, kOutlineCacheType, kNoId, kNoIndex);
    if (view->viewWindow) InvalidateRect(view->viewWindow, nullptr, TRUE);
    RefreshBarsAtIdle();
    return e ? Fail(e, __LINE__) : 0;
}

namespace {

// Deletes the text-range items (an edit's range) under the level, at any depth.
void DropEditRanges(BlockRef* level) {
    for (bool again = true; again;) {
        // Deleting a child ends the walk, as there is no longer a block to step on from, so the
        // level is gone through again until a pass deletes nothing. Two ranges take three passes.
        again = false;
        BlockRef* child = nullptr;
        for (WORD step = OpenBlockStep(level, &child, 0, kStepFirst); step == 0; step = StepBlockRef(child, kStepNext)) {
            if (child->type == kTextRangeItemType) {
                DeleteBlock(child);
                again = true;
                break;
            }
            if (child->type == kSelectionItemType) DropEditRanges(child);
        }
        if (child) ReleaseBlock(&child, nullptr, 0);
    }
    ClearErrorTrace();
}

}  // namespace

ErrorCode SetViewSelection(DrawingViewRecord* view, BlockRef* given) {
    if (!HasView(view)) return Fail(kErrNoMessageView, __LINE__);
    if (!SelectionHeaderOf(given)) return Fail(kErrNotASelection, __LINE__);
    if (SameBlock(given, view->selectionRef)) return 0;
    // The view keeps its own selection block (others hold its handle): it is
    // emptied and takes the given one's items.
    ClearSelection(view, 1);
    ClearErrorTrace();
    ErrorCode e = CopySelectionItems(given, view->selectionRef);
    if (!e) {
        // The ranges belong to a text edit in the selection copied from, so they go before the
        // items are counted and the cache is built.
        DropEditRanges(view->selectionRef);
        e = RecountSelection(view->selectionRef);
    }
    if (!e) e = RebuildOutlineCache(view);
    // A copy that failed halfway is emptied again, so the view is not left with items that have no
    // entries.
    if (e) ClearSelection(view, 1);
    if (view->viewWindow) InvalidateRect(view->viewWindow, nullptr, FALSE);
    RefreshBarsAtIdle();
    return e ? Fail(e, __LINE__) : 0;
}
