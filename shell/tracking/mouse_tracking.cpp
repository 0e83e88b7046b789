/*
 * Turns the mouse messages of the program's windows into a state machine with states 2070 to 2090
 * and runs drags on top of it. FilterMouse passes a message to TranslateMouseMessage, which
 * measures movement and elapsed time, looks up kTransitions and has EnterTrackingState send the
 * new state's number to the window. PushTrackingHandler puts a node into the source window's
 * handler chain, where those state messages drive the drag and become enter, over, rest and leave
 * messages for target and source. Timers and an idle check feed in synthetic moves, so pauses and
 * auto-scrolling work while the mouse lies still. g_state and g_drag are the shared state.
 */
#include "shell/tracking/mouse_tracking.h"

#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action.h"
#include "shell/actions/action_queue.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

namespace {

// Per state: a button is held (capture), the timing (0 none, 1 the pause
// time, 2 the double-click time) and the drag threshold (1: MouseDetectDrag).
struct StateInfo {
    // EnterTrackingState takes the capture on entry when this is set and releases it on entry to a
    // state without it. TranslateMouseMessage also compares it with the real button on a move and
    // resets on a mismatch.
    bool capture;
    BYTE timing;
    // With 0 a single pixel counts as movement. With 1 and the default of 3, a point 3 pixels from
    // the press is still and one 4 pixels away has moved.
    BYTE threshold;
};
// Indexed by state minus 2070, exactly as the rows of kTransitions are, so a state that is added
// or reordered has to change in both tables.
constexpr StateInfo kStates[21] = {
    {false, 0, 0}, {false, 0, 0},                                              // 2070 reset, 2071 hover
    {true, 1, 1},  {true, 1, 1},  {true, 1, 1}, {true, 1, 1}, {true, 2, 1},    // 2072 to 2076 presses
    {false, 2, 1}, {false, 2, 1}, {false, 2, 1}, {false, 2, 1}, {false, 2, 1}, // 2077 to 2081 clicks
    {true, 0, 0},  {true, 0, 0},  {true, 0, 0},                                // 2082 to 2084 hold
    {true, 1, 0},  {true, 1, 0},  {true, 1, 0},                                // 2085 to 2087 drag
    {true, 0, 0},  {true, 0, 0},  {true, 0, 0},                                // 2088 to 2090 paused
};

// Above kResetFirst as well, so a table entry must be compared with this value before it is tested
// for a reset.
constexpr BYTE kIgnore = 99;
// Plain entries run from 0 to 20 (2070 to 2090), which leaves 50 and up free to mark "reset first,
// then enter".
constexpr BYTE kResetFirst = 50;
constexpr BYTE S(int state) { return static_cast<BYTE>(state - kTrackReset); }
// R(2072) is 52: TranslateMouseMessage sees a value of at least 50, resets, subtracts 50 and
// enters 2070 + 2. The press that comes too late or too far away thus starts a new click sequence.
constexpr BYTE R(int state) { return static_cast<BYTE>(kResetFirst + state - kTrackReset); }
constexpr BYTE X = kIgnore;

// Rows: states 2070 to 2090. Columns: mouse move, press, release, each as
// (still, timed out, moved, moved and timed out).
constexpr BYTE kTransitions[21][12] = {
    {S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071), S(2071)},
    {S(2071), S(2071), S(2071), S(2071), S(2072), S(2072), S(2072), S(2072), S(2071), S(2071), S(2071), S(2071)},
    {X, S(2082), S(2085), S(2085), S(2070), S(2070), S(2070), S(2070), S(2077), S(2070), S(2070), S(2070)},
    {X, S(2082), S(2085), S(2085), S(2070), S(2070), S(2070), S(2070), S(2078), S(2070), S(2070), S(2070)},
    {X, S(2083), S(2086), S(2086), S(2070), S(2070), S(2070), S(2070), S(2079), S(2070), S(2070), S(2070)},
    {X, S(2084), S(2087), S(2087), S(2070), S(2070), S(2070), S(2070), S(2080), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2081), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2074), R(2072), R(2072), R(2072), S(2070), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2074), R(2072), R(2072), R(2072), S(2070), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2075), R(2072), R(2072), R(2072), S(2070), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2076), R(2072), R(2072), R(2072), S(2070), S(2070), S(2070), S(2070)},
    {X, S(2070), S(2070), S(2070), S(2076), R(2072), R(2072), R(2072), S(2070), S(2070), S(2070), S(2070)},
    {X, X, S(2085), S(2085), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {X, X, S(2086), S(2086), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {X, X, S(2087), S(2087), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2085), S(2088), S(2085), S(2088), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2086), S(2089), S(2086), S(2089), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2087), S(2090), S(2087), S(2090), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2085), S(2085), S(2085), S(2085), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2086), S(2086), S(2086), S(2086), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
    {S(2087), S(2087), S(2087), S(2087), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070), S(2070)},
};

// The kinds are column offsets into kTransitions, four apart, because each kind has four columns
// for moved and timed out.
constexpr int kKindMove = 0;
constexpr int kKindPress = 4;
constexpr int kKindRelease = 8;
constexpr WORD kDefaultDetectDrag = 3;
constexpr WORD kDefaultPauseTime = 1000;
constexpr UINT kWmMouseFirst = 0x0200;
constexpr UINT kWmMouseLast = 0x0209;
constexpr LRESULT kHitClient = 1;
constexpr int kVkScroll = 0x91;  // Scroll Lock

// Created on first use by AllocMouseTrackState. A message handler can cause it to be freed, so
// code that goes on after a send compares this pointer with its own reference first.
MouseTrackState* g_state = nullptr;
bool g_synthetic = false;  // the move being translated was sent by the program

