/*
 * Keeps the system colours in one process-wide array that GetSysColor reads and SetSysColors
 * overwrites.
 */
#include "platform/user/system/syscolors.h"

#include <atomic>

#include "platform/kernel/last_error.h"

namespace {

// Red is the low byte: Rgb(0, 128, 128) is 0x808000.
constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (b << 16); }

std::atomic<COLORREF>* Colors() {
    // The place in the list is the colour's index, so the order matters.
    static std::atomic<COLORREF> colors[kSysColorCount] = {
        Rgb(192, 192, 192), Rgb(0, 128, 128),   Rgb(0, 0, 128),     Rgb(128, 128, 128), Rgb(192, 192, 192),
        Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
        Rgb(192, 192, 192), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(0, 0, 128),     Rgb(255, 255, 255),
        Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(192, 192, 192),
        Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(223, 223, 223), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    };
    return colors;
}

}  // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    return Colors()[index].load();
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indexes || !colors))) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The indexes are all checked before the first store, so a bad one leaves the colours
    // unchanged.
    for (int i = 0; i < count; ++i)
        if (indexes[i] < 0 || indexes[i] >= kSysColorCount) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The top byte is dropped; for an index given twice the later colour stays.
    for (int i = 0; i < count; ++i) Colors()[indexes[i]].store(colors[i] & 0xFFFFFF);
    return TRUE;
}
