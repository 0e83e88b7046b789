/*
 * Gives a drawing window the message handlers of its current tool. InstallTool removes the old
 * handler node, picks a static message map from the view's toolMode, pushes a new node with it and
 * redraws the selection handles. Map rows point either at handlers common to several tools or at
 * Own stubs, which look up g_own when a message arrives. SetToolHandler fills that table, so a
 * handler may be registered before or after its tool is installed.
 */
#include "drawwin/tools/tool_install.h"

#include "drawwin/select/outline_cache.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "sheet/status_bar.h"

namespace {

constexpr SHORT kLine = 0;

// Ties one tool bit to its map and resting cursor. Several tools can share a map, as line and arc
// do, and still show different cursors.
struct ToolRow {
    WORD bit;
    ToolMap map;
    WORD idleCursor;
};
constexpr ToolRow kTools[] = {
    {kToolBitPointer, ToolMap::Pointer, 10007},         {kToolBitPencil, ToolMap::DrawingTool, 10008},
    {kToolBitLine, ToolMap::DrawingTool, 10009},        {kToolBitArc, ToolMap::DrawingTool, 10010},
    {kToolBitFreeform, ToolMap::DrawingTool, 10043},    {kToolBitRectangle, ToolMap::ShapeTool, 10011},
    {kToolBitEllipse, ToolMap::ShapeTool, 10013},       {kToolBitConnector, ToolMap::Connector, 10028},
    {kToolBitConnectionPoint, ToolMap::ConnectionPoint, 10020},
    {kToolBitStamp, ToolMap::ShapeTool, 10016},         {kToolBitText, ToolMap::Text, 10017},
    {kToolBitTextBlock, ToolMap::Text, 10017},          {kToolBitRotation, ToolMap::Rotation, 10018},
    {kToolBitCrop, ToolMap::Crop, 10019},               {kToolBitTile, ToolMap::Tile, 10021},
};

constexpr int kMaps = static_cast<int>(ToolMap::Count);
constexpr int kSlots = static_cast<int>(ToolSlot::Count);
// One table for all windows. It starts out null, and a null slot passes its message on.
NodeHandler g_own[kMaps][kSlots] = {};

// Map rows hold a plain function address with no room for context, so each map and slot pair gets
// its own instance of this stub.
template <ToolMap M, ToolSlot S>
WORD Own(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (NodeHandler h = g_own[static_cast<int>(M)][static_cast<int>(S)]) return h(node, record, parameter);
    return PassToNextHandler(node, record, parameter);
}

// The shared rows of the maps.
#define TOOL_PRESS MapNode(2072, 2073, &ToolPress)
#define TOOL_CLICK MapNode(2077, 2078, &ToolClick)
#define TOOL_HOLD MapNode(2082, 2084, &ToolHold)
#define TOOL_AREA_END MapNode(2160, 2160, &EndAreaSelect)
#define TOOL_ZOOM_END MapNode(2177, 2177, &EndAreaZoom)
#define TOOL_CONTROL_END MapNode(2179, 2179, &EndControlDrag)
// For example, OWN(Text, 2077, 2078, Click) sends both messages to whatever is registered for the
// Text map's Click slot.
#define OWN(m, first, last, slot) MapNode(first, last, &Own<ToolMap::m, ToolSlot::slot>)

const MessageMapEntry kPointerMap[] = {
    MapNode(2071, 2071, &PointerHover), TOOL_PRESS, TOOL_CLICK, TOOL_HOLD,
    MapNode(2085, 2087, &PointerDragStart), TOOL_AREA_END, OWN(Pointer, 2161, 2161, ResizeEnd), TOOL_ZOOM_END,
    TOOL_CONTROL_END, MapEnd(),
};
const MessageMapEntry kDrawingToolMap[] = {
    OWN(DrawingTool, 2071, 2071, Hover), TOOL_PRESS, OWN(DrawingTool, 2077, 2078, Click), TOOL_HOLD,
    OWN(DrawingTool, 2085, 2087, DragStart), OWN(DrawingTool, 2161, 2161, ResizeEnd), TOOL_ZOOM_END, MapEnd(),
};
// 2170 and 2172 share the Other slot, so the handler registered there must tell them apart by the
// message itself.
const MessageMapEntry kShapeToolMap[] = {
    OWN(ShapeTool, 2071, 2071, Hover), TOOL_PRESS, OWN(ShapeTool, 2077, 2078, Click), TOOL_HOLD,
    OWN(ShapeTool, 2085, 2087, DragStart), TOOL_AREA_END, OWN(ShapeTool, 2161, 2161, ResizeEnd), TOOL_ZOOM_END,
    TOOL_CONTROL_END, OWN(ShapeTool, 2170, 2170, Other), OWN(ShapeTool, 2172, 2172, Other), MapEnd(),
};
const MessageMapEntry kConnectorMap[] = {
    OWN(Connector, 2071, 2071, Hover), TOOL_PRESS, TOOL_CLICK, OWN(Connector, 2085, 2087, DragStart),
    OWN(Connector, 2161, 2161, ResizeEnd), TOOL_ZOOM_END, TOOL_CONTROL_END, OWN(Connector, 2184, 2184, Other),
    MapEnd(),
};
const MessageMapEntry kConnectionPointMap[] = {
    OWN(ConnectionPoint, 2071, 2071, Hover), TOOL_PRESS, OWN(ConnectionPoint, 2077, 2078, Click), TOOL_HOLD,
    OWN(ConnectionPoint, 2085, 2087, DragStart), TOOL_AREA_END, TOOL_ZOOM_END, TOOL_CONTROL_END,
    OWN(ConnectionPoint, 2178, 2178, Other), MapEnd(),
};
const MessageMapEntry kTextMap[] = {
    OWN(Text, 2071, 2071, Hover), TOOL_PRESS, OWN(Text, 2077, 2078, Click), TOOL_HOLD,
    OWN(Text, 2085, 2087, DragStart), OWN(Text, 2161, 2161, ResizeEnd), TOOL_ZOOM_END,
    OWN(Text, 2163, 2163, Other), OWN(Text, 2165, 2165, Other), OWN(Text, 2173, 2175, Other), MapEnd(),
};
const MessageMapEntry kRotationMap[] = {
    OWN(Rotation, 2071, 2071, Hover), TOOL_PRESS, TOOL_CLICK, TOOL_HOLD, OWN(Rotation, 2085, 2087, DragStart),
    TOOL_AREA_END, OWN(Rotation, 2161, 2161, ResizeEnd), TOOL_ZOOM_END, TOOL_CONTROL_END,
    OWN(Rotation, 2163, 2164, Other), MapEnd(),
};
const MessageMapEntry kCropMap[] = {
    OWN(Crop, 2071, 2071, Hover), TOOL_PRESS, TOOL_CLICK, TOOL_HOLD, OWN(Crop, 2085, 2087, DragStart),
    TOOL_AREA_END, TOOL_ZOOM_END, TOOL_CONTROL_END, OWN(Crop, 2168, 2169, Other), MapEnd(),
};
// Takes none of the shared rows. 2071 to 2073, which other maps split between hover and press, go
// to DragStart here along with 2085 to 2087.
const MessageMapEntry kTileMap[] = {
    OWN(Tile, 2071, 2073, DragStart), OWN(Tile, 2085, 2087, DragStart), OWN(Tile, 2077, 2081, Click), MapEnd(),
};

#undef TOOL_PRESS
#undef TOOL_CLICK
#undef TOOL_HOLD
#undef TOOL_AREA_END
#undef TOOL_ZOOM_END
#undef TOOL_CONTROL_END
#undef OWN

// Indexed by the ToolMap value, so the order must follow that enum. A value added before Count
// without a map here would leave a null entry at the end.
const MessageMapEntry* const kMapsByTool[kMaps] = {
    kPointerMap, kDrawingToolMap, kShapeToolMap, kConnectorMap, kConnectionPointMap,
    kTextMap,    kRotationMap,    kCropMap,      kTileMap,
};

}  // namespace

