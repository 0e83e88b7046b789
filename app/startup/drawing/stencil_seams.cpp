#include "app/startup/drawing/stencil_seams.h"

#include "controlbars/bar_services.h"
#include "drawwin/select/select_commands.h"
#include "shell/module_table.h"
#include "stencil/icon_editor_window.h"
#include "stencil/stencil_links.h"
#include "stencil/stencil_window.h"

namespace {

BarViewServices g_barViews{};
const IconSelectionServices kIconSelection = {&DeselectIconEditor};

}  // namespace

void InstallStencilSeams() {
    // The bars check the view mode the stencil window shows.
    if (const BarViewServices* bars = BarViews()) g_barViews = *bars;
    g_barViews.StencilDisplayWord = &GetStencilWindowViewMode;
    g_barViews.IconEditorState = &IconEditorBarState;
    RegisterBarViewServices(&g_barViews);
    // Deselect All in an icon editor drops its floating selection.
    RegisterIconSelectionServices(&kIconSelection);
    // The icon editor's module: its commands at step 2009.
    RegisterModuleCreator(kModuleIconEditor, &CreateIconEditorModule);
}