// The drag under way: its node and the caller's record inside it.
struct TrackingNode {
    // Has to stay the first member: the handlers receive a HandlerNode pointer and cast it
    // straight to TrackingNode.
    HandlerNode node;
    DWORD endMessage;
    WORD options;
    // The id of the pending auto-scroll timer, 0 when none is queued. While it is set,
    // AutoScrollStep does not scroll again.
    DWORD scrollAction;
    // the caller's record follows
};
// Set once the node is in the chain and cleared before the node is freed, so the scroll timer and
// the repaint code never reach a dead record through it.
TrackingNode* g_drag = nullptr;

// The record lies directly behind the node in the same allocation, which PushTrackingHandler sizes
// as the node plus the record. Freeing the node therefore ends the record's life too.
DragRecord* RecordOf(TrackingNode* node) { return reinterpret_cast<DragRecord*>(node + 1); }

bool InRange(WORD state) { return state >= kTrackReset && state <= kTrackLast; }
// A state outside 2070 to 2090 is treated like the reset state: no capture, no timing, no
// threshold.
const StateInfo& Info(WORD state) { return kStates[InRange(state) ? state - kTrackReset : 0]; }

// A setting of 0 stands for "not set" and gives the default, so a pause or threshold of zero
// cannot be configured.
WORD PauseTime() { return rsvd_appcb.MousePauseTime ? rsvd_appcb.MousePauseTime : kDefaultPauseTime; }
WORD DetectDrag() { return rsvd_appcb.MouseDetectDrag ? rsvd_appcb.MouseDetectDrag : kDefaultDetectDrag; }
int ScrollInset() { return rsvd_appcb.DragScrollInset ? rsvd_appcb.DragScrollInset : 11; }

DWORD TimingValue(WORD state) {
    switch (Info(state).timing) {
        case 1: return PauseTime();
        case 2: return GetDoubleClickTime();
        default: return 0;
    }
}

// 0 for a null window, and also while the window record service is not registered.
// ProgramWindowFromPoint takes 0 to mean that the window is not one of the program's.
WORD KindOf(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    return window && w && w->GetWindowKind ? w->GetWindowKind(window) : 0;
}

bool IsApplicationActive() { return GetActiveWindow() != 0; }

constexpr int kSizeGripWidth = 13;
constexpr char kStatusBarClass[] = "PlexaStatusBar";
constexpr char kBottomBarClass[] = "PLEXAC";  // the status bar as the bottom control bar

bool IsStatusBarWindow(HWND window) {
    char name[32] = {};
    return window && GetClassNameA(window, name, sizeof name) > 0 &&
           (std::strcmp(name, kStatusBarClass) == 0 || std::strcmp(name, kBottomBarClass) == 0);
}

// Over the status bar's size grip (its rightmost pixels) the frame sizes
// itself: the frame gets the non-client message of its bottom-right corner.
bool ForwardStatusBarSizeGrip(const MouseTrackState& s, WORD next) {
    RECT client{};
    GetClientRect(s.window, &client);
    if (s.x < client.right - kSizeGripWidth) return false;
    const WindowRecordServices* w = WindowRecords();
    HWND frame = w && w->GetFrameWindow ? w->GetFrameWindow() : GetParent(s.window);
    if (!frame) return false;
    POINT p{s.x, s.y};
    // Non-client mouse messages carry screen coordinates, while the tracked point is in client
    // coordinates.
    ClientToScreen(s.window, &p);
    SetCursor(LoadCursorA(0, IDC_SIZENWSE));
    PostMessageA(frame, next == kTrackHover ? WM_NCMOUSEMOVE : WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTBOTTOMRIGHT),
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))));
    return true;
}

void SetArrowCursor() { SetCursor(LoadCursorA(0, IDC_ARROW)); }

int ButtonKey(DWORD button) { return button == 0 ? VK_LBUTTON : button == 1 ? VK_MBUTTON : VK_RBUTTON; }

void CancelAction(DWORD* id) {
    if (*id) CancelQueuedAction(*id);
    *id = 0;
}

