/*
 * Turns a drag kind into a tracker on the handler chain of a window and manages the device context
 * that drags draw on. CreateDragTracker looks the kind up in the registry, which sets how much
 * state follows the node, and takes the message map from DragTrackerMap, so a map set later does
 * not reach a tracker already made. RemoveDragTracker undoes the push. The context lives on the
 * view and is shared by its drags between OpenDragDC and CloseDragDC.
 */
#include "drawwin/tools/drag_trackers.h"

#include <iterator>

#include "drawwin/tools/pointer/rubber_band_tracker.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/view/rubber_band.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "ui/app_palette.h"

namespace {

constexpr SHORT kLine = 0;

// The registry, ended by a zero kind.
constexpr DragTrackerEntry kRegistry[] = {
    {50, 55, TrackerState::Plain},       // ruler drags
    {100, 100, TrackerState::ShapeDrag}, {125, 125, TrackerState::ShapeDrag},
    {101, 103, TrackerState::Plain},     {106, 114, TrackerState::Plain},
    {119, 119, TrackerState::RubberBand}, {120, 120, TrackerState::ShapeDrag},
    {123, 124, TrackerState::Plain},     {200, 206, TrackerState::Plain},
    {1, 1, TrackerState::ShapeDrag},     {3, 3, TrackerState::RubberBand},
    {104, 105, TrackerState::Plain},     {121, 121, TrackerState::RubberBand},
    {122, 122, TrackerState::Plain},     {127, 127, TrackerState::Plain},
    {4, 4, TrackerState::Plain},         {0, 0, TrackerState::Plain},
};

// A tracker not built yet sees nothing: every message passes on.
const MessageMapEntry kPassMap[] = {MapEnd()};

struct KindMap {
    WORD kind;
    const MessageMapEntry* map;
};
// Maps set at run time, one slot per kind; the first g_mapCount slots are in use.
KindMap g_maps[64] = {};
int g_mapCount = 0;

size_t StateBytes(TrackerState s) {
    switch (s) {
    case TrackerState::RubberBand: return sizeof(RubberBand);
    case TrackerState::ShapeDrag: return kShapeTrackerStateBytes;
    case TrackerState::Plain: return 0;
    }
    return 0;
}

}  // namespace

const DragTrackerEntry* FindDragTracker(WORD kind) {
    if (kind == 0) return nullptr;
    for (const DragTrackerEntry& e : kRegistry) {
        if (e.firstKind == 0) break;
        // Both ends belong to the range: kind 102 falls in 101 to 103 and gets a Plain tracker
        // without extra bytes.
        if (kind >= e.firstKind && kind <= e.lastKind) return &e;
    }
    return nullptr;
}

void SetDragTrackerMap(WORD kind, const MessageMapEntry* map) {
    for (int i = 0; i < g_mapCount; ++i)
        if (g_maps[i].kind == kind) {
            g_maps[i].map = map;
            return;
        }
    // With all 64 slots taken a new kind is not stored and keeps its built-in map.
    if (g_mapCount < static_cast<int>(std::size(g_maps))) g_maps[g_mapCount++] = {kind, map};
}

const MessageMapEntry* DragTrackerMap(WORD kind) {
    // A map that was set goes before the built-in ones. A slot holding null is passed over, so
    // setting null brings the built-in choice back.
    for (int i = 0; i < g_mapCount; ++i)
        if (g_maps[i].kind == kind && g_maps[i].map) return g_maps[i].map;
    if (kind == kDragAreaSelect || kind == kDragZoomArea || kind == kDragRubberBandThird) return RubberBandTrackerMap();
    if (kind == kDragMoveShapes || kind == kDragCopyShapes || kind == 1 || kind == kDragOtherSource)
        return ShapeDragTrackerMap();
    return kPassMap;
}

// The state starts right behind the node, in the extra bytes CreateDragTracker asked for; a Plain
// kind has none there.
void* TrackerStateOf(HandlerNode* node) { return node + 1; }

ErrorCode CreateDragTracker(HWND window, WORD kind) {
    const DragTrackerEntry* entry = FindDragTracker(kind);
    if (!entry) return ReportError(kErrNoTrackerNode, nullptr, kLine + __LINE__);
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode) + StateBytes(entry->state), DragTrackerMap(kind));
    if (!node) return ReportError(kErrNoTrackerNode, nullptr, kLine + __LINE__);
    if (!PushHandlerNode(window, node)) {
        // A node that was not pushed belongs to no chain, so it is freed here.
        FreeHandlerNode(node);
        return ReportError(kErrNoTrackerNode, nullptr, kLine + __LINE__);
    }
    return 0;
}

void RemoveDragTracker(HWND window, HandlerNode* node) {
    if (!node) return;
    // The node is unlinked before it is freed, so the chain does not keep a dead node. It is freed
    // even if this window did not hold it; only the readout depends on that.
    const bool linked = RemoveHandlerNode(window, node) == node;
    if (linked && IsDrawingViewWindow(window))
        if (DrawingViewRecord* view = GetDrawingView(window)) UpdateSelectionReadout(window, view->toolMode);
    FreeHandlerNode(node);
}

ErrorCode OpenDragDC(DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (view->dragDC) return 0;
    HDC dc = GetWindowDCWithPalette(view->viewWindow);
    if (!dc) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, nullptr);
    // With the black pen this operation inverts the pixels it touches, so drawing the same line
    // again restores the screen.
    SetROP2(dc, R2_NOTXORPEN);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    view->dragDC = dc;
    return 0;
}

void CloseDragDC(DrawingViewRecord* view) {
    if (!view || !view->dragDC) return;
    ReleaseWindowDC(view->viewWindow, view->dragDC);
    // Cleared so that a second close does nothing and the next OpenDragDC fetches a new context.
    view->dragDC = 0;
}
