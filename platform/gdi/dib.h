// Device-independent bitmaps: the layout of a BITMAPINFO and its bits, read
// from a packed DIB of known length (resources, the clipboard, metafiles)
// only within that length, and decoded into 32-bit surfaces.
#pragma once

#include <cstddef>

#include "platform/gdi/gdi_types.h"

struct Surface;

struct DibView {
    BITMAPINFOHEADER header{};
    int width = 0;
    int height = 0;  // rows, always positive
    bool bottomUp = true;
    UINT usage = DIB_RGB_COLORS;
    const BYTE* colors = nullptr;  // RGBQUADs, or WORD palette indexes for DIB_PAL_COLORS
    DWORD colorCount = 0;
    DWORD masks[3] = {0, 0, 0};  // BI_BITFIELDS
    const BYTE* bits = nullptr;
    size_t stride = 0;  // bytes per row, padded to 4
    size_t bitsSize = 0;
};

// The bytes of one row of width pixels at bitCount bits, padded to 4; 0 when too large.
size_t DibStride(LONG width, WORD bitCount);
// A packed DIB (header, colour table, bits) of size bytes; false for damaged data.
bool DibFromPacked(const BYTE* data, size_t size, UINT usage, DibView* out);
// The caller's own header and bits (the bits may be null: they follow the
// colour table, as in a packed DIB).
bool DibFromInfo(const BITMAPINFO* info, const void* bits, UINT usage, DibView* out);
// The size of the header and colour table of a valid header, 0 for a bad one.
size_t DibInfoSize(const BITMAPINFOHEADER& h, UINT usage);
// Rows [start, start + lines) of the DIB (counted from its first stored row)
// into the surface, top-down; palette indexes resolve through palette (may be
// null: black). False when the rows are not all there.
struct GdiPalette;
bool DecodeDibRows(const DibView& v, const GdiPalette* palette, int start, int lines, Surface& out);
// The DIB's pixel at (x, y), y from the top.
uint32_t DibPixel(const DibView& v, const GdiPalette* palette, int x, int y);