// A move at the tracked point (plus the offsets) with the current keys, as
// if the mouse had sent it now.
void SendSyntheticMouseMove() {
    if (!g_state || !g_state->window) return;
    // Where the real cursor is: snapping makes it the logical point again.
    const int x = g_state->rawX;
    const int y = g_state->rawY;
    // The old value is put back instead of false, so a synthetic move sent from within another one
    // leaves the outer one still marked.
    const bool was = g_synthetic;
    g_synthetic = true;
    RouteWindowMessage(g_state->window, WM_MOUSEMOVE, g_state->keys,
                       static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
    g_synthetic = was;
}

WORD OnTrackPauseTimer(DWORD, QueueEntry*) {
    // The action has already run, so its id is forgotten before the move is sent. Otherwise the
    // state change that follows would try to cancel it, or the new timer's id would be
    // overwritten.
    if (g_state) g_state->pauseTimer = 0;
    SendSyntheticMouseMove();
    return 0;
}

// Moving the cursor makes the system produce a WM_MOUSEMOVE of its own. warpPending lets
// TranslateMouseMessage drop that one move; if another message comes first, the flag is cleared
// and that message is handled normally.
void WarpCursorToTrackPoint(int x, int y) {
    POINT p{x, y};
    ClientToScreen(g_state->window, &p);
    SetCursorPos(p.x, p.y);
    g_state->warpPending = 1;
}

// Right and bottom edges are outside, as is usual for a RECT.
bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void DropOffsets() {
    g_state->offsetX = g_state->offsetY = 0;
    g_state->offsetXInForce = g_state->offsetYInForce = 0;
    g_state->offsetWindow = 0;
}

// The raw point is recorded. With snapping in force, a move in the
// snapping window near the logical point reports the logical point: the
// offsets absorb the movement, and the cursor goes back there while it stays
// within the tolerance; beyond it snapping ends.
void UpdateCursorOffset(UINT message) {
    MouseTrackState& s = *g_state;
    s.rawX = s.x;
    s.rawY = s.y;
    // A null offsetWindow means snapping is off: the point then stays as the message gave it.
    if (!s.offsetWindow) return;
    // A button message, or a move in another window, ends snapping, and the raw point is used from
    // here on.
    if (message != WM_MOUSEMOVE || s.window != s.offsetWindow) {
        DropOffsets();
        return;
    }
    // The previous point is what was last reported, so it is the logical point and not where the
    // hardware cursor was.
    const int logicalX = s.previousX, logicalY = s.previousY;
    if (std::abs(s.rawX - logicalX) > 2 * s.toleranceX || std::abs(s.rawY - logicalY) > 2 * s.toleranceY) {
        s.x += s.offsetX;  // far from it: the offsets stay as they are
        s.y += s.offsetY;
        return;
    }
    s.offsetX = logicalX - s.rawX;
    s.offsetY = logicalY - s.rawY;
    // With a tolerance of 4 and a logical x of 100, a raw x of 103 reports 100 and puts the cursor
    // back there. A raw x of 106 fails this test, drops snapping and reports 106.
    if (std::abs(s.offsetX) <= s.toleranceX && std::abs(s.offsetY) <= s.toleranceY && InRect(s.snapRect, logicalX, logicalY)) {
        s.x = logicalX;
        s.y = logicalY;
        if (s.offsetX || s.offsetY) WarpCursorToTrackPoint(logicalX, logicalY);
        s.offsetX = s.offsetY = 0;  // the cursor is there now
        return;
    }
    DropOffsets();
}

// Tolerates a null window, so the callers can send to a missing source or target without a check
// of their own. The result is then 0, the same as no error.
WORD SendDragMessage(HWND window, DWORD id, DragRecord* record) {
    return window ? SendObjectMessage(window, id, record) : 0;
}

// Scroll Lock is read as a toggle from the low bit, and works in opposite ways: a drag of kind 1
// scrolls only with it on and only from the active view, while other kinds scroll only with it
// off. Holding both mouse buttons suspends scrolling.
bool IsAutoScrollAllowed(const TrackingNode* node) {
    if (node->options & kTrackNoAutoScroll) return false;
    if (GetKeyState(VK_LBUTTON) < 0 && GetKeyState(VK_RBUTTON) < 0) return false;
    const bool scrollLock = (GetKeyState(kVkScroll) & 1) != 0;
    const DragRecord* r = RecordOf(const_cast<TrackingNode*>(node));
    if (r->kind == 1) return r->source == ActiveView() && scrollLock;
    return !scrollLock;
}

// The distances serve only for their sign: ClampScrollStep turns each into a full step or none.
// The scrolling runs as a command action, and if that cannot begin or fails, the record is left
// unchanged.
void ScrollTargetBy(DragRecord* r, int dx, int dy) {
    ScrollByRecord scroll{sizeof(ScrollByRecord), 0, ClampScrollStep(dx), ClampScrollStep(dy)};
    if (!scroll.dx && !scroll.dy) return;
    CommandProperties properties{};
    ActionContext context{};
    if (BeginAction(kCmdScrollBy, kSourceProgram, 0, nullptr, nullptr, r->target, r->target, nullptr, &properties,
                    &context) != 0)
        return;
    if (RunAction(kPhaseDo, &properties, &context, &scroll, nullptr) != 0) return;
    // The action received the record by pointer, so the steps are read again afterwards. With both
    // zero there is nothing to correct and the target is not told.
    if (!scroll.dx && !scroll.dy) return;
    // Points kept in the target's coordinates stay on what they pointed at.
    if (r->previous == r->target) {
        // Scrolling by 10 moves the content 10 to the left, so a kept point at x = 50 has to
        // become 40 to stay on the same content.
        r->previousX -= scroll.dx;
        r->previousY -= scroll.dy;
    }
    if (r->source == r->target) {
        r->sourceX -= scroll.dx;
        r->sourceY -= scroll.dy;
    }
    // Leaves out the strip on the side scrolled towards. With a client area from 0 to 200, a dx of
    // 10 gives 0 to 190 and a dx of -10 gives 10 to 200.
    r->visible = r->targetClient;
    if (scroll.dx > 0) r->visible.right -= scroll.dx;
    if (scroll.dx < 0) r->visible.left -= scroll.dx;
    if (scroll.dy > 0) r->visible.bottom -= scroll.dy;
    if (scroll.dy < 0) r->visible.top -= scroll.dy;
    r->scrolledX = scroll.dx;
    r->scrolledY = scroll.dy;
    SendDragMessage(r->target, kMsgDragScrolled, r);
}

// Clears the id first so that the synthetic move, which comes back through TrackDragMove to
// AutoScrollStep, finds no pending timer and may take the next step. That loop keeps the target
// scrolling under a still mouse.
WORD OnAutoScrollTimer(DWORD, QueueEntry*) {
    if (g_drag) g_drag->scrollAction = 0;
    SendSyntheticMouseMove();
    return 0;
}

void AutoScrollStep(TrackingNode* node) {
    DragRecord* r = RecordOf(node);
    const int inset = ScrollInset();
    const int dx = ComputeAutoScroll(r->targetX, r->targetClient.left, r->targetClient.right, inset);
    const int dy = ComputeAutoScroll(r->targetY, r->targetClient.top, r->targetClient.bottom, inset);
    if (!dx && !dy) {
        // Scrolling needs the point to have been outside the edge zones once. A drag that starts
        // close to an edge therefore does not scroll at once.
        r->leftZone = 1;
        CancelAction(&node->scrollAction);
        return;
    }
    // A pending timer blocks further steps, so fast mouse movement does not speed up the
    // scrolling: there is one step per kAutoScrollDelay.
    if (!r->leftZone || node->scrollAction) return;
    QueueTimedAction(kAutoScrollDelay, kDueAfter, &OnAutoScrollTimer, nullptr, 0, &node->scrollAction);
    ScrollTargetBy(r, dx, dy);
}

// The tracking data copied in brings its own size field, which would replace the size of the whole
// drag record; hence the size is saved and put back. A null parameter leaves the data as it was.
void RefreshTrackPart(DragRecord* r, const void* parameter) {
    const WORD size = r->track.size;
    if (parameter) std::memcpy(&r->track, parameter, sizeof(TrackCopy));
    r->track.size = size;
}

// Chooses a new target, possibly none, and gives the point in that window's client coordinates.
// Without a target the coordinates stay in screen terms.
void TargetUnderPoint(DragRecord* r) {
    const TrackCopy& t = r->track;
    r->target = ProgramWindowFromPoint(t.window, t.x, t.y);
    r->targetKeys = t.keys;
    const POINT p = MapPointBetweenWindows(t.window, r->target, t.x, t.y);
    r->targetX = p.x;
    r->targetY = p.y;
}

// Keeps the present target and only converts the point, which may then lie outside the target's
// client area. Auto-scrolling depends on that.
void PointToTarget(DragRecord* r) {
    const POINT p = MapPointBetweenWindows(r->track.window, r->target, r->track.x, r->track.y);
    r->targetKeys = r->track.keys;
    r->targetX = p.x;
    r->targetY = p.y;
}

// Must run before the target or its point is changed, since it copies the values still in force.
void MakeTargetPrevious(DragRecord* r) {
    r->previous = r->target;
    r->previousKeys = r->targetKeys;
    r->previousX = r->targetX;
    r->previousY = r->targetY;
}

// Each drag state message ends in an enter or an over step. The target can change only while it is
// missing, while it is not yet the required window, or when auto-scrolling is not allowed.
WORD TrackDragMove(HandlerNode* n, MessageRecord*, void* parameter) {
    auto* node = reinterpret_cast<TrackingNode*>(n);
    DragRecord* r = RecordOf(node);
    RefreshTrackPart(r, parameter);
    MakeTargetPrevious(r);
    if (r->restrictTo) {
        // Until the mouse reaches the one permitted window, other windows are tried and
        // DragEnterTarget reports "no target" to the source. Once reached, that window stays the
        // target even when the mouse leaves it.
        if (r->target != r->restrictTo) {
            TargetUnderPoint(r);
            DragEnterTarget(r);
            return 0;
        }
        PointToTarget(r);
        if (IsAutoScrollAllowed(node)) AutoScrollStep(node);
        DragOverTarget(r);
        return 0;
    }
    if (!r->target) {
        TargetUnderPoint(r);
        DragEnterTarget(r);
        return 0;
    }
    // With auto-scrolling allowed the target is held while the mouse is outside it, as otherwise
    // the window would be lost just when it should scroll.
    if (IsAutoScrollAllowed(node)) {
        PointToTarget(r);
        AutoScrollStep(node);
        DragOverTarget(r);
        return 0;
    }
    // Read before DragEnterTarget, which sets the flag anew for the next target. A window that
    // refused the drag gets no leave message.
    const bool accepted = !r->rejected;
    TargetUnderPoint(r);
    if (r->target != r->previous) {
        if (accepted) SendDragMessage(r->previous, kMsgDragLeave, r);
        DragEnterTarget(r);
    } else {
        DragOverTarget(r);
    }
    return 0;
}

WORD TrackDragRest(HandlerNode* n, MessageRecord*, void* parameter) {
    DragRecord* r = RecordOf(reinterpret_cast<TrackingNode*>(n));
    RefreshTrackPart(r, parameter);
    MakeTargetPrevious(r);
    DragRestOnTarget(r);
    return 0;
}

// Runs on a reset as well as on a click state, so an aborted drag and a button release both end
// here. The node leaves the chain and g_drag before the end message goes out, so the source's
// handler no longer finds this drag active. It is freed last because the record sent with the
// message lies inside it.
WORD TrackDragEnd(HandlerNode* n, MessageRecord*, void* parameter) {
    auto* node = reinterpret_cast<TrackingNode*>(n);
    DragRecord* r = RecordOf(node);
    RefreshTrackPart(r, parameter);
    RemoveHandlerNode(r->source, &node->node);
    CancelAction(&node->scrollAction);
    if (g_drag == node) g_drag = nullptr;
    MakeTargetPrevious(r);
    if (r->target) PointToTarget(r);
    if (!r->rejected) SendDragMessage(r->previous, kMsgDragLeave, r);
    const WORD err = SendDragMessage(r->source, node->endMessage, r);
    FreeHandlerNode(&node->node);
    return err ? ReportError(err, nullptr, 301) : 0;
}

WORD SwallowButton(HandlerNode*, MessageRecord*, void*) { return 0; }

// A node left in a chain that is freed takes its pending timer with it.
WORD DestroyTrackingNode(HandlerNode* n, MessageRecord* record, void* parameter) {
    auto* node = reinterpret_cast<TrackingNode*>(n);
    CancelAction(&node->scrollAction);
    if (g_drag == node) g_drag = nullptr;
    return DestroyHandlerNode(n, record, parameter);
}

// The tracking states arrive as message numbers: drag states run the move handler, paused states
// the rest handler, reset and clicks the end handler. Right and middle button messages are
// consumed during the drag.
const MessageMapEntry kTrackingMap[] = {
    MapNode(kTrackDragFirst, kTrackDragFirst + 2, &TrackDragMove),
    MapNode(kTrackPauseFirst, kTrackPauseFirst + 2, &TrackDragRest),
    MapNode(kTrackReset, kTrackReset, &TrackDragEnd),
    MapNode(kTrackClick, kTrackLaterClick, &TrackDragEnd),
    MapNode(WM_RBUTTONDOWN, kWmMouseLast, &SwallowButton),
    MapNode(kMsgDestroyChain, kMsgDestroyChain, &DestroyTrackingNode),
};

// Looks at the mouse again when the queue is idle and repeats the hover message, so a window can
// renew its feedback though no mouse message came.
WORD CheckHoverState(DWORD, QueueEntry*) {
    if (!g_state) return 0;
    g_state->hoverCheck = 0;
    // A waiting move will do the same work with newer data, so the check gives way to it.
    if (HasMouseMoved() || !g_state->window || !IsApplicationActive()) return 0;
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->IsHelpModeOn && ui->IsHelpModeOn()) return 0;
    // While a button is held, the window has to get its present hold or drag state again and not a
    // hover, so a synthetic move is sent.
    if (Info(g_state->state).capture) {
        SendSyntheticMouseMove();
        return 0;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) != g_state->window) return 0;
    ScreenToClient(g_state->window, &cursor);
    RECT client{};
    GetClientRect(g_state->window, &client);
    if (!InRect(client, cursor.x, cursor.y)) return 0;
    // No mouse message supplies the key flags here, so they are rebuilt from the keyboard state.
    WORD keys = 0;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    g_state->keys = keys;
    EnterTrackingState(kTrackHover);
    return 0;
}

