// Status bar prompts and mode text: the mode word, the message and the
// labelled values of the status bar's numbered panes, the bar shown and
// hidden, the View command that toggles it, and the paint handler of the
// control bars' popup tips. The bar machinery itself (records, items, fonts,
// layout) is the shell's, reached through the table below.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kStatusBarKind = 3;
constexpr WORD kFirstPaneId = 500;     // pane N has control id 500 + N; 0 is the message pane
constexpr DWORD kPaneItemMask = 4096;
constexpr UINT kModeReady = 2320;      // "Ready"
constexpr UINT kModeWait = 2321;       // "Wait"
constexpr WORD kModeTextGiven = 65535; // the mode text was given directly
constexpr int kModeTextChars = 127;
constexpr WORD kCmdViewStatusBar = 1044;

// The fields the bar's record keeps for the mode and the message.
struct StatusModeFields {
    WORD modeId;
    char modeText[128];
    WORD messageId;
};

struct StatusBarServices {
    // Bars and their items.
    HWND (*CreateControlBar)(WORD kind);
    StatusModeFields* (*ModeFieldsOf)(HWND bar);
    void* (*FindFirstBarItem)(HWND bar, DWORD mask);
    void* (*FindNextBarItem)(HWND bar, DWORD mask, void* item);
    WORD (*ItemControlId)(void* item);
    char* (*ItemText)(void* item, int* room);  // the item's text and the characters it holds
    void (*InvalidateBarItem)(HWND bar, void* item);
    void (*ReleaseBarFonts)(HWND bar);
    ErrorCode (*CreateBarFont)(HWND bar);
    ErrorCode (*CreateBarLabelFont)(HWND bar);
    ErrorCode (*PlaceControlBar)(HWND bar, WORD style, DWORD colorButtons, DWORD largeButtons);
    void (*ScheduleBarRefresh)(int flag);
    void (*ShowBarWindow)(HWND bar, bool show);
    void (*DestroyProgramWindow)(HWND window);
    // The frame, the cursor and the in-place session.
    HWND (*FrameWindow)();
    bool (*IsFrameActive)();
    bool (*IsFrameMinimised)();
    bool (*IsFrameMaximised)();
    bool (*IsBusyCursorUp)();
    void* (*InPlaceSession)();
    void (*SetContainerStatusText)(void* session, const char* text);
    COLORREF (*GetSysColor)(int index);
    void (*DrawWindowCaption)(HWND window, COLORREF background, COLORREF text, const char* caption);
    void (*SetProductCaption)(HWND window);
    // Drawing on the bar: the text opaque at 5 pixels from the left, centred
    // vertically, in the bar's font (colours 18 on 15), the right 14 pixels
    // left out when asked; dc 0 draws on the bar's own.
    void (*DrawStatusModeText)(HWND bar, HDC dc, const char* text, bool leaveRightEdge);
    void (*EraseBar)(HWND bar);
    // Tips.
    void* (*TipRecordOf)(HWND tip);
    bool (*TipHasResources)(void* tip);
    WORD (*TipStyle)(void* tip);
    HDC (*BeginPaintWithPalette)(HWND window);
    void (*EndPaintWithPalette)(HWND window);
    void (*DrawRegionTip)(void* tip, HDC dc);
    void (*DrawPointerTip)(void* tip, HDC dc);
    void (*DrawRectangleTip)(void* tip, HDC dc);
};
void RegisterStatusBarServices(const StatusBarServices* services);
const StatusBarServices* RegisteredStatusBarServices();  // null when none

void ShowStatusPrompt(WORD pane, UINT stringId);
void SetStatusPaneText(WORD pane, const char* text);
void ClearStatusPanes();
void ShowStatusMessage(UINT stringId);
// The busy cursor is down: a message pane still showing "Wait" shows the
// message it stood in for ("Ready" when none was asked for).
void EndStatusWait();
void SetStatusMode(UINT stringId, WORD source);
void SetStatusModeText(const char* text, WORD source);
// Draws the mode text (the bar's own device context when dc is 0).
void DrawStatusMode(HDC dc);
// The bar's paint: the mode text drawn again into the paint's context when
// it is shown on the bar and not empty (a repaint would lose it otherwise).
void PaintStatusModeText(HDC dc);
ErrorCode ShowStatusBar(bool show);
// Command 1044: phases 1, 2 and 3 toggle the bar; phase 9 gives the state
// (3 checked while the bar exists, else 2).
ErrorCode StatusBarCommand(WORD phase, WORD* state);
// The WM_PAINT of a popup tip window: true when it painted (the message is
// handled), false to pass it on.
bool PaintTipWindow(HWND tip);
