// The sizes of a control bar by look and platform: button and glyph sizes
// and the glyph strip of each look, the bar's height and the places of its
// rows. Plain arithmetic over what the bar record knows.
#pragma once

#include "platform/types.h"

constexpr WORD kTopBarKind = 2;
constexpr WORD kBottomBarKind = 3;
constexpr int kMaxBarRows = 4;

// The platforms whose looks differ: the platform word's high half 120, 110
// and 100.
enum class BarPlatform { Win95, NT, Older };
// From the control block's platform letter.
BarPlatform CurrentBarPlatform();

struct ButtonMetrics {
    int buttonWidth, buttonHeight;
    int glyphWidth, glyphHeight;
    WORD strip;  // resource id of the glyph strip
};
ButtonMetrics ButtonMetricsFor(int look, bool colour, bool large);

struct BarShape {
    WORD kind;
    int look;
    BarPlatform platform;
    int rows;
    int buttonHeight;
    int textLineHeight;     // tmHeight + tmInternalLeading of the text font
    int controlLineHeight;  // the same of the control font
};
int ComputeBarHeight(const BarShape& shape);
// The tops and bottoms of all four rows in a client area of the height.
void PlaceBarRows(const BarShape& shape, int clientBottom, LONG (&tops)[kMaxBarRows], LONG (&bottoms)[kMaxBarRows]);
