// The escapes of a typed find or replacement text: a caret and a letter
// stand for a character that cannot be typed in the box.
#pragma once

#include "platform/types.h"

struct FindEscape {
    DWORD stringId;  // the escape's menu text
    char typed;      // after the caret, either case
    BYTE character;
};
extern const FindEscape FindEscapeTable[5];

// Copies the text, at most size - 1 bytes and a NUL, replacing each escape
// by its character; a caret and any other character give that character,
// a caret at the end is dropped. Double-byte characters are copied whole.
int ExpandFindEscapes(const char* typed, char* out, DWORD size);
