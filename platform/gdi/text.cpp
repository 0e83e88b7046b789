// Fonts through fontconfig and FreeType, text metrics and extents, and text
// drawn on raster DCs, into metafiles and onto printer pages.
#include "platform/gdi/text.h"

#include "platform/gdi/drawing_libraries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <tuple>
#include <vector>

#include "platform/gdi/font_cache.h"
#include "platform/gdi/metafile_records.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"

// Turns a DC's logical font into a loaded FreeType face with whole-pixel advances and metrics, and
// uses it to measure and draw byte text. The measuring and drawing calls take this one lock and
// pass through RealiseFont, then Advances, so extents and drawn text agree when no dx is given.
// Drawing goes on through a cache of one-bit glyphs to the surface, or hands pen origins to the
// printer; a metafile DC only records the call. FreeType faces are shared and carry a current size
// and transform, and the caches are plain statics, so they must be touched only with the lock
// held. It is recursive because RealiseFont takes it again inside callers that already hold it.
std::recursive_mutex& FontMutex() {
    static std::recursive_mutex m;
    return m;
}

namespace {

FT_Library Library() {
    // Set up once, on first use. A failed start leaves null for good, and LoadFace tests for that
    // before opening a file.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) l = nullptr;
        return l;
    }();
    return lib;
}

struct FaceAlias {
    const char* name;
    const char* family;
};
// The faces of the period and their metric-compatible stand-ins.
const FaceAlias kAliases[] = {
    {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},   {"System", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},       {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// Unicode of each code page 1252 byte (0 for the unassigned ones).
const std::array<char16_t, 256>& Unicode1252() {
    // Byte 0 is left out of the loop and keeps the value 0, so RealiseFont gives it glyph 0 like
    // the unassigned bytes.
    static std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 1; c < 256; ++c) {
            char in = static_cast<char>(c);
            WCHAR out = 0;
            if (MultiByteToWideChar(1252, 0, &in, 1, &out, 1) == 1) t[c] = out;
        }
        return t;
    }();
    return table;
}

// Asks fontconfig for the nearest scalable match and opens its file. It has no lock of its own and
// relies on RealiseFont holding the font lock. The result may be null, and a null is remembered
// too, so a request that failed is not tried again while its entry stays.
FT_Face LoadFace(const std::string& family, bool bold, bool italic) {
    // Requests by name, and the faces by file: many names come to the same few files.
    static std::map<std::string, FT_Face> byRequest;
    // Keyed by file and index within it, since one file can hold several faces. Entries are never
    // dropped: realised fonts and glyph keys hold these FT_Face pointers, so closing one would
    // leave them dangling.
    static std::map<std::pair<std::string, int>, FT_Face> byFile;
    // For the family "Arial" the four keys are "Arial|", "Arial|b", "Arial|i" and "Arial|bi".
    std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    if (auto it = byRequest.find(key); it != byRequest.end()) return it->second;
    if (byRequest.size() > 1024) byRequest.clear();  // only the look-ups go; the faces stay
    FT_Face face = nullptr;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before FcFontMatch: the configuration's rules and then
    // the defaults for whatever the pattern left open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && Library()) {
            // The path is copied into a string here because file points into match, which is
            // destroyed below.
            auto where = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
            if (auto it = byFile.find(where); it != byFile.end()) {
                face = it->second;
            } else {
                if (FT_New_Face(Library(), where.first.c_str(), index, &face)) face = nullptr;
                // A match can still be a bitmap-only font in spite of the FC_SCALABLE request. The
                // metrics divide by units_per_EM, which only a scalable face fills in, so such a
                // face is closed before anyone has seen it.
                if (face && !FT_IS_SCALABLE(face)) {
                    FT_Done_Face(face);
                    face = nullptr;
                }
                byFile[where] = face;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    byRequest[key] = face;
    return face;
}

LONG Round(double v) { return RoundDevice(v); }

constexpr int kMaxFontPixels = 4096;

// What makes two realised fonts the same: the logical font plus its size in device pixels. One
// font object used at two scales therefore has two entries. The face name is compared over its
// whole array, so bytes after the terminator count too; at worst that gives an extra entry.
struct FontKey {
    LOGFONTA lf;
    int height;  // device pixels, signed as lfHeight
    int width;
    bool operator<(const FontKey& o) const {
        int c = std::memcmp(&lf, &o.lf, sizeof lf);
        if (c) return c < 0;
        if (height != o.height) return height < o.height;
        return width < o.width;
    }
};

// Equal sizes mean there is no padding after or between the members. RealiseFont compares whole
// keys with memcmp, and padding bytes of no fixed value would make equal keys look different.
static_assert(sizeof(FontKey) == sizeof(LOGFONTA) + 2 * sizeof(int), "FontKey is compared as bytes");

// Scales the face's design units to device pixels. Must run after f.ppem, f.xScale and the advance
// table are set, because the average width falls back on the advance of 'x'. GetTextMetricsA turns
// the results into logical units later.
void FillMetrics(RealFont& f, const LOGFONTA& lf) {
    FT_Face face = f.face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double upem = face->units_per_EM;
    double scale = f.ppem / upem, xscale = scale * f.xScale;
    double winAscent = os2 ? os2->usWinAscent : face->ascender;
    double winDescent = os2 ? os2->usWinDescent : -face->descender;
    TEXTMETRICA& tm = f.tm;
    tm.tmAscent = Round(winAscent * scale);
    tm.tmDescent = Round(winDescent * scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - f.ppem;
    // The external leading is what the hhea line spacing has beyond the Windows cell. With a gap
    // of 90, ascender 900, descender -200 and a cell of 900 + 210, that is 90 + 1100 - 1110 = 80
    // units; at 20 pixels to an em of 1000 it comes to 1.6 pixels before rounding. Negative
    // results become 0.
    double lineGap = hhea ? hhea->Line_Gap + (hhea->Ascender - hhea->Descender) - (winAscent + winDescent) : 0;
    tm.tmExternalLeading = std::max<LONG>(0, Round(lineGap * scale));
    tm.tmAveCharWidth = os2 && os2->xAvgCharWidth ? Round(os2->xAvgCharWidth * xscale) : f.advance[static_cast<BYTE>('x')];
    tm.tmMaxCharWidth = Round((face->bbox.xMax - face->bbox.xMin) * xscale);
    // The weight asked for is reported, whichever weight the matched face has; the face's own is
    // used only when the request leaves it at 0.
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : (os2 ? os2->usWeightClass : FW_NORMAL);
    tm.tmOverhang = 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 255 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    bool fixed = FT_IS_FIXED_WIDTH(face);
    std::string fam = f.family;
    BYTE family = fixed ? FF_MODERN : (fam.find("Serif") != std::string::npos && fam.find("Sans") == std::string::npos) ? FF_ROMAN : FF_SWISS;
    // In the Windows headers TMPF_FIXED_PITCH has the reverse sense of its name: the bit set means
    // variable pitch.
    tm.tmPitchAndFamily = family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH);
    tm.tmCharSet = ANSI_CHARSET;
    // FreeType gives the underline as a negative height below the baseline, so it is negated into
    // a distance downwards. The strike-out position below is a distance upwards. At least one
    // pixel keeps an underline visible, and off the baseline, at small sizes.
    f.underlinePosition = std::max(1, static_cast<int>(Round(-face->underline_position * scale)));
    f.underlineThickness = std::max(1, static_cast<int>(Round(face->underline_thickness * scale)));
    f.strikePosition = os2 ? Round(os2->yStrikeoutPosition * scale) : tm.tmAscent / 3;
}

}  // namespace

