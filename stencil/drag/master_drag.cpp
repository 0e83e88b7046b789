/*
 * Decides what a drop on a stencil does and keeps the record that describes a drag of masters.
 * PrepareMasterDrag fills the record from the source window, with handles for its objects and
 * geometry for both an icon and a names-only view. ReadOwnDragRecord turns the handles back into
 * pointers as long as the source window exists, and the drop side uses the stored offsets to place
 * the masters. ReleaseDragRecord ends the handles, so it must come after the last read.
 */
#include "stencil/drag/master_drag.h"

#include <algorithm>
#include <cstring>

#include "core/store/object_store.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/handles.h"
#include "platform/user/windows/window.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr WORD kShift = 4, kControl = 8;

// The flag marks the first rectangle. Starting from an empty RECT instead would pull the union to
// the origin, so that a single icon at (200, 100) would give a left edge of 0.
void Unite(RECT* into, const RECT& r, bool* any) {
    if (!*any) {
        *into = r;
        *any = true;
        return;
    }
    into->left = std::min(into->left, r.left);
    into->top = std::min(into->top, r.top);
    into->right = std::max(into->right, r.right);
    into->bottom = std::max(into->bottom, r.bottom);
}

void SetRect(DragRect* d, const RECT& r) {
    d->left = r.left;
    d->top = r.top;
    d->right = r.right;
    d->bottom = r.bottom;
}

}  // namespace

// In each kind the two keys together are tested first, since either single test would also match
// them. Without keys, shapes prefer a move and foreign data prefers a copy; masters move within
// their own stencil and are copied between stencils.
DWORD StencilDropEffect(WORD kind, WORD keys, const DropEffectFacts& f) {
    const bool shift = keys & kShift, control = keys & kControl;
    switch (kind) {
        case kDragMasters:
            if (shift && control) return kEffectNone;
            if (control) return kEffectCopy;
            if (shift) return f.moveAllowed ? kEffectMove : kEffectNone;
            return f.fromThisStencil ? kEffectMove : kEffectCopy;
        case kDragShapes:
        case kDragShapesOther:
            // A link needs a source that offers it and a different document.
            if (shift && control) return f.offersLink && !f.fromThisDocument ? kEffectLink : kEffectNone;
            if (control) return kEffectCopy;
            if (shift) return f.moveAllowed ? kEffectMove : kEffectNone;
            return f.moveAllowed ? kEffectMove : kEffectCopy;
        case kDragForeign:
            // For foreign data an effect must also be in the source's allowed mask, and a
            // forbidden one gives none instead of another effect.
            if (shift && control) return (f.allowed & kEffectLink) && f.offersLink ? kEffectLink : kEffectNone;
            if (control) return (f.allowed & kEffectCopy) ? kEffectCopy : kEffectNone;
            if (shift) return (f.allowed & kEffectMove) ? kEffectMove : kEffectNone;
            return (f.allowed & kEffectCopy) ? kEffectCopy : (f.allowed & kEffectMove) ? kEffectMove : kEffectNone;
        default: return kEffectNone;
    }
}

