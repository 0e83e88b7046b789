// Context-help mode: while it is on, the next click names the thing to
// explain; the message filters that carry it out; the registered help
// messages and the F1 hook of menus and dialogs.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/message_queue.h"

constexpr WORD kCmdHelpMode = 1386;
constexpr DWORD kHelpContextScrollBars = 1296;
constexpr UINT kHelpCursor = 10042;

// What help mode asks of the layers built later. Filled at start-up.
struct HelpModeServices {
    void (*SetHelpCursor)();
    void (*UpdateCursor)();                  // the cursor state brought up to date
    void (*TellInPlaceContainer)(bool on);   // the container of an in-place session
};
void RegisterHelpModeServices(const HelpModeServices* services);

bool IsHelpModeOn();
// Sets or clears the mode (the bars then show the help button's state);
// returns the previous mode.
bool SetHelpMode(bool on);
void EnterHelpMode();
void LeaveHelpMode();
// The help context: the command last chosen. Returns the previous one.
DWORD SetHelpContext(DWORD context);

// The filter the dispatcher and the bar controls call first in help mode;
// true when it took the message (*result its answer).
bool HelpModeFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Asks the window at a screen point for its help and shows it.
void ShowHelpForPoint(HWND window, int x, int y, LRESULT hitCode);
// The message loop's filter; true when the message was eaten.
bool TranslateHelpModeMessage(MSG* message);

// "PlexaHelpMsg", "commdlg_help", "OLEUI_MSG_HELP" (with the F1 hook when
// all three are had) and "PlexaHelpHitTestMsg".
void RegisterHelpMessages();
void RemoveHelpHook();
// One of the three help messages, which show the selected menu item's help.
bool IsHelpMessage(UINT message);
UINT ProgramHelpMessage();