// Picks the family to ask fontconfig for: a known alias first, in any letter case, then the
// requested name itself, and only for an empty name the pitch and family bits. The extra byte in
// the buffer guarantees a terminator even when lfFaceName fills its array.
std::string MappedFamily(const LOGFONTA& lf) {
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    for (const FaceAlias& a : kAliases)
        if (strcasecmp(face, a.name) == 0) return a.family;
    if (face[0]) return face;
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
    if (family == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
}

// Finds or builds the device-pixel font for the DC's current font and scales. Returns null when
// the font handle is unknown or no face could be loaded. The lock taken here ends with the call,
// so a caller must hold FontMutex itself for as long as it uses the pointer: a later call may
// clear the cache.
const RealFont* RealiseFont(const GdiDc& dc) {
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    static std::map<FontKey, RealFont> cache;
    // The entry found last, tried first: a run of calls mostly asks for one
    // font. Asked with the same font object at the same scales, while no font
    // object has been deleted (font objects do not change), it is that entry.
    static FontKey lastKey{};
    // Points into the cache. Every path that clears the cache goes on to remember a new entry, so
    // it never outlives what it points at. A remembered entry with a null face stands for a failed
    // load.
    static const RealFont* last = nullptr;
    static HFONT lastFont = 0;
    static double lastScaleX = 0, lastScaleY = 0;
    static int lastLogPixelsY = 0;
    static uint64_t lastDeletions = 0;
    const double scaleX = ScaleX(dc.st), scaleY = ScaleY(dc.st);
    const uint64_t deletions = FontDeletions();
    // The deletion count guards against a handle value being used again for a different font:
    // after any deletion the font object is looked up afresh.
    if (last && dc.st.font == lastFont && scaleX == lastScaleX && scaleY == lastScaleY &&
        dc.logPixelsY == lastLogPixelsY && deletions == lastDeletions)
        return last->face ? last : nullptr;
    const GdiFont* font = FindFont(dc.st.font);
    if (!font) return nullptr;
    auto remember = [&](const FontKey& key, const RealFont* found) {
        lastKey = key;
        last = found;
        lastFont = dc.st.font;
        lastScaleX = scaleX, lastScaleY = scaleY;
        lastLogPixelsY = dc.logPixelsY;
        lastDeletions = deletions;
    };
    LOGFONTA lf = font->lf;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    // The height in device pixels: 0 is the default of 12 points.
    double sy = std::fabs(scaleY);
    // A negative height is the em size and a positive one the cell height, so the sign is carried
    // along. With lfHeight 0 at 96 pixels per inch, 12 * 96 / 72 gives -16, an em of 16 pixels.
    int height = lf.lfHeight == 0 ? -Round(12.0 * dc.logPixelsY / 72) : static_cast<int>(Round(lf.lfHeight * sy));
    // A small font at a small scale can round to 0. It becomes one pixel with the sign of the
    // request, so that it is still read as em or cell height.
    if (height == 0) height = lf.lfHeight < 0 ? -1 : 1;
    // Glyphs are rendered whole: keep their size to what a page can show.
    height = std::clamp(height, -kMaxFontPixels, kMaxFontPixels);
    // A width of 0 means the face's natural proportions; the sign of lfWidth or of the scale does
    // not matter.
    int width = std::min(kMaxFontPixels, static_cast<int>(Round(std::fabs(lf.lfWidth * scaleX))));
    FontKey key{lf, height, width};
    if (last && std::memcmp(&key, &lastKey, sizeof key) == 0) {
        remember(key, last);
        return last->face ? last : nullptr;
    }
    if (auto it = cache.find(key); it != cache.end()) {
        remember(key, &it->second);
        return it->second.face ? &it->second : nullptr;
    }
    // Callers use a realised font only within one call, under the font lock,
    // so the cache may start again when it has grown large.
    if (cache.size() >= 512) cache.clear();
    RealFont& f = cache[key];
    // Remembered before the face is loaded. If the load fails, the entry keeps its null face and
    // the next call returns null at once without asking fontconfig again. It also replaces a
    // pointer that the clear above may have left dangling.
    remember(key, &f);
    f.family = MappedFamily(lf);
    FT_Face face = LoadFace(f.family, lf.lfWeight >= 600, lf.lfItalic != 0);
    if (!face) return nullptr;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double cell = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    // A cell height is brought down to an em size: with an em of 1000 units and a cell of 1250, a
    // height of 20 gives 20 * 1000 / 1250 = 16 pixels per em.
    f.ppem = height < 0 ? -height : std::max(1, static_cast<int>(Round(height * face->units_per_EM / cell)));
    f.face = face;
    // lfEscapement counts tenths of a degree, so 900 becomes a quarter turn, pi / 2.
    f.angle = lf.lfEscapement * M_PI / 1800.0;
    f.underline = lf.lfUnderline != 0;
    f.strikeOut = lf.lfStrikeOut != 0;
    if (width > 0 && os2 && os2->xAvgCharWidth) {
        // The average width the face would have unstretched. With xAvgCharWidth 500 in an em of
        // 1000 at 16 pixels it is 8, so a requested width of 12 gives an xScale of 1.5.
        double natural = os2->xAvgCharWidth * f.ppem / static_cast<double>(face->units_per_EM);
        f.xScale = width / natural;
    }
    // At 72 dpi a point is one pixel, so sizes are pixels in 26.6 fixed point, hence the 64.
    // ExtTextOutA builds its glyph key with the same expression; if the two differed, glyphs would
    // not fit their advances.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(Round(f.ppem * f.xScale * 64)), f.ppem * 64, 72, 72);
    // The face is shared and a transform would also turn the advances, which must be measured
    // along an upright line.
    FT_Set_Transform(face, nullptr, nullptr);
    const auto& uni = Unicode1252();
    for (int c = 0; c < 256; ++c) {
        FT_UInt g = uni[c] ? FT_Get_Char_Index(face, uni[c]) : 0;
        f.glyph[c] = g;
        // Rounds the 26.6 advance to whole pixels: 480 (7.5 pixels) gives 512 >> 6 = 8, and 479
        // gives 7. The load target matches the one-bit rendering, so hinted advances belong to the
        // glyphs drawn.
        if (FT_Load_Glyph(face, g, FT_LOAD_TARGET_MONO) == 0) f.advance[c] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    FillMetrics(f, lf);
    return &f;
}

// Font objects.

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    LOGFONTA lf = *font;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddFont(lf);
}

// The initialiser below is positional and depends on the member order of LOGFONTA. The DWORD
// arguments keep only their low byte. A null face name leaves the name empty, which lets
// MappedFamily choose by pitch and family.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{height, width, escapement, orientation, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline),
                static_cast<BYTE>(strikeOut), static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision),
                static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality), static_cast<BYTE>(pitchAndFamily), {}};
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

