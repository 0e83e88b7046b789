/*
 * Fills a static table with the two zoom answers the view dialogs ask for and registers its
 * address.
 */
#include "app/startup/drawing/view_dialog_seams.h"

#include "dialogs/view/zoom_dialog.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "ole/document_adapters.h"
#include "shell/windows/program_windows.h"

namespace {

double ActiveViewMaxZoom() {
    DrawingViewRecord* view = IsDrawingViewWindow(ActiveView()) ? GetDrawingView(ActiveView()) : nullptr;
    // Without an active drawing view the limit is 15.0, so the dialog still has a range to check.
    return view ? MaxViewZoom(view, 0, 0) : 15.0;
}

ViewDialogServices g_services{};

}  // namespace

void InstallViewDialogSeams() {
    g_services.GetMaxZoom = ActiveViewMaxZoom;
    g_services.ContainerCanZoom = InPlaceContainerCanZoom;  // in place, the container may zoom
    RegisterViewDialogServices(&g_services);
}
