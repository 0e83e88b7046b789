// Input as the desktop or a script delivers it, in screen coordinates: the
// window manager finds the window it is for (capture, then the window under
// the point, then the focus for keys), asks for activation and hit codes and
// queues the mouse and key messages for that window's thread. The SDL backend
// and the headless scripts use these same entries, so both give the same
// messages.
#pragma once

#include "platform/types.h"

enum class MouseButton { Left, Right, Middle };

// The wheel's message (to the focus window: key flags in the low word of
// wParam, the turn in the high word, the point on the screen in lParam).
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr int WHEEL_DELTA = 120;

void InjectMouseMove(int x, int y);
void InjectMouseButton(MouseButton button, bool down, int x, int y);
// A wheel turn (WHEEL_DELTA units, positive away from the user).
void InjectMouseWheel(int delta, int x, int y);
// A key going down (repeat counts the auto-repeats) or up, with its scan
// code and whether it is an extended key.
void InjectKey(UINT virtualKey, UINT scanCode, bool down, bool extended, int repeat);
// Text typed, in code page 1252: WM_CHAR to the focus window, one per byte.
void InjectText(const char* text);
// The desktop activated or deactivated a top-level window. A window that
// takes no activation (a popup without a caption that another window owns:
// a dropped list, a menu, a tip) is not activated when the desktop gives it
// the keyboard; nor is the active window deactivated when the keyboard
// went to another window of the program (`to`): that one's own activation
// follows, or the activation stays where it is.
void InjectActivate(HWND top, bool active, HWND to = 0);
// The desktop asked to close a top-level window (its close box).
void InjectClose(HWND top);
