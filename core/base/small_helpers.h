// Small helpers shared by many modules.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Encloses the text in double quotes (unless the test is on and it is quoted
// already); 2307 when length + 3 exceeds the buffer size.
WORD QuoteText(char* text, size_t bufferSize, bool noQuotedTest);
// Index 0 to 15 of the lowest set bit, -1 for 0.
int LowestSetBit(WORD value);
// Sets the 32-bit word to 0; null is ignored.
void ClearHandle(DWORD* handle);
