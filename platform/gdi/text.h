// Fonts and text. Faces come from fontconfig, the faces of the period mapped
// to metric-compatible ones (Arial and Helvetica to Liberation Sans, Times New
// Roman to Liberation Serif, Courier New to Liberation Mono); glyphs and
// metrics come from FreeType at the DC's resolution. Heights and widths are
// logical units: a negative lfHeight is the character height (the em), a
// positive one the cell height.
#pragma once

#include "platform/gdi/gdi_types.h"

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out);
int GetTextFaceA(HDC dc, int size, LPSTR out);
// Extents include the character extra and the justification set on the DC.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* out);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* out);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);

// Text is drawn in the text colour (no ROP2), on the background colour in
// OPAQUE mode, along the font's escapement (tenths of a degree,
// counter-clockwise).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// dx: the advance of each character in logical units (may be null).
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
UINT SetTextAlign(HDC dc, UINT align);  // GDI_ERROR on failure
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);  // 0x80000000 on failure
int GetTextCharacterExtra(HDC dc);
// breakExtra logical units spread over breakCount break characters of the
// next text drawn or measured.
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount);

// Font enumeration: each face fontconfig knows (and the mapped names of the
// period), once per face; the callback returns 0 to stop.
struct NEWTEXTMETRICA;
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);
int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD flags);
