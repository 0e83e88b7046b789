// Small helpers shared by many modules.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

// Encloses the text in double quotes (unless the test is on and it is quoted
// already); 2307 when length + 3 exceeds the buffer size.
WORD QuoteText(char* text, size_t bufferSize, bool noQuotedTest);
// Index 0 to 15 of the lowest set bit, -1 for 0.
int LowestSetBit(WORD value);
// Sets the 32-bit word to 0; null is ignored.
void ClearHandle(DWORD* handle);

// Little-endian fields read and written at any alignment.
inline WORD ReadU16(const void* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}
inline DWORD ReadU32(const void* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void WriteU16(void* p, WORD v) { std::memcpy(p, &v, 2); }
inline void WriteU32(void* p, DWORD v) { std::memcpy(p, &v, 4); }
