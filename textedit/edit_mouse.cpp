/*
 * Turns tracked mouse messages in the edit window into caret moves, selections, zoom clicks and
 * the text menu. TextHover records what lies under the pointer in hitKind and pressInSelection,
 * and the later handlers act on those two fields instead of testing the point again. TextPress
 * leaves the selection alone when the press falls on selected text; TextRelease or TextDragStart
 * then replays that press through PressAgain. A drag is handed to a tracker on the parent view,
 * where SelectDragMove maps the pointer back into the edit window and extends the selection.
 */
#include "textedit/edit_mouse.h"

#include "core/base/app_control_block.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/user/windows/window.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "textedit/edit_pointer.h"
#include "textedit/text_edit_window.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 32500;
// Both keys must be down for a zoom click, so the tests compare the masked keys with the whole
// mask; Shift alone still extends the selection.
constexpr WORD kZoomKeys = kTrackKeyCtrl | kTrackKeyShift;
constexpr WORD kCursorOverText = 10051, kCursorElsewhere = 10050, kCursorSelecting = 10049, kCursorZoomHit = 10021;
constexpr WORD kHitText = 107, kHitZoomClick = 121;
constexpr DWORD kFirstPress = 2072;

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

// The text menu on the right button without Ctrl: on the release where the
// platform letter is 'x', on the press elsewhere.
bool ShowTextMenu(HWND window, const MouseTrackState* t, bool onPress) {
    if (t->button != kTrackButtonRight || (t->keys & kTrackKeyCtrl)) return false;
    // TextPress asks with true and TextRelease with false, and just one of them gets past this
    // test: with 'x', true == true turns the press away, while false == true lets the release
    // through.
    if (onPress == (rsvd_appcb.PlatformKind == 'x')) return false;
    ShowMenuSetAsPopup(window, POINT{t->x, t->y}, kTextMenuSet, false);
    return true;
}

// The press the release or the drag stands in for, at the press point.
void PressAgain(HWND window, TextEditState* s, const MouseTrackState* t) {
    // Cleared before the message goes out, because TextPress places no caret while the mark is
    // set. The keys are zeroed below so that the replay neither extends nor zooms.
    s->pressInSelection = 0;
    MouseTrackState first = *t;
    first.x = t->pressX, first.y = t->pressY;
    first.keys = 0;
    SendObjectMessage(window, kFirstPress, &first);
}

WORD SelectDragMove(HandlerNode*, MessageRecord* record, void* parameter) {
    const auto* drag = static_cast<const DragRecord*>(parameter);
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    TextEditState* s = view ? TextEditOfWindow(view->textEditWindow) : nullptr;
    if (!s || !drag) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    const POINT at = MapPointBetweenWindows(record->target, s->editWindow, drag->targetX, drag->targetY);
    SetProgramCursor(kCursorOverText);
    // kUnitKeep extends in the unit stored in the range, so a drag that follows a word press goes
    // on by words.
    return SetCaretFromPoint(s, at.x, at.y, true, kUnitKeep);
}

// The drag's context, which the view opened for it, goes with the tracker.
WORD SelectDragEnd(HandlerNode* node, MessageRecord* record, void*) {
    if (DrawingViewRecord* view = GetDrawingView(record->target)) CloseDragDC(view);
    RemoveDragTracker(record->target, node);
    return 0;
}

const MessageMapEntry kSelectDragMap[] = {
    MapNode(kMsgDragShow, kMsgDragOver, &SelectDragMove),
    MapNode(kMsgDragLeave, kMsgDragLeave, &SelectDragEnd),
    MapEnd(),
};

}  // namespace

DWORD PressSelectionUnit(DWORD message, bool shift) {
    if (shift) return kUnitKeep;
    // 2072 and 2073 both give characters, 2074 gives words, 2075 and 2076 give paragraphs.
    return message <= 2073 ? kUnitCharacters : message == 2074 ? kUnitWords : kUnitParagraphs;
}

WORD TextHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    const MouseTrackState* t = Track(parameter);
    if (!s || !t) return PassToNextHandler(node, record, parameter);
    // IsPointInSelection sets this mark but does not clear it, so it is reset before the point is
    // tested.
    s->pressInSelection = 0;
    WORD cursor = kCursorElsewhere;
    s->hitKind = 0;
    if (s->parent == ActiveView()) {
        if ((t->keys & kZoomKeys) == kZoomKeys) {
            cursor = kCursorZoomHit, s->hitKind = kHitZoomClick;
        } else {
            IsPointInSelection(s, POINT{t->x, t->y});  // sets the mark over the selected text
            cursor = kCursorOverText, s->hitKind = kHitText;
        }
    }
    SetProgramCursor(cursor);
    ShowDragStatus(s->hitKind);
    if (DrawingViewRecord* view = GetDrawingView(s->parent)) {
        const RulerMarkServices* marks = RulerMarkHooks();
        if ((view->horzMarkCount || view->vertMarkCount) && marks && marks->ClearDragMarks)
            marks->ClearDragMarks(view);
        HideGlueHighlight(view);
    }
    return 0;
}

WORD TextPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    const MouseTrackState* t = Track(parameter);
    if (!s || !t) return PassToNextHandler(node, record, parameter);
    // The focus comes before the caret is placed, since ShowEditCaret shows no caret in a window
    // without it.
    if (GetFocus() != record->target) SetFocus(record->target);
    if ((t->keys & kZoomKeys) == kZoomKeys) return 0;  // the release zooms
    if (ShowTextMenu(record->target, t, true)) return 0;
    ErrorCode e = 0;
    if (!s->pressInSelection) {
        const bool shift = (t->keys & kTrackKeyShift) != 0;
        e = SetCaretFromPoint(s, t->x, t->y, shift, PressSelectionUnit(record->id, shift));
    }
    SetProgramCursor(kCursorSelecting);
    return e;
}

WORD TextRelease(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    const MouseTrackState* t = Track(parameter);
    if (!s || !t || s->parent != ActiveView()) return PassToNextHandler(node, record, parameter);
    if ((t->keys & kZoomKeys) == kZoomKeys) {
        DrawingViewRecord* view = GetDrawingView(s->parent);
        if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
        // ZoomClick gets a copy with the point in view coordinates; the caller's record stays in
        // edit window coordinates.
        MouseTrackState inView = *t;
        const POINT at = MapPointBetweenWindows(record->target, s->parent, t->x, t->y);
        inView.x = at.x, inView.y = at.y;
        return ZoomClick(view, &inView);
    }
    if (ShowTextMenu(record->target, t, false)) return 0;
    // A press that rested on the selected text and did nothing places the caret now.
    if (s->pressInSelection) {
        PressAgain(record->target, s, t);
        return 0;
    }
    return PassToNextHandler(node, record, parameter);
}

WORD TextDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    const MouseTrackState* t = Track(parameter);
    if (!s || !t) return PassToNextHandler(node, record, parameter);
    // hitKind is 0 when the last hover found the view inactive, and kHitZoomClick when both zoom
    // keys were down; neither starts a selection.
    if (s->hitKind != kHitText) return 0;
    // The replay puts the anchor at the press point before tracking begins. SelectDragMove only
    // extends, so without this the drag would stretch the old selection.
    if (s->pressInSelection) PressAgain(record->target, s, t);
    DragRecord r{};
    r.track.size = kAreaDragBytes;
    return PushTrackingHandler(t, s->parent, kDragTextSelect, kTrackFixedTarget, kMsgTextSelectDragEnd, &r);
}

const MessageMapEntry* TextSelectDragMap() { return kSelectDragMap; }
