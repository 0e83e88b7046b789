// Mouse tracking: every client mouse message of a program window goes
// through one state machine of gestures (hover, presses, clicks, multiple
// clicks, press-and-hold, drags and pauses during a drag), whose states
// (2070 to 2090) are delivered to the window under tracking in place of the
// raw messages. On top of it a tracking handler node carries a drag across
// program windows: it finds and asks targets (2050 to 2061), auto-scrolls
// them near their edges and tells the source at the end. Cursor snapping
// holds the logical point on a snapped position within a tolerance.
#pragma once

#include <cstdint>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"

// Tracking states.
constexpr WORD kTrackReset = 2070;
constexpr WORD kTrackHover = 2071;
constexpr WORD kTrackFirstPress = 2072;
constexpr WORD kTrackFirstPressReserved = 2073;
constexpr WORD kTrackSecondPress = 2074;
constexpr WORD kTrackThirdPress = 2075;
constexpr WORD kTrackLaterPress = 2076;
constexpr WORD kTrackClick = 2077;
constexpr WORD kTrackClickReserved = 2078;
constexpr WORD kTrackDoubleClick = 2079;
constexpr WORD kTrackTripleClick = 2080;
constexpr WORD kTrackLaterClick = 2081;
constexpr WORD kTrackHoldFirst = 2082;   // 2082 to 2084: press and hold
constexpr WORD kTrackDragFirst = 2085;   // 2085 to 2087: drag
constexpr WORD kTrackPauseFirst = 2088;  // 2088 to 2090: drag paused
constexpr WORD kTrackLast = 2090;

// Drag feedback messages (parameter: the DragRecord).
constexpr DWORD kMsgDragEnter = 2050;      // to the target: clear `rejected` to accept
constexpr DWORD kMsgDragShow = 2051;       // to the target: show the feedback
constexpr DWORD kMsgDragOver = 2052;       // to the target: move it to the current point
constexpr DWORD kMsgDragNoTarget = 2053;   // to the source: no acceptable target
constexpr DWORD kMsgDragRest = 2054;       // to the target: the drag rests
constexpr DWORD kMsgDragScrolled = 2055;   // to the target: it was auto-scrolled
constexpr DWORD kMsgDragLeave = 2056;      // to the previous target: remove the feedback
constexpr DWORD kMsgDragPainted = 2059;    // to the target: `visible` was painted again, the feedback wiped there
constexpr DWORD kMsgDragDrop = 2058;       // to the target: drop
constexpr DWORD kMsgGiveDragRecord = 2060;
constexpr DWORD kMsgTakeBackDragRecord = 2061;

constexpr WORD kCmdScrollBy = 1174;
constexpr DWORD kAutoScrollDelay = 150;  // milliseconds
constexpr int kAutoScrollStepMax = 32;   // pixels

// Tracking handler options.
constexpr WORD kTrackNoAutoScroll = 0x0001;
constexpr WORD kTrackFixedTarget = 0x0004;

// The part of the tracking state that a DragRecord carries.
struct TrackCopy {
    WORD size;
    WORD state;
    WORD keys;  // MK_ flags of the current message
    int32_t x, y;
    int32_t rawX, rawY;
    DWORD time;
    HWND window;
    DWORD offsetXInForce, offsetYInForce;
    WORD previousState, previousKeys;
    int32_t previousX, previousY;
    DWORD previousTime;
    HWND previousWindow;
    WORD pressKeys;
    int32_t pressX, pressY;
    DWORD pressTime;
    HWND pressWindow;
    DWORD button;  // 0 left, 1 middle, 2 right
};

// The one tracking state of the program; also the parameter of every
// tracking message.
struct MouseTrackState : TrackCopy {
    DWORD pauseTimer;
    DWORD captureHeld;
    DWORD depth;
    int32_t offsetX, offsetY, toleranceX, toleranceY;
    HWND offsetWindow;
    RECT snapRect;
    DWORD warpPending;
    DWORD resetAction;
    DWORD hoverCheck;
};