// Passes pointers into the record, and returns true whatever the translation yields.
bool FilterMouse(void* record, WPARAM*) {
    auto* r = static_cast<WindowMessageRecord*>(record);
    TranslateMouseMessage(r->header.target, r->header.id, &r->args.wParam, &r->args.lParam);
    return true;
}

void NotifyMessage(void* record) {
    auto* r = static_cast<WindowMessageRecord*>(record);
    OnTrackedWindowMessage(r->header.target, r->header.id);
}

}  // namespace

// A quick run of clicks walks 2071, 2072, 2077, 2074, 2079, 2075, 2080, 2076, 2081, and further
// quick clicks alternate between 2076 and 2081. Arguments out of range give the ignore value, so
// the table is not read outside its bounds.
BYTE TrackingTransition(WORD state, int column) {
    if (!InRange(state) || column < 0 || column >= 12) return kIgnore;
    return kTransitions[state - kTrackReset][column];
}
bool TrackingStateHoldsCapture(WORD state) { return Info(state).capture; }
WORD MousePauseTime() { return PauseTime(); }

int TrackingStateTiming(WORD state) { return Info(state).timing; }
int TrackingStateThreshold(WORD state) { return Info(state).threshold; }

MouseTrackState* AllocMouseTrackState() {
    if (!g_state) {
        g_state = new MouseTrackState{};
        g_state->size = sizeof(MouseTrackState);
        g_state->state = kTrackReset;
    }
    return g_state;
}
MouseTrackState* CurrentMouseTrackState() { return g_state; }

