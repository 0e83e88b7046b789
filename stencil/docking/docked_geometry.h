// The geometry of a docked stencil set: the name bars stacked above the
// active stencil's view (the active bar always lowest), the splitter band on
// the inner edge, the hit test, and the size a docked or floating set asks
// for around its view.
#pragma once

#include "platform/types.h"
#include "stencil/arrangement/preferred_size.h"

constexpr WORD kSideFloating = 4;
constexpr WORD kSideUnset = 5;
constexpr int kSplitterBand = 4;
constexpr int kBarMargin = 4;
constexpr int kIconGlyph = 12;
constexpr int kMinDockedExtent = 8;  // a stored extent below this counts as not chosen

struct BarMetrics {
    int textHeight = 12;
    int barHeight = 16;
    int barPitch = 18;
    int iconInset = 3;
};
// From the bar font's height and average width; the defaults without a font.
BarMetrics MakeBarMetrics(bool haveFont, int fontHeight, int averageWidth);

// The client area less the splitter band (the whole area when floating).
RECT AreaInsideSplitter(const RECT& client, WORD side);
// The position a bar takes in the stack: the active one last, those after it
// one up. An active index outside the set keeps the order.
int BarPosition(int index, int active, int count);
// The bar's rectangle; an empty one at the bottom for an index outside the set.
RECT BarRect(const RECT& client, WORD side, int count, int active, int index, const BarMetrics& m);
// Where the stencil view goes: below the bars, or the whole area when floating.
RECT StencilAreaRect(const RECT& client, WORD side, int count, const BarMetrics& m);
// What a set adds around its stencil area.
SIZE NonClientExtent(WORD side, int count, const BarMetrics& m);
// HTCLIENT, or the splitter's edge code on the band.
int DockedHitTest(const RECT& client, WORD side, POINT p);
// The first bar by index that holds the point; -1 for none.
int BarAtPoint(const RECT& client, WORD side, int count, int active, POINT p, const BarMetrics& m);
bool InBarIcon(const RECT& bar, POINT p, const BarMetrics& m);
// Counting bars from the last up, the position after the last one whose
// bottom lies above y.
int InsertionIndexAt(const RECT& client, WORD side, int count, int y, const BarMetrics& m);

// The size a docked set asks for: a stored extent of at least 8 pixels
// stands for the preferred one of its axis and frees the other; the stencil
// area's size comes from the grid's preferred size for a host.
void NegotiateDockedSize(WORD side, int count, const BarMetrics& m, LONG dockedWidth, LONG dockedHeight,
                         int masters, WORD mode, PreferredSizeRecord* record);
// The record with the non-client extent taken off (-1) or added back (+1).
void ShiftByExtent(PreferredSizeRecord* record, SIZE extent, int sign);
