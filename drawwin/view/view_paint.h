// Painting a drawing view in its two passes: the erase pass fills all that
// is not a shape (outside the page, the page's shadow and border, the page
// with its colour or grid, the page breaks); the paint pass draws the
// shapes of the background pages and then of the page itself.
#pragma once

#include "platform/types.h"

struct HandlerNode;
struct MessageRecord;
struct DrawingViewRecord;

WORD PaintDrawingWindow(HandlerNode* node, MessageRecord* record, void* parameter);
WORD EraseDrawingWindow(HandlerNode* node, MessageRecord* record, void* parameter);
// The shadow strips (when shadow) and the border frame (when border) of the
// page rectangle, in the device context's logical coordinates.
void DrawPageFrame(HDC dc, const RECT* page, bool border, bool shadow);
constexpr unsigned short kErrNoMemoryDC = 8305;
// The connection points of the shapes the view shows, each the strip's
// glyph centred on it, over the paint rectangle (window coordinates; null:
// the client area); without a paint context the window's own is taken.
WORD DrawConnectionPoints(DrawingViewRecord* view, const RECT* paint);
// A screen colour: its setting's RGB value, or its palette index while the
// colour model draws palette indexes.
COLORREF ScreenColour(COLORREF setting, WORD paletteIndex);
// The two shadow strips of a page rectangle: below it and right of it.
void PageShadowStrips(const RECT* page, RECT* below, RECT* right);
