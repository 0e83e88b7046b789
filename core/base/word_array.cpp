#include "core/base/word_array.h"

#include <cstring>

#include "core/base/errors.h"
#include "core/base/heap.h"

namespace {

WORD* Elements(const WordArray* a) { return reinterpret_cast<WORD*>(a->buffer + 4); }
void SetCapacity(WordArray* a, DWORD cap) { std::memcpy(a->buffer, &cap, 4); }

}  // namespace

DWORD WordArrayCapacity(const WordArray* a) {
    if (!a->buffer) return 0;
    DWORD cap;
    std::memcpy(&cap, a->buffer, 4);
    return cap;
}

void InitWordArray(WordArray* a) {
    a->buffer = nullptr;
    a->count = 0;
    a->growth = 0;
}

void FreeWordArray(WordArray* a) {
    if (a->buffer) FreeArray(a->buffer, 4, 2, WordArrayCapacity(a));
    a->buffer = nullptr;
    a->count = 0;
}

WORD ResizeWordArray(WordArray* a, DWORD count, DWORD growth) {
    if (growth != kKeepGrowth) a->growth = growth;
    if (count == 0) {
        FreeWordArray(a);
        return 0;
    }
    if (!a->buffer) {
        a->buffer = static_cast<BYTE*>(AllocArray(4, count, 2));
        if (!a->buffer) return kErrWordArrayGrow;
        SetCapacity(a, count);
        a->count = count;
        return 0;
    }
    DWORD cap = WordArrayCapacity(a);
    if (count > cap) {
        DWORD step = a->growth;
        if (!step) {
            step = count / 8;
            if (step < 4) step = 4;
            if (step > 1024) step = 1024;
        }
        DWORD newCap = cap + step > count ? cap + step : count;
        BYTE* b = static_cast<BYTE*>(ReallocArray(a->buffer, 4, 2, cap, newCap));
        if (!b) return kErrWordArrayGrow;
        a->buffer = b;
        SetCapacity(a, newCap);
    }
    if (count > a->count) std::memset(Elements(a) + a->count, 0, (count - a->count) * 2);
    a->count = count;
    return 0;
}

WORD WordArrayInsert(WordArray* a, DWORD index, WORD value, DWORD n) {
    if (!n) return 0;
    DWORD old = a->count;
    if (index >= old) {
        WORD err = ResizeWordArray(a, index + n, kKeepGrowth);
        if (err) return err;
    } else {
        WORD err = ResizeWordArray(a, old + n, kKeepGrowth);
        if (err) return err;
        std::memmove(Elements(a) + index + n, Elements(a) + index, (old - index) * 2);
    }
    for (DWORD i = 0; i < n; ++i) Elements(a)[index + i] = value;
    return 0;
}

void ClearWordArray(WordArray* a) { ResizeWordArray(a, 0, kKeepGrowth); }
WORD WordArrayGet(const WordArray* a, DWORD index) { return Elements(a)[index]; }
WORD* WordArrayAt(WordArray* a, DWORD index) { return Elements(a) + index; }
