// The desktop of real windows: each visible top-level window is an SDL
// window of its size at its place, without a frame of the desktop's (the
// window manager draws captions and frames itself), showing the window's
// pixels; the desktop's mouse, keys, text, focus, close boxes and dropped
// files become the window manager's input; the clipboard text, the pointer
// and capture are the desktop's.
//
// The desktop is driven from the thread that started it: the window
// manager waits for input and presents there. Wake may come from any thread.
#pragma once

#include <vector>

#include "platform/sdl/desktop_input.h"

// Opens the display and fills DesktopServices (desktop.h); false when no
// display can be opened (the caller stays on the headless desktop). Hooks
// WindowDrawing().WindowChanged, keeping and calling the slot it had: the
// drawing services are installed first.
bool StartSdlBackend();
// Closes every desktop window, empties DesktopServices and gives the
// WindowChanged slot back; nothing when the backend is not started.
void StopSdlBackend();

// Waits up to timeoutMs (-1: without limit) for desktop events and returns
// what they ask of the window manager, undelivered (WaitForInput delivers
// it). Empty on a Wake, a timeout or events that ask nothing.
std::vector<DesktopInput> TakeDesktopInput(int timeoutMs);
// The size of the desktop's screen, once started (0, 0 before).
SIZE SdlScreenSize();
