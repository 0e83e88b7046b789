#include "app/startup/drawing/stencil_seams.h"

#include "controlbars/bar_services.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/tools/shapes/stamp_tool.h"
#include "drawwin/view/shape_order.h"
#include "ole/master_drag_drop.h"
#include "platform/kernel/handles.h"
#include "shell/module_table.h"
#include "stencil/icons/icon_editor_window.h"
#include "stencil/drag/master_drag_drop.h"
#include "stencil/stencil_links.h"
#include "stencil/views/stencil_window.h"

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

// The corners of the current master's box as its data object carries them:
// the box of the masters about their origin.
ErrorCode StampMasterCorners(IUnknown* data, double corners[4]) {
    const DWORD handle = data ? AddressToHandle32(data) : 0;
    const DragInfo* info = handle ? MasterDragGeometry(OwnStencilRecord(handle)) : nullptr;
    if (info) {
        const PageRect box = info->startBox;
        corners[0] = box.left, corners[1] = box.bottom, corners[2] = box.right, corners[3] = box.top;
    }
    if (handle) ReleaseHandle32(handle);
    return info ? 0 : kErrNoMasterSource;
}
// The stamp drags the current master out, and its line drops it between its ends.
const StampServices kStamp = {&DragCurrentMaster, &DropObjectBetweenPoints, &StampMasterCorners};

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
    RegisterStampServices(&kStamp);
    RegisterConnectorDropServices(&kConnectorDrop);
}
