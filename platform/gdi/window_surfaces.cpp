#include "platform/gdi/window_surfaces.h"

// Placeholders until windows have buffers of their own.
bool GetWindowPixels(HWND, WindowPixels*) { return false; }
RECT TakeChangedRect(HWND) { return RECT{0, 0, 0, 0}; }
void InstallWindowDrawing() {}
