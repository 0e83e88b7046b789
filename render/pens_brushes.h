// Pens from line patterns and brushes from fill patterns: the two fill
// pattern tables, the pen style table and their pattern bitmaps, the
// reverse mappings from device pens and brushes to pattern numbers, and the
// device flags of a render context for displays, printers and metafiles.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"

constexpr WORD kFillPatternCount = 25;  // 0 to 24
constexpr WORD kLinePatternCount = 24;  // 0 to 23
constexpr WORD kFirstBitmapPattern = 8;
constexpr WORD kScreenPatternBitmapBase = 1042;   // pattern p uses bitmap 1042 + p
constexpr WORD kHighResPatternBitmapBase = 1142;  // 1142 + p
constexpr INT kHighResPatternDpi = 150;           // above it the high-resolution table applies

constexpr ErrorCode kErrBadPatternResource = 603;
constexpr ErrorCode kErrBadPatternBrush = 604;
constexpr ErrorCode kErrBadPen = 606;

// Device flags of a render context.
constexpr WORD kDeviceColoursAsGiven = 0x01;
constexpr WORD kDeviceExplicitRgb = 0x02;
constexpr WORD kDevicePrinterOrMetafile = 0x08;
constexpr WORD kDevicePrinter = 0x10;

struct FillPatternEntry {
    WORD brushStyle;  // BS_SOLID, BS_NULL, BS_HATCHED or BS_PATTERN
    DWORD value;      // the hatch style, or the bitmap resource id
};

// The entry of a pattern (25 and above count as 0) in the screen or the
// high-resolution table.
const FillPatternEntry& GetFillPatternEntry(WORD pattern, INT highResolution);

WORD GetFillPatternCount(WORD unused = 0);
WORD GetLinePatternCount(WORD unused = 0);

// A brush for the fill pattern in the colour; the caller deletes it. A
// device that refuses a solid, hollow or hatch brush gives a null brush and 0.
ErrorCode MakeFillBrush(HBRUSH* out, WORD pattern, COLORREF colour, INT highResolution);
// A pen for the line pattern; patterns 6 and above and widths above 1 give
// a solid pen (those lines are patterned by the line drawer). The width
// comes back unchanged.
ErrorCode MakeLinePen(HPEN* out, INT* outWidth, WORD pattern, INT width, COLORREF colour, DWORD printer);
// The pen style of patterns 0 to 5, -1 for the others.
INT GetPenStyle(BYTE pattern);

// Pens and brushes for drawing into a render context, kept through the
// render: the last line pen, solid pen and fill brush made for the context
// serve again for the same pattern, width and colour, so a page of alike
// shapes makes each once. A kept object lives until the next one of its
// kind is made for the context, or the context is freed or given another
// device. One context at a time keeps objects; for any other, and for a
// metafile (which records every object made and deleted), each is made for
// its call and deleted when the holder goes.
struct RenderContext;
struct RenderDrawObject {
    HGDIOBJ handle = 0;
    bool owned = false;  // made for this holder alone
    RenderDrawObject() = default;
    RenderDrawObject(const RenderDrawObject&) = delete;
    RenderDrawObject& operator=(const RenderDrawObject&) = delete;
    ~RenderDrawObject() { Reset(); }
    void Reset();
};
// As MakeLinePen, into `out` (a null handle when the device refuses it).
ErrorCode GetRenderLinePen(const RenderContext* ctx, RenderDrawObject* out, WORD pattern, INT width, COLORREF colour,
                           DWORD printer);
// A solid pen of the width and colour; a null handle when refused.
void GetRenderSolidPen(const RenderContext* ctx, RenderDrawObject* out, INT width, COLORREF colour);
// As MakeFillBrush, into `out`.
ErrorCode GetRenderFillBrush(const RenderContext* ctx, RenderDrawObject* out, WORD pattern, COLORREF colour,
                             INT highResolution);
// Deletes what the context keeps (none selected into a device context by
// then: the drawing puts stock objects back).
void ReleaseRenderDrawObjects(const RenderContext* ctx);
// How many objects are kept now (for the tests).
size_t KeptRenderDrawObjectCount();

void PenStyleToLinePattern(INT penStyle, BYTE* pattern);
void BrushToFillPattern(WORD brushStyle, DWORD hatch, BYTE* pattern);
// The bitmap pattern nearest to the monochrome bits stored in block `id`
// under `parent`; 0 when none fits.
ErrorCode FindNearestFillPattern(DWORD id, BlockRef* parent, BYTE* pattern);

ErrorCode GetDevicePaletteCaps(HDC dc, WORD* flags);
ErrorCode GetPrinterDrawingFlags(HDC dc, WORD* flags);
ErrorCode GetMetafileDrawingFlags(WORD* flags);
