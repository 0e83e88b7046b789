/*
 * Readies the render context inside a view record and takes it down again. InitViewRender needs
 * the page reference, the view window and the filled cache list already in the record, and
 * attaches the cache under the key OwnCacheKey reads. ReleaseViewRender detaches under that same
 * key, so it has to run before the list is emptied.
 */
#include "drawwin/view/view_render.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_record.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "core/store/array_block.h"
#include "sheet/render_cache_list.h"

ErrorCode InitViewRender(DrawingViewRecord* view) {
    if (ErrorCode e = InitRenderContext(&view->render)) return e;
    // A screen resolution of 0 or less counts as 96 pixels per inch.
    const INT dpiX = rsvd_appcb.ScreenLogPixelsX > 0 ? rsvd_appcb.ScreenLogPixelsX : 96;
    const INT dpiY = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96;
    view->render.resolutionX = dpiX;
    view->render.resolutionY = dpiY;
    if (ErrorCode e = SetRenderViewport(&view->render, view->shownSheetRef, 0, 0, dpiX, dpiY, 0, 0, 1.0, 1.0))
        return e;
    view->render.window = view->viewWindow;
    return AttachRenderCache(static_cast<BlockRef*>(view->renderCacheList), OwnCacheKey(view), &view->render);
}

void ReleaseViewRender(DrawingViewRecord* view) {
    if (view->renderCacheList)
        DetachRenderCache(static_cast<BlockRef*>(view->renderCacheList), OwnCacheKey(view), &view->render);
    FreeRenderContext(&view->render);
    // The record can load another page later, so its fields go back to their defaults here.
    view->render = RenderContext{};
}


DWORD OwnCacheKey(const DrawingViewRecord* view) {
    auto* list = static_cast<BlockRef*>(view->renderCacheList);
    // The answer 0 for a list without entries also tells LoadViewPage that the list took nothing.
    if (!list || !list->address || GetElementCount(list) == 0) return 0;
    DWORD key = 0;  // the elements lie at an odd offset: read unaligned
    std::memcpy(&key, list->address + 2 + offsetof(RenderCacheEntry, key), sizeof key);
    return key;
}

DWORD SelectionHandle(const DrawingViewRecord* view) {
    if (!view->selectionRef) return 0;
    // Counted: the view's blocks hold one registration (CreateViewBlocks).
    const DWORD handle = AddressToHandle32(view->selectionRef);
    ReleaseHandle32(handle);
    return handle;
}
