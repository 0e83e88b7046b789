/*
 * Turns mouse messages on a drawing view into new text shapes, text edits and drags of shapes.
 * InstallTextTool puts four handlers into the text tool's map; click and drag start branch on the
 * hit kind kept in the view record. A drag from the default hit tracks a rubber band, whose end
 * message comes back through TextToolOther to CreateTextFromRect, which makes a shape or, for a
 * narrow drag, places the text caret. The caret, the selection and the edit zoom flag belong to
 * the view and are shared by the handlers.
 */
#include "textedit/text_tool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drawwin/glue/snap_search.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/shapes/rotation_tool.h"
#include "drawwin/tools/text/text_block_drag.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"
#include "textedit/edit_mouse.h"
#include "textedit/text_caret.h"
#include "textedit/text_edit_window.h"
#include "textedit/typing.h"

#include "render/render_context.h"

NewTextRecord MakeNewTextRecord(const PageRect& rect, WORD style) {
    return {sizeof(NewTextRecord), rect.left, rect.top, rect.right, rect.bottom, style, 1, 1, 0};
}

// With x = 5, y = 5, h = 0.2, margins of 0.1 and alignment 2, the width is 2.4, so left is 2.5 and
// right 5.1, while top is 5.25 and bottom 4.85. The y axis points up here, so top is the larger
// number.
PageRect TextRectAtCaret(double x, double y, double h, int alignment, const TextMargins& m) {
    const double w = kCaretTextWidths * h;
    PageRect r{};
    r.top = y + 0.75 * h + m.top;
    r.bottom = y - 0.25 * h - m.bottom;
    switch (alignment) {
    case 1:
        r.left = x - w / 2.0 - m.left;
        r.right = x + m.right + w / 2.0;
        break;
    case 2:
        r.left = x - m.left - w;
        r.right = x + m.right;
        break;
    default:
        r.left = x - m.left;
        r.right = x + m.right + w;
        break;
    }
    return r;
}

// The absolute difference lets the drag run either way: 100 to 112 passes, 112 to 101 is 11 pixels
// and does not.
bool IsTextDragWideEnough(INT deviceLeft, INT deviceRight) {
    return std::abs(deviceRight - deviceLeft) >= kMinTextDragPixels;
}

INT TextCaretHeight(const RenderContext* ctx, double textSize, double drawingScale, double pageScale) {
    // The negated comparisons make a NaN fail as zero and negative values do, and they keep a zero
    // pageScale out of the division below.
    if (!ctx || !(textSize > 0) || !(drawingScale > 0) || !(pageScale > 0)) return kDefaultTextCaretHeight;
    // The view's y axis points down: the length goes in negated.
    INT pixels = 0;
    PageLengthToDeviceY(ctx, -(textSize * drawingScale / pageScale), &pixels);
    // A very small size can come out as zero pixels, so the default height is used then too.
    return pixels > 0 ? pixels : kDefaultTextCaretHeight;
}

// Multiplying before dividing loses less to integer division: a height of 24 puts the top 18 above
// the baseline, a height of 10 puts it 7 above (30 / 4 cut down).
INT TextCaretTop(INT baselineY, INT height) { return baselineY - 3 * height / 4; }

