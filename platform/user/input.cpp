#include "platform/user/input.h"

// Placeholders until the window manager routes desktop input to windows.
void InjectMouseMove(int, int) {}
void InjectMouseButton(MouseButton, bool, int, int) {}
void InjectMouseWheel(int, int, int) {}
void InjectKey(UINT, UINT, bool, bool, int) {}
void InjectText(const char*) {}
void InjectActivate(HWND, bool) {}
void InjectClose(HWND) {}
