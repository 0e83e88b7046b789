// Desktop events as the window manager's input: each SDL event becomes what
// it asks of the window manager (input.h), in screen coordinates, with the
// keys of a US keyboard and text in code page 1252.
#pragma once

#include <SDL_events.h>

#include <string>
#include <vector>

#include "platform/sdl/key_map.h"
#include "platform/types.h"
#include "platform/user/input/input.h"

struct DesktopInput {
    enum Kind { MouseMove, MouseButtonChange, MouseWheel, Key, KeyState, Text, Activate, Close, DropFiles };
    Kind kind = MouseMove;
    HWND top = 0;          // the top-level window the event came to
    int x = 0, y = 0;      // the pointer on the screen (mouse events, drops)
    MouseButton button = MouseButton::Left;
    bool down = false;     // a button or key going down; Activate: gaining focus
    HWND to = 0;           // Activate, losing focus: the window of ours that has the keyboard now
    int wheel = 0;         // WHEEL_DELTA units, positive away from the user
    KeyCode key;
    int repeat = 0;        // auto-repeats of a key held down
    std::string text;      // Text: code page 1252
    std::vector<std::string> files;  // DropFiles: the names, code page 1252
};

// What translation asks of the desktop: the top-level window an SDL window
// shows, with the place of its top-left corner on the screen (false for a
// window that shows none), and the pointer's place on the screen.
struct SdlWindowLookup {
    bool (*windowOf)(Uint32 sdlWindowId, HWND* top, POINT* origin) = nullptr;
    POINT (*pointer)() = nullptr;
    // The top-level window whose desktop window has the keyboard now (0: none of ours).
    HWND (*keyboardTop)() = nullptr;
};

// What translation remembers between events.
struct SdlInputState {
    // The last event was a key down that TranslateMessage turns into a
    // character itself: the text the desktop sends for it is dropped, so
    // that each typed character reaches the focus once, as WM_CHAR.
    bool keyGivesText = false;
    // The keyboard moved to another desktop window (one took the focus or
    // was hidden) at this time: the desktop then reports keys whose state it
    // finds changed, at once (within the millisecond's tick). Those change the
    // keyboard's state only; they are no key strokes. (Left as messages, a
    // modifier held while a menu's window is shown would come as Alt
    // pressed and let go alone, which toggles the menu bar.)
    bool keyboardMoved = false;
    Uint32 keyboardMovedAt = 0;
    bool dropping = false;
    HWND dropTop = 0;
    std::vector<std::string> dropFiles;
};

// Appends what the event asks of the window manager (nothing for an event
// of no window of ours, or one it has no use for).
void TranslateSdlEvent(const SDL_Event& event, const SdlWindowLookup& lookup, SdlInputState& state,
                       std::vector<DesktopInput>* out);
// Hands the input to the window manager (input.h); dropped files go to the
// window under the point that accepts them, as WM_DROPFILES.
void DeliverDesktopInput(const DesktopInput& input);