namespace {

GdiDc* Dc(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// These convert lengths, not positions: no origin is applied, and the absolute scale keeps widths
// and heights positive on a mirrored axis.
int ToLogicalX(const GdiDc& dc, double device) { return static_cast<int>(Round(device / std::fabs(ScaleX(dc.st)))); }
int ToLogicalY(const GdiDc& dc, double device) { return static_cast<int>(Round(device / std::fabs(ScaleY(dc.st)))); }

// The device advance of each character: its own, the character extra, the
// justification's share at break characters, or the caller's dx. Under the
// font lock, in a list kept between calls (let go when a long text has grown
// it): the caller is done with it before the next call.
const std::vector<double>& Advances(const GdiDc& dc, const RealFont& f, const BYTE* text, UINT n, const INT* dx) {
    static std::vector<double> adv;
    if (adv.capacity() > 4096 && n <= 4096) adv = {};
    adv.resize(n);
    double sx = std::fabs(ScaleX(dc.st));
    if (dx) {
        // The caller's spacing is in logical units and replaces everything else: character extra
        // and justification are not added. It stays fractional, so rounding happens only where a
        // glyph is placed.
        for (UINT i = 0; i < n; ++i) adv[i] = dx[i] * sx;
        return adv;
    }
    int extra = static_cast<int>(Round(dc.st.charExtra * sx));
    int breaks = 0;
    // The extra is the total for all breaks, scaled and rounded before it is shared out, so the
    // shares add up to it exactly. At scale 1, 7 units over 3 breaks gives 3, 2 and 2. Break
    // characters beyond breakCount get nothing, and the count starts afresh with each call.
    int breakExtra = static_cast<int>(Round(dc.st.breakExtra * sx)), breakCount = dc.st.breakCount;
    for (UINT i = 0; i < n; ++i) {
        adv[i] = f.advance[text[i]] + extra;
        if (breakCount > 0 && text[i] == f.tm.tmBreakChar && breaks < breakCount) {
            // The remainder goes to the first breaks, one unit each.
            adv[i] += breakExtra / breakCount + (breaks < breakExtra % breakCount ? 1 : 0);
            ++breaks;
        }
    }
    return adv;
}

}  // namespace

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const RealFont* f = RealiseFont(*dc);
    if (!f) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    *out = f->tm;
    // Metrics are logical units.
    auto y = [&](LONG v) { return static_cast<LONG>(ToLogicalY(*dc, v)); };
    // Each value is rounded on its own, so in logical units the height need not equal ascent plus
    // descent exactly.
    auto x = [&](LONG v) { return static_cast<LONG>(ToLogicalX(*dc, v)); };
    out->tmHeight = y(out->tmHeight), out->tmAscent = y(out->tmAscent), out->tmDescent = y(out->tmDescent);
    out->tmInternalLeading = y(out->tmInternalLeading), out->tmExternalLeading = y(out->tmExternalLeading);
    out->tmAveCharWidth = x(out->tmAveCharWidth), out->tmMaxCharWidth = x(out->tmMaxCharWidth);
    out->tmDigitizedAspectX = dc->logPixelsX;
    out->tmDigitizedAspectY = dc->logPixelsY;
    return TRUE;
}

