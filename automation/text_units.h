// Characters and units of a shape's stored text (code page 1252 bytes, a
// text field one character of four bytes, closed by a NUL or its length):
// the character count, the byte offset of a character and back, and the
// starts of words as find and spelling see them.
#pragma once

#include <string_view>

#include "platform/types.h"

constexpr WORD kUnitFindWordCode = 12;
constexpr WORD kUnitSpellWordCode = 13;

LONG CountTextChars(std::string_view text);
// The byte offset of a character index (clamped to the text).
WORD ByteOfTextChar(std::string_view text, LONG index);
// The index of the character that holds a byte offset (the end for an
// offset at or past it).
LONG TextCharOfByte(std::string_view text, WORD offset);
// Without next, the start of the word that holds the character position,
// or of the word after it when the position is not in a word; with next,
// the end of the word that starts there (the position itself when none
// does). A text field is a word of its own; a spelling word keeps an
// apostrophe between letters.
LONG TextUnitStart(std::string_view text, LONG position, WORD unit, bool next);
