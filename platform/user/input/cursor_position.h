// The pointer's position on the screen: where the last desktop or scripted
// mouse input put it, or SetCursorPos (which moves the desktop's pointer).
#pragma once

#include "platform/types.h"

BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* out);

// Where input put the pointer (the desktop's pointer is there already).
void NoteCursorPosition(POINT screen);
