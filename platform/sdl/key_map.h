// The keys of a US keyboard as the window manager knows them: for each SDL
// scancode (a key's place on the keyboard) its virtual-key code, its scan
// code and whether it is an extended key.
#pragma once

#include <SDL_scancode.h>

#include "platform/types.h"

struct KeyCode {
    UINT virtualKey = 0;  // 0: a key the layout does not have
    UINT scanCode = 0;
    bool extended = false;
};

// The key at the scancode. With Num Lock off the keypad's digits and point
// are the movement keys they are labelled with (not extended).
KeyCode KeyOfScancode(SDL_Scancode scancode, bool numLock);
// Whether TranslateMessage turns the key's WM_KEYDOWN or WM_SYSKEYDOWN into
// a character (letters, digits, space, punctuation, the keypad's digits and
// operators): the desktop's text for such a key is that character already.
bool KeyGivesCharacter(UINT virtualKey);
