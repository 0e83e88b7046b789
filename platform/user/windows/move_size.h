// Moving and sizing a window by its caption and frame, or by the keys from
// its system menu: DefWindowProc turns a press on the caption into SC_MOVE
// and one on a sizing edge into SC_SIZE, and either runs a modal loop under
// the capture that moves or sizes the window as the pointer goes (the whole
// window follows, not an outline), until the button is released or Enter
// or Esc (which puts the window back) is pressed.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// WM_SIZING's wParam, and SC_SIZE's low four bits from a press: the edge or
// corner being dragged (0 in SC_SIZE: chosen by the first arrow key).
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// The pixels an arrow key moves a window or its edge by.
constexpr int kMoveSizeKeyStep = 8;

// The WM_SYSCOMMAND a press with that hit code starts (SC_MOVE | HTCAPTION,
// SC_SIZE | the edge), 0 for a hit code that neither moves nor sizes.
WPARAM MoveSizeCommandOfHit(LRESULT hit);

// Runs SC_MOVE or SC_SIZE (command with its low bits) for the window from
// the screen point where the button went down (unused for the keys). The
// window gets WM_ENTERSIZEMOVE, then WM_GETMINMAXINFO when sized, WM_MOVING
// or WM_SIZING (screen coordinates, which it may change) before each step,
// and WM_EXITSIZEMOVE last. A maximised or minimised window, or one sized
// without a sizing frame, does not take part.
void RunMoveSizeLoop(HWND hwnd, WPARAM command, POINT start);

// WM_SETCURSOR's default for a non-client hit code: the sizing cursors over
// the edges and corners, the arrow elsewhere; false when the drawing library
// gives no cursors.
bool ShowNonClientCursor(LRESULT hit);
