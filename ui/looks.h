// The 3-D looks of frames and buttons, dithered brushes and the colour
// arithmetic of the interface. Rectangles are inclusive-exclusive; those the
// drawing shrinks are changed in place to the interior.
#pragma once

#include "platform/types.h"

// Each component halfway to 255.
COLORREF LightenColor(COLORREF colour);
// Each component below 128 to 0, the others to 2c - 255.
COLORREF StretchUpperHalf(COLORREF colour);
// Whether the display shows more than 16 colours, and more than 256 or
// without a palette: solid brushes then, else dithered ones.
bool DisplayHasManyColours(HDC dc);
// A solid brush on a display of many colours, else an 8 x 8 checker of the
// colour (rows 0x55 and 0xAA).
HBRUSH CreateDitherBrush(HDC dc, COLORREF colour);
void FillRectDithered(HDC dc, COLORREF colour, const RECT* rect);
// The inclusive rectangle with a temporary solid brush.
void FillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour);

// Outer top and left window frame, inner top and left shadow, inner bottom
// and right 3-D light, outer bottom and right highlight; shrinks by 2.
void DrawSunkenEdge(HDC dc, RECT* rect);
// Outer top and left highlight, inner 3-D light, inner bottom and right
// shadow, outer bottom and right window frame; shrinks by 2.
void DrawRaisedEdge(HDC dc, RECT* rect);
// A dithered fill of the light button face (palette colour 3) and the
// sunken edge; the content then offset by (1, 1).
void DrawSunkenBox(HDC dc, RECT* rect);
// A button-face fill and the raised edge; the right and bottom then in by 1.
void DrawRaisedBox(HDC dc, RECT* rect);
// 0 sunken, 1 raised, 2 down (light dithered face, raised edge, content
// offset by 1), 3 pressed (face, sunken edge, right and bottom in by 1).
void DrawButtonFace(HDC dc, RECT* rect, int state);
// A shadow line from x1 to x2 at y and a highlight line at y + 1.
void DrawShadowLine(HDC dc, int x1, int x2, int y);
// The light button face: the button-face colour lightened on a display of
// many colours.
COLORREF LightButtonFace(HDC dc);