// Returns the name the font was created with, not the family it was mapped to. For "Arial", a null
// buffer gives 6, the room needed with the terminator; a buffer of 4 receives "Ari" and gives 3,
// the characters copied without it.
int GetTextFaceA(HDC hdc, int size, LPSTR out) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return 0;
    const GdiFont* font = FindFont(dc->st.font);
    if (!font) return 0;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font->lf.lfFaceName, LF_FACESIZE);
    int n = static_cast<int>(std::strlen(face));
    if (!out) return n + 1;
    if (size <= 0) return 0;
    n = std::min(n, size - 1);
    std::memcpy(out, face, n);
    out[n] = 0;
    return n;
}

// Adds the device advances first and converts the sum once, so rounding does not pile up per
// character. The width runs along the text whatever its angle. An empty string has width 0 but
// still the height of the font.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out || count < 0 || (count > 0 && !text)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const RealFont* f = RealiseFont(*dc);
    if (!f) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    double w = 0;
    for (double a : Advances(*dc, *f, reinterpret_cast<const BYTE*>(text), static_cast<UINT>(count), nullptr)) w += a;
    out->cx = ToLogicalX(*dc, w);
    out->cy = ToLogicalY(*dc, f->tm.tmHeight);
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* out) { return GetTextExtentPoint32A(dc, text, count, out); }

// The caller's array needs last - first + 1 entries. These are the plain advances, without
// character extra or justification. The limit of 255 keeps the index inside the advance table.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, INT* widths) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !widths || first > last || last > 255) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const RealFont* f = RealiseFont(*dc);
    if (!f) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = ToLogicalX(*dc, f->advance[c]);
    return TRUE;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) { return GetCharWidth32A(dc, first, last, widths); }