ErrorCode PrepareMasterDrag(StencilWindowRecord* w, WORD pressed, POINT cursor, StencilDragRecord* r) {
    // Cleared first and given its size last. For a null window the record therefore keeps size 0,
    // which ReadOwnDragRecord turns down.
    std::memset(r, 0, sizeof *r);
    if (!w) return ReportError(kErrNullRef, nullptr, 0);
    r->masterList = AddressToHandle32(w->masterList);
    r->selection = AddressToHandle32(&w->selection);
    r->layout = AddressToHandle32(&w->layout);
    r->count = WORD(w->selection.items.size());
    r->pressed = pressed;
    r->snap582 = r->snap610 = r->snap638 = r->snap666 = kNoSnapPoint;
    // Added to a window pixel this gives a layout pixel: with origin 0 and viewport -40, a cursor
    // at 10 is at 50 in the layout.
    const int toLayoutX = w->layout.windowOriginX - w->layout.viewportX;
    const int toLayoutY = w->layout.windowOriginY - w->layout.viewportY;
    const POINT at{cursor.x + toLayoutX, cursor.y + toLayoutY};  // layout pixels
    const WORD mode = EffectiveViewMode(w);
    const int ppi = w->layout.pixelsPerInch > 0 ? w->layout.pixelsPerInch : 96;

    // The other representation, laid out in a layout of its own.
    StencilLayout other;
    other.pixelsPerInch = ppi;
    HDC dc = w->window ? GetDC(w->window) : 0;
    const WORD otherMode = mode == kViewNamesOnly ? kViewIconsOnly : kViewNamesOnly;
    if (dc && PrepareStencilLayout(&other, otherMode, w->window, dc)) ClearErrorTrace();
    // The mode is set even without a device context, because ComputeCell below still works on this
    // layout.
    if (!dc) other.mode = otherMode;

    bool anyIcon = false, anyR1 = false, anyR2 = false, anyPos = false;
    RECT iconUnion{}, r1{}, r2{}, positions{};
    for (const MasterSelectionItem& item : w->selection.items) {
        RECT icon{}, name{};
        if (GetCellRect(&w->layout, item.masterId, &icon)) continue;
        GetNameRect(&w->layout, item.masterId, &name);
        Unite(&iconUnion, icon, &anyIcon);
        BlockRef* m = nullptr;
        // A master that has a cell but cannot be opened counts in the icon union only, not in the
        // two view rectangles or the positions.
        if (OpenBlockById(w->masterList, &m, item.masterId, 0)) continue;
        const MasterRecord* rec = MasterRecordOf(m);
        const POINT grid{rec ? SHORT(rec->gridX) : 0, rec ? SHORT(rec->gridY) : 0};
        ComputeCell(&other, w->masterList, m, grid, nullptr);
        RECT otherIcon{}, otherName{};
        GetCellRect(&other, item.masterId, &otherIcon);
        GetNameRect(&other, item.masterId, &otherName);
        ReleaseBlock(&m, nullptr, 0);
        const RECT iconsRect = mode == kViewNamesOnly ? otherIcon : icon;
        RECT namesRect = mode == kViewNamesOnly ? icon : otherIcon;
        const RECT& namesName = mode == kViewNamesOnly ? name : otherName;
        // Set beforehand so that Unite merges the name into the icon's rectangle instead of
        // replacing it.
        bool any = true;
        Unite(&namesRect, namesName, &any);
        Unite(&r1, iconsRect, &anyR1);
        Unite(&r2, namesRect, &anyR2);
        // A grid position enters as a rectangle without size, so the union becomes the bounding
        // box of the points.
        Unite(&positions, RECT{grid.x, grid.y, grid.x, grid.y}, &anyPos);
    }
    if (dc) {
        ReleaseStencilLayout(&other);
        ReleaseDC(w->window, dc);
    }
    ClearErrorTrace();
    r->iconUnion = iconUnion;
    RECT pressedIcon{};
    GetCellRect(&w->layout, pressed, &pressedIcon);
    ClearErrorTrace();
    // Back in window pixels relative to the cursor: a union starting at layout 130, with a shift
    // of 40 and the cursor at 100, gives -10.
    r->unionOffsetX = iconUnion.left - toLayoutX - cursor.x;
    r->unionOffsetY = iconUnion.top - toLayoutY - cursor.y;
    r->pressedOffsetX = (pressedIcon.left + pressedIcon.right) / 2 - toLayoutX - cursor.x;
    r->pressedOffsetY = (pressedIcon.top + pressedIcon.bottom) / 2 - toLayoutY - cursor.y;
    r->positionUnion = positions;
    SetRect(&r->icons, r1);
    SetRect(&r->namesOnly, r2);
    // The own mode's rectangle keeps its place under the cursor and drops
    // at the centre of the positions; the other is centred on the cursor.
    const POINT cursorUnits{ScaleRound(at.x, kGridUnitsPerInch, ppi), ScaleRound(at.y, kGridUnitsPerInch, ppi)};
    DragRect* own = mode == kViewNamesOnly ? &r->namesOnly : &r->icons;
    DragRect* centred = mode == kViewNamesOnly ? &r->icons : &r->namesOnly;
    own->imageX = own->left - at.x;
    own->imageY = own->top - at.y;
    // Added to the cursor's grid position this gives the centre of the dragged positions. The
    // centred rectangle keeps a drop offset of 0, so its masters land around the cursor itself.
    own->dropX = (positions.left + positions.right) / 2 - cursorUnits.x;
    own->dropY = (positions.top + positions.bottom) / 2 - cursorUnits.y;
    centred->imageX = -(centred->right - centred->left) / 2;
    centred->imageY = -(centred->bottom - centred->top) / 2;
    r->size = kStencilDragRecordBytes;
    return 0;
}

DWORD AllowedDragEffects(const StencilWindowRecord* w) {
    return kEffectCopy | (StencilMastersChangeable(w) ? kEffectMove : 0);
}

WORD StencilOfferKind(bool ownDataObject) { return ownDataObject ? kDragMasters : kDragForeign; }

bool ReadOwnDragRecord(const StencilDragRecord* r, bool ownDataObject, BlockRef** masterList,
                       MasterSelection** selection, StencilLayout** layout) {
    if (!ownDataObject || !r || r->size != kStencilDragRecordBytes) return false;
    auto* list = static_cast<BlockRef*>(Handle32ToAddress(r->masterList));
    auto* sel = static_cast<MasterSelection*>(Handle32ToAddress(r->selection));
    auto* lay = static_cast<StencilLayout*>(Handle32ToAddress(r->layout));
    if (!list || !sel || !lay) return false;
    // The source window must still be there, with the objects the record names.
    bool live = false;
    // The addresses are only compared with those of existing stencil windows, not followed, since
    // the source may have closed during the drag. The outputs are written only after a match.
    for (HWND h : StencilWindows())
        if (StencilWindowRecord* w = GetStencilWindow(h); w && &w->selection == sel && &w->layout == lay) live = true;
    if (!live) return false;
    *masterList = list;
    *selection = sel;
    *layout = lay;
    return true;
}

void ReleaseDragRecord(StencilDragRecord* r) {
    if (r->masterList) ReleaseHandle32(r->masterList);
    if (r->selection) ReleaseHandle32(r->selection);
    if (r->layout) ReleaseHandle32(r->layout);
    // Zeroed so that a second call releases nothing.
    r->masterList = r->selection = r->layout = 0;
}

POINT DragDropOffset(const StencilDragRecord* r, WORD viewMode) {
    const DragRect& d = viewMode == kViewNamesOnly ? r->namesOnly : r->icons;
    return POINT{d.dropX, d.dropY};
}

// Gives the distance to move, not the target. With the centre at 500 and the drag begun at 480 the
// drop offset is 20; a release at 780 gives 780 + 20 - 500 = 300, just what the cursor travelled.
MoveMastersRecord MoveWithinStencil(const StencilDragRecord* r, WORD viewMode, POINT cursorUnits) {
    const POINT drop = DragDropOffset(r, viewMode);
    const LONG cx = (r->positionUnion.left + r->positionUnion.right) / 2;
    const LONG cy = (r->positionUnion.top + r->positionUnion.bottom) / 2;
    return MoveMastersRecord{sizeof(MoveMastersRecord), cursorUnits.x + drop.x - cx, cursorUnits.y + drop.y - cy};
}
