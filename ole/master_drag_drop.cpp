#include "ole/master_drag_drop.h"

#include "drawwin/tools/pointer_tool.h"
#include "ole/shape_drag_drop.h"
#include "stencil/master_drag_drop.h"

ErrorCode DoMasterDragDrop(HWND window, const StencilDragRecord* record, DWORD effects, WORD deleteCommand) {
    if (!record || record->size != kStencilDragRecordBytes) return ReportError(kErrNullRef, nullptr, __LINE__);
    const DragInfo* info = MasterDragGeometry(record);
    ShapeDragRequest request{};
    request.selection = record->selection;
    request.effects = effects;
    request.dragKind = kDragMasters;
    request.info = info;
    request.deleteCommand = deleteCommand;
    return DoDataDrag(window, &request, record, sizeof *record);
}

const StencilDragRecord* OwnStencilRecord(DWORD dataObject) {
    size_t size = 0;
    const BYTE* bytes = OwnDragExtra(dataObject, &size);
    if (!bytes || size != sizeof(StencilDragRecord)) return nullptr;
    return reinterpret_cast<const StencilDragRecord*>(bytes);
}
