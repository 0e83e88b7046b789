// Drawing objects: pens, brushes (solid, hatched, pattern), bitmaps and DIBs,
// palettes, stock objects, selection and deletion.
#pragma once

#include "platform/gdi/gdi_types.h"

// Widths are logical units; 0 and 1 draw one device pixel. The dashed and
// dotted styles are drawn only one pixel wide (wider ones draw solid).
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// An 8 x 8 (or larger) bitmap tiled from the brush origin; a monochrome one
// draws its 0 bits in the text colour and its 1 bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// packedDib: a BITMAPINFO followed by its bits, in a global block.
HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HGDIOBJ GetStockObject(int index);
// The brush of a system colour (COLOR_*), following the colour as it
// changes; never deleted. The calls that take a brush also take the colour
// index + 1 in its place.
HBRUSH GetSysColorBrush(int index);
// Pens, brushes, fonts and bitmaps return the object they replace; a region
// becomes the clip region and returns its complexity. A bitmap goes only into
// a memory DC, and into one at a time.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Stock objects are never deleted; an object selected into a DC is refused.
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
BOOL UnrealizeObject(HGDIOBJ object);

// Bitmaps: 1 bit (monochrome) or the display's 32 bits per pixel.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
// Bitmaps and icons from a module's resources (RT_BITMAP, a DIB without its
// file header); a 1-bit black-and-white DIB gives a monochrome bitmap.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

// DIBs: 1, 4, 8, 24 and 32 bits per pixel, BI_RGB, bottom-up or top-down.
// DIB sections are 32 bits per pixel.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// With null bits, fills in the header (and biSizeImage); else copies lines
// rows in the header's format (1, 4, 8, 24 or 32 bits).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// Palettes. The display has 24-bit colour: nothing is realised, PALETTEINDEX
// colours resolve through the DC's selected palette.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);  // 0: nothing to map on a 24-bit display
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);  // 0: no system palette
