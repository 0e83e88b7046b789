// Texts made to fit: a name cut with an ellipsis to a width, a path with its
// leading folders replaced by one; hexadecimal texts to bytes; small numbers;
// the size limits of off-screen bitmaps.
#pragma once

#include "platform/types.h"

// Cuts characters from the end (never inside a double-byte character) and
// appends "..." until the text fits the width in the device context; a text
// no longer than "..." becomes empty. The new length.
int FitTextWithEllipsis(char* text, int width, HDC dc);
// Removes the folder names after the drive ("X:\") one by one, putting one
// "..." in their place, until the path fits. The new length.
int FitPathWithEllipsis(char* path, int width, HDC dc);
// "0x" or "0X" and pairs of hexadecimal digits (at least 4 characters) to
// bytes: at most size - 1, stopping at a zero byte, cut so as not to end
// inside a double-byte character, then terminated. Any other text gives an
// empty result.
void DecodeHexText(const char* text, char* buffer, int size);
// The number that the first 15 characters spell (0 for an empty text).
SHORT ParseShortNumber(const char* text);
// width x height x the screen's bits per pixel below 1,048,576.
bool FitsBitmapLimit(int width, int height);
bool IsAreaUnderLimit(int a, int b);