void FreeMouseTrackState() {
    if (!g_state) return;
    // The capture is released only if tracking took it, so that of another owner is left alone.
    if (g_state->captureHeld && GetCapture()) ReleaseCapture();
    delete g_state;
    g_state = nullptr;
}

namespace {
// An open tip hears of a press (as it takes the capture) and of a hover
// while the application is active. False for the tip window itself: it
// passes the mouse on to its owner, whose own tracking has then run.
bool TellTip(const MouseTrackState& s, WORD next, bool capture) {
    const ShellUiServices* ui = ShellUi();
    if (!ui || !ui->IsTipPopupOpen || !ui->IsTipPopupOpen()) return true;
    // Read before the tip is told anything, so the answer holds even if the tip closes in
    // response.
    const bool wasTip = ui->TipPopupWindow && ui->TipPopupWindow() == s.window;
    const POINT point{s.rawX, s.rawY};
    if (capture && !s.captureHeld) {
        if (ui->TipMousePressed) ui->TipMousePressed(s.window, point, s.keys);
    } else if (next == kTrackHover && !s.captureHeld && IsApplicationActive()) {
        if (ui->TipMouseMoved) ui->TipMouseMoved(s.window, point);
    }
    return !wasTip;
}
}  // namespace

// Performs a state change: records the press point, takes the capture, sends the state's number to
// the window, then releases the capture if the new state has none. The state is stored even when
// delivery is suppressed. Handlers run inside the send and may change or free the tracking state.
void EnterTrackingState(WORD next) {
    MouseTrackState& s = *AllocMouseTrackState();
    ++s.depth;
    const StateInfo& info = Info(next);
    bool deliver = true;
    // Later presses of a click sequence do not renew this point. Movement in a double click is
    // thus measured from the first press.
    if (next == kTrackHover || next == kTrackFirstPress) {
        s.pressKeys = s.keys;
        s.pressX = s.x;
        s.pressY = s.y;
        s.pressTime = s.time;
        s.pressWindow = s.window;
        if (!TellTip(s, next, info.capture)) deliver = false;
        if (deliver && IsStatusBarWindow(s.window) && !s.captureHeld && (next == kTrackHover || GetKeyState(VK_LBUTTON) < 0)) {
            const WindowRecordServices* w = WindowRecords();
            HWND frame = w && w->GetFrameWindow ? w->GetFrameWindow() : 0;
            // A maximized frame cannot be sized by its corner, so the grip is then treated like
            // the rest of the status bar.
            if (!(frame && IsZoomed(frame)) && ForwardStatusBarSizeGrip(s, next)) deliver = false;
        }
    }
    if (info.capture && !s.captureHeld && deliver) {
        // Comes before the message is sent, so the handler already runs with the capture in place.
        SetCapture(s.pressWindow);
        s.captureHeld = 1;
    }
    s.state = next;
    if (deliver && next == kTrackHover && !IsApplicationActive()) {
        const ShellUiServices* ui = ShellUi();
        const bool modal = ui && ui->IsModalDialogRunning && ui->IsModalDialogRunning();
        // In an inactive application a hover reaches stencil windows only, and not even those
        // while a modal dialog runs. Other windows just show the arrow.
        if (KindOf(s.window) != kWindowKindStencil || modal) {
            SetArrowCursor();
            deliver = false;
        }
    }
    if (deliver && s.window) SendObjectMessage(s.window, next, &s);
    if (g_state != &s) return;  // freed by a handler
    if (!info.capture && s.captureHeld) {
        // Cleared before the call because ReleaseCapture sends a message at once, and code run by
        // it should find no capture recorded.
        s.captureHeld = 0;
        ReleaseCapture();
    }
    --s.depth;
    if (next == kTrackReset && s.window) {
        POINT cursor{};
        // After a reset the machine moves on to hover if the cursor is still over the window.
        // Callers of ResetMouseTracking must therefore expect either state afterwards.
        if (GetCursorPos(&cursor) && WindowFromPoint(cursor) == s.window) EnterTrackingState(kTrackHover);
    }
}