UINT SetTextAlign(HDC hdc, UINT align) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return GDI_ERROR;
    // A metafile DC records the call and also changes its own state, so the previous value
    // returned and later queries stay right while recording.
    if (dc->meta) MetaRecordColorOrMode(*dc, META_SETTEXTALIGN, align);
    UINT old = dc->st.textAlign;
    dc->st.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC hdc) {
    GdiDc* dc = Dc(hdc);
    return dc ? dc->st.textAlign : GDI_ERROR;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
    GdiDc* dc = Dc(hdc);
    // A negative extra is legitimate, so failure is reported as the lowest int rather than -1.
    if (!dc) return static_cast<int>(0x80000000);
    if (dc->meta) MetaRecordColorOrMode(*dc, META_SETTEXTCHAREXTRA, static_cast<DWORD>(extra));
    int old = dc->st.charExtra;
    dc->st.charExtra = extra;
    return old;
}

int GetTextCharacterExtra(HDC hdc) {
    GdiDc* dc = Dc(hdc);
    return dc ? dc->st.charExtra : static_cast<int>(0x80000000);
}

BOOL SetTextJustification(HDC hdc, int breakExtra, int breakCount) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) MetaRecord(*dc, META_SETTEXTJUSTIFICATION, {breakExtra, breakCount});
    // The record above takes the arguments as given, while the state is normalised: a count of 0
    // or less switches justification off altogether, so Advances never divides by it.
    dc->st.breakExtra = breakCount > 0 ? breakExtra : 0;
    dc->st.breakCount = breakCount > 0 ? breakCount : 0;
    return TRUE;
}

// Drawing.

namespace {

// A glyph rendered once per face, size and rotation: its one-bit bitmap and
// where it sits against the pen position. Rendering does not depend on the
// position (no sub-pixel origin), so a kept glyph plots the same pixels.
struct GlyphKey {
    // The address can serve as identity because LoadFace keeps the faces it hands out open, so it
    // cannot come to mean another face.
    FT_Face face;
    // The size is in 26.6 pixels and the matrix in 16.16, where 0x10000 is 1.
    FT_F26Dot6 width, height;
    FT_Fixed xx, xy, yx, yy;
    FT_UInt glyph;
    bool operator<(const GlyphKey& o) const {
        return std::tie(face, width, height, xx, xy, yx, yy, glyph) <
               std::tie(o.face, o.width, o.height, o.xx, o.xy, o.yx, o.yy, o.glyph);
    }
};
struct GlyphBits {
    // Stays false for a glyph that failed to load. The entry is kept all the same, so the failure
    // is not repeated, and PlotGlyph skips it.
    bool drawn = false;  // FreeType rendered it as a one-bit bitmap
    // Columns to the right of the pen, and rows from the baseline up to the first bitmap row. With
    // top 10 and a baseline at y 50, row 0 lands on y 40.
    int left = 0, top = 0;
    unsigned rows = 0, width = 0, pitch = 0;
    std::vector<unsigned char> bits;
};

// Looked up under the font lock. Bounded like the realised fonts: it starts
// again when it has grown large (a page uses a few faces and sizes).
// Counts the times the glyph cache started again (what it gave out went).
unsigned gGlyphCacheEpoch = 0;

// Returns the kept glyph or renders it now. The pointer is good until the cache is next cleared: a
// std::map does not move its entries when others are added. Code that keeps pointers across calls
// must compare gGlyphCacheEpoch.
const GlyphBits* RenderedGlyph(const GlyphKey& key) {
    static std::map<GlyphKey, GlyphBits> cache;
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    if (cache.size() >= 8192) {
        cache.clear();
        ++gGlyphCacheEpoch;
    }
    FT_Face face = key.face;
    // The shared face may have been left at another font's size, so the size and transform are set
    // again before each rendering.
    FT_Set_Char_Size(face, key.width, key.height, 72, 72);
    FT_Matrix m{key.xx, key.xy, key.yx, key.yy};
    const bool turned = key.xx != 0x10000 || key.xy != 0 || key.yx != 0 || key.yy != 0x10000;
    FT_Set_Transform(face, turned ? &m : nullptr, nullptr);
    GlyphBits& g = cache[key];
    if (FT_Load_Glyph(face, key.glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            g.drawn = true;
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.rows = bm.rows;
            g.width = bm.width;
            // Kept rows are packed to whole bytes, 10 columns taking 2, whereas FreeType's rows
            // may be longer. That is why they are copied one at a time, each side stepping by its
            // own pitch.
            g.pitch = (bm.width + 7) / 8;
            g.bits.resize(static_cast<size_t>(g.pitch) * g.rows);
            for (unsigned row = 0; row < bm.rows; ++row)
                std::memcpy(g.bits.data() + static_cast<size_t>(row) * g.pitch,
                            bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, g.pitch);
        }
    }
    // Leaves the shared face upright for its next user.
    FT_Set_Transform(face, nullptr, nullptr);
    return &g;
}

// The glyphs of one face, size and rotation by character, as the cache gave
// them out: a run of calls mostly draws in one font. Under the font lock.
struct GlyphsByCharacter {
    GlyphKey base{};  // glyph 0
    unsigned epoch = 0;
    bool valid = false;
    const GlyphBits* bits[256] = {};