namespace {

constexpr SHORT kLine = 32300;
constexpr BYTE kOptionOpenOnClick = 4;
constexpr WORD kCursorTextTool = 10017;
constexpr WORD kSheetShape = 72;

constexpr WORD kZoomKeys = kTrackKeyCtrl | kTrackKeyShift;  // a click with both zooms

// A view without a selection header counts as having nothing selected, so callers need no null
// test.
WORD SelectedCount(const DrawingViewRecord* view) {
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    return h ? h->topItems : 0;
}

// The shape drags the text tool starts on a shape's handles and text block:
// their end message and the length of their record, whose tail holds the
// pressed shape and part.
struct ShapeDragRow {
    // The hit kind to match, which is also the tracker kind handed to PushTrackingHandler.
    WORD kind;
    DWORD endMessage;
    // Goes into the record's size field; it must not exceed kHandleDragBytes, the buffer that
    // PushShapeDrag fills.
    WORD bytes;
};
constexpr ShapeDragRow kShapeDrags[] = {
    {kDragSizeHandle, 2161, kHandleDragBytes},
    {kDragRotateShape, kMsgRotateDragEnd, sizeof(RotateDragRecord)},
    {kHitTextRotate, kMsgTextRotateDragEnd, sizeof(RotateDragRecord)},
    {kHitTextHandle, 2174, kHandleDragBytes},
    {kHitOverTextBlock, 2175, sizeof(TextBlockMoveRecord)},
};

ErrorCode PushShapeDrag(DrawingViewRecord* view, const MouseTrackState* track, const ShapeDragRow& row) {
    BYTE record[kHandleDragBytes] = {};
    reinterpret_cast<DragRecord*>(record)->track.size = row.bytes;
    // Shape first, then part, directly behind the DragRecord head; the rest of the buffer stays
    // zero.
    const WORD tail[2] = {view->hitShape, view->hitPart};
    std::memcpy(record + sizeof(DragRecord), tail, sizeof tail);
    return PushTrackingHandler(track, view->viewWindow, row.kind, kTrackFixedTarget, row.endMessage, record);
}

ErrorCode StartNewTextDrag(DrawingViewRecord* view, const MouseTrackState* track) {
    // The rectangle starts at the snapped press point.
    POINT at{track->pressX, track->pressY};
    // A failed snap leaves the raw press point in use, so the drag still begins.
    POINT snapped = at, device{};
    double page[2] = {};
    SnapResult glue{};
    if (SnapDevicePoint(view, at, view->snapFlags, &glue, &snapped, &device, page) == 0) at = snapped;
    BYTE record[kNewTextDragBytes] = {};
    auto* head = reinterpret_cast<DragRecord*>(record);
    head->track.size = kNewTextDragBytes;
    // Both points are set to the press point, so the rectangle starts empty.
    struct Tail {
        BlockRef* store;
        WORD none, eight;
        POINT first, second;
    } tail{view->shownSheetRef, 0xFFFF, 8, at, at};
    static_assert(sizeof(DragRecord) + sizeof(Tail) <= kNewTextDragBytes);
    std::memcpy(record + sizeof(DragRecord), &tail, sizeof tail);
    // The tracker must start from the snapped point as well, and the caller's state is const, so a
    // copy carries the new press position.
    MouseTrackState copy = *track;
    copy.pressX = at.x, copy.pressY = at.y;
    return PushTrackingHandler(&copy, view->viewWindow, kDragRubberBandThird, kTrackFixedTarget, kMsgNewTextDragEnd,
                               record);
}

WORD TextToolOther(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (record && record->id == kMsgNewTextDragEnd) return CreateTextFromRect(node, record, parameter);
    // The text block's turns end here: the block's own (2173) and the shape's (2163).
    if (record && record->id == kMsgTextRotateDragEnd) return TextRotateDragDone(node, record, parameter);
    if (record && record->id == kMsgRotateDragEnd) return RotateDragDone(node, record, parameter);
    WORD result = 0;
    // Asked after the tool's own ids; when it returns true, the answer to give is in result.
    if (HandleTextBlockToolMessage(node, record, parameter, &result)) return result;  // the text block's drags end
    return PassToNextHandler(node, record, parameter);
}

}  // namespace

WORD TextToolHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    UpdateToolHit(view, POINT{track->x, track->y}, false, kHitTextDefault, kCursorTextTool, true, track->keys);
    return 0;
}

// The selection counts before and after ClickSelect decide the outcome. Something selected now
// removes the caret and may open the edit; nothing selected before or after places a caret; a
// click that empties the selection places none.
WORD TextToolClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    // Comparing with the whole mask asks for both keys. A plain non-zero test would also zoom on
    // Ctrl or Shift alone and keep those clicks from ClickSelect.
    if ((track->keys & kZoomKeys) == kZoomKeys) return ZoomClick(view, track);
    // Must be read before ClickSelect, which can change the count.
    const WORD before = SelectedCount(view);
    const POINT press{track->pressX, track->pressY};
    // The caret is placed from this device point, while selecting and editing take the window
    // point.
    WindowToDevice(view, &press, &view->hitPoint);
    ErrorCode e = ClickSelect(view, track->keys, press);
    // A click on a shape's text that emptied the selection selects again.
    if (!e && view->hitKind == kHitOverText && before && !SelectedCount(view)) e = ClickSelect(view, track->keys, press);
    if (e) return e;
    const WORD now = SelectedCount(view);
    if (now) {
        RemoveTextCaret(view);
        if (view->toolOptions & kOptionOpenOnClick) e = EditSelectedShapeText(view, &press);
    } else if (!before) {
        PlaceTextCaret(view, view->hitPoint);
    }
    // An edit zoom flag left without an open edit is cleared here. The view also zooms back when
    // neither a selection nor a caret remains.
    if (!view->textEditWindow && view->editZoom) {
        SetEditZoomFlag(view, 0);
        if (!SelectedCount(view) && !view->caretShown) RunCommand(view->viewWindow, kCmdLastZoomBack, nullptr);
    }
    return e;
}

