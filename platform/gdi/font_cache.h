// Fonts realised for a device: the face fontconfig chose, loaded by FreeType
// at the device's pixel size, with the metrics and advances of code page
// 1252's characters. Realised fonts are kept for reuse and never freed
// while the process runs (their number is bounded by the distinct requests).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "platform/gdi/gdi_internal.h"

struct RealFont {
    FT_Face face = nullptr;
    int ppem = 0;         // character height in device pixels
    double xScale = 1.0;  // horizontal stretch from lfWidth
    TEXTMETRICA tm{};
    int advance[256] = {};  // device pixels
    FT_UInt glyph[256] = {};
    double angle = 0;  // escapement, radians counter-clockwise
    bool underline = false, strikeOut = false;
    int underlinePosition = 0, underlineThickness = 1;  // device pixels below the baseline
    int strikePosition = 0;                             // device pixels above the baseline
    std::string family;                                 // the face asked for, after mapping
};

// The font selected into the DC, realised at its mapping; null when no face is
// there. Calls and the returned font's face are guarded by FontMutex().
const RealFont* RealiseFont(const GdiDc& dc);
std::recursive_mutex& FontMutex();
// The face name fontconfig is asked for in place of a face of the period.
std::string MappedFamily(const LOGFONTA& lf);

// Printer pages (printer.cpp): the characters at their device origins on the
// baseline, as text.
void PrinterText(GdiDc& dc, const RealFont& font, const std::vector<DPoint>& origins, const BYTE* text, UINT count,
                 uint32_t color);
