// A growable array of 16-bit words on the library heap.
#pragma once

#include "platform/types.h"

struct WordArray {
    BYTE* buffer;  // a 4-byte capacity word followed by the elements
    DWORD count;
    DWORD growth;  // 0: automatic
};

constexpr DWORD kKeepGrowth = 0xFFFFFFFFu;

void InitWordArray(WordArray* a);
void FreeWordArray(WordArray* a);
WORD ResizeWordArray(WordArray* a, DWORD count, DWORD growth);
WORD WordArrayInsert(WordArray* a, DWORD index, WORD value, DWORD n);
void ClearWordArray(WordArray* a);
WORD WordArrayGet(const WordArray* a, DWORD index);
WORD* WordArrayAt(WordArray* a, DWORD index);
DWORD WordArrayCapacity(const WordArray* a);