WORD ResetMouseTracking() {
    EnterTrackingState(kTrackReset);
    return 0;
}

// Order matters here: the old values become the previous ones, the new point is stored and
// snapped, a state that no longer fits is reset, and only then is the table consulted.
WORD TranslateMouseMessage(HWND window, UINT message, WPARAM* wParam, LPARAM* lParam) {
    MouseTrackState& s = *AllocMouseTrackState();
    if (s.warpPending) {
        s.warpPending = 0;
        if (message == WM_MOUSEMOVE) return 1;
    }
    int kind = kKindMove;
    DWORD button = s.button;
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: kind = kKindPress; button = 0; break;
        case WM_LBUTTONUP: kind = kKindRelease; button = 0; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: kind = kKindPress; button = 2; break;
        case WM_RBUTTONUP: kind = kKindRelease; button = 2; break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: kind = kKindPress; button = 1; break;
        case WM_MBUTTONUP: kind = kKindRelease; button = 1; break;
        default: break;
    }
    // A different button cannot continue the sequence. While one button holds the capture, the
    // other's message counts as a move; otherwise the sequence is reset and the new button becomes
    // the tracked one, so a left click followed by a right click is no double click.
    if (kind != kKindMove && button != s.button) {
        if (Info(s.state).capture) {
            kind = kKindMove;  // the other button while one is held
        } else {
            if (s.state != kTrackHover) ResetMouseTracking();
            s.button = button;
        }
    }
    s.previousState = s.state;
    s.previousKeys = s.keys;
    s.previousX = s.x;
    s.previousY = s.y;
    s.previousTime = s.time;
    s.previousWindow = s.window;
    s.keys = static_cast<WORD>(*wParam);
    // The casts to SHORT keep the sign: with the mouse captured, points left of or above the
    // window are negative.
    s.x = static_cast<SHORT>(LOWORD(static_cast<DWORD>(*lParam)));
    s.y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(*lParam)));
    // GetMessageTime returns the time of the last message taken from the queue, which for a
    // synthetic move would be too old to show that the pause time has passed.
    s.time = g_synthetic ? GetTickCount() : static_cast<DWORD>(GetMessageTime());
    s.window = window;
    UpdateCursorOffset(message);

    if (s.state != kTrackHover) {
        if (kind == kKindMove) {
            const bool down = GetKeyState(ButtonKey(s.button)) < 0;
            // Catches a release or press that was missed, for example a move in a press state with
            // the button already up, and also a move into another window.
            if (down != Info(s.state).capture || window != s.pressWindow) ResetMouseTracking();
        } else if (window != s.pressWindow) {
            ResetMouseTracking();
        }
    }
    const int threshold = Info(s.state).threshold ? DetectDrag() : 0;
    const bool moved = std::abs(s.x - s.pressX) > threshold || std::abs(s.y - s.pressY) > threshold;
    // Time is counted from the previous mouse message, and unsigned subtraction keeps the result
    // right when the tick counter wraps. A state without timing has the limit 0, so one
    // millisecond is enough.
    const bool timedOut = TimingValue(s.state) < s.time - s.previousTime;
    // A press (4) that has moved (2) and timed out (1) reads column 7.
    const BYTE entry = TrackingTransition(s.state, kind + 2 * moved + timedOut);
    if (entry == kIgnore) return 1;
    // An ignored message returns above and leaves the pause timer running; a real transition
    // replaces it.
    CancelAction(&s.pauseTimer);
    WORD next = entry;
    if (entry >= kResetFirst) {
        ResetMouseTracking();
        next = static_cast<WORD>(entry - kResetFirst);
    }
    EnterTrackingState(static_cast<WORD>(kTrackReset + next));
    // A handler may have freed the state or entered another one, so both are checked again before
    // the timer is queued with its id stored in the state.
    if (g_state == &s && Info(s.state).timing == 1 && HasActionQueue()) {
        // A mouse held still gives a timed-out move once the pause time has
        // passed: the timer falls due just after it.
        QueueTimedAction(static_cast<DWORD>(PauseTime()) + 1, kDueAfter, &OnTrackPauseTimer, nullptr, 0,
                         &s.pauseTimer);
    }
    return 1;
}

// Activating another MDI child breaks off a press, click or drag in progress. Hover needs no
// reset.
void OnTrackedWindowMessage(HWND, UINT message) {
    if (message == WM_MDIACTIVATE && g_state && g_state->state != kTrackHover) ResetMouseTracking();
}

