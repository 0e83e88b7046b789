/*
 * Draws dragged masters into an image and a mask, and shows such a pair under the cursor while a
 * drag is over a window. Rendering works on a private layout and device context and returns two
 * bitmaps of equal size. Pushing puts a node on the window's handler chain, and its handlers move,
 * repair and finally remove the image, all through one off-screen bitmap that also keeps the
 * covered background. After a successful push the node holds the bitmaps until it is taken off,
 * when they go to the release callback.
 */
#include "stencil/drag/drag_images.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/tools/tracker_call.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/drag/master_drag.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_selection.h"
#include "stencil/masters/master_stamps.h"

namespace {

constexpr ErrorCode kErrNoDragImage = 2;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, SHORT(17800 + line)); }

// Draws every dragged master into the layout's device context with `flags`;
// in names only the name box is opaque too.
void DrawDragged(StencilLayout* layout, BlockRef* list, const MasterSelection* selection, WORD flags) {
    // Masters that cannot be opened or have no cell are passed over, and the trace they leave is
    // cleared at the end, so a partly stale selection still gives an image.
    for (const MasterSelectionItem& item : selection->items) {
        BlockRef* m = nullptr;
        if (OpenBlockById(list, &m, item.masterId, 0)) continue;
        RECT icon{}, name{};
        if (GetCellRect(layout, item.masterId, &icon) == 0) {
            GetNameRect(layout, item.masterId, &name);
            DrawMasterIcon(layout, &icon, m, flags);
            if (layout->mode == kViewNamesOnly) {
                // The image pass draws the name itself. The mask pass only fills its box white,
                // which makes the whole box opaque rather than just the letters.
                if (flags & kDrawIconImage) DrawMasterName(layout, &name, m, 3);
                else FillRect(layout->dc, &name, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            }
        }
        ReleaseBlock(&m, nullptr, 0);
    }
    ClearErrorTrace();
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP b{};
    // GetObject returns the number of bytes it stored, so any other object or a stale handle gives
    // 0 x 0, which PushDragImage refuses.
    if (!bitmap || GetObjectA(bitmap, sizeof b, &b) != int(sizeof b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

// The node of one window being dragged over. The off-screen bitmap is 3w x 2h:
// (0, 0)-(2w, 2h) composes the screen area of a move; the column from x = 2w,
// rows h to 2h, keeps the clean background under the shown image.
struct ImageNode {
    // Must stay the first member: the handlers get a HandlerNode pointer and cast it straight to
    // ImageNode.
    HandlerNode node;
    HWND window;
    HDC windowDc;
    HBITMAP image, mask;
    int w, h;
    HBITMAP offscreen;
    HDC composeDc, imageDc;
    // The objects the two contexts came with, selected back before the contexts are deleted.
    HGDIOBJ composeSaved, imageSaved;
    POINT at;  // x = kDragImageHidden when not shown
    DragImageHotSpot hotSpot;
    DragImageFree release;
    void* data;
};

RECT ImageRect(const ImageNode* n, POINT at) { return RECT{at.x, at.y, at.x + n->w, at.y + n->h}; }

// Rectangles that only touch do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Draws the image over what the compose area holds at (x, y): opaque parts
// show the image, transparent parts keep the background.
void Stamp(ImageNode* n, int x, int y) {
    // The mask must go first. Its white parts turn the background white, and the AND then leaves
    // exactly the image there. Where the mask is black the background survives the OR, and the
    // image's white leaves it unchanged in the AND: a background of 0x336699 stays 0x336699, while
    // under an opaque pixel of 0x000080 it becomes 0x000080.
    SelectObject(n->imageDc, n->mask);
    BitBlt(n->composeDc, x, y, n->w, n->h, n->imageDc, 0, 0, SRCPAINT);
    SelectObject(n->imageDc, n->image);
    BitBlt(n->composeDc, x, y, n->w, n->h, n->imageDc, 0, 0, SRCAND);
}

void RestoreOld(ImageNode* n) {
    if (n->at.x == kDragImageHidden) return;
    BitBlt(n->windowDc, n->at.x, n->at.y, n->w, n->h, n->composeDc, 2 * n->w, n->h, SRCCOPY);
}

// Shows, moves or hides the image, depending on the old and the new position. The kept background
// always belongs to the position in `at`, so both change together.
void MoveImage(ImageNode* n, POINT to) {
    if (to.x == kDragImageHidden) {
        RestoreOld(n);
        n->at.x = kDragImageHidden;
        return;
    }
    const RECT next = ImageRect(n, to);
    const bool shown = n->at.x != kDragImageHidden;
    const RECT old = shown ? ImageRect(n, n->at) : RECT{};
    if (shown && Overlap(old, next)) {
        // The union is at most 2w x 2h: compose it clean, stamp, show in one blit.
        const RECT u{std::min(old.left, next.left), std::min(old.top, next.top), std::max(old.right, next.right),
                     std::max(old.bottom, next.bottom)};
        // For a 32 x 32 image going from (100, 100) to (110, 95) the union is (100, 95) to (142,
        // 132), or 42 x 37. The old image then lies at (0, 5) in the compose area and the new one
        // at (10, 0).
        const int uw = u.right - u.left, uh = u.bottom - u.top;
        BitBlt(n->composeDc, 0, 0, uw, uh, n->windowDc, u.left, u.top, SRCCOPY);
        // The window copy still contains the old image, so the kept background is laid over it.
        // This has to come before the next copy, which overwrites that background with the one for
        // the new position.
        BitBlt(n->composeDc, old.left - u.left, old.top - u.top, n->w, n->h, n->composeDc, 2 * n->w, n->h, SRCCOPY);
        // Saved before the stamp; afterwards the area would hold the image and leave a trail on
        // the next move.
        BitBlt(n->composeDc, 2 * n->w, n->h, n->w, n->h, n->composeDc, next.left - u.left, next.top - u.top, SRCCOPY);
        Stamp(n, next.left - u.left, next.top - u.top);
        BitBlt(n->windowDc, u.left, u.top, uw, uh, n->composeDc, 0, 0, SRCCOPY);
    } else {
        // With no overlap the old place can be repaired on its own. On a first show this does
        // nothing, as no position is set yet.
        RestoreOld(n);
        BitBlt(n->composeDc, 2 * n->w, n->h, n->w, n->h, n->windowDc, next.left, next.top, SRCCOPY);
        BitBlt(n->composeDc, 0, 0, n->w, n->h, n->windowDc, next.left, next.top, SRCCOPY);
        Stamp(n, 0, 0);
        BitBlt(n->windowDc, next.left, next.top, n->w, n->h, n->composeDc, 0, 0, SRCCOPY);
    }
    n->at = to;
}

// Frees what the node made for itself, but not the image and mask, which belong to the caller or
// the release callback. Each context gets its first object back before it is deleted, because a
// bitmap cannot be deleted while it is selected. The fields are cleared, so a second call finds
// nothing to free.
void FreeNodeParts(ImageNode* n) {
    if (n->composeDc) {
        if (n->composeSaved) SelectObject(n->composeDc, n->composeSaved);
        DeleteDC(n->composeDc);
    }
    if (n->imageDc) {
        if (n->imageSaved) SelectObject(n->imageDc, n->imageSaved);
        DeleteDC(n->imageDc);
    }
    if (n->offscreen) DeleteObject(n->offscreen);
    if (n->windowDc) ReleaseDC(n->window, n->windowDc);
    std::free(n->data);
    n->composeDc = n->imageDc = 0;
    n->offscreen = 0;
    n->windowDc = 0;
    n->data = nullptr;
}

WORD Follow(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* n = reinterpret_cast<ImageNode*>(node);
    auto* drag = static_cast<DragRecord*>(parameter);
    const WORD answer = PassToNextHandler(node, record, parameter);  // the effect is chosen first
    if (!drag) return answer;
    // Without a callback the image stays hidden.
    const POINT to = n->hotSpot ? n->hotSpot(n->data, drag) : POINT{kDragImageHidden, 0};
    // A repeated drag-over at the same point draws nothing. Other messages mapped here always go
    // on to MoveImage.
    if (record->id == kMsgDragOver && to.x == n->at.x && to.y == n->at.y) return answer;
    MoveImage(n, to);
    return answer;
}

// The content moved under the image, the image with it; the clean
// background kept for it still belongs under it.
WORD Scrolled(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* n = reinterpret_cast<ImageNode*>(node);
    if (const auto* drag = static_cast<const DragRecord*>(parameter); drag && n->at.x != kDragImageHidden) {
        // Nothing is drawn, since the scroll has already moved the pixels. An image at (50, 80)
        // with a scroll of -16 down is simply known to be at (50, 64) now.
        n->at.x += drag->scrolledX;
        n->at.y += drag->scrolledY;
    }
    return PassToNextHandler(node, record, parameter);
}

// 2059: the window painted `visible` again, the shown image wiped there.
// What the paint drew is the clean background from now on; the image is
// stamped over it again, within that area only.
WORD Painted(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* n = reinterpret_cast<ImageNode*>(node);
    const WORD answer = PassToNextHandler(node, record, parameter);  // feedback behind the image first
    const auto* drag = static_cast<const DragRecord*>(parameter);
    if (!drag || n->at.x == kDragImageHidden) return answer;
    const RECT shown = ImageRect(n, n->at);
    RECT fresh{std::max(shown.left, drag->visible.left), std::max(shown.top, drag->visible.top),
               std::min(shown.right, drag->visible.right), std::min(shown.bottom, drag->visible.bottom)};
    if (fresh.left >= fresh.right || fresh.top >= fresh.bottom) return answer;
    // Only the repainted part of the kept background is replaced. For a 32 x 32 image at (100,
    // 100) and a fresh area starting at (110, 120), the copy goes to (64 + 10, 32 + 20) = (74,
    // 52).
    BitBlt(n->composeDc, 2 * n->w + fresh.left - shown.left, n->h + fresh.top - shown.top, fresh.right - fresh.left,
           fresh.bottom - fresh.top, n->windowDc, fresh.left, fresh.top, SRCCOPY);
    RedrawWithin(n->windowDc, fresh, [&] {
        BitBlt(n->composeDc, 0, 0, n->w, n->h, n->composeDc, 2 * n->w, n->h, SRCCOPY);
        Stamp(n, 0, 0);
        BitBlt(n->windowDc, shown.left, shown.top, n->w, n->h, n->composeDc, 0, 0, SRCCOPY);
    });
    return answer;
}

// Answers 0 without passing the message on; the image stays where it is.
WORD Rest(HandlerNode*, MessageRecord*, void*) { return 0; }

// The image is wiped first, while the contexts still exist. The bitmaps are released last, because
// until then one of them is selected into the image context.
void TakeOff(ImageNode* n) {
    MoveImage(n, POINT{kDragImageHidden, 0});
    const HBITMAP image = n->image, mask = n->mask;
    const DragImageFree release = n->release;
    FreeNodeParts(n);
    if (release) release(image, mask);
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* n = reinterpret_cast<ImageNode*>(node);
    // The node leaves the chain before anything else, but it is freed only after the message was
    // passed on, since the passing still starts from it.
    RemoveHandlerNode(n->window, node);
    TakeOff(n);
    const WORD answer = PassToNextHandler(node, record, parameter);
    FreeHandlerNode(node);
    return answer;
}

// The window goes while the drag is over it.
WORD Destroyed(HandlerNode* node, MessageRecord* record, void* parameter) {
    TakeOff(reinterpret_cast<ImageNode*>(node));
    return DestroyHandlerNode(node, record, parameter);
}

const MessageMapEntry kImageMap[] = {
    MapNode(kMsgDragShow, kMsgDragOver, &Follow),
    MapNode(kMsgDragRest, kMsgDragRest, &Rest),
    TRACKER_REDRAW_NODES(&Scrolled, &Painted),
    MapNode(kMsgDragLeave, kMsgDragLeave, &End),
    MapNode(kMsgDestroyChain, kMsgDestroyChain, &Destroyed),
};

}  // namespace

// Accepts null for either bitmap and has the signature of DragImageFree, so it can serve as the
// release callback.
void DeleteDragImages(HBITMAP image, HBITMAP mask) {
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
}

ErrorCode RenderDragImages(BlockRef* masterList, WORD viewMode, const StencilDragRecord* record, HBITMAP* image,
                           HBITMAP* mask) {
    if (!image || !mask) return Fail(kErrNullRef, __LINE__);
    *image = *mask = 0;
    BlockRef* list = nullptr;
    MasterSelection* selection = nullptr;
    StencilLayout* source = nullptr;
    // Besides being live, the record must name the caller's master list when one is given; a null
    // list skips that comparison.
    if (!ReadOwnDragRecord(record, true, &list, &selection, &source) || (masterList && list->address != masterList->address))
        return Fail(kErrNoDragImage, __LINE__);
    const DragRect& r = viewMode == kViewNamesOnly ? record->namesOnly : record->icons;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Each side must be from 1 to 4096 pixels, which also bounds the memory the two bitmaps take.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return Fail(kErrNoDragImage, __LINE__);

    HDC screen = GetDC(0);
    HBITMAP made[2] = {CreateCompatibleBitmap(screen, w, h), CreateCompatibleBitmap(screen, w, h)};
    HDC dc = CreateCompatibleDC(screen);
    ErrorCode e = made[0] && made[1] && dc ? 0 : Fail(kErrNoDragImage, __LINE__);
    StencilLayout layout;
    layout.pixelsPerInch = source->pixelsPerInch;
    // Shifts the layout so that the rectangle's top-left lands on the bitmap's origin: with r.left
    // at 120 the viewport is -120. Everything below can then stay in layout coordinates.
    layout.viewportX = -r.left;
    layout.viewportY = -r.top;
    HGDIOBJ saved = dc ? SelectObject(dc, made[0]) : 0;
    if (!e) e = PrepareStencilLayout(&layout, viewMode, 0, dc);
    if (!e) {
        // The source's cells serve when they are of this mode; else from the grid positions.
        if (source->mode == viewMode) layout.cells = source->cells;
        else
            for (const MasterSelectionItem& item : selection->items) {
                BlockRef* m = nullptr;
                if (OpenBlockById(list, &m, item.masterId, 0)) continue;
                const MasterRecord* rec = MasterRecordOf(m);
                if (rec) ComputeCell(&layout, list, m, POINT{SHORT(rec->gridX), SHORT(rec->gridY)}, nullptr);
                ReleaseBlock(&m, nullptr, 0);
            }
        ClearErrorTrace();
        const RECT all{r.left, r.top, r.right, r.bottom};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawDragged(&layout, list, selection, kDrawIconImage);
        // The second pass reuses the context and its prepared layout, so image and mask match
        // pixel for pixel. White under the image and black under the mask are the values that
        // Stamp leaves without effect.
        SelectObject(dc, made[1]);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawDragged(&layout, list, selection, kDrawIconMask);
        ReleaseStencilLayout(&layout);
    }
    if (dc) {
        // Takes the mask out of the context, as a bitmap still selected there could not be used
        // elsewhere or deleted.
        if (saved) SelectObject(dc, saved);
        DeleteDC(dc);
    }
    ReleaseDC(0, screen);
    if (e) {
        // On failure either handle may be null, which DeleteDragImages allows.
        DeleteDragImages(made[0], made[1]);
        return e;
    }
    *image = made[0];
    *mask = made[1];
    return 0;
}

ErrorCode PushDragImage(HWND window, HBITMAP image, HBITMAP mask, DragImageHotSpot hotSpot, DragImageFree release,
                        const void* data, size_t dataSize) {
    const SIZE a = BitmapSize(image), b = BitmapSize(mask);
    if (!a.cx || !a.cy || a.cx != b.cx || a.cy != b.cy) return Fail(kErrNoDragImage, __LINE__);
    auto* n = reinterpret_cast<ImageNode*>(CreateHandlerNode(sizeof(ImageNode), kImageMap));
    if (!n) return Fail(kErrNoDragImage, __LINE__);
    n->window = window;
    n->image = image;
    n->mask = mask;
    n->w = a.cx;
    n->h = a.cy;
    n->at = POINT{kDragImageHidden, 0};
    n->hotSpot = hotSpot;
    n->windowDc = GetDC(window);
    // Made from the window's context, not from a memory one: a new memory context holds a
    // monochrome bitmap, and a bitmap compatible with it would have no colours. Each step runs
    // only if the one before succeeded, so the last context stands for all of them.
    if (n->windowDc) n->offscreen = CreateCompatibleBitmap(n->windowDc, 3 * n->w, 2 * n->h);
    if (n->offscreen) n->composeDc = CreateCompatibleDC(n->windowDc);
    if (n->composeDc) n->imageDc = CreateCompatibleDC(n->windowDc);
    if (n->imageDc) {
        n->composeSaved = SelectObject(n->composeDc, n->offscreen);
        n->imageSaved = SelectObject(n->imageDc, image);
    }
    if (dataSize && data && n->imageDc) {
        n->data = std::malloc(dataSize);
        if (n->data) std::memcpy(n->data, data, dataSize);
    }
    // A size without data, or a failed copy, counts as not ready, because the hot spot callback
    // would otherwise get a null pointer.
    const bool ready = n->imageDc && (!dataSize || n->data);
    if (!ready || !PushHandlerNode(window, &n->node)) {
        // The bitmaps are not touched on this path; they remain the caller's.
        FreeNodeParts(n);
        FreeHandlerNode(&n->node);
        return Fail(kErrNoDragImage, __LINE__);
    }
    n->release = release;  // from here on the node owns the bitmaps
    return 0;
}
