// Bitmaps and metafiles as the picture code moves them: packed DIBs in
// movable global memory (read from bitmap files within their length),
// metafiles between their handle and memory forms, a count of a metafile's
// records by class and the black-and-white form of a pattern bitmap.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"

// Files move in pieces of at most this many bytes.
constexpr DWORD kFileChunk = 31744;
constexpr ErrorCode kErrEnumFailed = 0xFFFF;

// Entries of the colour table: the used-colour count of a 40-byte header
// when non-zero, else 2, 16 or 256 for 1, 4 and 8 bits, else 0.
DWORD DibColorCount(const BITMAPINFOHEADER& header);
// Bytes of the colour table (3 a colour for a 12-byte core header, else 4).
DWORD DibPaletteSize(const BITMAPINFOHEADER& header);
// Bytes of one row, padded to 4.
DWORD DibRowBytes(LONG width, WORD bitCount);
// A copy of the packed DIB's header with its image size and used colours
// filled when 0; false for no memory or a damaged header.
bool GetDibInfo(HGLOBAL dib, BITMAPINFOHEADER* out);
// A packed DIB of the bitmap (with the palette, or the default one); 0 on failure.
HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette);
// The bitmap file's 40-byte header and colour table (a core header widened),
// the file then at the rows. 912 read short, 904 damaged.
ErrorCode ReadDibHeader(HANDLE file, HGLOBAL* out);
// The whole packed DIB of a bitmap file; rows the file lacks stay zero.
ErrorCode ReadDibFile(HANDLE file, HGLOBAL* out);
// Move count bytes in pieces; the count, or 0 when a piece comes back short.
DWORD ReadFileChunked(HANDLE file, void* buffer, DWORD count);
DWORD WriteFileChunked(HANDLE file, const void* buffer, DWORD count);

// The block's Windows metafile: itself when it is one, else none (enhanced
// metafiles are not kept by this program).
HMETAFILE EnhToWinMetafile(HGLOBAL metafilePict);
// New movable memory with the metafile's bits, or 0.
HGLOBAL MetafileToGlobal(HMETAFILE metafile);
HGLOBAL CopyMetafileBits(HMETAFILE metafile);
// A Windows metafile from the memory's bits (checked within the memory's
// size); the memory stays the caller's. 0 for damaged bits.
HMETAFILE GlobalToMetafile(HGLOBAL bits);

struct MetafileStats {
    WORD records;
    DWORD polygons;  // polygon, polyline, poly-polygon
    DWORD points;
    DWORD drawing;   // other drawing records
    DWORD raster;
    DWORD palette;
    DWORD started;
    DWORD stop;      // set: counting stops at the first drawing record
};
ErrorCode CountMetafileRecords(HMETAFILE metafile, MetafileStats* stats);

// The child block's 1-, 4- or 8-bit DIB made 1-bit: colours equal to
// toBlack black, to toWhite white. 2 when it cannot be converted.
ErrorCode MakeMonochromeBits(COLORREF toBlack, COLORREF toWhite, WORD id, BlockRef* parent);