void QueueHoverCheck() {
    MouseTrackState& s = *AllocMouseTrackState();
    // At most one check is queued, however often this is called before the queue becomes idle.
    if (s.hoverCheck && IsActionQueued(s.hoverCheck)) return;
    if (HasActionQueue()) QueueIdleAction(0, &CheckHoverState, nullptr, 0, &s.hoverCheck);
}

// Peeks without removing, and compares with the raw point because the logical one may be snapped.
// A queued move to the same point does not count; before tracking has begun, a queued move counts
// as movement.
bool HasMouseMoved() {
    MSG msg{};
    if (!PeekMessageA(&msg, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) return false;
    if (!g_state) return true;
    const int x = static_cast<SHORT>(LOWORD(static_cast<DWORD>(msg.lParam)));
    const int y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(msg.lParam)));
    return x != g_state->rawX || y != g_state->rawY;
}

HWND ProgramWindowFromPoint(HWND window, int x, int y) {
    POINT p{x, y};
    if (window) ClientToScreen(window, &p);
    HWND under = WindowFromPoint(p);
    if (!under || !KindOf(under)) return 0;
    const LPARAM at = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    // The default window procedure is asked directly, so a window's own hit test has no say. Only
    // client areas qualify: over a scroll bar, caption or border the result is 0.
    return DefWindowProcA(under, WM_NCHITTEST, 0, at) == kHitClient ? under : 0;
}

// A null window on either side stands for screen coordinates.
POINT MapPointBetweenWindows(HWND from, HWND to, int x, int y) {
    POINT p{x, y};
    if (from) ClientToScreen(from, &p);
    if (to) ScreenToClient(to, &p);
    return p;
}

// Makes the given point the logical mouse position where the axis flags, the rectangle and the
// cursor's distance allow it; otherwise that axis keeps its present value. Snapping is armed for
// the window in either case, and UpdateCursorOffset applies it to later moves.
WORD SetCursorSnap(HWND window, int x, int y, int toleranceX, int toleranceY, const RECT* rect, bool snapX,
                   bool snapY) {
    MouseTrackState& s = *AllocMouseTrackState();
    RECT r{};
    if (rect)
        r = *rect;
    else
        GetClientRect(window, &r);
    // The real cursor must be near the point in force (the tolerance before this call).
    const bool near = std::abs(s.rawX - s.x) <= 2 * s.toleranceX && std::abs(s.rawY - s.y) <= 2 * s.toleranceY;
    const bool inside = InRect(r, x, y);
    const int logicalX = snapX && inside && near ? x : s.x;
    const int logicalY = snapY && inside && near ? y : s.y;
    s.offsetX = logicalX - s.rawX;
    s.offsetY = logicalY - s.rawY;
    s.toleranceX = toleranceX;
    s.toleranceY = toleranceY;
    s.offsetWindow = window;
    s.snapRect = r;
    if (logicalX != s.x || logicalY != s.y) {
        s.x = logicalX;
        s.y = logicalY;
        s.window = window;
        // The raw point follows the warp, so the move it causes is not taken for movement by
        // HasMouseMoved.
        s.rawX = logicalX;
        s.rawY = logicalY;
        WarpCursorToTrackPoint(logicalX, logicalY);
        s.offsetX = s.offsetY = 0;
    }
    s.offsetXInForce = static_cast<DWORD>(s.offsetX);
    s.offsetYInForce = static_cast<DWORD>(s.offsetY);
    return 0;
}

// Starts a drag from the recorded press. The caller's record begins with its size as a WORD and
// may be longer than DragRecord; its extra bytes are copied too and travel with the messages. The
// node owns this copy, and on failure it is freed and an error returned.
ErrorCode PushTrackingHandler(const MouseTrackState* copy, HWND fixedWindow, WORD kind, WORD options,
                              DWORD endMessage, const void* record) {
    const WORD given = record ? *static_cast<const WORD*>(record) : 0;
    const WORD size = given < sizeof(DragRecord) ? static_cast<WORD>(sizeof(DragRecord)) : given;
    auto* node = reinterpret_cast<TrackingNode*>(CreateHandlerNode(sizeof(TrackingNode) + size, kTrackingMap));
    if (!node) return ReportError(kErrOutOfMemory, nullptr, 302);
    DragRecord* r = RecordOf(node);
    if (record) std::memcpy(static_cast<void*>(r), record, given);
    r->track.size = size;
    if (copy) RefreshTrackPart(r, copy);
    r->kind = kind;
    node->options = options;
    node->endMessage = endMessage;
    r->source = r->track.pressWindow;
    r->sourceKeys = r->track.pressKeys;
    r->sourceX = r->track.pressX;
    r->sourceY = r->track.pressY;
    r->previous = r->source;
    r->restrictTo = fixedWindow;
    // A fixed target is used wherever the mouse is and falls back to the source window. Otherwise
    // the window under the mouse is looked up.
    if (options & kTrackFixedTarget) {
        r->target = fixedWindow ? fixedWindow : r->source;
        PointToTarget(r);
    } else {
        TargetUnderPoint(r);
    }
    if (!PushHandlerNode(r->source, &node->node)) {
        FreeHandlerNode(&node->node);
        return ReportError(kErrOutOfMemory, nullptr, 303);
    }
    // Set before the enter message goes out, so a repaint triggered by the target's handler
    // already finds the drag.
    g_drag = node;
    DragEnterTarget(r);
    return 0;
}

// Fills a record that the caller owns, without a handler node: no state message drives it, so the
// caller has to call the steps such as DragEnterTarget itself.
WORD InitDragRecord(DragRecord* record, HWND restrictTo, WORD kind, const DragRecord* source, HWND target, WORD keys,
                    int x, int y) {
    *record = DragRecord{};
    if (g_state) std::memcpy(&record->track, static_cast<const TrackCopy*>(g_state), sizeof(TrackCopy));
    record->track.size = sizeof(DragRecord);
    record->restrictTo = restrictTo;
    record->kind = kind;
    if (source) {
        record->source = source->source;
        record->sourceKeys = source->sourceKeys;
        record->sourceX = source->sourceX;
        record->sourceY = source->sourceY;
    }
    record->target = target;
    record->targetKeys = keys;
    record->targetX = x;
    record->targetY = y;
    record->previous = target;
    record->startTicks = GetTickCount();
    return 0;
}

