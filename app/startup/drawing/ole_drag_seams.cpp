#include "app/startup/drawing/ole_drag_seams.h"

#include "drawwin/tools/pointer_tool.h"
#include "ole/shape_drag_drop.h"

namespace {

const ShapeDragServices kShapeDrags = {&DoShapeDragDrop, &DragDataObject, &SetDragEffect, &RequestDragPicture};

}  // namespace

void InstallOleDragSeams() { RegisterShapeDragServices(&kShapeDrags); }
