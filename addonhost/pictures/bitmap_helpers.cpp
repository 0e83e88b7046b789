/*
 * Moves pictures between GDI bitmaps and metafiles, bitmap files, global memory and store blocks.
 * The common form is a packed DIB: a 40-byte header, then 4-byte colour entries, then the rows, in
 * one movable global that is handed back unlocked for the caller to free. Reading a file goes in
 * two steps that share the file position: the header step leaves it at the first row, and the row
 * step carries on from there. Header checks and size arithmetic are shared, so row sizes that
 * cannot be had come out as 0 and are turned away before memory is asked for. On failure the file
 * readers free what they allocated and return an error code, while the converters return a null
 * handle.
 */
#include "addonhost/pictures/bitmap_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"

namespace {

// The sum must fit a SHORT, which ends at 32767, so n may go up to 2667.
constexpr SHORT kLine = 30100;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr ErrorCode kErrCorruptDib = 904;
constexpr ErrorCode kErrReadShort = 912;
constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
// The largest picture the readers take (rows of a bitmap file): beyond it
// the memory is not had.
constexpr DWORD kMaxImageBytes = DWORD{1} << 28;

#pragma pack(push, 1)
// The short 12-byte bitmap header with unsigned 16-bit dimensions. Its size field tells it apart
// from the 40-byte one, and the colour entries after it take 3 bytes instead of 4.
struct CoreHeader {
    DWORD size;
    WORD width, height, planes, bitCount;
};
#pragma pack(pop)
static_assert(sizeof(CoreHeader) == 12);

bool ValidBitCount(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// 0 means the depth has no implied table: pixels of 16, 24 and 32 bits carry their colour
// themselves.
DWORD ColoursForBits(WORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// The image bytes the header's rows take; 0 when they cannot be had.
DWORD ImageBytes(const BITMAPINFOHEADER& h) {
    const DWORD row = DibRowBytes(h.biWidth, h.biBitCount);
    // Dividing the limit by the row keeps the product below from overflowing. With 32-byte rows
    // the height may reach 268435456 / 32 = 8388608. A zero or negative height also gives 0, so
    // top-down pictures are not taken.
    if (!row || h.biHeight <= 0 || static_cast<DWORD>(h.biHeight) > kMaxImageBytes / row) return 0;
    return row * static_cast<DWORD>(h.biHeight);
}

// A header the readers accept: positive dimensions, a known bit count, no
// compression and no more colours than its bits and 256 allow.
bool AcceptableHeader(const BITMAPINFOHEADER& h) {
    if (h.biWidth <= 0 || h.biHeight <= 0 || !ValidBitCount(h.biBitCount) || h.biCompression != BI_RGB) return false;
    // Deeper pictures may still carry an optional table, held to 256 entries. With the image limit
    // as well, header, table and rows together stay well inside a DWORD.
    const DWORD limit = h.biBitCount <= 8 ? ColoursForBits(h.biBitCount) : 256;
    return h.biClrUsed <= limit && ImageBytes(h) != 0;
}

DWORD FilePosition(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }

// Keeps a global locked for one scope. p is null when the handle is null or the lock fails, and
// then nothing is unlocked, so a caller may free the handle after a failed lock while this object
// still lives.
struct Locked {
    HGLOBAL h;
    BYTE* p;
    explicit Locked(HGLOBAL handle) : h(handle), p(handle ? static_cast<BYTE*>(GlobalLock(handle)) : nullptr) {}
    ~Locked() {
        if (p) GlobalUnlock(h);
    }
};

HGLOBAL GlobalWithBytes(const BYTE* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);  // every byte is copied in
    if (!h) return 0;
    Locked l(h);
    if (!l.p) {
        GlobalFree(h);
        return 0;
    }
    if (size) std::memcpy(l.p, bytes, size);
    return h;
}

}  // namespace

DWORD DibRowBytes(LONG width, WORD bitCount) {
    if (width <= 0) return 0;
    // Rows are padded to whole 32-bit units. Width 10 at 24 bits is 240 bits; 240 + 31 = 271, 271
    // / 32 = 8, times 4 gives 32 bytes for 30 bytes of pixels. The 64-bit type is needed because a
    // large width times 32 does not fit 32 bits.
    const unsigned long long bits = static_cast<unsigned long long>(width) * bitCount + 31;
    const unsigned long long bytes = bits / 32 * 4;
    return bytes > kMaxImageBytes ? 0 : static_cast<DWORD>(bytes);
}

DWORD DibColorCount(const BITMAPINFOHEADER& h) {
    // The 12-byte header has no colours-used field, so its count comes from the depth alone. In
    // the longer header 0 stands for the full table of the depth, such as 256 at 8 bits.
    if (h.biSize != sizeof(CoreHeader) && h.biClrUsed) return h.biClrUsed;
    return ColoursForBits(h.biBitCount);
}

// Bytes the table takes in its stored form: a full 8-bit table is 768 bytes after a 12-byte header
// and 1024 after a 40-byte one.
DWORD DibPaletteSize(const BITMAPINFOHEADER& h) {
    return DibColorCount(h) * (h.biSize == sizeof(CoreHeader) ? 3 : 4);
}

// Copies the header out and fills in an image size or colour count left at 0. Only the copy is
// completed; the global keeps its zeros. Only 40-byte headers pass, and out may already be
// overwritten when false comes back.
bool GetDibInfo(HGLOBAL dib, BITMAPINFOHEADER* out) {
    if (!dib || !out || GlobalSize(dib) < sizeof(BITMAPINFOHEADER)) return false;
    Locked l(dib);
    if (!l.p) return false;
    std::memcpy(out, l.p, sizeof *out);
    if (out->biSize != sizeof(BITMAPINFOHEADER)) return false;
    if (!out->biSizeImage) out->biSizeImage = ImageBytes(*out);
    if (!out->biClrUsed) out->biClrUsed = DibColorCount(*out);
    return true;
}

// Asks GetDIBits twice: first without a buffer, to learn the image size, then with the global
// grown to hold the rows. The bitmap stays the caller's.
HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette) {
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    // Planes times bits per plane gives the true depth: 4 planes of 1 bit count as 4.
    h.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    // The layer gives DIBs of 1, 4, 8, 24 and 32 bits.
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 32) h.biBitCount = 24;
    h.biCompression = BI_RGB;
    HDC dc = GetDC(0);
    if (!dc) return 0;
    // The palette must be in the DC before GetDIBits runs, since the colours of a palette-based
    // bitmap are looked up through it.
    HPALETTE old = SelectPalette(dc, palette ? palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(dc);
    const DWORD table = ColoursForBits(h.biBitCount) * 4;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof h + table);
    bool ok = false;
    if (dib) {
        if (BYTE* p = static_cast<BYTE*>(GlobalLock(dib))) {
            std::memcpy(p, &h, sizeof h);
            ok = GetDIBits(dc, bitmap, 0, static_cast<UINT>(h.biHeight), nullptr, reinterpret_cast<BITMAPINFO*>(p),
                           DIB_RGB_COLORS) != 0;
            // GetDIBits writes the image size into the header in the global, so it is copied back
            // before the unlock ends the use of p.
            std::memcpy(&h, p, sizeof h);
            GlobalUnlock(dib);
        }
    }
    if (ok && !h.biSizeImage) h.biSizeImage = ImageBytes(h);
    // A failed GlobalReAlloc leaves the old block valid, so dib is replaced only once grown is
    // known to be set. Otherwise the cleanup at the end still has the old handle to free.
    HGLOBAL grown = ok && h.biSizeImage ? GlobalReAlloc(dib, sizeof h + table + h.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                        : 0;
    ok = grown != 0;
    if (ok) {
        dib = grown;
        BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
        ok = p && GetDIBits(dc, bitmap, 0, static_cast<UINT>(h.biHeight), p + sizeof h + table,
                            reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS) != 0;
        if (p) GlobalUnlock(dib);
    }
    // The old palette goes back before the DC is released, so the caller's palette is not left
    // selected and can be deleted.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(0, dc);
    if (!ok && dib) {
        GlobalFree(dib);
        dib = 0;
    }
    return dib;
}