    // The slot is chosen by character alone. This holds because, within one face, a character
    // leads to one glyph index through the code page table.
    const GlyphBits* Get(GlyphKey key, BYTE c, FT_UInt glyph) {
        // The glyph number is taken out so that base describes only face, size and rotation;
        // otherwise each new character would look like a change of font.
        key.glyph = 0;
        if (!valid || epoch != gGlyphCacheEpoch || key.face != base.face || key.width != base.width ||
            key.height != base.height || key.xx != base.xx || key.xy != base.xy || key.yx != base.yx ||
            key.yy != base.yy) {
            std::fill(std::begin(bits), std::end(bits), nullptr);
            base = key;
            epoch = gGlyphCacheEpoch;
            valid = true;
        }
        if (bits[c]) return bits[c];
        key.glyph = glyph;
        const GlyphBits* g = RenderedGlyph(key);
        // Rendering this glyph may itself have cleared the cache, which leaves the other pointers
        // here dangling. g was inserted after the clear, so it alone is stored again.
        if (epoch != gGlyphCacheEpoch) {
            std::fill(std::begin(bits), std::end(bits), nullptr);
            epoch = gGlyphCacheEpoch;
        }
        return bits[c] = g;
    }
};

// Sets the glyph's black bits in the surface, with (gx, gy) the pen on the baseline. White bits
// leave the background alone. Both paths below must set the same pixels.
void PlotGlyph(GdiDc& dc, const ClipRects& clip, const GlyphBits& g, int gx, int gy, uint32_t color) {
    if (!g.drawn) return;
    Surface& s = *dc.surface;
    const uint32_t pixel = s.mono ? MonoPixel(color) : color;
    if (RasterFastPaths()) {
        // The glyph's box cut by each clip rectangle: only the bits inside are read.
        int64_t left = static_cast<int64_t>(gx) + g.left, top = static_cast<int64_t>(gy) - g.top;
        for (const RECT& c : clip) {
            int x0 = static_cast<int>(std::max<int64_t>(left, c.left));
            int x1 = static_cast<int>(std::min<int64_t>(left + g.width, c.right));
            int y0 = static_cast<int>(std::max<int64_t>(top, c.top));
            int y1 = static_cast<int>(std::min<int64_t>(top + g.rows, c.bottom));
            // Not just a short cut: with the box wholly to the right of the clip, x1 - left is
            // negative and as an unsigned column would send the loop far past the bits.
            if (x0 >= x1) continue;
            // Columns [c0, c1) of the glyph, a byte of bits at a time.
            const unsigned c0 = static_cast<unsigned>(x0 - left), c1 = static_cast<unsigned>(x1 - left);
            for (int y = y0; y < y1; ++y) {
                const unsigned char* bits = g.bits.data() + static_cast<size_t>(y - top) * g.pitch;
                uint32_t* row = s.Row(y) + x0;  // column c0 of the glyph
                // Starts at the byte holding c0 and masks both ends. For columns 3 to 11 (c0 = 3,
                // c1 = 12) the first byte keeps 0x1F, columns 3 to 7, and the second keeps 0xF0,
                // columns 8 to 11.
                for (unsigned at = c0 & ~7u; at < c1; at += 8) {
                    unsigned byte = bits[at >> 3];
                    if (at < c0) byte &= 0xFFu >> (c0 - at);
                    if (at + 8 > c1) byte &= ~(0xFFu >> (c1 - at));
                    while (byte) {
                        // A byte widened to 32 bits has 24 leading zeros of its own: 0x80 gives 24
                        // - 24 = 0, and 0x01 gives 31 - 24 = 7. The loop ends as each pass clears
                        // the bit it found.
                        int high = __builtin_clz(byte) - 24;  // 0 for the byte's first column
                        row[at + high - c0] = pixel;
                        byte &= ~(0x80u >> high);
                    }
                }
            }
        }
        return;
    }
    for (unsigned row = 0; row < g.rows; ++row) {
        const unsigned char* bits = g.bits.data() + static_cast<size_t>(row) * g.pitch;
        int y = gy - g.top + static_cast<int>(row);
        for (unsigned col = 0; col < g.width; ++col) {
            if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
            int x = gx + g.left + static_cast<int>(col);
            for (const RECT& c : clip)
                if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                    s.Row(y)[x] = pixel;
                    break;
                }
        }
    }
}

}  // namespace

