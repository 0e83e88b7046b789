// What the border and floating-frame windows ask of the window layer, each
// in one place: screen positions, the work area, frame metrics, activation
// and the warning beep.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

// A window's client origin on the screen.
POINT ClientOriginOf(HWND window);
// The client rectangle in screen coordinates.
RECT ClientRectOnScreen(HWND window);
// A child's window rectangle in its parent's client coordinates.
RECT WindowRectInParent(HWND window);
// The screen less the task bar.
RECT ScreenWorkArea();
// The sizing frame's thickness across (SM_CXFRAME) and down (SM_CYFRAME).
int FrameWidthMetric();
int FrameHeightMetric();
int HScrollHeightMetric();  // SM_CYHSCROLL
int VScrollWidthMetric();   // SM_CXVSCROLL
int HScrollArrowWidthMetric();  // SM_CXHSCROLL
// The system's small caption height (Windows 95 looks).
int SystemSmallCaptionHeight();
// Activates the window (its top-level window).
void ActivateTopWindow(HWND window);
// Brings a window to the top without activating it.
void RaiseWithoutActivation(HWND window);
// Moves and sizes a window; with redraw false nothing is repainted.
void PlaceWindow(HWND window, const RECT& rect, bool redraw);
// The window's frame computed again after a style change (SWP_FRAMECHANGED).
void RecomputeWindowFrame(HWND window);
// Gives a child window another parent; false when it could not.
bool ReparentWindow(HWND child, HWND parent);
// MessageBeep(MB_ICONEXCLAMATION).
void WarningBeep();

// Pieces the border windows share.
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
inline bool PointInRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// The arguments of a Windows message handed to a handler; null for an
// internal message.
WindowMessageArgs* MessageArgs(MessageRecord* record, void* parameter);
// Sets what Windows receives for the message; 0.
WORD AnswerMessage(MessageRecord* record, void* parameter, LRESULT value);
// An 8 x 8 pattern brush from eight rows of bits.
HBRUSH CreateRowPatternBrush(const BYTE rows[8]);
// A window whose window object (size bytes, zeroed, from the heap) and
// handler node on the map are made first; make creates the window with
// them. On failure nothing is left and the answer is 0.
using MakeBoundWindow = HWND (*)(HandlerNode* node, void* object, const void* context);
HWND CreateWindowWithObject(size_t size, const MessageMapEntry* map, MakeBoundWindow make, const void* context,
                            void** object);

// The map of a node that shows a drag's feedback on the window the drag is
// over: the drag shown (2051), moved (2052) and ended (2056).
struct DragFeedbackMap {
    MessageMapEntry entries[4];
};
constexpr DragFeedbackMap MakeDragFeedbackMap(NodeHandler show, NodeHandler move, NodeHandler end) {
    return {{MapNode(kMsgDragShow, kMsgDragShow, show), MapNode(kMsgDragOver, kMsgDragOver, move),
             MapNode(kMsgDragLeave, kMsgDragLeave, end), MapEnd()}};
}
// Accepts the drag with a feedback node of the map pushed on the window;
// error 2 and the drag left rejected when the node cannot be made.
WORD AcceptDragWithFeedback(HWND window, DragRecord* drag, const DragFeedbackMap& map);
// Takes a feedback node off its window at the drag's end and frees it.
void EndDragFeedback(HWND window, HandlerNode* node);
