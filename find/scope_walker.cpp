/*
 * Flattens a container into an ordered list and hands out its text objects one at a time, going
 * into nested containers through a child walker of the same class. BuildWalkList must come first;
 * RotateWalkToStart may then change the starting point, and Next is called until it returns 1. The
 * current position begins at the list's head, which Next steps past before it reads an entry.
 */
#include "find/scope_walker.h"

#include <cmath>
#include <new>

#include "core/component/class_table.h"
#include "core/store/object_store.h"
#include "find/search_class_table.h"
#include "find/text_objects.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_tree_walk.h"
#include "render/shape_extents.h"
#include "sheet/sheet_cursor.h"

namespace {
constexpr WORD kFirstSheetType = 70;
constexpr WORD kLastSheetType = 78;
constexpr WORD kPageType = 21;
constexpr WORD kMasterType = 30;
constexpr WORD kFirstSelectionType = 262;
constexpr WORD kLastSelectionType = 268;

bool IsSelection(const BlockRef* block) {
    return block && block->type >= kFirstSelectionType && block->type <= kLastSelectionType;
}

// What the tree walk's callback needs: it captures nothing and gets a single context pointer. The
// first error is kept here and read after the walk.
struct MemberWalk {
    ScopeWalker* walker;
    ErrorCode (*add)(ScopeWalker*, WORD, WORD);
    ErrorCode error;
};

}  // namespace

// The key is the centre of the shape's extents: xmin 4 and xmax 10 give 7. Without proper extents
// the key stays 0, 0.
void ShapeWalkKey(BlockRef* container, WORD shape, double* x, double* y) {
    *x = *y = 0;
    ExtentRect e{};
    if (GetShapeExtents(container, 0, &e, shape) || !IsProperExtent(e)) return;
    *x = e.xmax - std::fabs(e.xmax - e.xmin) / 2;
    *y = e.ymax - std::fabs(e.ymax - e.ymin) / 2;
}

ScopeWalker::ScopeWalker(BlockRef* container, bool ownsContainer)
    : held_(container), container_(container), ownsContainer_(ownsContainer) {
    // For a selection the shapes are looked up in its store, while held_ keeps the block that was
    // passed in, the one to release.
    if (IsSelection(container)) {
        selection_ = container;
        container_ = SelectionStore(container);
    }
}

ScopeWalker::~ScopeWalker() {
    // The child goes first, since its block was opened from this walker's container.
    delete child_;
    if (ownsContainer_ && held_) ReleaseBlock(&held_, nullptr, 0);
}

// Each shape the selection names, and the members of a group, in the
// selection's store order, each with its own key.
ErrorCode ScopeWalker::AddSelectionToWalk() {
    BlockRef* item = nullptr;
    ErrorCode err = 0;
    for (WORD e = OpenBlockStep(selection_, &item, 0, kStepFirst); e == 0 && !err; e = StepBlockRef(item, kStepNext)) {
        if (item->type != kSelectionItemType) continue;
        const SelectionItem* header = SelectionItemOf(item);
        if (!header) continue;
        MemberWalk walk{this, [](ScopeWalker* w, WORD id, WORD type) { return w->AddShapeToWalk(id, type); }, 0};
        ForEachSheetInTreeOf(
            container_, header->sheet,
            [](SheetCursor* cursor, void* context) -> ErrorCode {
                auto* w = static_cast<MemberWalk*>(context);
                if (!w->error) w->error = w->add(w->walker, cursor->sheet, cursor->sheetType);
                return w->error;
            },
            nullptr, &walk);
        err = walk.error;
    }
    // A walk stopped by an error leaves the item open, so it is released here.
    if (item) ReleaseBlock(&item, nullptr, 0);
    return err;
}

ErrorCode ScopeWalker::AddShapeToWalk(WORD id, WORD type) {
    // A shape without a text of its own or of its master is passed over.
    SheetCursor cursor;
    InitSheetCursor(&cursor, container_, 0);
    bool hasText = false;
    if (SeekSheet(&cursor, id) == 0) {
        SheetText text;
        // The text is fetched just to learn whether there is one and is released at once.
        if (GetSheetText(&cursor, &text, false, false) == 0) {
            hasText = true;
            ReleaseSheetText(&text);
        }
    }
    ReleaseSheetCursor(&cursor);
    if (!hasText) return 0;
    double x = 0, y = 0;
    ShapeWalkKey(container_, id, &x, &y);
    return list_.InsertByKey(id, type, x, y);
}