// All or nothing: a short piece gives 0 even though earlier pieces were read and the file position
// has moved. A count of 0 also returns 0, so a caller must rule that out before taking 0 as
// failure.
DWORD ReadFileChunked(HANDLE file, void* buffer, DWORD count) {
    BYTE* p = static_cast<BYTE*>(buffer);
    for (DWORD done = 0; done < count;) {
        const DWORD piece = std::min(kFileChunk, count - done);
        DWORD got = 0;
        if (!ReadFile(file, p + done, piece, &got, nullptr) || got != piece) return 0;
        done += piece;
    }
    return count;
}

// The same contract as the chunked read; after a 0 the file may already hold the first pieces.
DWORD WriteFileChunked(HANDLE file, const void* buffer, DWORD count) {
    const BYTE* p = static_cast<const BYTE*>(buffer);
    for (DWORD done = 0; done < count;) {
        const DWORD piece = std::min(kFileChunk, count - done);
        DWORD put = 0;
        if (!WriteFile(file, p + done, piece, &put, nullptr) || put != piece) return 0;
        done += piece;
    }
    return count;
}

// Reads either header form and gives back a global with a 40-byte header and 4-byte colour
// entries, without rows. On success the file stands at the first row.
ErrorCode ReadDibHeader(HANDLE file, HGLOBAL* out) {
    if (!out) return Fail(kErrNullRef, __LINE__);
    *out = 0;
    // Offsets in the file header count from where the bitmap begins, which need not be the start
    // of the file.
    const DWORD start = FilePosition(file);
    BITMAPFILEHEADER fh{};
    DWORD got = 0;
    if (!ReadFile(file, &fh, sizeof fh, &got, nullptr) || got != sizeof fh) return Fail(kErrReadShort, __LINE__);
    if (fh.bfType != kBitmapFileType) return Fail(kErrCorruptDib, __LINE__);
    BYTE raw[sizeof(BITMAPINFOHEADER)] = {};
    // Fewer than 40 bytes are allowed here, since a tiny picture with the short header can end
    // sooner. The long form is checked for its full length further down.
    if (!ReadFile(file, raw, sizeof raw, &got, nullptr) || got < sizeof(CoreHeader)) return Fail(kErrReadShort, __LINE__);
    BITMAPINFOHEADER h{};
    DWORD size = 0;
    std::memcpy(&size, raw, 4);
    bool core = false;
    if (size == sizeof(CoreHeader)) {
        CoreHeader c;
        std::memcpy(&c, raw, sizeof c);
        h.biSize = sizeof h;
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biPlanes = c.planes;
        h.biBitCount = c.bitCount;
        h.biClrUsed = ColoursForBits(c.bitCount);
        core = true;
        // Gives back what was read past the short header, so the colour table comes next: after a
        // full 40-byte read the position moves back 28, after 22 bytes only 10.
        SetFilePointer(file, -static_cast<LONG>(got - sizeof(CoreHeader)), nullptr, FILE_CURRENT);
    } else if (size == sizeof(BITMAPINFOHEADER)) {
        if (got != sizeof raw) return Fail(kErrReadShort, __LINE__);
        std::memcpy(&h, raw, sizeof h);
    } else {
        return Fail(kErrCorruptDib, __LINE__);
    }
    if (!AcceptableHeader(h)) return Fail(kErrCorruptDib, __LINE__);
    h.biSizeImage = ImageBytes(h);  // the rows the memory holds, whatever the header said
    if (!h.biClrUsed) h.biClrUsed = DibColorCount(h);
    const DWORD colours = h.biClrUsed;
    // Room is made for 4-byte entries even when the file has 3-byte ones, which lets the table be
    // widened where it lies.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof h + colours * 4);
    if (!mem) return Fail(kErrOutOfMemory, __LINE__);
    BYTE* p = static_cast<BYTE*>(GlobalLock(mem));
    if (!p) {
        GlobalFree(mem);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    std::memcpy(p, &h, sizeof h);
    BYTE* table = p + sizeof h;
    const DWORD entry = core ? 3 : 4;
    ErrorCode e = 0;
    if (colours && ReadFileChunked(file, table, colours * entry) == 0) e = kErrReadShort;
    if (!e && core) {
        // 3-byte entries widened in place, from the last one back.
        for (DWORD i = colours; i-- > 0;) {
            // All three bytes are taken before any is written, because source and target overlap:
            // entry 1 moves from bytes 3-5 to 4-7. Going backwards, the writes touch no entry
            // still to be read.
            const BYTE b = table[3 * i], g = table[3 * i + 1], r = table[3 * i + 2];
            table[4 * i] = b, table[4 * i + 1] = g, table[4 * i + 2] = r, table[4 * i + 3] = 0;
        }
    }
    GlobalUnlock(mem);
    if (e) {
        GlobalFree(mem);
        return Fail(e, __LINE__);
    }
    // Skips any gap between table and rows. With an offset of 0 the rows are taken to follow the
    // table directly.
    if (fh.bfOffBits) SetFilePointer(file, static_cast<LONG>(start + fh.bfOffBits), nullptr, FILE_BEGIN);
    *out = mem;
    return 0;
}

ErrorCode ReadDibFile(HANDLE file, HGLOBAL* out) {
    HGLOBAL mem = 0;
    ErrorCode e = ReadDibHeader(file, &mem);
    if (e) return e;
    BITMAPINFOHEADER h;
    GetDibInfo(mem, &h);
    const SIZE_T head = GlobalSize(mem);
    HGLOBAL grown = GlobalReAlloc(mem, head + h.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
    // After a failed regrowth mem is still allocated and has to be freed here.
    if (!grown) {
        GlobalFree(mem);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    mem = grown;
    BYTE* p = static_cast<BYTE*>(GlobalLock(mem));
    if (!p) {
        GlobalFree(mem);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    // Rows the file lacks stay zero.
    std::memset(p + head, 0, h.biSizeImage);
    // Unlike the chunked read, this accepts partial pieces and simply stops at the end of the file
    // or an error, so a truncated picture still loads and the call succeeds.
    for (DWORD done = 0; done < h.biSizeImage;) {
        const DWORD piece = std::min(kFileChunk, h.biSizeImage - done);
        DWORD got = 0;
        if (!ReadFile(file, p + head + done, piece, &got, nullptr) || got == 0) break;
        done += got;
    }
    GlobalUnlock(mem);
    *out = mem;
    return 0;
}

HMETAFILE EnhToWinMetafile(HGLOBAL metafilePict) {
    if (!metafilePict || GlobalSize(metafilePict) < 16) return 0;
    Locked l(metafilePict);
    if (!l.p) return 0;
    DWORD handle = 0;
    // The handle sits at offset 12, after the mapping mode and the two extents of 4 bytes each.
    // What is returned is the picture's own handle, not a copy, so it lives no longer than the
    // picture's metafile.
    std::memcpy(&handle, l.p + 12, 4);
    // Enhanced metafiles are not made here: only a Windows one passes.
    return HandleKindOf(handle) == HandleKind::MetaFile && GetMetaFileBitsEx(handle, 0, nullptr) ? handle : 0;
}

// The bits go straight into the global: a picture's metafile can hold tens
// of megabytes, and a copy between would cost a pass and fresh pages.
HGLOBAL CopyMetafileBits(HMETAFILE metafile) {
    const UINT size = metafile ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    if (!size) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = h ? GlobalLock(h) : nullptr;
    // The first call only asked for the size; a copy of any other length counts as failure.
    const bool copied = to && GetMetaFileBitsEx(metafile, size, to) == size;
    if (to) GlobalUnlock(h);
    if (!copied) {
        if (h) GlobalFree(h);
        return 0;
    }
    return h;
}

HGLOBAL MetafileToGlobal(HMETAFILE metafile) {
    HGLOBAL h = CopyMetafileBits(metafile);
    // GlobalToMetafile learns the length from GlobalSize alone, so a block whose size differs from
    // the metafile's is refused.
    if (h && GlobalSize(h) != GetMetaFileBitsEx(metafile, 0, nullptr)) {
        GlobalFree(h);
        return 0;
    }
    return h;
}

HMETAFILE GlobalToMetafile(HGLOBAL bits) {
    const SIZE_T size = bits ? GlobalSize(bits) : 0;
    if (!size || size > 0xFFFFFFFFu) return 0;
    Locked l(bits);
    if (!l.p) return 0;
    // Builds a new metafile from the bytes; the global is unlocked on return but stays the
    // caller's.
    return SetMetaFileBitsEx(static_cast<UINT>(size), l.p);
}

namespace {

bool IsPolygonRecord(WORD fn) { return fn == META_POLYGON || fn == META_POLYLINE || fn == META_POLYPOLYGON; }

bool IsOtherDrawing(WORD fn) {
    switch (fn) {
        case META_LINETO: case META_MOVETO: case META_ELLIPSE: case META_RECTANGLE: case META_TEXTOUT:
        case META_ROUNDRECT: case META_ARC: case META_PIE: case META_CHORD: case META_EXTTEXTOUT:
            return true;
    }
    return false;
}

bool IsRaster(WORD fn) {
    switch (fn) {
        case 0x01F9: case META_DIBCREATEPATTERNBRUSH: case META_SETPIXEL: case META_PATBLT: case 0x0922:
        case META_DIBBITBLT: case 0x0B23: case META_DIBSTRETCHBLT: case 0x0D33: case META_STRETCHDIB:
            return true;
    }
    return false;
}

bool IsPalette(WORD fn) {
    return fn == META_CREATEPALETTE || fn == META_REALIZEPALETTE || fn == META_SETPALENTRIES || fn == 0x0139 ||
           fn == META_SELECTPALETTE || fn == 0x0436;
}

// Enumeration callback that sorts each record into one class of the statistics passed through
// data. Returning 0 ends the enumeration, 1 goes on.
int CountRecord(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
    auto* s = reinterpret_cast<MetafileStats*>(data);
    const WORD fn = r->rdFunction;
    ++s->records;
    const bool polygon = IsPolygonRecord(fn), drawing = IsOtherDrawing(fn);
    // In stop mode the first drawing record settles the matter: it is counted under its kind, adds
    // no points and ends the run. Raster and palette records do not stop it.
    if (s->stop && (polygon || drawing)) {
        if (polygon) ++s->polygons;
        else ++s->drawing;
        return 0;
    }
    if (polygon) {
        ++s->polygons;
        // rdSize counts 16-bit words, including two for the size itself and one for the function.
        const size_t params = r->rdSize - 3;
        if (fn == META_POLYPOLYGON) {
            const WORD polys = params >= 1 ? r->rdParm[0] : 0;
            // The polygon count comes first, then one point count for each: parameters 2, 4, 3 add
            // 7 points. The second test keeps the reads inside the record when the count claims
            // more.
            for (WORD i = 0; i < polys && 1u + i < params; ++i) s->points += r->rdParm[1 + i];
        } else if (params >= 1) {
            s->points += r->rdParm[0];
        }
    } else if (drawing) {
        ++s->drawing;
        // Text counts as drawing but adds no points; other records of this class add one each.
        if (fn != META_TEXTOUT && fn != META_EXTTEXTOUT) ++s->points;
    } else if (IsRaster(fn)) {
        ++s->raster;
        ++s->points;
    } else if (IsPalette(fn)) {
        ++s->palette;
    }
    return 1;
}

}  // namespace

// Adds to the counters already in stats without clearing them, so the caller must zero them for a
// fresh count, and sets stop beforehand to end at the first drawing record.
ErrorCode CountMetafileRecords(HMETAFILE metafile, MetafileStats* stats) {
    if (!stats) return Fail(kErrNullRef, __LINE__);
    stats->started = 1;
    HDC dc = GetDC(0);
    const BOOL ok = EnumMetaFile(dc, metafile, CountRecord, reinterpret_cast<LPARAM>(stats));
    ReleaseDC(0, dc);
    // EnumMetaFile also returns 0 when the callback ends it early, so a 0 is not an error in stop
    // mode.
    if (!ok && !stats->stop) return Fail(kErrEnumFailed, __LINE__);
    return 0;
}

// Replaces the DIB in a block with a 1-bit version. The two given colours are first made pure
// black and white in the colour table, then GDI reduces the picture through a monochrome bitmap.
// Work is done on copies, so the block keeps its old contents until the result is complete.
ErrorCode MakeMonochromeBits(COLORREF toBlack, COLORREF toWhite, WORD id, BlockRef* parent) {
    BlockRef* block = nullptr;
    if (!parent || OpenBlockById(parent, &block, id, 0) || !block) return Fail(kErrOutOfMemory, __LINE__);
    // Set in advance, so each step that fails, including a header that is not accepted, falls
    // through to the common cleanup with this code.
    ErrorCode e = kErrOutOfMemory;
    BITMAPINFOHEADER h{};
    // A block too small for a header leaves h zeroed, and its bit count of 0 then fails the test
    // below.
    if (block->address && block->size >= sizeof h) std::memcpy(&h, block->address, sizeof h);
    const DWORD colours = h.biSize == sizeof h ? DibColorCount(h) : 0;
    const DWORD head = sizeof h + colours * 4;
    // The order matters: a huge colours-used value could wrap head, so the colour limits are
    // tested before head is compared with the block size.
    if ((h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8) && AcceptableHeader(h) &&
        colours <= ColoursForBits(h.biBitCount) && block->size >= head + ImageBytes(h)) {
        std::vector<BYTE> dib(block->address, block->address + head + ImageBytes(h));
        auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof h);
        auto same = [](const RGBQUAD& q, COLORREF c) {
            return q.rgbRed == GetRValue(c) && q.rgbGreen == GetGValue(c) && q.rgbBlue == GetBValue(c);
        };
        for (DWORD i = 0; i < colours; ++i) {
            // When both colours are equal, black wins, as it is tested first.
            if (same(table[i], toBlack)) table[i] = RGBQUAD{0, 0, 0, 0};
            else if (same(table[i], toWhite)) table[i] = RGBQUAD{255, 255, 255, 0};
        }
        HBITMAP mono = CreateBitmap(h.biWidth, h.biHeight, 1, 1, nullptr);
        HDC dc = mono ? GetDC(0) : 0;
        if (dc) {
            const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
            if (SetDIBits(dc, mono, 0, static_cast<UINT>(h.biHeight), dib.data() + head, info, DIB_RGB_COLORS)) {
                BITMAPINFOHEADER out = h;
                out.biBitCount = 1;
                out.biClrUsed = 2;
                out.biSizeImage = ImageBytes(out);
                // The 8 bytes are the two colour entries. A 10 by 8 picture at 8 bits with a full
                // table shrinks from 40 + 1024 + 96 = 1160 bytes to 40 + 8 + 32 = 80.
                std::vector<BYTE> result(sizeof out + 8 + out.biSizeImage);
                std::memcpy(result.data(), &out, sizeof out);
                if (GetDIBits(dc, mono, 0, static_cast<UINT>(h.biHeight), result.data() + sizeof out + 8,
                              reinterpret_cast<BITMAPINFO*>(result.data()), DIB_RGB_COLORS) &&
                    ResizeBlock(block, static_cast<DWORD>(result.size())) == 0) {
                    // The address is read from the block again after the resize, not kept from
                    // before it.
                    std::memcpy(block->address, result.data(), result.size());
                    e = 0;
                }
            }
            ReleaseDC(0, dc);
        }
        if (mono) DeleteObject(mono);
    }
    ReleaseBlock(&block, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}
