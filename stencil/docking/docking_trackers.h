// The gestures of the stencil sets, each for one press of a button: picking
// an inactive name bar, dragging a stencil to a frame border or away from
// it, and dragging a docked set's splitter.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

class CVBDRStencilWindow;
class CVBDRStencilName;
struct DockedWindowSite;

constexpr WORD kTrackPickStencil = 9;
constexpr WORD kTrackDragStencil = 10;
constexpr WORD kTrackSizeDocked = 11;
constexpr DWORD kMsgPickStencilEnd = 2189;
constexpr DWORD kMsgDragStencilEnd = 2190;
constexpr DWORD kMsgSizeDockedEnd = 2191;
constexpr WORD kZoneFloating = 4;
constexpr WORD kKeyControl = 8;

// The screen's device context with the drag-frame brush selected, for the
// feedback of a gesture; drawing twice erases.
struct DragFramePen {
    HDC dc = 0;
    HBRUSH brush = 0;
    HGDIOBJ oldBrush = 0;
    void Begin();
    void End();
    // The old rectangle erased, the new one drawn, as asked, on the sides.
    void Draw(const RECT& now, const RECT& before, bool erase, bool draw, UINT sides);
};

// Pick: the pressed bar looks pressed while the pointer stays on it, and
// becomes active when released there.
struct PickStencilTracker {
    LONG pressed = -1;
    LONG active = -1;
    DWORD inside = 0;
    CVBDRStencilWindow* target = nullptr;

    void Init(LONG pressedIndex, LONG activeIndex, CVBDRStencilWindow* set);
    // Whether the pressed look changed (the bars are then redrawn).
    bool Move(LONG barUnderPointer);
    ErrorCode End();
};

// The zone of a point: the window's own side within the drag distance, the
// first docking zone (0 to 3) holding it, or 4; Control makes any zone 4.
WORD DragZone(POINT press, POINT point, WORD keys, WORD windowSide, const RECT zones[4], int dragDistance);
// The window's rectangle moved by the pointer's offset from the press.
RECT MovedRect(const RECT& windowRect, POINT press, POINT point);

// The end of a stencil drag released in the zone: a floating window moves,
// a docked stencil dragged off its border floats, one released at a side
// joins that side's set; the entry leaves its old set only after success.
struct DragStencilRelease {
    const DockedWindowSite* site;
    CVBDRStencilWindow* window;  // the set the entry belongs to
    CVBDRStencilName* entry;
    RECT windowRect;  // the window's frame at the press
    POINT press, point;
    WORD zone;
    int dragDistance;
};
ErrorCode EndStencilDrag(const DragStencilRelease& release);

// Starts dragging the active stencil of the set whose window (window kind
// 15) is the given one; false when it is no set's window or tracking cannot
// start. The press is in the client coordinates of the press's window.
bool StartStencilDrag(HWND setWindow, const struct TrackCopy* press);

// Size: the edge a side's splitter moves (16 left, 32 top, 64 right, 128
// bottom), and the rectangle for a point with the extent the set allows.
WORD MovingEdgeOfSide(WORD side);
RECT SizeTrackRect(CVBDRStencilWindow* set, WORD edge, const RECT& windowRect, POINT press, POINT point,
                   int scrollHeight);
// The release: the new extent stored as the set's docked width or height.
void EndSizeTrack(CVBDRStencilWindow* set, WORD edge, const RECT& windowRect, POINT press, POINT point,
                  int scrollHeight);