// Call DragLeavePreviousTarget after this and before DragEnterTarget: the leave step still needs
// the old target's answer in rejected.
void SetDragTarget(DragRecord* record, HWND window, WORD keys, int x, int y) {
    MakeTargetPrevious(record);
    record->target = window;
    record->targetKeys = keys;
    record->targetX = x;
    record->targetY = y;
}

void DragEnterTarget(DragRecord* r) {
    if (!r->target || (r->restrictTo && r->restrictTo != r->target)) {
        SendDragMessage(r->source, kMsgDragNoTarget, r);
        return;
    }
    // Refusal is the preset answer, and the target has to clear the flag while handling the enter
    // message. A window that ignores the message thus never becomes a valid target.
    r->rejected = 1;
    GetClientRect(r->target, &r->targetClient);
    r->visible = r->targetClient;
    // A target on another thread than the source is not asked, so it stays rejected and the source
    // gets the "no target" message. Without a source the thread does not matter.
    if (SameThreadWindows(r->target, r->source) || !r->source) SendDragMessage(r->target, kMsgDragEnter, r);
    if (r->rejected)
        SendDragMessage(r->source, kMsgDragNoTarget, r);
    else
        SendDragMessage(r->target, kMsgDragShow, r);
}

void DragOverTarget(DragRecord* r) {
    if (r->target && !r->rejected)
        SendDragMessage(r->target, kMsgDragOver, r);
    else
        SendDragMessage(r->source, kMsgDragNoTarget, r);
}

void DragRestOnTarget(DragRecord* r) {
    if (r->target && !r->rejected) SendDragMessage(r->target, kMsgDragRest, r);
}

void DragLeavePreviousTarget(DragRecord* r) {
    if (r->previous && !r->rejected) SendDragMessage(r->previous, kMsgDragLeave, r);
}

void DropOnTarget(DragRecord* r) {
    if (r->target && !r->rejected) SendDragMessage(r->target, kMsgDragDrop, r);
}

// Scrolls one step at once, without the timer or the leftZone condition of AutoScrollStep; pacing
// is up to the caller.
void AutoScrollTarget(DragRecord* r) {
    const int inset = ScrollInset();
    ScrollTargetBy(r, ComputeAutoScroll(r->targetX, r->targetClient.left, r->targetClient.right, inset),
                   ComputeAutoScroll(r->targetY, r->targetClient.top, r->targetClient.bottom, inset));
}

bool IsInAutoScrollZone(const DragRecord* r) {
    const int inset = ScrollInset();
    return ComputeAutoScroll(r->targetX, r->targetClient.left, r->targetClient.right, inset) != 0 ||
           ComputeAutoScroll(r->targetY, r->targetClient.top, r->targetClient.bottom, inset) != 0;
}

// The window answers by writing through the out pointer in the message, which is valid only during
// the call. The pointer is nulled first, so an unanswered message yields -1.
int RequestDragRecord(HWND window, const DWORD values[4], DragRecord** out) {
    struct {
        DWORD values[4];
        DragRecord** out;
    } ask{{values[0], values[1], values[2], values[3]}, out};
    *out = nullptr;
    SendObjectMessage(window, kMsgGiveDragRecord, &ask);
    return *out ? 0 : -1;
}

// Hands a record back to the window it came from and nulls the caller's pointer, so a second call
// does nothing.
void ReturnDragRecord(HWND window, DragRecord** record) {
    if (!record || !*record) return;
    SendObjectMessage(window, kMsgTakeBackDragRecord, *record);
    *record = nullptr;
}

// With low 0, high 200 and inset 11, a point at 195 gives 6, at 250 gives 11, at 5 gives -6 and at
// 100 gives 0. The high side is tested first and so wins where the range is too narrow for both
// zones.
int ComputeAutoScroll(int point, int low, int high, int inset) {
    if (point > high) return inset;
    if (point > high - inset) return point - (high - inset);
    if (point < low) return -inset;
    if (point < low + inset) return point - (low + inset);
    return 0;
}

int ClampScrollStep(int distance) {
    return distance > 0 ? kAutoScrollStepMax : distance < 0 ? -kAutoScrollStepMax : 0;
}

void FillMouseTrackingServices(ShellUiServices* services) {
    services->MouseTrackingFilter = &FilterMouse;
    services->MouseTrackingNotify = &NotifyMessage;
    services->RefreshTrackingFeedback = &QueueHoverCheck;
}

namespace {
// A drag record that does not live in a tracking node. It is borrowed, so its owner must clear it
// before the record goes away.
DragRecord* g_dataDrag = nullptr;
}  // namespace

void SetDataDragRecord(DragRecord* record) { g_dataDrag = record; }
// Compares first, so a late call for an old record does not remove a newer one.
void ClearDataDragRecord(const DragRecord* record) {
    if (g_dataDrag == record) g_dataDrag = nullptr;
}

// Lets the accepted target restore its drag feedback where painting has wiped it out. The painted
// area replaces visible only during the message, since later steps still need the old value. A
// tracking drag takes precedence over a data drag.
void RedrawDragFeedbackAfterPaint(HWND window, const RECT& painted) {
    DragRecord* r = g_drag ? RecordOf(g_drag) : g_dataDrag;
    if (!r || !window || r->target != window || r->rejected) return;
    const RECT kept = r->visible;
    r->visible = painted;
    SendDragMessage(window, kMsgDragPainted, r);
    r->visible = kept;
}
