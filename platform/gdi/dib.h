// Device-independent bitmaps: the layout of a BITMAPINFO and its bits, read
// from a packed DIB of known length (resources, the clipboard, metafiles)
// only within that length, and decoded into 32-bit surfaces.
#pragma once

#include <cstddef>
#include <cstdint>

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
// A DIB's pixels read a run at a time, its colour table (palette indexes
// through palette, which may be null: black) and its masks worked out once.
class DibRows {
public:
    DibRows(const DibView& v, const GdiPalette* palette);
    // The pixels [x, x + n) of row y (from the top), all within the DIB.
    void Read(int x, int y, int n, uint32_t* out) const;
    // The pixels at columns dx + xs[0 .. n) of row y, each within the DIB.
    void Gather(const int* xs, size_t n, int dx, int y, uint32_t* out) const;

private:
    uint32_t Pixel(const BYTE* row, int x) const;
    struct Field {
        DWORD mask = 0;
        int shift = 0;
        uint32_t max = 0;
        uint32_t Of(uint32_t value) const { return max ? ((value & mask) >> shift) * 255 / max : 0; }
    };
    const DibView& v_;
    uint32_t table_[256] = {};
    Field fields_[3];
    bool masked_ = false;  // 32 bits a pixel through masks
};
