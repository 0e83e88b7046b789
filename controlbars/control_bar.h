// The control bars of the frame: the top bar (kind 2, the toolbar) and the
// bottom bar (kind 3), windows of the shared window procedure whose window
// object is a ControlBar record with up to four rows of item chains. Their
// creation, looks, fonts, rows and the walks over their items.
#pragma once

#include "controlbars/bar_metrics.h"
#include "controlbars/bar_records.h"
#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/status_bar.h"

constexpr ErrorCode kErrBarWindow = 2202;
constexpr ErrorCode kErrBarGdi = 2216;
constexpr ErrorCode kErrBarPaint = 2211;
constexpr WORD kNoStatusText = 2300;
constexpr DWORD kMsgBarSizeLimits = 2215;
constexpr DWORD kMsgBarColoursChanged = 2046;
constexpr DWORD kMsgBarControlCommit = 2045;
constexpr DWORD kMsgBarPaletteClosed = 2176;

// Modes: what a bar's items show.
constexpr WORD kBarModeOther = 1;
constexpr WORD kBarModeDrawing = 2;
constexpr WORD kBarModeStencil = 3;
constexpr WORD kBarModeFormgrid = 4;
constexpr WORD kBarModeIconEditor = 5;
constexpr WORD kBarModePrintPreview = 7;
constexpr WORD kBarModeTextEditing = 8;

struct BarRow {
    HGLOBAL chain;  // 0 when the row is empty
    WORD stamp;
};

struct ControlBar {
    HWND window;
    WORD kind;
    int height;
    HFONT textFont;
    int textLineHeight;
    HFONT controlFont;
    int controlLineHeight;
    int averageCharWidth;  // of the control font
    HBITMAP strip;
    DWORD stripId;
    ButtonMetrics metrics;
    int look;
    DWORD shown;
    WORD mode;
    SHORT rowCount;
    BarRow rows[kMaxBarRows];
    LONG rowTops[kMaxBarRows], rowBottoms[kMaxBarRows];
    SHORT currentRow;  // the row whose chain the walk holds locked, -1 none
    // Press state.
    WORD pressedId;
    WORD latchedId;
    DWORD pressedIn;
    RECT pressedRect;
    SHORT pressedKind;
    DWORD pressedRight;  // the press was of the right button
    WORD statusId;
    HWND popup;
    HWND tip;
    RECT client;
    POINT tipOffset;
    DWORD refreshQueued;
    DWORD refreshAction;
    char messageText[256];
    StatusModeFields modeFields;  // the bottom bar's mode and message
    bool fixedPanes;              // the bottom bar's row is the fixed panes, no set's
};

// The record of a bar window; null for any other window.
ControlBar* ControlBarOf(HWND bar);
HWND TopBarWindow();
HWND BottomBarWindow();

// Creates a bar of the kind in the current look; null on failure (reported:
// 2 memory, 2202 window).
HWND CreateControlBar(WORD kind);
// 0 destroys the top bar; any other request makes it (again) in the current
// look and schedules a refresh.
ErrorCode ShowControlBar(WORD request);
// Hides both bars and clears their rows.
void HideControlBars();
void GetToolbarLook(WORD* look, DWORD* shown);
int GetToolbarMode();
int GetStatusBarMode();
// Button metrics, strip, height and row places for the look.
ErrorCode ApplyBarLook(ControlBar* bar, int look, bool colour, bool large);

// Walks of the items whose kind has a bit in the mask, row after row; the
// returned item's chain stays locked until the walk moves past its row or
// ends (EndBarWalk when stopping early).
BarItem* FindFirstBarItem(ControlBar* bar, DWORD mask);
BarItem* FindNextBarItem(ControlBar* bar, DWORD mask, BarItem* item);
void EndBarWalk(ControlBar* bar);
// The first item of the id in the bar (mask), the walk ended; a copy of its
// row number in *row when wanted.
BarItem* FindBarItemById(ControlBar* bar, DWORD mask, WORD id, int* row);

void InvalidateBarItem(ControlBar* bar, const BarItem* item);
// Any row number outside the rows invalidates the whole bar.
void InvalidateBarRow(ControlBar* bar, int row);
// Sets or clears the hidden bit of the mask's items in the row (65534 the
// last), shows or hides their controls and redraws the row.
void ShowBarItems(HWND bar, DWORD mask, bool show, int row);

// Takes a chain into a row (the old chain cleared); the bar owns it then.
void SetBarRow(ControlBar* bar, int row, HGLOBAL chain, WORD stamp);
void ClearBarRow(ControlBar* bar, int row);
// Lays out and places the rows again for the bar's width.
void PlaceBarRowsAgain(ControlBar* bar);
// The row whose extent holds y, -1 none.
int BarRowAt(const ControlBar* bar, int y);

// Painting (the bar's WM_PAINT and WM_ERASEBKGND).
void PaintControlBar(ControlBar* bar, HDC dc, const RECT& paint);
void EraseControlBar(ControlBar* bar, HDC dc);
// The face of a button item in a state of the face routine (0 sunken,
// 1 raised, 2 down, 3 pressed) with its glyph.
void DrawBarButton(ControlBar* bar, HDC dc, const BarItem& item, int row, int state);
