// Bitmaps: device-dependent ones (monochrome or 32-bit), DIB sections, the
// conversions to and from DIBs, and bitmaps from resources.
#include <cstring>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/resources.h"

namespace {

// Every constructor here ends in a GdiBitmap that owns a Surface and is registered with AddBitmap,
// and the other calls reach its pixels through FindBitmap. Surfaces are either monochrome or
// 32-bit, so input of any other depth is converted on the way in. DIB input is first parsed into a
// DibView and then decoded into the surface, while raw bits are copied byte by byte. Failures set
// the last error and return 0, and stock bitmaps are refused by the calls that write pixels.
HBITMAP NewBitmap(int width, int height, bool mono) {
    GdiBitmap bm;
    bm.surface = MakeSurface(width, height, mono);
    if (!bm.surface) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    bm.bitsPixel = mono ? 1 : 32;
    return AddBitmap(std::move(bm));
}

// Rows of raw monochrome bits are padded to whole 16-bit words: a width of 17 gives (32 / 16) * 2
// = 4 bytes.
LONG MonoStride(int width) { return ((width + 15) / 16) * 2; }

// A DIB is monochrome when it has one bit per pixel, black for 0 and white for 1.
bool BlackAndWhite(const DibView& v) {
    // The colour count is checked before the loop reads eight bytes, which are two four-byte
    // entries.
    if (v.header.biBitCount != 1 || v.usage != DIB_RGB_COLORS || v.colorCount < 2) return false;
    static const BYTE kBlackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    // The fourth byte of each entry is skipped, so its value cannot disqualify a table. The order
    // matters: a table with white first fails here.
    for (int i = 0; i < 8; ++i)
        if ((i % 4) != 3 && v.colors[i] != kBlackWhite[i]) return false;
    return true;
}

// The size comes from the view alone. The palette may be null, as it is for resources.
HBITMAP BitmapFromDib(const DibView& v, bool mono, const GdiPalette* palette) {
    HBITMAP h = NewBitmap(v.width, v.height, mono);
    if (!h) return 0;
    DecodeDibRows(v, palette, 0, v.height, *FindBitmap(h)->surface);
    return h;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // An empty size yields the shared stock bitmap, not a new one, and the bits are ignored.
    if (width == 0 || height == 0) return StockMonoBitmap();
    HBITMAP h = NewBitmap(width, height, bitsPerPixel == 1);
    if (h && bits) {
        if (bitsPerPixel == 24) {
            const BYTE* p = static_cast<const BYTE*>(bits);
            Surface& s = *FindBitmap(h)->surface;
            // Rows of 24-bit input are padded to an even byte count: a width of 3 takes 9 bytes of
            // pixels and a stride of 10.
            LONG stride = ((width * 3 + 1) / 2) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const BYTE* q = p + y * stride + 3 * x;
                    // The input stores blue first, while a surface pixel holds red in bits 16 to
                    // 23, so bytes 1, 2, 3 become 0x030201.
                    s.Row(y)[x] = (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
                }
        } else {
            // No size is known here, so the largest one is passed and SetBitmapBits cuts it to the
            // bitmap's own total. The caller's buffer must therefore hold every padded row.
            SetBitmapBits(h, 0xFFFFFFFFu, bits);
        }
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), 0;
    if (width == 0 || height == 0) return StockMonoBitmap();
    // Only a memory DC whose current surface is monochrome gives a monochrome bitmap; any other DC
    // gives a 32-bit one.
    bool mono = dc->kind == DcKind::Memory && dc->surface && dc->surface->mono;
    return NewBitmap(width, height, mono);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    GdiBitmap* bm = FindBitmap(bitmap);
    if (!bm || size < 0) return SetLastError(ERROR_INVALID_HANDLE), 0;
    const Surface& s = *bm->surface;
    LONG stride = bm->bitsPixel == 1 ? MonoStride(s.width) : s.width * 4;
    LONG total = stride * s.height;
    // A null buffer asks for the size needed, whatever size was passed.
    if (!bits) return total;
    BYTE* out = static_cast<BYTE*>(bits);
    LONG n = std::min(size, total);
    std::memset(out, 0, n);
    for (LONG at = 0; at < n; ++at) {
        // Working from the byte offset lets a short buffer end in the middle of a row. With a
        // stride of 4, byte 6 is column 2 of row 1.
        int y = at / stride, col = at % stride;
        if (bm->bitsPixel == 1) {
            BYTE b = 0;
            for (int k = 0; k < 8; ++k) {
                int x = col * 8 + k;
                // The leftmost pixel is the highest bit. Padding bits past the width stay 0 and
                // must not be read from the surface.
                if (x < s.width && s.At(x, y)) b |= 0x80 >> k;
            }
            out[at] = b;
        } else {
            uint32_t p = s.At(col / 4, y);
            out[at] = static_cast<BYTE>(p >> (8 * (col % 4)));
        }
    }
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    GdiBitmap* bm = FindBitmap(bitmap);
    if (!bm || !bits || IsStockObject(bitmap)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    Surface& s = *bm->surface;
    LONG stride = bm->bitsPixel == 1 ? MonoStride(s.width) : s.width * 4;
    LONG total = stride * s.height;
    // The comparison is unsigned so that 0xFFFFFFFF means "all of it" instead of turning into -1.
    LONG n = static_cast<LONG>(std::min<DWORD>(size, static_cast<DWORD>(total)));
    const BYTE* in = static_cast<const BYTE*>(bits);
    for (LONG at = 0; at < n; ++at) {
        int y = at / stride, col = at % stride;
        if (bm->bitsPixel == 1) {
            for (int k = 0; k < 8; ++k) {
                int x = col * 8 + k;
                if (x < s.width) s.Row(y)[x] = (in[at] & (0x80 >> k)) ? 0xFFFFFF : 0;
            }
        } else {
            uint32_t& p = s.Row(y)[col / 4];
            int shift = 8 * (col % 4);
            // One colour byte is replaced and the others kept, so a partial write leaves the rest
            // of the pixel intact. The fourth byte of each pixel is not stored, though it counts
            // in the result.
            if (shift < 24) p = (p & ~(0xFFu << shift)) | (static_cast<uint32_t>(in[at]) << shift);
        }
    }
    return n;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    HRSRC res = FindResourceA(instance, name, RT_BITMAP);
    if (!res) return 0;
    HGLOBAL data = LoadResource(instance, res);
    const BYTE* p = static_cast<const BYTE*>(LockResource(data));
    DibView v;
    if (!p || !DibFromPacked(p, SizeofResource(instance, res), DIB_RGB_COLORS, &v))
        return SetLastError(ERROR_INVALID_DATA), 0;
    // Only a one-bit resource with an exact black and white table becomes monochrome; other
    // colours need a 32-bit surface to survive.
    return BitmapFromDib(v, BlackAndWhite(v), nullptr);
}

// Without CBM_INIT the size comes from header and the pixels are not decoded; with it, size and
// pixels both come from info. A DC that is not found is accepted and means 32-bit and no palette.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    GdiDc* dc = FindDc(hdc);
    if (!header || header->biWidth <= 0 || header->biHeight == 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    bool mono = dc ? dc->kind == DcKind::Memory && dc->surface && dc->surface->mono : false;
    if (!(init & CBM_INIT)) return NewBitmap(header->biWidth, height, mono);
    DibView v;
    if (!bits || !DibFromInfo(info, bits, usage, &v)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return BitmapFromDib(v, mono, dc ? FindPalette(dc->st.palette) : nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared first, so that every failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    DibView v;
    if (!info || section || !DibFromInfo(info, nullptr, usage, &v) || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB)
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiBitmap bm;
    bm.surface = MakeSurface(v.width, v.height, false, 0u);  // a section's bits start as zeros
    if (!bm.surface) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), 0;
    if (v.bottomUp) {
        // Row 0 is placed last in memory and the stride runs backwards. For 4 x 3 pixels the
        // origin is pixel 8 and the stride -4, so row 2 starts at pixel 0, where a bottom-up DIB
        // keeps its bottom row.
        bm.surface->origin = bm.surface->own.data() + static_cast<ptrdiff_t>(v.height - 1) * v.width;
        bm.surface->stride = -v.width;
    }
    // The caller draws straight into the surface's own pixels, so this pointer is good only while
    // that storage stays in place. It is the start of memory, not row 0 of a bottom-up section.
    bm.dibBits = bm.surface->own.data();
    bm.dibHeader = info->bmiHeader;
    if (bits) *bits = bm.dibBits;
    return AddBitmap(std::move(bm));
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    GdiBitmap* bm = FindBitmap(bitmap);
    DibView v;
    if (!bm || !bits || IsStockObject(bitmap) || !DibFromInfo(info, bits, usage, &v))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (start >= static_cast<UINT>(v.height)) return 0;
    // The subtraction cannot wrap, since start is below the height by now. With 10 rows, start 8
    // and 5 lines, 2 are set.
    lines = std::min<UINT>(lines, v.height - start);
    // The bits hold only the rows from start on.
    v.bits -= v.stride * start;
    GdiDc* dc = FindDc(hdc);
    if (!DecodeDibRows(v, dc ? FindPalette(dc->st.palette) : nullptr, start, lines, *bm->surface)) return 0;
    return static_cast<int>(lines);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    GdiBitmap* bm = FindBitmap(bitmap);
    if (!bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    const Surface& s = *bm->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        // A depth the caller has already set is kept, and the image size below is worked out for
        // that depth.
        if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(bm->bitsPixel);
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(s.width, h.biBitCount) * s.height);
        return s.height;
    }
    if (h.biWidth != s.width || (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    bool bottomUp = h.biHeight > 0;
    int height = bottomUp ? h.biHeight : -h.biHeight;
    // The header may ask for fewer rows than the bitmap has; the smaller height also bounds start
    // and lines. A header height of 0 ends in a result of 0.
    height = std::min(height, s.height);
    if (start >= static_cast<UINT>(height)) return 0;
    lines = std::min<UINT>(lines, height - start);
    if (h.biBitCount == 1) {
        // The caller's info must have room for two colour entries after the header when one bit
        // per pixel is asked for.
        RGBQUAD* table = info->bmiColors;
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
    }
    size_t stride = DibStride(s.width, h.biBitCount);
    BYTE* out = static_cast<BYTE*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        int stored = static_cast<int>(start + i);
        // Stored rows count from the bottom in a bottom-up DIB: with height 4 and start 1, the
        // first row written is y = 4 - 1 - 1 = 2.
        int y = bottomUp ? height - 1 - stored : stored;
        BYTE* row = out + stride * i;
        // Clearing the row zeroes its padding and is what lets the one-bit case only set bits.
        std::memset(row, 0, stride);
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = s.At(x, y);
            if (h.biBitCount == 1) {
                if (MonoPixel(p)) row[x >> 3] |= 0x80 >> (x & 7);
            } else if (h.biBitCount == 24) {
                row[3 * x] = p & 0xFF, row[3 * x + 1] = (p >> 8) & 0xFF, row[3 * x + 2] = (p >> 16) & 0xFF;
            } else {
                std::memcpy(row + 4 * x, &p, 4);
            }
        }
    }
    return static_cast<int>(lines);
}
