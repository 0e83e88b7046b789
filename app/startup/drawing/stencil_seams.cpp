#include "app/startup/drawing/stencil_seams.h"

#include "controlbars/bar_services.h"
#include "drawwin/select/select_commands.h"
#include "shell/module_table.h"
#include "stencil/icon_editor_window.h"
#include "stencil/stencil_links.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/tools/connector_tool.h"
#include "stencil/master_drag_drop.h"
#include "ole/master_drag_drop.h"
#include "stencil/stencil_window.h"

namespace {

BarViewServices g_barViews{};
const IconSelectionServices kIconSelection = {&DeselectIconEditor};

// The master source a drawing window takes its master from: a stencil
// window of this copy with masters selected, its data objects those of the
// program's drags.
DWORD IsStencilMasterSource(DWORD window) {
    const StencilWindowRecord* w = GetStencilWindow(static_cast<HWND>(window));
    return w && !w->selection.items.empty() ? 1 : 0;
}
const MasterDataServices kMasterData = {&IsStencilMasterSource, &GetMasterDragDataObject, &CreateDocumentMasterDataObject,
                                        &NotifyMasterDragSource};
// A connector drawn without a master source drops the current master between its ends.
const ConnectorDropServices kConnectorDrop = {&DropObjectBetweenPoints};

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
    RegisterMasterDataServices(&kMasterData);
    RegisterConnectorDropServices(&kConnectorDrop);
}
