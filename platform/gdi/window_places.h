// Where the windows are, as the drawing library reads them from the window
// manager: each window's rectangle and client area within its top-level
// window's buffer, the parts of its non-client area, the stacking of windows
// and the screen's size. What the gdi's window files share; the window
// manager's own records stay behind its public calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/types.h"
#include "platform/user/windows/nonclient.h"

// The parts of a window's non-client area in window coordinates: the window
// manager's layout (empty for a window that is not live).
NonClientLayout FramePartsOf(HWND hwnd);

// A window's rectangle and client area in its top-level window's buffer.
struct WindowPlace {
    HWND top = 0;
    RECT window{};
    RECT client{};
};
bool PlaceOf(HWND hwnd, WindowPlace* out);
// The places of the window and of each parent above it up to its top-level
// window (the window's first), worked out in one walk up.
struct PlacedWindow {
    HWND hwnd = 0;
    WindowPlace place;
};
bool PlacesUpFrom(HWND hwnd, std::vector<PlacedWindow>* out);
// The rectangle of a child window in the buffer, from its parent's place.
RECT ChildRectIn(HWND child, const WindowPlace& parent);
// The top-level window a window is in (itself for a top-level one); 0 for a
// window that is not live.
HWND TopLevelOf(HWND hwnd);
// The top-level window's rectangle on the screen.
RECT ScreenRectOf(HWND top);
// Whether the window's frame and caption are drawn active.
bool IsActiveFrameWindow(HWND hwnd);
// Whether the window and every parent above it have WS_VISIBLE.
bool IsShownWindow(HWND hwnd);
// A window's children, the top of them first.
std::vector<HWND> ChildrenTopFirst(HWND hwnd);
// The siblings above a child window, the nearest first.
std::vector<HWND> SiblingsAbove(HWND hwnd);
// The top-level windows, the bottom first: the window manager's stacking,
// else those of known in the order they were made (the last on top).
std::vector<HWND> TopLevelsBottomFirst(const std::vector<HWND>& known);

// The screen's size in pixels.
SIZE ScreenSize();
// The screen's surface: the composed windows with what was drawn over them.
std::shared_ptr<Surface> ScreenSurface();

// The buffer of a live top-level window, made or resized to its size (an
// empty surface for a window of no area); null for any other handle.
std::shared_ptr<Surface> TopBufferOf(HWND top);
// Notes a part of a top-level window's buffer as changed (its coordinates).
void NoteChanged(HWND top, const RECT& r);
// The screen is to be composed again when next taken (a window's DC was
// handed out: what it draws shows there).
void MarkScreenStale();

// The part of its top-level window's buffer a window draws in (buffer
// coordinates): its window or client rectangle, inside every parent's
// client area, less the children and the siblings above as its styles say;
// nothing while it or a parent is hidden.
RectList VisibleRegionOf(HWND hwnd, bool wholeWindow);
// A DC of the window: its client area, or the whole window.
HDC WindowDcOf(HWND hwnd, bool wholeWindow);
// BeginPaint's DC draws only within the update rectangle (client
// coordinates); EndPaint ends that.
void CutDcToPaint(HDC dc, const RECT& update);
void EndDcPaint(HDC dc);
// Follows the windows' changes in the DCs still held (their buffers,
// origins and visible parts); forgets those of windows that are gone.
void RefreshWindowDcs();
// The bounds of what the held DCs of a top-level window can draw in.
RECT HeldDcBounds(HWND top);

// WM_ERASEBKGND's default: the update area filled with the class background
// (a brush, or a system colour index + 1); FALSE when the class has none.
BOOL EraseWindowBackground(HWND hwnd, HDC dc);
// ScrollWindowEx's pixels: what shows of scroll (client coordinates; null:
// the client area) moves by dx, dy, changing only what shows within clip
// (null: the client area) and scroll.
void ScrollWindowPixels(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
