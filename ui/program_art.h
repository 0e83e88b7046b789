// The program's own artwork by id: icons 12000 to 12036 and the glyph strip
// (bitmap 2003), from the resource module or, when missing there, from the
// library's own module; and the drawing of a glyph of the strip.
#pragma once

#include "platform/types.h"

constexpr WORD kFirstProgramIcon = 12000;
constexpr WORD kLastProgramIcon = 12036;
constexpr WORD kGlyphStripBitmap = 2003;
constexpr int kConnectionPointGlyphRow = 224;
constexpr int kConnectionPointGlyphColumn = 16;
// Rows below this hold 7 x 7 glyphs copied as they stand; the others 16 x 16
// glyphs drawn through the mask of column 0.
constexpr int kFirstMaskedGlyphRow = 33;

// The modules the program's artwork comes from, in the order to try them:
// the resource module, then the library's own (0 where there is none).
void ProgramArtModules(HMODULE (&modules)[2]);

// The icon of the id (null for an id outside 12000 to 12036 or one that
// cannot be loaded).
HICON LoadProgramIcon(WORD id);

// Selects the strip (loaded once and kept) into the context; false when it
// cannot be loaded.
bool SelectGlyphStrip(HDC dc);
void DeleteGlyphStrip();
// Draws the glyph of (row, column) of the strip centred on (x, y) from the
// memory context that holds it (selected there first when select is set):
// a small glyph from (column + 5, row + 5) by plain copy, a masked one by
// its mask (AND) and then its image (XOR).
void DrawGlyph(HDC dc, HDC memory, bool select, int row, int column, int x, int y);
