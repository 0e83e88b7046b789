// The popup tip: the one small window that names the thing under the mouse.
// Its owner (a control bar, a stencil, a drawing tool) opens it when the
// mouse enters, sets its text and anchor as the mouse moves and closes it
// when the mouse leaves or a button is pressed. The tip shows itself after
// the mouse has rested (700 ms, 100 ms for the next text once a tip has
// shown), hides after 5 s (10 s when wrapped), and closes when the cursor is
// no longer over its owner.
#pragma once

#include "controlbars/tip_shapes.h"
#include "platform/gdi/paint.h"
#include "platform/types.h"
#include "shell/internal_messages.h"

struct ShellUiServices;
struct StatusBarServices;

// The tip's timers: the first wait, the wait for the next text, the display
// time and the check that the cursor is still over the owner.
constexpr UINT_PTR kTimerTipFirstWait = 777;
constexpr UINT_PTR kTimerTipNextWait = 778;
constexpr UINT_PTR kTimerTipDisplay = 779;
constexpr UINT_PTR kTimerTipPause = 780;
constexpr UINT kTipFirstWaitMs = 700;
constexpr UINT kTipNextWaitMs = 100;
constexpr UINT kTipDisplayMs = 5000;
constexpr UINT kTipWrappedDisplayMs = 10000;
constexpr int kTipTextMax = 127;

// The window object of the tip window.
struct TipPopup {
    HWND window;
    HWND owner;
    DWORD style;            // kTipBalloon, kTipWrapped, kTipPointer
    RECT hot;               // owner client coordinates: moves here keep the tip
    TipGeometry geometry;   // body, ellipse or box, text (tip client coordinates)
    UINT textFormat;        // DrawText flags
    HBRUSH background;
    HBRUSH shadow;          // balloons with a pointer
    HFONT font;
    POINT anchor;           // owner client coordinates
    DWORD placement;        // kTipFromAnchorX ... kTipToAnchorY
    UINT_PTR timers[4];     // 777 to 780 while running, else 0
    WORD statusId;
    void* customCommand;
    char text[kTipTextMax + 1];
    PAINTSTRUCT paint;      // while the tip paints
};

// Opens the tip for the owner (closing any other) when tips are on: hot is
// the area that keeps it alive (the owner's client rectangle when null);
// with wait, the first wait starts unless a tip has shown already. The tip
// window, or 0 (tips off, or a failure, reported).
HWND ShowTipPopup(HWND owner, DWORD style, const RECT* hot, bool wait);
void CloseTipPopup();
// Hides the tip of the owner (0: whatever its owner); it stays open.
void HideTipPopup(HWND owner);
// The text of the status id or the custom command's tip text, anchored at a
// point of the owner's client area.
void SetTipText(HWND owner, WORD statusId, void* customCommand, int x, int y, DWORD placement);
// Sets the text itself (cut to 127 characters); a changed text (or force)
// is shown again after the short wait once tips have shown. literal: '&' is
// drawn as it stands.
void UpdateTipPopup(HWND owner, const char* text, int x, int y, DWORD placement, bool literal, bool force);
// A mouse move at a client point of the window: the owner inside its hot
// area keeps the tip (and restarts its waits), the tip window passes the move
// on to its owner, anything else closes the tip.
void TrackTipMouse(HWND window, POINT point);
// A press on the tip window goes to its owner at the same place; the tip closes.
void ForwardTipClick(HWND window, POINT point, WPARAM keys);

HWND TipPopupWindow();
bool IsTipPopupOpen();
bool AreTipsActive();  // a tip has shown since the tip last closed
bool IsTipVisible();
// The record of a tip window, or null.
TipPopup* TipPopupOf(HWND window);

// The tip entries of the shell's interface table and of the status bar's
// table (the tip window's paint).
void FillTipShellUiServices(ShellUiServices* services);
void FillTipPaintServices(StatusBarServices* services);
