// The three shapes of a popup tip: a plain box, a speech balloon (an ellipse
// with a pointer) and a callout (a box with a pointer). Their sizing from the
// text, their placement beside an anchor (flipped where the screen ends), the
// region of each shape and its drawing, composited over what the window
// showed so that the outside of the shape keeps it.
#pragma once

#include "platform/types.h"

// Style bits.
constexpr DWORD kTipBalloon = 1;  // an ellipse (else a box)
constexpr DWORD kTipWrapped = 2;  // several lines, shown longer
constexpr DWORD kTipPointer = 4;  // a pointer to the anchor, no border
// Placement bits: where the tip lies against its anchor; without 1 or 4 it
// is centred across, without 16 or 64 centred up and down.
constexpr DWORD kTipFromAnchorX = 1;  // starts at the anchor's x (extends right)
constexpr DWORD kTipToAnchorX = 4;    // ends at the anchor's x (extends left)
constexpr DWORD kTipFromAnchorY = 16; // starts at the anchor's y (below)
constexpr DWORD kTipToAnchorY = 64;   // ends at the anchor's y (above)

// Rectangles in the tip's client coordinates.
struct TipGeometry {
    RECT body;     // the whole window
    RECT ellipse;  // the balloon's ellipse, or the box
    RECT text;
};

// The size of the text in the font selected in dc. Wrapped text is made as
// narrow as it goes while it stays at least three lines high across and
// wider than tall by 5 : 4 (balloons) or 5 : 2 (boxes); format is the
// DrawText format it is drawn with.
SIZE MeasureTipText(HDC dc, const char* text, DWORD style, UINT format);
// The body, the ellipse or box and the text rectangle for text of that size.
TipGeometry LayOutTip(SIZE text, DWORD style, DWORD placement);
// The window's top-left corner on the screen for an anchor on the screen.
// With a pointer the placement is flipped where the tip would leave the
// screen (the box of a callout moves to the other end of its body); the
// tip is kept on the screen.
POINT PlaceTip(POINT anchor, SIZE screen, DWORD style, DWORD* placement, TipGeometry* geometry);
// The outline of the balloon or callout with its pointer (device units of
// the tip's client area); the caller deletes it.
HRGN CreateTipRegion(const TipGeometry& geometry, DWORD style, DWORD placement);

// What a tip is drawn with.
struct TipLook {
    const TipGeometry* geometry;
    DWORD style;
    DWORD placement;
    const char* text;
    UINT format;
    HFONT font;
    HBRUSH background;
    HBRUSH shadow;     // checker pattern of a balloon with a pointer, else 0
    COLORREF label;
};
// The box: filled, its text drawn over it.
void DrawBoxTip(HDC dc, const TipLook& look);
// The balloon and the callout: drawn off-screen over a copy of what dc shows
// and copied back, the outside of the shape unchanged; the balloon casts a
// checkered shadow 3 pixels left and down.
void DrawShapedTip(HDC dc, const TipLook& look);
