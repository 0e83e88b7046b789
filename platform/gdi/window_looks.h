// The looks the window parts share: fills in system colours, the 3-D edges
// of frames and buttons, the caption and menu fonts, and menu text with its
// mnemonic underlined. What the gdi's window painting files share.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

void FillSys(HDC dc, const RECT& r, int colorIndex);
// A one-pixel ring inside r: top and left in one colour, bottom and right in
// the other.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight);
// r shrunk by n on each side.
RECT Inset(const RECT& r, int n);
bool IsEmptyRect(const RECT& r);
// A raised button face (the caption buttons, the scroll arrows and thumb):
// a white and black outer ring, light and grey inner one, face inside; a
// pressed one sunk.
void ButtonFace(HDC dc, const RECT& r, bool pressed = false);

// The glyph of a caption button (in the menu bar too, for a maximised
// child), a 9 x 8 cell centred in the button.
enum class CaptionGlyph { Close, Minimize, Maximize, Restore };
void PaintCaptionGlyph(HDC dc, const RECT& button, CaptionGlyph glyph);
// The icon of the window's class (its caption's and its system menu's), 0: none.
HICON ClassIconOf(HWND hwnd);

// Liberation Sans 8 pt at 96 dpi: the menus' font, and the caption's (bold).
HFONT MenuFont();
HFONT CaptionFont();

// Draws a menu item's label (its '&' marks taken out) at x, y (its top) in
// the DC's font, transparent, in the colour, the character at underline
// (-1: none) underlined.
void DrawMnemonicText(HDC dc, int x, int y, const std::string& shown, int underline, COLORREF color);