struct DragRecord {
    TrackCopy track;
    HWND restrictTo;  // when set, the only window that may be a target
    WORD kind;        // kind 1 has its own auto-scroll rule
    HWND source;
    WORD sourceKeys;
    int32_t sourceX, sourceY;
    HWND previous;
    WORD previousKeys;
    int32_t previousX, previousY;
    HWND target;
    WORD targetKeys;
    int32_t targetX, targetY;  // in the target's client coordinates
    DWORD dropEffect;  // a data drag's effect bits: 1 copy, 2 move, 4 link
    DWORD rejected;  // set before a target is asked; the target clears it to accept
    RECT targetClient;
    RECT visible;  // what stays visible after the last auto-scroll
    int32_t scrolledX, scrolledY;
    DWORD leftZone;
    DWORD dataObject;  // a data drag's data object, a handle of the core's table
    DWORD startTicks;
};

// The parameter of command 1174: the distances asked, and scrolled on return.
struct ScrollByRecord {
    WORD size;
    WORD reserved;
    int32_t dx, dy;
};

MouseTrackState* AllocMouseTrackState();
MouseTrackState* CurrentMouseTrackState();  // null before first use
void FreeMouseTrackState();                  // shut-down step 2016

// The next state for a state and a column (kind 0 move, 4 press, 8 release,
// + 2 moved + 1 timed out): a state, 99 ignore, or 50 + state - 2070 (reset first).
BYTE TrackingTransition(WORD state, int column);
bool TrackingStateHoldsCapture(WORD state);
int TrackingStateTiming(WORD state);     // 0 none, 1 MousePauseTime, 2 double-click time
WORD MousePauseTime();  // milliseconds the mouse stands still before a pause
int TrackingStateThreshold(WORD state);  // 1: MouseDetectDrag

// Called for every mouse message (512 to 521) of a program window; the raw
// message is consumed (answers 1).
WORD TranslateMouseMessage(HWND window, UINT message, WPARAM* wParam, LPARAM* lParam);
// Every other message of a program window.
void OnTrackedWindowMessage(HWND window, UINT message);
void EnterTrackingState(WORD state);
WORD ResetMouseTracking();
void QueueHoverCheck();
bool HasMouseMoved();

HWND ProgramWindowFromPoint(HWND window, int x, int y);
POINT MapPointBetweenWindows(HWND from, HWND to, int x, int y);
WORD SetCursorSnap(HWND window, int x, int y, int toleranceX, int toleranceY, const RECT* rect, bool snapX,
                   bool snapY);

// Drags. `record` starts with a DragRecord; its first u16 is the size of the whole.
ErrorCode PushTrackingHandler(const MouseTrackState* copy, HWND fixedWindow, WORD kind, WORD options,
                              DWORD endMessage, const void* record);
WORD InitDragRecord(DragRecord* record, HWND restrictTo, WORD kind, const DragRecord* source, HWND target,
                    WORD keys, int x, int y);
void SetDragTarget(DragRecord* record, HWND window, WORD keys, int x, int y);
void DragEnterTarget(DragRecord* record);
void DragOverTarget(DragRecord* record);
void DragRestOnTarget(DragRecord* record);
void DragLeavePreviousTarget(DragRecord* record);
void DropOnTarget(DragRecord* record);
void AutoScrollTarget(DragRecord* record);
bool IsInAutoScrollZone(const DragRecord* record);
// -1 when the window gave none.
int RequestDragRecord(HWND window, const DWORD values[4], DragRecord** out);
void ReturnDragRecord(HWND window, DragRecord** record);

// Auto-scroll distance on one axis for a point and the client extent.
int ComputeAutoScroll(int point, int low, int high, int inset);
int ClampScrollStep(int distance);

// Fills the mouse-tracking slots of the shell's interface table.
struct ShellUiServices;
void FillMouseTrackingServices(ShellUiServices* services);

// After a window painted `painted` (client coordinates) while it is the
// target of the drag under way: the target is told (2059), with `visible`
// set to that area for the message, so that an inverting feedback is drawn
// there again and its next erase removes what is shown.
void RedrawDragFeedbackAfterPaint(HWND window, const RECT& painted);
// The record a drop target keeps for a data drag while the drag is over
// it (null when it leaves), so that a paint of its window during the drag
// redraws the feedback as for the drags of the tracking handler.
void SetDataDragRecord(DragRecord* record);
void ClearDataDragRecord(const DragRecord* record);  // when it is that one
