#include "drawwin/view/view_render.h"

#include "core/base/app_control_block.h"
#include "drawwin/view/view_record.h"
#include "render/render_context.h"
#include "core/store/array_block.h"
#include "sheet/render_cache_list.h"

ErrorCode InitViewRender(DrawingViewRecord* view) {
    if (ErrorCode e = InitRenderContext(&view->render)) return e;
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
    view->render = RenderContext{};
}


DWORD OwnCacheKey(const DrawingViewRecord* view) {
    auto* list = static_cast<BlockRef*>(view->renderCacheList);
    if (!list || !list->address || GetElementCount(list) == 0) return 0;
    return reinterpret_cast<const RenderCacheEntry*>(list->address + 2)->key;
}
