// Reading DIB headers, colour tables and rows within their known lengths.
#include "platform/gdi/dib.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

// Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
// = 16 bytes. 0 marks a width out of range.
size_t DibStride(LONG width, WORD bitCount) {
    if (width <= 0 || width > (1 << 24)) return 0;
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

namespace {

bool ValidFormat(const BITMAPINFOHEADER& h) {
    // A negative height means the rows are stored from the top down. INT32_MIN is ruled out
    // because it can't be negated, which Layout does to get the row count.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN || h.biWidth > (1 << 16) || h.biHeight > (1 << 16) || h.biHeight < -(1 << 16))
        return false;
    switch (h.biCompression) {
        case BI_RGB:
            return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 ||
                   h.biBitCount == 24 || h.biBitCount == 32;
        case BI_BITFIELDS:
            // The masks follow a 40-byte header or lie within a longer one of at least 52 bytes.
            return (h.biBitCount == 16 || h.biBitCount == 32) &&
                   (h.biSize == sizeof(BITMAPINFOHEADER) || h.biSize >= sizeof(BITMAPINFOHEADER) + 12);
    }
    return false;
}

DWORD ColorCount(const BITMAPINFOHEADER& h) {
    if (h.biBitCount <= 8) {
        DWORD max = 1u << h.biBitCount;
        // A count of 0, or one too large for the depth, means the full table: 256 entries at 8
        // bits.
        return h.biClrUsed && h.biClrUsed < max ? h.biClrUsed : max;
    }
    // Deeper formats don't look colours up, but a table may still lie before the pixels and has to
    // be counted to find them.
    return h.biClrUsed <= 256 ? h.biClrUsed : 256;
}

// Checks the header and fills in what follows from it alone; the masks and the pointers to colours
// and bits are left to the callers.
bool Layout(const BITMAPINFOHEADER& h, UINT usage, DibView* v) {
    if (!ValidFormat(h) || usage > DIB_PAL_COLORS) return false;
    v->header = h;
    v->width = h.biWidth;
    v->bottomUp = h.biHeight > 0;
    v->height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    v->usage = usage;
    v->colorCount = ColorCount(h);
    v->stride = DibStride(h.biWidth, h.biBitCount);
    v->bitsSize = v->stride * v->height;
    return v->stride != 0;
}

size_t MaskBytes(const BITMAPINFOHEADER& h) {
    // Masks follow a 40-byte header; the larger headers hold them inside.
    return h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
}

void ReadMasks(const BYTE* headerStart, DibView* v) {
    if (v->header.biCompression != BI_BITFIELDS) return;
    // One offset serves both layouts: the masks directly follow a 40-byte header, and a longer one
    // holds them at the same place.
    std::memcpy(v->masks, headerStart + sizeof(BITMAPINFOHEADER), sizeof v->masks);
}

}  // namespace

size_t DibInfoSize(const BITMAPINFOHEADER& h, UINT usage) {
    DibView v;
    if (!Layout(h, usage, &v)) return 0;
    // Table entries are 2-byte palette indexes or 4-byte colours. An 8-bit DIB with a 40-byte
    // header and a full table takes 40 + 256 * 4 = 1064 bytes, or 40 + 256 * 2 = 552 with
    // DIB_PAL_COLORS.
    return h.biSize + MaskBytes(h) + v.colorCount * (usage == DIB_PAL_COLORS ? 2 : 4);
}

bool DibFromPacked(const BYTE* data, size_t size, UINT usage, DibView* out) {
    if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    // Copied out because the data may not be aligned for the header type.
    std::memcpy(&h, data, sizeof h);
    if (h.biSize > size || !Layout(h, usage, out)) return false;
    size_t info = DibInfoSize(h, usage);
    if (info == 0 || info > size) return false;
    // The masks are read only now that the header, masks and table are known to fit in `size`.
    ReadMasks(data, out);
    out->colors = data + h.biSize + MaskBytes(h);
    out->bits = data + info;
    // `info` is at most `size` here, so the subtraction can't wrap.
    return out->bitsSize <= size - info;
}

// No length comes with these pointers, so the caller must make sure that the memory holds the
// table and rows the header calls for. Without `bits`, the pixels are taken to follow the table
// directly.
bool DibFromInfo(const BITMAPINFO* info, const void* bits, UINT usage, DibView* out) {
    if (!info || !Layout(info->bmiHeader, usage, out)) return false;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    ReadMasks(base, out);
    out->colors = base + info->bmiHeader.biSize + MaskBytes(info->bmiHeader);
    out->bits = bits ? static_cast<const BYTE*>(bits) : base + DibInfoSize(info->bmiHeader, usage);
    return true;
}

namespace {

uint32_t TableColor(const DibView& v, const GdiPalette* palette, DWORD index) {
    // An index past the table, or past the palette below, reads as black instead of reading beyond
    // the data.
    if (index >= v.colorCount) return 0;
    if (v.usage == DIB_PAL_COLORS) {
        WORD i;
        std::memcpy(&i, v.colors + index * 2, 2);
        if (!palette || i >= palette->entries.size()) return 0;
        const PALETTEENTRY& e = palette->entries[i];
        return (static_cast<uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
    }
    // Stored colours begin with blue; the result is 0xRRGGBB.
    const BYTE* q = v.colors + index * 4;
    return (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
}

}  // namespace

DibRows::DibRows(const DibView& v, const GdiPalette* palette) : v_(v) {
    const WORD bits = v.header.biBitCount;
    if (bits <= 8) {
        // Fills an entry for every value a pixel can hold, even when the table is shorter, so the
        // readers can index without a test.
        for (DWORD i = 0; i < (1u << bits); ++i) table_[i] = TableColor(v, palette, i);
        return;
    }
    // The 5-5-5 layout of 16-bit pixels without masks of their own.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (v.header.biCompression == BI_BITFIELDS) std::memcpy(masks, v.masks, sizeof masks);
    masked_ = bits == 32 && v.header.biCompression == BI_BITFIELDS;
    for (int i = 0; i < 3; ++i) {
        fields_[i].mask = masks[i];
        // An empty mask has no lowest bit, and __builtin_ctz is undefined for 0.
        if (!masks[i]) continue;
        fields_[i].shift = __builtin_ctz(masks[i]);
        // For 0x03E0 the shift is 5 and the largest value is 31.
        fields_[i].max = masks[i] >> fields_[i].shift;
    }
}

void DibRows::Read(int x, int y, int n, uint32_t* out) const {
    // `y` counts from the top of the picture: in a bottom-up DIB of 10 rows, y = 0 is stored row
    // 9. Neither `y` nor the columns are checked, so the caller must keep them inside the picture.
    const int stored = v_.bottomUp ? v_.height - 1 - y : y;
    const BYTE* row = v_.bits + v_.stride * stored;
    const int end = x + n;
    switch (v_.header.biBitCount) {
        case 1: {
            int i = x;
            // The leftmost pixel is a byte's highest bit. Single pixels run up to a byte boundary,
            // whole bytes follow, then the rest: x = 3 and n = 20 split into 5 + 8 + 7.
            for (; i < end && (i & 7); ++i) *out++ = table_[(row[i >> 3] >> (7 - (i & 7))) & 1];
            for (; i + 8 <= end; i += 8, out += 8) {
                const unsigned b = row[i >> 3];
                for (int k = 0; k < 8; ++k) out[k] = table_[(b >> (7 - k)) & 1];
            }
            for (; i < end; ++i) *out++ = table_[(row[i >> 3] >> (7 - (i & 7))) & 1];
            return;
        }
        case 4: {
            int i = x;
            // An odd start is the low half of its byte, since the left pixel of a pair sits in the
            // high half.
            if (i < end && (i & 1)) *out++ = table_[row[i >> 1] & 15], ++i;
            for (; i + 2 <= end; i += 2, out += 2) {
                const unsigned b = row[i >> 1];
                out[0] = table_[b >> 4];
                out[1] = table_[b & 15];
            }
            if (i < end) *out++ = table_[row[i >> 1] >> 4];
            return;
        }
        case 8: case 16: case 24: case 32:
            for (int i = x; i < end; ++i) *out++ = Pixel(row, i);
            return;
    }
    std::fill(out, out + n, 0u);
}

uint32_t DibRows::Pixel(const BYTE* row, int x) const {
    switch (v_.header.biBitCount) {
        case 1: return table_[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4: return table_[x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4];
        case 8: return table_[row[x]];
        case 16: {
            const uint32_t w = row[2 * x] | (row[2 * x + 1] << 8);
            return (fields_[0].Of(w) << 16) | (fields_[1].Of(w) << 8) | fields_[2].Of(w);
        }
        case 24:
            return (static_cast<uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x];
        case 32: {
            uint32_t w;
            std::memcpy(&w, row + 4 * x, 4);
            // Without masks the low three bytes already are 0xRRGGBB, and the top byte is dropped.
            return masked_ ? (fields_[0].Of(w) << 16) | (fields_[1].Of(w) << 8) | fields_[2].Of(w) : w & 0xFFFFFF;
        }
    }
    return 0;
}

// Reads one row at chosen columns, xs[i] + dx for each output pixel, so columns may repeat or run
// in any order. Each must lie inside the row, as none is checked.
void DibRows::Gather(const int* xs, size_t n, int dx, int y, uint32_t* out) const {
    const int stored = v_.bottomUp ? v_.height - 1 - y : y;
    const BYTE* row = v_.bits + v_.stride * stored;
    // The common depths in loops of their own; the rest a pixel at a time.
    switch (v_.header.biBitCount) {
        case 1:
            for (size_t i = 0; i < n; ++i) {
                const int x = xs[i] + dx;
                out[i] = table_[(row[x >> 3] >> (7 - (x & 7))) & 1];
            }
            return;
        case 8:
            for (size_t i = 0; i < n; ++i) out[i] = table_[row[xs[i] + dx]];
            return;
        case 24:
            for (size_t i = 0; i < n; ++i) {
                const BYTE* q = row + 3 * (xs[i] + dx);
                out[i] = (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
            }
            return;
    }
    for (size_t i = 0; i < n; ++i) out[i] = Pixel(row, xs[i] + dx);
}

bool DecodeDibRows(const DibView& v, const GdiPalette* palette, int start, int lines, Surface& out) {
    if (start < 0 || lines < 0 || start + lines > v.height) return false;
    const DibRows rows(v, palette);
    for (int stored = start; stored < start + lines; ++stored) {
        // `start` counts rows as stored: in a bottom-up DIB of 10 rows, start 0 with 2 lines fills
        // rows 9 and 8 of the surface.
        int y = v.bottomUp ? v.height - 1 - stored : stored;
        // Rows and columns beyond the surface are dropped; where the surface is larger than the
        // DIB, the rest of it keeps its pixels.
        if (y >= out.height) continue;
        uint32_t* row = out.Row(y);
        int w = std::min(v.width, out.width);
        rows.Read(0, y, w, row);
        // A monochrome surface holds only its own two values, so the decoded colours are reduced
        // in place.
        if (out.mono)
            for (int x = 0; x < w; ++x) row[x] = MonoPixel(row[x]);
    }
    return true;
}
