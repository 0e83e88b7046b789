#include "app/startup/drawing/stencil_seams.h"

#include "controlbars/bar_services.h"
#include "stencil/stencil_window.h"

namespace {

BarViewServices g_barViews{};

}  // namespace

void InstallStencilSeams() {
    // The bars check the view mode the stencil window shows.
    if (const BarViewServices* bars = BarViews()) g_barViews = *bars;
    g_barViews.StencilDisplayWord = &GetStencilWindowViewMode;
    RegisterBarViewServices(&g_barViews);
}
