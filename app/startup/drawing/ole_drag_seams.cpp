/*
 * Registers the tables through which shape drags, master drags and drop target registration reach
 * their drag-and-drop functions; the tables are constants with static lifetime, so the pointers
 * handed over stay valid while the program runs.
 */
#include "app/startup/drawing/ole_drag_seams.h"

#include "drawwin/tools/pointer/pointer_tool.h"
#include "ole/master_drag_drop.h"
#include "ole/drop_target.h"
#include "ole/shape_drag_drop.h"
#include "shell/windows/document_windows.h"
#include "stencil/drag/master_drag_drop.h"

namespace {

const ShapeDragServices kShapeDrags = {&DoShapeDragDrop, &DragDataObject, &SetDragEffect, &RequestDragPicture};
const MasterDragServices kMasterDrags = {&DoMasterDragDrop, &OwnStencilRecord, &CreateMasterDataObject};
const ViewDropServices kViewDrops = {&RegisterDropTarget};

}  // namespace

void InstallOleDragSeams() {
    RegisterShapeDragServices(&kShapeDrags);
    RegisterMasterDragServices(&kMasterDrags);
    RegisterViewDropServices(&kViewDrops);
}
