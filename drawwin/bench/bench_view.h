// What a benchmark needs for a drawing view of its page: the block types and
// services of the render cache, the drawing window and the selection, and a
// drawing view in a headless top-level window whose client area has a given
// size, loaded as a window loads its page. Without the benchmark library,
// so that fuzz seed makers share it.
#pragma once

#include <new>

#include "core/store/object_store.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "render/render_cache.h"
#include "render/render_pages.h"
#include "render/render_start.h"
#include "sheet/render_cache_list.h"
#include "shell/windows/program_windows.h"
#include "tools/common/tool_engine.h"

namespace drawwin_bench {

inline void RegisterDrawingViewServices() {
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    RegisterBlockTypes(types, static_cast<WORD>(n));
    types = DrawingBlockTypes(&n);
    RegisterBlockTypes(types, n);
    RegisterSelectionBlockTypes();
    RegisterRenderer();
    RegisterRenderCacheServices(RenderCacheListServices(), DocumentRenderPages());
}

inline void SizeClientArea(HWND window, int width, int height) {
    SetWindowPos(window, 0, 0, 0, width, height, SWP_NOZORDER);
    RECT client{};
    GetClientRect(window, &client);
    SetWindowPos(window, 0, 0, 0, 2 * width - client.right, 2 * height - client.bottom, SWP_NOZORDER);
}

// The view of the page (sheet 0) in a new top-level window; the window's
// classes and the view's brushes are made first.
inline DrawingViewRecord* OpenBenchView(BlockRef* page, int width, int height, HWND* window) {
    CreatePatternBrushes();
    ComputeColourFlags();
    RegisterProgramWindowClasses();
    void* block = ::operator new(sizeof(DrawingViewRecord));
    DrawingViewRecord* view = new (block) DrawingViewRecord{};
    FillViewDefaults(view);
    HandlerNode* node = CreateViewHandlerNode();
    ToolCheck(CreateViewWindowOfClass(node, &view->doc, kWindowKindDrawingView, true, kMenuSetDrawing, "PLEXAG",
                                      WS_POPUP | WS_VISIBLE, window),
              "view window");
    view->viewWindow = *window;
    SizeClientArea(*window, width, height);
    ToolCheck(LoadViewPage(*window, page, 0), "the page loaded");
    return view;
}

}  // namespace drawwin_bench