// Maps the hit kind to a tracker and starts it. A kind that matches no case and no table row
// starts nothing and gives 0.
WORD TextToolDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    SetEditZoomFlag(view, 0);
    if (view->hitKind != kHitZoom) RemoveTextCaret(view);
    // The remapping below changes this copy and leaves view->hitKind alone. The kind is tested
    // first, so the shape's sheet is read just for the three text block hits.
    WORD kind = view->hitKind;
    // A shape that is only text moves and sizes as a whole.
    if ((kind == kHitTextHandle || kind == kHitOverTextBlock || kind == kHitTextRotate) &&
        IsPlainTextShape(view->shownSheetRef, view->hitShape))
        kind = kind == kHitTextHandle ? kDragSizeHandle : kind == kHitOverTextBlock ? kDragMoveShapes : 102;
    ErrorCode e = 0;
    switch (kind) {
    case kHitTextDefault: e = StartNewTextDrag(view, track); break;
    case kHitOverText: {
        const POINT press{track->pressX, track->pressY};
        // The edit has to be open before a selection can be dragged in it; success without a
        // window skips the drag.
        e = BeginTextEdit(view, view->hitShape, kSheetShape, &press, false);
        if (!e && view->textEditWindow) {
            // Paints the edit window at once, before mouse tracking takes over.
            UpdateWindow(view->textEditWindow);
            DragRecord r{};
            r.track.size = kAreaDragBytes;
            e = PushTrackingHandler(track, view->viewWindow, kDragTextSelect, kTrackFixedTarget,
                                    kMsgTextSelectDragEnd, &r);
        }
        break;
    }
    case kDragMoveShapes:
    case kDragCopyShapes: e = StartShapeDrag(view, track, false); break;
    case kDragZoomArea: e = StartZoomArea(view, track); break;
    default:
        for (const ShapeDragRow& row : kShapeDrags)
            if (row.kind == kind) e = PushShapeDrag(view, track, row);
        break;
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// The corners are sorted, turned into device pixels, tested for width and then turned into page
// coordinates. Height is not tested, so a wide, flat drag still goes to MakeNewTextShape.
WORD CreateTextFromRect(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const auto* drag = static_cast<const DragRecord*>(parameter);
    if (!view || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    (void)node;
    ClearSelection(view, 0);
    // The drag may run in any direction; min and max make left no greater than right and top no
    // greater than bottom.
    const RECT w{std::min(drag->sourceX, drag->targetX), std::min(drag->sourceY, drag->targetY),
                 std::max(drag->sourceX, drag->targetX), std::max(drag->sourceY, drag->targetY)};
    RECT device{};
    WindowRectToDevice(view, &w, &device);
    if (!IsTextDragWideEnough(device.left, device.right)) {
        // A drag from 100 to 111 is 11 pixels wide, so the caret lands in the middle, at 105.
        PlaceTextCaret(view, POINT{(device.left + device.right) / 2, (device.top + device.bottom) / 2});
        return 0;
    }
    PageRect page{};
    DeviceRectToPage(view, &device, &page);
    return MakeNewTextShape(view, page);
}

void InstallTextTool() {
    SetToolHandler(ToolMap::Text, ToolSlot::Hover, &TextToolHover);
    SetToolHandler(ToolMap::Text, ToolSlot::Click, &TextToolClick);
    SetToolHandler(ToolMap::Text, ToolSlot::DragStart, &TextToolDrag);
    SetToolHandler(ToolMap::Text, ToolSlot::Other, &TextToolOther);
    // TextToolDrag pushes kDragTextSelect after opening an edit, and this gives that kind its
    // tracker.
    SetDragTrackerMap(kDragTextSelect, TextSelectDragMap());
}
