// What the window manager asks of the desktop it runs on. The SDL backend
// fills this table when it starts; with nothing filled the desktop is the
// headless one: input comes only from scripts (input.h), the clipboard stays
// inside the process, a beep is silent and nothing is shown.
#pragma once

#include <string>

#include "platform/types.h"

struct DesktopServices {
    // Waits up to timeoutMs (-1: without limit) for desktop input, turning
    // what arrives into input (input.h); returns early when Wake is called.
    void (*WaitForInput)(int timeoutMs) = nullptr;
    // Ends a WaitForInput of another thread (a message was posted to it).
    void (*Wake)() = nullptr;
    // Shows what painting changed in the top-level windows' pixels.
    void (*Present)() = nullptr;
    // The desktop's clipboard text (UTF-8 converted to code page 1252 by the
    // backend); false when it holds none.
    bool (*GetClipboardText)(std::string* text) = nullptr;
    void (*SetClipboardText)(const std::string& text) = nullptr;
    void (*Beep)(UINT type) = nullptr;
    // Moves the desktop's pointer to a point of the screen.
    void (*MoveCursor)(int x, int y) = nullptr;
    // Confines the desktop's pointer to the window under capture (or frees it).
    void (*CaptureChanged)(HWND capture) = nullptr;
};

// The process's one table; its slots stay null on the headless desktop.
DesktopServices& Desktop();