ErrorCode ScopeWalker::BuildWalkList() {
    // A child left from an earlier walk belongs to the old list, so it goes before the list is
    // emptied.
    delete child_;
    child_ = nullptr;
    current_ = nullptr;
    if (ErrorCode e = list_.Reset()) return e;
    // No container gives an empty walk, not an error: Next then returns 1 at once.
    if (!container_) return 0;
    if (selection_) {
        const ErrorCode e = AddSelectionToWalk();
        current_ = list_.Head();
        return e;
    }
    BlockRef* child = nullptr;
    ErrorCode err = 0;
    for (WORD e = OpenBlockStep(container_, &child, 0, kStepFirst); e == 0 && !err; e = StepBlockRef(child, kStepNext)) {
        const WORD id = child->id, type = child->type;
        // Shapes are placed by their position key; other entries, such as pages, keep the store's
        // order.
        if (type >= kFirstSheetType && type <= kLastSheetType)
            err = AddShapeToWalk(id, type);
        else
            err = list_.InsertInOrder(id, type);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    current_ = list_.Head();
    return err;
}

ErrorCode ScopeWalker::RotateWalkToStart(WORD startShape) {
    if (startShape == kNoStartShape || !container_) return 0;
    WalkNode* start = list_.FindLast(startShape);
    // The start shape may be missing from the list, for instance because it has no text. On a page
    // or master the walk then starts after the place its position would take; if nothing follows
    // that place, the order stays as it is.
    if (!start && (container_->type == kPageType || container_->type == kMasterType)) {
        double x = 0, y = 0;
        ShapeWalkKey(container_, startShape, &x, &y);
        WalkNode* place = list_.FindPlace(x, y);
        start = place ? place->next : nullptr;
    }
    if (!start) return 0;
    list_.RotateToFront(start);
    // On a page or master the starting entry comes up again at the end: a walk begun at B also
    // finishes with B.
    if (container_->type == kPageType || container_->type == kMasterType) return list_.AppendCopyOfFirst();
    return 0;
}

// Goes back to the beginning without rebuilding, so a rotated order is kept.
void ScopeWalker::Reset() {
    delete child_;
    child_ = nullptr;
    current_ = list_.Head();
}

ErrorCode ScopeWalker::Next(IUnknown** out) {
    *out = nullptr;
    for (;;) {
        if (child_) {
            // The child is asked until it runs out; then this walker moves on to its own next
            // entry.
            if (child_->Next(out) == 0) return 0;
            delete child_;
            child_ = nullptr;
        }
        if (!current_) return 1;
        current_ = current_->next;
        if (!current_) return 1;
        if (const CLSID* clsid = SearchTextClass(current_->type)) {
            ISearchSheetInit* init = nullptr;
            if (FAILED(CreateRegisteredObject(*clsid, nullptr, IID_ISearchSheetInit, reinterpret_cast<void**>(&init))))
                continue;
            HRESULT hr = init->Init(container_, current_->id);
            if (SUCCEEDED(hr)) hr = init->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
            // Released on success too: the caller's reference, taken by QueryInterface, keeps the
            // object alive. An object that fails to initialise is skipped and the walk goes on.
            init->Release();
            if (SUCCEEDED(hr)) return 0;
            *out = nullptr;
            continue;
        }
        // A page, master or list: walked in turn.
        BlockRef* inner = nullptr;
        if (OpenBlockById(container_, &inner, current_->id, 0)) continue;
        auto* walker = new (std::nothrow) ScopeWalker(inner, true);
        if (!walker) {
            // No walker exists to own the block, so it is released here; after a successful
            // creation, deleting the walker does it.
            ReleaseBlock(&inner, nullptr, 0);
            continue;
        }
        if (walker->BuildWalkList()) {
            delete walker;
            continue;
        }
        // The loop now asks the new child first; an empty one is dropped there and the walk
        // continues.
        child_ = walker;
    }
}