// Finds the baseline start and direction from the alignment and angle, fills the backgrounds, then
// places each character at the running sum of the advances and finally adds the lines. The clip
// and raster operation are changed on the way and put back at the end, so a return added in
// between would have to restore them.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    GdiDc* dc = Dc(hdc);
    if (!dc || (count > 0 && !text)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    if (dc->meta) {
        MetaRecordText(*dc, x, y, options, rect, text, count, dx);
        return TRUE;
    }
    ScreenPixelsNeeded(*dc);  // before the font lock: the composition takes the windows' locks
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const RealFont* f = RealiseFont(*dc);
    if (!f) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
    UINT align = dc->st.textAlign;
    // With TA_UPDATECP the current position replaces the x and y arguments.
    if (align & TA_UPDATECP) x = dc->st.current.x, y = dc->st.current.y;
    const std::vector<double>& adv = Advances(*dc, *f, bytes, count, dx);
    double width = 0;
    for (double a : adv) width += a;
    double ca = std::cos(f->angle), sa = std::sin(f->angle);
    // Along the text (device, y down) and down from it.
    DPoint along{ca, -sa}, down{sa, ca};
    DPoint ref = ToDevice(dc->st, x, y);
    // TA_CENTER contains the TA_RIGHT bit, so the masked value is compared whole. For a width of
    // 80 the text starts 40 back when centred and 80 back when right-aligned.
    double shift = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_CENTER) == TA_RIGHT ? -width : 0;
    // How far the baseline lies below the reference point: none for TA_BASELINE, the descent above
    // it for TA_BOTTOM, the ascent below it for the default top. TA_BASELINE contains the
    // TA_BOTTOM bit and so must be tested first.
    double drop = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -f->tm.tmDescent : f->tm.tmAscent;
    DPoint base{ref.x + along.x * shift + down.x * drop, ref.y + along.y * shift + down.y * drop};
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the current position to its end and right-aligned text back to
        // its start. Centred text leaves it where it was.
        double end = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_CENTER) == TA_RIGHT ? -width : width;
        POINT d{static_cast<LONG>(Round(ref.x + along.x * end)), static_cast<LONG>(Round(ref.y + along.y * end))};
        DPtoLP(hdc, &d, 1);
        if ((align & TA_CENTER) != TA_CENTER) dc->st.current = d;
    }
    uint32_t fore = ResolveColor(*dc, dc->st.textColor);
    // A point at a along the text and d down from the baseline, in device units. Glyph origins,
    // the background cell and both lines use it, so they turn together.
    auto corner = [&](double a, double d) { return DPoint{base.x + along.x * a + down.x * d, base.y + along.y * a + down.y * d}; };
    // The clip goes back after an ETO_CLIPPED call.
    const bool clipped = rect && (options & ETO_CLIPPED);
    std::optional<RectList> savedClip;
    if (clipped) savedClip = dc->st.clip;
    RECT devRect{};
    if (rect) {
        devRect = ToDeviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
        if (options & ETO_OPAQUE) {
            HBRUSH bk = CreateSolidBrush(dc->st.bkColor);
            double l = devRect.left, t = devRect.top, r = devRect.right, b = devRect.bottom;
            int rop = dc->st.rop2;
            // FillShape draws with the DC's raster operation, and a text background must replace
            // what is there whatever the program has set.
            dc->st.rop2 = R2_COPYPEN;
            FillShape(*dc, {{{l, t}, {r, t}, {r, b}, {l, b}}}, ALTERNATE, bk);
            dc->st.rop2 = rop;
            DeleteObject(bk);
        }
        if (clipped) {
            RectList box{devRect};
            // An empty clip means no limit, so the rectangle then stands alone; otherwise it can
            // only narrow the clip the program chose.
            dc->st.clip = dc->st.clip ? CombineRects(*dc->st.clip, box, RGN_AND) : box;
        }
    }
    int rop = dc->st.rop2;
    dc->st.rop2 = R2_COPYPEN;
    // An ETO_OPAQUE rectangle takes the place of the text's own background cell, so only one of
    // the two is filled.
    if (dc->st.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
        DPolygon cell{corner(0, -f->tm.tmAscent), corner(width, -f->tm.tmAscent), corner(width, f->tm.tmDescent),
                      corner(0, f->tm.tmDescent)};
        HBRUSH bk = CreateSolidBrush(dc->st.bkColor);
        FillShape(*dc, {cell}, ALTERNATE, bk);
        DeleteObject(bk);
    }
    if (dc->job) {
        std::vector<DPoint> origins;
        double at = 0;
        for (UINT i = 0; i < count; ++i) {
            origins.push_back(corner(at, 0));
            at += adv[i];
        }
        PrinterText(*dc, *f, origins, bytes, count, fore);
    } else if (dc->surface) {
        ClipRects clip(*dc);
        GlyphKey key{f->face, static_cast<FT_F26Dot6>(Round(f->ppem * f->xScale * 64)), f->ppem * 64, 0x10000, 0, 0,
                     0x10000, 0};
        if (f->angle != 0) {
            // FreeType's y axis points up, so this is the usual anticlockwise rotation in 16.16. A
            // quarter turn gives xx = yy = 0, xy = -65536 and yx = 65536.
            key.xx = key.yy = static_cast<FT_Fixed>(Round(ca * 65536));
            key.xy = static_cast<FT_Fixed>(Round(-sa * 65536));
            key.yx = static_cast<FT_Fixed>(Round(sa * 65536));
        }
        // Shared by all DCs and guarded by the font lock held above. Switching fonts only empties
        // it; the glyphs themselves stay in RenderedGlyph's cache.
        static GlyphsByCharacter glyphs;
        double at = 0;
        for (UINT i = 0; i < count; ++i) {
            DPoint origin = corner(at, 0);
            at += adv[i];
            const GlyphBits* g = RasterFastPaths() ? glyphs.Get(key, bytes[i], f->glyph[bytes[i]])
                                                   : (key.glyph = f->glyph[bytes[i]], RenderedGlyph(key));
            // Only the final position is rounded. The running sum keeps its fractions, so scaled
            // dx values do not drift: advances of 2.5 put the third glyph at exactly 5.
            PlotGlyph(*dc, clip, *g, static_cast<int>(Round(origin.x)), static_cast<int>(Round(origin.y)), fore);
        }
    }
    // Underline and strike-out run the whole width.
    HBRUSH line = (f->underline || f->strikeOut) ? CreateSolidBrush(dc->st.textColor) : 0;
    if (f->underline) {
        double d0 = f->underlinePosition, d1 = d0 + f->underlineThickness;
        FillShape(*dc, {{corner(0, d0), corner(width, d0), corner(width, d1), corner(0, d1)}}, ALTERNATE, line);
    }
    if (f->strikeOut) {
        // The strike-out position counts upwards from the baseline, hence the minus sign; the line
        // borrows the underline's thickness.
        double d0 = -f->strikePosition, d1 = d0 + f->underlineThickness;
        FillShape(*dc, {{corner(0, d0), corner(width, d0), corner(width, d1), corner(0, d1)}}, ALTERNATE, line);
    }
    if (line) DeleteObject(line);
    dc->st.rop2 = rop;
    if (clipped) dc->st.clip = std::move(savedClip);
    return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    // Must come before the cast, which would turn -1 into a count of over four thousand million.
    if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Enumeration.