// Compares the whole mode, not single bits, so a mode with two bits set matches no row and gets
// the pointer map.
ToolMap ToolMapOfMode(WORD toolMode) {
    for (const ToolRow& t : kTools)
        if (t.bit == toolMode) return t.map;
    return ToolMap::Pointer;
}

WORD ToolIdleCursor(WORD toolMode) {
    // Checked before the table because the painter bit can be combined with a tool bit, and such a
    // sum would match no row.
    if (toolMode >= kToolBitFormatPainter) return 10044;
    for (const ToolRow& t : kTools)
        if (t.bit == toolMode) return t.idleCursor;
    return 10007;
}

const MessageMapEntry* ToolMessageMap(ToolMap map) {
    const int i = static_cast<int>(map);
    // An out-of-range value gets the pointer map, so the result can be used without a null check.
    return i >= 0 && i < kMaps ? kMapsByTool[i] : kPointerMap;
}

// Passing null returns the slot to passing messages on. An index out of range is ignored.
void SetToolHandler(ToolMap map, ToolSlot slot, NodeHandler handler) {
    const int m = static_cast<int>(map), s = static_cast<int>(slot);
    if (m >= 0 && m < kMaps && s >= 0 && s < kSlots) g_own[m][s] = handler;
}

ErrorCode InstallTool(DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    const HWND window = view->viewWindow;
    if (view->toolNode) {
        // The format painter stops here, so the map below comes from the tool's bit alone.
        SendObjectMessage(window, kMsgToolLeaving, view->toolNode);
        // The view lets go of the node before it is removed, so nothing that runs during the
        // removal finds it there, and a failure further down leaves the view with no tool node.
        auto* old = static_cast<HandlerNode*>(view->toolNode);
        view->toolNode = nullptr;
        RemoveDragTracker(window, old);
    }
    // toolMode is read only now, after the leaving message, which may have changed it.
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), ToolMessageMap(ToolMapOfMode(view->toolMode)));
    if (!node) return ReportError(kErrNoToolNode, nullptr, kLine + __LINE__);
    ClearStatusPanes();
    if (!PushHandlerNode(window, node)) {
        // The node never joined the window's chain, so it has to be freed here.
        FreeHandlerNode(node);
        return ReportError(kErrNoToolNode, nullptr, kLine + __LINE__);
    }
    // Stored only after the push succeeded, so the view does not refer to a node that was freed.
    view->toolNode = node;
    UpdateConnectorSource(view);  // the connector tool's master source, only while it is current
    // The selection's handles are the new tool's.
    if (view->selectionRef && view->outlineCacheRef) {
        // The old handles are erased while the cache still describes them; refreshing first would
        // lose their positions. A failed refresh is cleared and does not fail the installation.
        EraseSelectionHandles(view);
        if (RefreshOutlineCache(view)) ClearErrorTrace();
        DrawSelectionHandles(view);
    }
    // Sent last, so receivers find the new node and handles in place.
    SendObjectMessage(window, kMsgToolInstalled, nullptr);
    return 0;
}
