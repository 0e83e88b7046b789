// Feeds one input as the operand record of one of the view's commands (the
// zooms, scrolling, Paste Format, the selection commands, Rotate, Set Pin,
// Add Rectangle and Add Oval, and those of the connection point and crop
// tools), as a recorded action or an Automation request hands it over: the
// first byte picks the command, the rest fills a record of the command's
// declared size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/commands/align_shapes.h"
#include "drawwin/commands/format_painter.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/tools/shapes/box_shape.h"
#include "drawwin/tools/shapes/rotate_commands.h"
#include "drawwin/tools/connectors/connection_point_commands.h"
#include "drawwin/tools/connectors/crop_tool.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/fuzz/fuzz_page.h"
#include "drawwin/view/paste_format.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "shell/commands/command_table.h"
#include "core/store/block_types.h"
#include "model/glue/connection_points.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/sheet_block_types.h"
#include "shell/commands/startup_alerts.h"

namespace {

const fuzz_page::CommandTarget kTargets[] = {
    {kCmdSetZoom, sizeof(SetZoomRecord), &ZoomCommand},
    {kCmdCustomZoom, sizeof(ZoomParams), &ZoomCommand},
    {kCmdChangeZoom, sizeof(ChangeZoomRecord), &ChangeZoomCommand},
    {kCmdAreaZoom, sizeof(AreaZoomRecord), &AreaZoomCommand},
    {kCmdScrollView, sizeof(ScrollRecord), &ScrollCommand},
    {kCmdPasteFormat, kPasteFormatSize, &PasteFormatCommand},
    {kCmdAreaSelect, kSelectRequestSize, &AreaPointSelectCommand},
    {kCmdPointSelect, kSelectRequestSize, &AreaPointSelectCommand},
    {kCmdObjectSelect, sizeof(ObjectPath), &ObjectSelectCommand},
    {kCmdAlignShapes, kAlignRequestSize, &AlignShapesCommand},
    {kCmdFormatPainter, kPainterOperandSize, &FormatPainterCommand},
    {kCmdRotate, sizeof(RotateRecord), &RotateShapeCommand},
    {kCmdSetPin, sizeof(SetPinRecord), &MovePinCommand},
    {kCmdAddRectangle, sizeof(BoxShapeRecord), &AddBoxShapeCommand},
    {kCmdAddOval, sizeof(BoxShapeRecord), &AddBoxShapeCommand},
    {kCmdMoveConnectionPoints, sizeof(MoveConnectionPointsParams), &MoveConnectionPointsCommand},
    {kCmdCropObject, sizeof(CropPanParams), &CropPanCommand},
    {kCmdPanObject, sizeof(CropPanParams), &CropPanCommand},
    {kCmdAddConnect, sizeof(ConnectionPointParams), &AddConnectCommand},
    {kCmdModifyConnect, sizeof(ConnectionPointParams), &ModifyConnectCommand},
    {kCmdModifyControl, sizeof(ControlHandleParams), &ModifyControlCommand},
};

HWND MakeView() {
    static DrawingViewRecord view;
    const HWND window = fuzz_page::MakeFuzzWindow("PLEXAG", WS_HSCROLL | WS_VSCROLL, 400, 300, &view.doc);
    InitRenderContext(&view.render);
    view.viewWindow = window;
    view.shownSheetRef = fuzz_page::MakePage();
    // The view's own store with its selection and outline cache.
    RegisterSelectionBlockTypes();
    DWORD n = 0;
    const TypeDescriptor* types = DrawingBlockTypes(&n);
    RegisterBlockTypes(types, n);
    CreateBlock(nullptr, &view.viewStore, kViewStoreType, kNoId, kNoIndex);
    CreateSelection(view.viewStore, &view.selectionRef, view.shownSheetRef, 0);
    CreateBlock(view.viewStore, &view.outlineCacheRef, kOutlineCacheType, kNoId, kNoIndex);
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HWND window = MakeView();
    fuzz_page::RunOperand(kTargets, data, size, 1, kPhaseDo, window);
    return 0;
}
