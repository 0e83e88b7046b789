// Activation: the active top-level window (the one whose frame is drawn
// active and whose thread has the keyboard), the foreground window, and the
// activation a mouse click asks for (WM_MOUSEACTIVATE).
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

// WM_ACTIVATE's low word.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE's answers.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// Activates the top-level window of hwnd: the window losing activation gets
// WM_NCACTIVATE (FALSE) and WM_ACTIVATE (WA_INACTIVE, the new one); when the
// activation passes between threads (or comes from none) the top-level
// windows of each get WM_ACTIVATEAPP; the new one is brought to the top and
// gets WM_NCACTIVATE (TRUE) and WM_ACTIVATE (WA_ACTIVE, the old one), whose
// default gives it the focus. The previous active window of the calling
// thread; 0 for a window of another thread (refused) or a stale one.
HWND SetActiveWindow(HWND hwnd);
// The active window when it belongs to the calling thread, else 0.
HWND GetActiveWindow();
// Activates the window whichever thread it belongs to.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Whether the window's frame is drawn active (its last WM_NCACTIVATE).
bool IsCaptionActive(HWND hwnd);

// For the window manager: activation with a WM_ACTIVATE code (WA_ACTIVE or
// WA_CLICKACTIVE); 0 passes the activation out of the process (the desktop
// activated another program).
void ActivateWindow(HWND hwnd, WORD how);
// The active window was hidden or minimised: another top-level window of its
// thread takes the activation (its owner first, then the next in z-order).
void ActivationWindowHidden(HWND hwnd);
