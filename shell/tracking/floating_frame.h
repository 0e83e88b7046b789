// Floating frames: the small popup frame (class "PLEXAN") of a stencil or a
// control bar torn off the frame. It draws its own small caption with a
// close and, for stencils, a collapse or restore button, hit-tests itself,
// and is moved and sized by the program's own drags, drawing an inverted
// outline on the screen; while sizing it asks its child which client size
// it accepts.
#pragma once

#include <cstdint>

#include "core/base/errors.h"
#include "platform/types.h"

// The window object of a floating frame.
struct FloatingFrame {
    DWORD dockedPlace;  // 0: no docked place; the rectangle is stored at destruction
    DWORD collapsed;    // the child shows only its caption
};

// The frame's own hit codes beyond the system's.
constexpr LRESULT kFloatHitCaption = 2;
constexpr LRESULT kFloatHitCollapse = 8;
constexpr LRESULT kFloatHitRestore = 9;
constexpr LRESULT kFloatHitClose = 20;
constexpr LRESULT kFloatHitLeft = 10;
constexpr LRESULT kFloatHitBottomRight = 17;

// What 2215 asks the child: per axis a mode, the client size the drag would
// give and the size the child accepts (preset to the wanted one).
struct SizeRequest {
    WORD horizontalMode;
    WORD verticalMode;
    int32_t wantedWidth;
    int32_t wantedHeight;
    int32_t acceptedWidth;
    int32_t acceptedHeight;
};
static_assert(sizeof(SizeRequest) == 20);
constexpr WORD kSizeModeStill = 1;   // no edge of this axis moves
constexpr WORD kSizeModeShrink = 5;
constexpr WORD kSizeModeGrow = 6;
constexpr WORD kSizeModeSmall = 7;   // moved at most half a scroll-bar height

// DrawDragFrame's flags: which sides, and the low two bits: 1 the new
// rectangle only, 2 the old only, 0 or 3 both (a side on the same line in
// both has only its difference inverted).
constexpr UINT kDragFrameNew = 1;
constexpr UINT kDragFrameOld = 2;
constexpr UINT kDragFrameBoth = 3;
constexpr UINT kDragFrameLeft = 16;
constexpr UINT kDragFrameTop = 32;
constexpr UINT kDragFrameRight = 64;
constexpr UINT kDragFrameBottom = 128;
constexpr UINT kDragFrameAllSides = 0xF0;

// The kinds of the border windows' own drags: a moving outline (a move or
// size drag), and the presses of the close, collapse and restore buttons.
constexpr WORD kDragKindCloseButton = 5;
constexpr WORD kDragKindOutline = 6;
constexpr WORD kDragKindCollapseButton = 7;
constexpr WORD kDragKindRestoreButton = 8;

// The 8 x 8 checker brush that outlines are drawn with.
HBRUSH CreateDragFrameBrush();
// Inverts the outline bands (SM_CXFRAME - 1 thick) with the brush selected in dc.
void DrawDragFrame(HDC dc, const RECT* newRect, const RECT* oldRect, UINT flags);

int FloatingCaptionHeight();
// A child's window rectangle made the frame's.
void AdjustFloatingFrameRect(RECT* rect);

// The frame's hit code from the default non-client one at a point in client
// coordinates.
LRESULT ClassifyFloatingHit(LRESULT defaultHit, const FloatingFrame& frame, bool stencilChild, POINT client,
                            const RECT& clientRect);
// The frame's own hit code at a point in its client coordinates.
LRESULT FloatingFrameHitTest(HWND frame, POINT client);
RECT FloatingCloseButtonRect(const RECT& clientRect);
RECT FloatingSecondButtonRect(const RECT& clientRect);

// The outline of a move (hit 2) or size drag (10 to 17) at a point: the
// window rectangle moved by the travel, the size the child accepts, anchored
// at the edge opposite the one dragged.
RECT ComputeTrackRect(HWND frame, LRESULT hit, const RECT& windowRect, POINT start, POINT point);

// WM_MOUSEACTIVATE: never activates; beeps while a modal dialog runs.
LRESULT FloatingFrameMouseActivate(HWND frame);
void FloatingFrameMinMaxInfo(void* minMaxInfo);

// The settings key of a child's name: '=', '[', ']' and control characters
// made '_' (out holds size bytes).
void FloatingPositionKey(const char* name, char* out, int size);
// Stores a floating frame's rectangle under its child's name.
ErrorCode SaveFloatingPosition(HWND child, const RECT& rect);

HWND CreateFloatingFrame(HWND owner, int x, int y, int width, int height);
FloatingFrame* FloatingFrameOf(HWND frame);
