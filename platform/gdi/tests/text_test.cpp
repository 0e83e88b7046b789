// Fonts and text: the faces of the period mapped to the Liberation fonts,
// metrics at 96 dpi against the fonts' own numbers, extents with character
// extra and justification, drawing along an escapement.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font_cache.h"
#include "platform/gdi/tests/gdi_test_util.h"

namespace {

// Asks GDI for fonts by period face names and checks the results against three references:
// fontconfig's and FreeType's reading of the font file, GDI's own extents, and pixels read back
// from memory bitmaps. Most tests build a font here, select it into a DC, measure or draw, then
// select the stock font before deleting theirs, since a font should not be deleted while a DC
// holds it. A negative height asks for the em size and a positive one for the cell; escapement is
// in tenths of a degree, so 900 points straight up.
HFONT Font(const char* face, int height, int escapement = 0, int weight = FW_NORMAL) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = weight;
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name
    // is cut but still ends in a zero.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The font file fontconfig gives for a family, as FreeType reads it.
struct FontFile {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit FontFile(const char* family) {
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        // Both substitutions must come before the match: fontconfig expects the configured aliases
        // and the defaults to be filled into the pattern first.
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult r;
        FcPattern* m = FcFontMatch(nullptr, p, &r);
        FcChar8* file = nullptr;
        FcPatternGetString(m, FC_FILE, 0, &file);
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, reinterpret_cast<const char*>(file), 0, &face);
        // The file name belongs to the matched pattern, so the pattern is destroyed after FreeType
        // has opened the file.
        FcPatternDestroy(m);
        FcPatternDestroy(p);
    }
    ~FontFile() {
        // The face goes first: closing the library would also free its faces and leave this
        // pointer dangling.
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

struct FaceCase {
    const char* asked;
    const char* family;
};

TEST(Text, FacesOfThePeriodMapToLiberation) {
    const FaceCase cases[] = {{"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
                              {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
                              {"arial", "Liberation Sans"},           {"", "Liberation Sans"}};
    for (const FaceCase& c : cases) {
        LOGFONTA lf{};
        std::strncpy(lf.lfFaceName, c.asked, LF_FACESIZE - 1);
        EXPECT_EQ(MappedFamily(lf), c.family) << c.asked;
    }
    LOGFONTA fixed{};
    // No face name is set here, so pitch and family make the difference: the unnamed request in
    // the table expects Sans, this one Mono.
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    EXPECT_EQ(MappedFamily(fixed), "Liberation Mono");
    // The one fixed-pitch face among them has one advance for every character.
    MemDc m(4, 4);
    HFONT mono = Font("Courier New", -16);
    SelectObject(m.dc, mono);
    INT w[3];
    // The range includes both ends, so 'i' to 'k' fills exactly three widths; a narrow and a wide
    // letter are then compared.
    ASSERT_TRUE(GetCharWidth32A(m.dc, 'i', 'k', w));
    EXPECT_EQ(w[0], w[2]);
    TEXTMETRICA tm;
    GetTextMetricsA(m.dc, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is clear for fixed pitch";
    // The high four bits hold the family, the low four the pitch flags.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_MODERN);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
}

// Liberation Sans at 96 dpi against the numbers in the font file.
TEST(Text, MetricsMatchTheFontAt96Dpi) {
    FontFile file("Liberation Sans");
    ASSERT_NE(file.face, nullptr);
    // The table belongs to the face, so it can be read as long as the FontFile lives and must not
    // be freed here.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(file.face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    double upem = file.face->units_per_EM;
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (int points : {8, 10, 12, 24}) {
        // A point is 1/72 inch: 8 points give 10.67, rounded to 11 pixels, and 12 points give
        // exactly 16.
        int ppem = static_cast<int>(std::lround(points * 96 / 72.0));
        HFONT f = Font("Arial", -ppem);
        SelectObject(dc, f);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(dc, &tm));
        // Font units scale by ppem / upem, with upem a double so that the division keeps its
        // fraction. One pixel of slack covers rounding either way.
        EXPECT_NEAR(tm.tmAscent, os2->usWinAscent * ppem / upem, 1) << points;
        EXPECT_NEAR(tm.tmDescent, os2->usWinDescent * ppem / upem, 1) << points;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // The negative height fixed the em at ppem, so whatever the cell has beyond that is
        // internal leading.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - ppem);
        EXPECT_NEAR(tm.tmAveCharWidth, os2->xAvgCharWidth * ppem / upem, 1) << points;
        EXPECT_EQ(tm.tmDigitizedAspectY, 96);
        // Advances against the font's own, unhinted ones.
        FT_Set_Pixel_Sizes(file.face, 0, ppem);
        const char* text = "Hamburgefonstiv";
        double expected = 0;
        for (const char* p = text; *p; ++p) {
            FT_Load_Char(file.face, static_cast<unsigned char>(*p), FT_LOAD_NO_HINTING);
            // linearHoriAdvance is 16.16 fixed point, hence the division by 65536 to get pixels.
            expected += file.face->glyph->linearHoriAdvance / 65536.0;
        }
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
        // Each glyph's advance may be rounded by up to half a pixel: for these 15 characters the
        // slack is 1 + 7.5 = 8.5.
        EXPECT_NEAR(size.cx, expected, 1 + std::strlen(text) * 0.5) << points;
        EXPECT_EQ(size.cy, tm.tmHeight);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    // A positive height is the cell height.
    HFONT cell = Font("Arial", 20);
    SelectObject(dc, cell);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteDC(dc);
    DeleteDC(screen);
}

TEST(Text, MetricsFollowTheMapping) {
    MemDc m(4, 4);
    // The mode is set before the font is selected and measured, so both its height and the metrics
    // are in twips: 1440 to the inch, or 15 to a pixel at 96 dpi.
    SetMapMode(m.dc, MM_TWIPS);
    HFONT f = Font("Arial", -240);  // 12 points in twips: 16 pixels
    SelectObject(m.dc, f);
    TEXTMETRICA tm;
    GetTextMetricsA(m.dc, &tm);
    // Back to pixels, so that -16 below asks for the same size as -240 twips did.
    SetMapMode(m.dc, MM_TEXT);
    TEXTMETRICA px;
    HFONT p = Font("Arial", -16);
    SelectObject(m.dc, p);
    GetTextMetricsA(m.dc, &px);
    EXPECT_NEAR(tm.tmHeight, px.tmHeight * 15, 15) << "twips are 15 to the pixel";
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(p);
}

TEST(Text, CharacterExtraAndJustification) {
    MemDc m(4, 4);
    HFONT f = Font("Arial", -16);
    SelectObject(m.dc, f);
    SIZE plain, extra, justified;
    const char* text = "a b c d";
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, text, 7, &plain));
    EXPECT_EQ(SetTextCharacterExtra(m.dc, 2), 0);
    EXPECT_EQ(GetTextCharacterExtra(m.dc), 2);
    GetTextExtentPoint32A(m.dc, text, 7, &extra);
    // The extra is added after every character, the last included: 7 * 2 = 14 units.
    EXPECT_EQ(extra.cx, plain.cx + 7 * 2);
    // Cleared so that the next extent shows the justification alone.
    SetTextCharacterExtra(m.dc, 0);
    // Ten units over three breaks: 4, 3 and 3.
    ASSERT_TRUE(SetTextJustification(m.dc, 10, 3));
    GetTextExtentPoint32A(m.dc, text, 7, &justified);
    EXPECT_EQ(justified.cx, plain.cx + 10);
    SetTextJustification(m.dc, 0, 0);
    GetTextExtentPoint32A(m.dc, text, 7, &justified);
    EXPECT_EQ(justified.cx, plain.cx);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// The bounding box of the pixels in a colour.
RECT Ink(const MemDc& m, int w, int h, COLORREF c) {
    // Starts inside out, so the first match sets every edge. If nothing matches, right stays -1,
    // which a caller can test for.
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.At(x, y) == c) {
                r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                // Right and bottom are one past the last pixel, so right - left is the width.
                r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST(Text, DrawsInTheTextColourAlongTheEscapement) {
    const char* text = "HHHHHH";
    MemDc m(120, 120);
    HFONT flat = Font("Arial", -20);
    SelectObject(m.dc, flat);
    SetTextColor(m.dc, RGB(255, 0, 0));
    SetBkMode(m.dc, TRANSPARENT);
    SIZE size;
    GetTextExtentPoint32A(m.dc, text, 6, &size);
    ASSERT_TRUE(TextOutA(m.dc, 10, 10, text, 6));
    RECT ink = Ink(m, 120, 120, RGB(255, 0, 0));
    EXPECT_GT(ink.right - ink.left, ink.bottom - ink.top) << "runs across";
    // The extent counts advances, while ink leaves out the space beside the first and last glyphs,
    // hence the slack.
    EXPECT_NEAR(ink.right - ink.left, size.cx, 4);
    EXPECT_GE(ink.top, 10) << "TA_TOP: the cell starts at y";
    SaveDcAsPng(m.dc, "/dev/null");
    // 90 degrees: the same text runs upwards from the reference point.
    RECT all{0, 0, 120, 120};
    // Wipes the first run, whose red pixels would otherwise widen the next bounding box.
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT up = Font("Arial", -20, 900);
    SelectObject(m.dc, up);
    SetTextAlign(m.dc, TA_BASELINE);
    ASSERT_TRUE(TextOutA(m.dc, 60, 110, text, 6));
    ink = Ink(m, 120, 120, RGB(255, 0, 0));
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "runs upwards";
    EXPECT_NEAR(ink.bottom - ink.top, size.cx, 4);
    EXPECT_LE(ink.bottom, 111);
    EXPECT_LE(ink.right, 61) << "a baseline at x, the glyphs to its left";
    // An opaque background fills the cell; the ROP2 leaves text alone.
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(m.dc, flat);
    // Alignment stays with the DC; left at TA_BASELINE, text drawn at y 0 would lie mostly above
    // the bitmap.
    SetTextAlign(m.dc, TA_TOP | TA_LEFT);
    SetBkMode(m.dc, OPAQUE);
    SetBkColor(m.dc, RGB(0, 0, 255));
    // With R2_NOP pens and brushes would leave the bitmap unchanged, so blue and red pixels
    // appearing below show that text ignores it.
    SetROP2(m.dc, R2_NOP);
    TextOutA(m.dc, 0, 0, text, 6);
    EXPECT_EQ(m.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(m.At(size.cx + 2, 1), RGB(255, 255, 255));
    EXPECT_NE(Ink(m, 120, 120, RGB(255, 0, 0)).right, -1);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(flat);
    DeleteObject(up);
}

// Glyphs are rendered once per face, size and rotation and kept: drawing a
// run again, after other sizes and angles, plots the same pixels.
TEST(Text, KeptGlyphsDrawAsRenderedOnes) {
    struct Run {
        int height, escapement;
    };
    // The last two runs repeat the first two after another angle and size have been drawn, so they
    // should match entries 0 and 1.
    const Run runs[] = {{-20, 0}, {-20, 300}, {-21, 0}, {-20, 0}, {-20, 300}};
    std::vector<std::vector<COLORREF>> drawn;
    for (const Run& r : runs) {
        // A new bitmap for each run, so that differences come from the glyphs and not from earlier
        // drawing.
        MemDc m(80, 80);
        HFONT f = Font("Arial", r.height, r.escapement);
        SelectObject(m.dc, f);
        SetBkMode(m.dc, TRANSPARENT);
        SetTextAlign(m.dc, TA_BASELINE);
        TextOutA(m.dc, 10, 60, "Ag", 2);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) pixels.push_back(m.At(x, y));
        drawn.push_back(pixels);
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    EXPECT_EQ(drawn[3], drawn[0]);
    EXPECT_EQ(drawn[4], drawn[1]);
    EXPECT_NE(drawn[1], drawn[0]) << "the angle is part of what is kept";
    EXPECT_NE(drawn[2], drawn[0]) << "and the size";
}

// A font handle given out again (its slot reused until the generation comes
// round) names a new font: it is measured afresh, not as the font last asked.
TEST(Text, AFontHandleGivenOutAgainIsMeasuredAfresh) {
    MemDc m(8, 8);
    auto height = [&](HFONT f) {
        HGDIOBJ old = SelectObject(m.dc, f);
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(m.dc, &tm));
        // Puts the previous font back, so the measured one can be deleted by the caller.
        SelectObject(m.dc, old);
        return tm.tmHeight;
    };
    auto make = [](int h) { return CreateFontA(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); };
    HFONT big = make(-40);
    const LONG bigHeight = height(big);
    HFONT small = make(-10);
    const LONG smallHeight = height(small);
    DeleteObject(small);
    // Without two different heights the final check could not tell a fresh measurement from a
    // stale one.
    ASSERT_NE(bigHeight, smallHeight);
    height(big);  // the font asked last
    const HFONT first = big;
    DeleteObject(big);
    HFONT again = 0;
    // Each handle that does not match is deleted at once, which frees its slot for the next round.
    // The bound ends the search if the value never returns.
    for (int i = 0; i < 100000 && !again; ++i) {
        HFONT f = make(-10);
        if (f == first) again = f;
        else DeleteObject(f);
    }
    ASSERT_NE(again, 0u) << "the handle did not come round";
    EXPECT_EQ(height(again), smallHeight);
    DeleteObject(again);
}

TEST(Text, AlignmentAndCurrentPosition) {
    MemDc m(200, 40);
    HFONT f = Font("Arial", -16);
    SelectObject(m.dc, f);
    SIZE size;
    GetTextExtentPoint32A(m.dc, "ab", 2, &size);
    SetTextAlign(m.dc, TA_UPDATECP);
    MoveToEx(m.dc, 10, 5, nullptr);
    // With TA_UPDATECP the 0, 0 passed here is ignored: text starts at the current position, 10,
    // 5, and moves it on by the extent.
    TextOutA(m.dc, 0, 0, "ab", 2);
    POINT cp;
    GetCurrentPositionEx(m.dc, &cp);
    EXPECT_EQ(cp.x, 10 + size.cx);
    EXPECT_EQ(cp.y, 5);
    EXPECT_EQ(GetTextAlign(m.dc), TA_UPDATECP);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

int CountFaces(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* names = reinterpret_cast<std::vector<std::string>*>(data);
    names->push_back(lf->lfFaceName);
    // A zero return stops the enumeration and becomes its result, so the caller's EXPECT_TRUE also
    // fails if it stops at a face that is not TrueType.
    return type == TRUETYPE_FONTTYPE;
}

TEST(Text, EnumeratesFamiliesOnce) {
    MemDc m(4, 4);
    std::vector<std::string> names;
    EXPECT_TRUE(EnumFontFamiliesA(m.dc, nullptr, CountFaces, reinterpret_cast<LPARAM>(&names)));
    for (const char* want : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "Arial", "Times New Roman", "Courier New"})
        EXPECT_EQ(std::count(names.begin(), names.end(), want), 1) << want;
    // Emptied so that the count of one below comes from the named enumeration alone.
    names.clear();
    EnumFontFamiliesA(m.dc, "Times New Roman", CountFaces, reinterpret_cast<LPARAM>(&names));
    ASSERT_EQ(names.size(), 1u);
}

}  // namespace
