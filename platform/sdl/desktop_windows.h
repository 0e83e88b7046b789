// The desktop windows that show the top-level windows: made, placed, shown,
// hidden and closed as their windows are, and filled from their pixels.
#pragma once

#include <SDL_video.h>

#include "platform/types.h"

// A window was made, moved, shown, hidden or destroyed: its top-level
// window is looked at again when the desktop next presents.
void NoteWindowChanged(HWND hwnd);
// Brings each desktop window in line with its top-level window and shows
// what changed in its pixels.
void PresentDesktopWindows();
// The desktop gave a window its new size: a picture cut to the old one is
// shown whole at the next present.
void DesktopWindowResized(Uint32 sdlWindowId);
// The desktop uncovered a window: its picture is shown again.
void ShowWholeDesktopWindow(Uint32 sdlWindowId);
// The desktop's own window manager moved or sized a desktop window: it goes
// back to its window's place (our window manager places the windows).
void KeepDesktopWindowInPlace(Uint32 sdlWindowId);
// The top-level window an SDL window shows and the screen place of its
// top-left corner.
bool TopOfSdlWindow(Uint32 sdlWindowId, HWND* top, POINT* origin);
// The desktop window that shows a top-level window (null for none).
SDL_Window* SdlWindowOf(HWND top);
// Closes every desktop window and forgets the windows noted.
void CloseDesktopWindows();