namespace {

std::vector<std::string> Families() {
    std::vector<std::string> out;
    std::set<std::string> seen;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch) {
                std::string ansi;
                Utf8ToAnsi(reinterpret_cast<const char*>(fam), &ansi);
                // A name must leave room for its terminator in lfFaceName, or it could not be
                // asked for again; longer ones are left out.
                if (ansi.size() < LF_FACESIZE && seen.insert(ansi).second) out.push_back(ansi);
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    // The faces of the period, where their stand-ins are there.
    for (const FaceAlias& a : kAliases)
        if (seen.count(a.family) && seen.insert(a.name).second && std::strcmp(a.name, "System") != 0) out.push_back(a.name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Realises each matching family on the caller's DC and passes its metrics to the callback. Returns
// the callback's last value, or 1 when it was never called; a callback result of 0 ends the
// enumeration.
int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !proc) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    int result = 1;
    for (const std::string& name : Families()) {
        if (family && strcasecmp(family, name.c_str()) != 0) continue;
        LOGFONTA lf{};
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        HFONT font = CreateFontIndirectA(&lf);
        HFONT old = SelectObject(hdc, font);
        TEXTMETRICA tm{};
        bool ok = GetTextMetricsA(hdc, &tm);
        // The old font goes back, and the temporary one is deleted, before the callback runs. The
        // callback therefore sees the DC as its caller left it, and stopping early leaves nothing
        // to undo.
        SelectObject(hdc, old);
        DeleteObject(font);
        if (!ok) continue;
        // The callback gets the positive cell height that was measured, in place of the em height
        // of -16 used for the request.
        lf.lfHeight = tm.tmHeight;
        // The metrics bit set means variable pitch, so it is translated into the LOGFONT pitch
        // values rather than copied.
        lf.lfPitchAndFamily = static_cast<BYTE>((tm.tmPitchAndFamily & 0xF0) | ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
        if (!result) break;
    }
    return result;
}

// Only the face name of the request is read. An empty name becomes null, which asks
// EnumFontFamiliesA for all families.
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD) {
    if (!font) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font->lfFaceName, LF_FACESIZE);
    return EnumFontFamiliesA(hdc, face[0] ? face : nullptr, proc, data);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, while GCC defines __SANITIZE_ADDRESS__. The tests are
// nested because a compiler without __has_feature could not parse the call on the same line.
#define PLEXA_GDI_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PLEXA_GDI_ASAN)
// The system's fontconfig leaves pieces of its parsed configuration
// unreachable, and so does the ODBC driver manager with its settings files
// (the database add-on's); that is not this program's leak to report.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its fixed name, hence the C linkage. Each line
    // suppresses leaks whose stack passes through a matching library.
    return "leak:libfontconfig.so\nleak:libodbcinst.so\nleak:libodbc.so\n";
}
#endif
