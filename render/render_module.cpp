/*
 * Joins the renderer to the layers that call it through service tables. Each table is a constant
 * object of this file or comes from another module's accessor, and registration hands over its
 * address, not a fresh object. InstallRenderModule registers block types first, as the one part
 * that can fail, and the tables after them. InstallRenderCommands sets up the commands and ends in
 * InstallShapeEditing, which can also be called by itself.
 */
#include "render/render_module.h"

#include "core/store/block_types.h"
#include "document/documents/document_root.h"
#include "geometry/base/abort_pump.h"
#include "geometry/editing/fit_curve_options.h"
#include "geometry/editing/action_links.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/editing/shape_edit_links.h"
#include "geometry/operations/shape_operation_command.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_services.h"
#include "model/services/shape_edit_services.h"
#include "render/drawing_model_services.h"
#include "render/print_commands.h"
#include "render/render_cache.h"
#include "render/render_links.h"
#include "render/render_pages.h"
#include "sheet/render_cache_list.h"
#include "shell/commands/abort_dialog.h"

namespace {

// The abort dialog of printing and the shape operations.
ErrorCode ShowAbort(const char* caption, const char* text) { return ShowAbortDialog(caption, text, nullptr); }
int PumpAbort() { return PumpAbortDialogMessages() ? 1 : 0; }
const AbortDialogServices kAbortDialog = {ShowAbort, SetAbortDialogText, SetAbortDialogStatus, PumpAbort,
                                          CloseAbortDialog};

// The container with an order list that the OLE server document makes
// without a parent block.
const TypeDescriptor kOleServerTypes[] = {
    {375, 0, 0, kKindOrderedContainer, 2, "OLE server container", nullptr},
};

// New shapes take the default styles of the document that owns their store.
ShapeEditServices MakeShapeEditing() {
    // The geometry layer's table is copied during static initialisation, so it must be readable by
    // then; a later change to it does not reach this copy. Only the default styles entry differs
    // from the original.
    ShapeEditServices s = *GeometryShapeEditServices();
    s.GetDefaultStyles = DefaultStylesOfStore;
    return s;
}
const ShapeEditServices kShapeEditing = MakeShapeEditing();

SegmentCommandServices MakeSegmentCommands() {
    SegmentCommandServices s{};
    // The fill comes first so that the refit entry set after it stands, whatever the fill wrote.
    FillSegmentActions(&s);
    s.RefitShapeGeometry = RefitOneDShapeGeometry;
    return s;
}
const SegmentCommandServices kSegmentCommands = MakeSegmentCommands();

}  // namespace

ErrorCode InstallRenderModule() {
    DWORD count = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&count);
    // A type that is already registered counts as success, so a repeated install carries on.
    // Another error returns at once, before a service table is registered.
    if (ErrorCode e = RegisterBlockTypes(types, static_cast<WORD>(count)); e && e != kErrTypeRegisteredTwice) return e;
    if (ErrorCode e = RegisterBlockTypes(kOleServerTypes, 1); e && e != kErrTypeRegisteredTwice) return e;
    RegisterAbortDialog(&kAbortDialog);
    RegisterRenderCacheServices(RenderCacheListServices(), DocumentRenderPages());
    InstallRenderLinks();  // foreign objects' kinds for fields, the ink trail's device calls
    return 0;
}

void InstallShapeEditing() {
    RegisterShapeEditServices(&kShapeEditing);
    RegisterGeometryModelServices(ShapeModelGeometryServices());
    RegisterSegmentCommands(&kSegmentCommands);
}

void InstallRenderCommands() {
    RegisterPrintCommands();
    RegisterShapeOperationCommands();
    ResetFitCurveOptions();
    InstallShapeEditing();
}
