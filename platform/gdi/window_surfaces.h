// The pixels of the windows on the screen. Each top-level window has a
// 32-bit buffer the size of its whole rectangle (non-client area included);
// its child windows draw into it at their places, clipped as their styles
// say. The backend shows these buffers (the SDL one in a desktop window
// each; the headless one keeps them for tests to read).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

struct WindowPixels {
    const uint32_t* pixels = nullptr;  // 0x00RRGGBB, rows top-down
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
};

// The buffer of a live top-level window; false for any other handle.
bool GetWindowPixels(HWND top, WindowPixels* out);
// The part of the top-level window's buffer changed since the last call
// (window coordinates; empty when nothing changed), and forgets it.
RECT TakeChangedRect(HWND top);
// The screen as it shows now: the shown top-level windows, the bottom first,
// over the desktop colour (COLOR_BACKGROUND), with what was drawn on the
// screen's DC over them; width x height pixels, rows top-down. Each of the
// outputs may be null (to compose without reading). The windows are
// composed again only when something changed since. False when the screen
// has no pixels.
bool ComposeScreen(std::vector<uint32_t>* pixels, int* width, int* height);
// How many times the windows have been composed into the screen.
uint64_t ScreenCompositions();
// Where something drawn on the screen's DC shows over the windows (screen
// coordinates), as of the last composition; false when nothing does. The
// overlay is what a pixel of the windows is XORed with there (0: unchanged),
// bounds' rows top-down, for a backend that shows each window on its own.
bool ScreenOverlay(RECT* bounds, std::vector<uint32_t>* xorPixels = nullptr);
// Makes ScreenOverlay current: composes the screen only when a screen DC's
// pixels were drawn or read since it last was (the windows' own changes
// leave the overlay as it is). False when the screen has no pixels.
bool ComposeScreenForOverlay();
// Installs the window drawing services (non-client areas, backgrounds,
// scrolling, buffer sizes) into the window manager; the program's start-up
// and the fixtures that draw windows call it once.
void InstallWindowDrawing();
