// Formatter metrics of fixed sizes for the tests: every character 6 pixels
// (7 in the bold font), lines 13, 4 dialog units to a character and 8 to a
// line.
#pragma once

#include "dialogs/engine/markup_formatter.h"

inline int FixedTextWidth(void*, int font, const char*, int length) { return length * (font == 1 ? 7 : 6); }

inline FormatterMetrics FixedMetrics() {
    FormatterMetrics m;
    m.charWidth = 6;
    m.lineHeight = 13;
    m.unitsWidth = 192;
    m.unitsHeight = 52;
    m.blankWidth = 3;
    m.zeroWidth = 6;
    m.defaultFont = 0;
    m.MeasureLine = FixedTextWidth;
    return m;
}
