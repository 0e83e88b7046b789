// The backend of the window manager, chosen at start-up: PLEXA_BACKEND
// (headless or sdl), else real windows when a display is there, else the
// headless one (in-memory screens, for tests and command-line work).
#pragma once

enum class Backend { Headless, Sdl };

// The choice for a PLEXA_BACKEND value (null or empty: none) and whether a
// display is there.
Backend ChooseBackend(const char* setting, bool haveDisplay);
// The choice for this process's environment (DISPLAY or WAYLAND_DISPLAY).
Backend CurrentBackend();
// True when nothing chose the backend and it is headless because no display
// is there (an explicit PLEXA_BACKEND=headless is a choice).
bool HeadlessForWantOfDisplay();
