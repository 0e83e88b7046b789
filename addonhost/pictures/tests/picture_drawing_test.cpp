// Pictures drawn into pixels: metafiles played with their window on the
// destination box (mapping, mirroring, clipping, re-created fonts, the
// colour override), damaged and refused records stopping with the DC as it
// came, and bitmaps stretched, mirrored and cut to the clip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/metafile_player.h"
#include "addonhost/pictures/picture_data.h"
#include "addonhost/pictures/picture_drawing.h"
#include "addonhost/pictures/tests/picture_bytes.h"
#include "core/base/app_control_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "render/foreign_objects.h"

namespace {

using picture_test::Canvas;
using picture_test::MetaBytes;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

PictureBox Box(LONG left, LONG top, LONG right, LONG bottom) {
    PictureBox b;
    b.corner[3] = POINT{left, top};
    b.corner[2] = POINT{right, top};
    b.corner[0] = POINT{left, bottom};
    b.corner[1] = POINT{right, bottom};
    return b;
}

PlayerSetup PlayerFor(const PictureBox& destination, COLORREF override = CLR_INVALID) {
    PlayerSetup s{};
    s.origin = destination.corner[3];
    s.extentX = destination.corner[2].x - destination.corner[3].x;
    s.extentY = destination.corner[0].y - destination.corner[3].y;
    s.colourOverride = override;
    return s;
}

class PictureDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StartObjectStore(), 0);
        RegisterPictureBlockTypes();
        saved_ = rsvd_appcb;
    }
    void TearDown() override {
        rsvd_appcb = saved_;
        ClearErrorTrace();
        StopObjectStore();
    }
    // Plays the bits into the canvas within a save of the test's own.
    ErrorCode Play(Canvas& canvas, const std::vector<BYTE>& bits, const PlayerSetup& setup) {
        const int level = SaveDC(canvas.dc);
        const ErrorCode e = PlayMetafileBits(canvas.dc, bits.data(), bits.size(), setup);
        EXPECT_EQ(SaveDC(canvas.dc), level + 1) << "every save the metafile made is restored";
        RestoreDC(canvas.dc, level);
        return e;
    }
    AppControlBlock saved_;
};

MetaBytes Solid(MetaBytes m, COLORREF colour) {
    return m.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, int(colour & 0xFFFF), int(colour >> 16), 0});
}

// A SETWINDOWEXT of 1000 x 1000 into a 100 x 50 box at (10, 20): the line to
// (1000, 1000) ends on the box's far corner, and the box mirrored by its
// corners draws the same line the other way.
TEST_F(PictureDrawing, TheWindowLandsOnTheDestinationBox) {
    MetaBytes m;
    m.Add(META_SETMAPMODE, {MM_ANISOTROPIC}).Add(META_SETWINDOWEXT, {1000, 1000}).Add(META_MOVETO, {0, 0});
    m.Add(META_LINETO, {1000, 1000});
    const struct {
        PictureBox box;
        POINT start, end;  // the line's ink ends
    } cases[] = {
        {Box(10, 20, 110, 70), {10, 20}, {109, 69}},
        {Box(110, 20, 10, 70), {110, 20}, {11, 69}},  // mirrored across
        {Box(10, 70, 110, 20), {10, 70}, {109, 21}},  // mirrored up and down
    };
    for (const auto& c : cases) {
        Canvas canvas(200, 100);
        EXPECT_EQ(Play(canvas, m.Bytes(), PlayerFor(c.box)), 0);
        EXPECT_NE(canvas.At(c.start.x, c.start.y), kWhite);
        // The line stops short of its last point.
        const RECT ink = canvas.Ink();
        EXPECT_NEAR(ink.left, std::min(c.start.x, c.end.x), 1);
        EXPECT_NEAR(ink.right, std::max(c.start.x, c.end.x), 1);
        EXPECT_NEAR(ink.top, std::min(c.start.y, c.end.y), 1);
        EXPECT_NEAR(ink.bottom, std::max(c.start.y, c.end.y), 1);
    }
}

// Records that would move the viewport, other mapping modes, a zero window,
// and damage stop the playing; what was drawn stays, and the DC comes back
// with its colours, objects and saves as they were, the metafile's own save
// included.
TEST_F(PictureDrawing, RefusedAndDamagedRecordsStopWithTheDcAsItCame) {
    const struct {
        const char* what;
        MetaBytes tail;
    } cases[] = {
        {"viewport extent", MetaBytes().Add(META_SETVIEWPORTEXT, {10, 10})},
        {"viewport origin", MetaBytes().Add(META_SETVIEWPORTORG, {10, 10})},
        {"text mapping mode", MetaBytes().Add(META_SETMAPMODE, {MM_TEXT})},
        {"zero window extent", MetaBytes().Add(META_SETWINDOWEXT, {0, 100})},
        {"object past the table", MetaBytes().Add(META_SELECTOBJECT, {5})},
        {"points past the record", MetaBytes().Add(META_POLYLINE, {50, 1, 1, 5, 5})},
        {"text past the record", MetaBytes().Add(META_TEXTOUT, {40, 0x4141})},
    };
    for (const auto& c : cases) {
        MetaBytes m;
        m.objects = 1;
        m.Add(META_SAVEDC, {});
        m = Solid(m, kRed);
        m.Add(META_SELECTOBJECT, {0}).Add(META_RECTANGLE, {20, 20, 0, 0});
        m.words.insert(m.words.end(), c.tail.words.begin(), c.tail.words.end());
        m.Add(META_RECTANGLE, {80, 80, 40, 40});
        Canvas canvas(100, 100);
        SetTextColor(canvas.dc, kBlue);
        HGDIOBJ brush = GetCurrentObject(canvas.dc, OBJ_BRUSH);
        EXPECT_EQ(Play(canvas, m.Bytes(), PlayerFor(Box(0, 0, 100, 100))), kErrPoorMetafile) << c.what;
        EXPECT_EQ(canvas.At(10, 10), kRed) << c.what << ": drawn before the stop";
        EXPECT_EQ(canvas.At(60, 60), kWhite) << c.what << ": nothing after it";
        EXPECT_EQ(GetTextColor(canvas.dc), kBlue) << c.what;
        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush) << c.what;
    }
}

// A RESTOREDC past the saves the metafile made is ignored (the caller's
// saves stay), and playing goes on.
TEST_F(PictureDrawing, ARestorePastTheSavesIsIgnored) {
    for (int level : {-1, -3, 1, 2}) {
        MetaBytes m;
        m.objects = 1;
        m = Solid(m, kRed);
        m.Add(META_SELECTOBJECT, {0}).Add(META_RESTOREDC, {level}).Add(META_RECTANGLE, {80, 80, 40, 40});
        Canvas canvas(100, 100);
        SaveDC(canvas.dc);
        EXPECT_EQ(Play(canvas, m.Bytes(), PlayerFor(Box(0, 0, 100, 100))), 0) << level;
        EXPECT_EQ(canvas.At(60, 60), kRed) << level;
    }
}

// A 24-point font in a metafile drawn at half size is made at 12 points:
// its letters stand as high as the same text drawn with a 12-point font.
TEST_F(PictureDrawing, FontsAreMadeAgainAtTheDrawingsScale) {
    std::vector<WORD> font(9 + 16, 0);
    font[0] = static_cast<WORD>(-48);
    font[4] = 400;
    const char face[] = "Liberation Sans";
    std::memcpy(&font[9], face, sizeof face);
    MetaBytes m;
    m.objects = 1;
    m.Add(META_SETWINDOWEXT, {400, 400});
    m.AddWords(META_CREATEFONTINDIRECT, font);
    m.Add(META_SELECTOBJECT, {0}).Add(META_SETBKMODE, {TRANSPARENT});
    m.AddWords(META_TEXTOUT, {2, 0x4848, 40, 40});
    Canvas played(200, 200);
    ASSERT_EQ(Play(played, m.Bytes(), PlayerFor(Box(0, 0, 200, 200))), 0);
    Canvas direct(200, 200);
    HFONT half = CreateFontA(-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(direct.dc, half);
    SetBkMode(direct.dc, TRANSPARENT);
    TextOutA(direct.dc, 20, 20, "HH", 2);
    SelectObject(direct.dc, old);
    DeleteObject(half);
    const RECT a = played.Ink(), b = direct.Ink();
    ASSERT_GT(b.bottom, b.top);
    EXPECT_NEAR(a.bottom - a.top, b.bottom - b.top, 1);
    EXPECT_NEAR(a.right - a.left, b.right - b.left, 2);
}

// With a colour override pens, brushes and text take it, but a white brush
// stays white; without one every colour is the metafile's.
TEST_F(PictureDrawing, TheColourOverrideSparesWhiteBrushes) {
    MetaBytes m;
    m.objects = 3;
    m = Solid(m, kWhite);
    m = Solid(m, kRed);
    m.Add(META_CREATEPENINDIRECT, {PS_SOLID, 0, 0, int(kRed & 0xFFFF), int(kRed >> 16)});
    m.Add(META_SELECTOBJECT, {2});
    m.Add(META_SELECTOBJECT, {0}).Add(META_RECTANGLE, {40, 40, 0, 0});
    m.Add(META_SELECTOBJECT, {1}).Add(META_RECTANGLE, {90, 90, 50, 50});
    const struct {
        COLORREF override, inWhite, inRed, edge;
    } cases[] = {{kBlue, kWhite, kBlue, kBlue}, {CLR_INVALID, kWhite, kRed, kRed}};
    for (const auto& c : cases) {
        Canvas canvas(100, 100);
        ASSERT_EQ(Play(canvas, m.Bytes(), PlayerFor(Box(0, 0, 100, 100), c.override)), 0);
        EXPECT_EQ(canvas.At(20, 20), c.inWhite);
        EXPECT_EQ(canvas.At(70, 70), c.inRed);
        EXPECT_EQ(canvas.At(0, 20), c.edge);
    }
}

// What the DC's clip leaves out stays as it was.
TEST_F(PictureDrawing, DrawingStaysInsideTheClip) {
    MetaBytes m;
    m.objects = 1;
    m = Solid(m, kRed);
    m.Add(META_SELECTOBJECT, {0}).Add(META_RECTANGLE, {100, 100, 0, 0});
    Canvas canvas(100, 100);
    IntersectClipRect(canvas.dc, 50, 0, 100, 100);
    ASSERT_EQ(Play(canvas, m.Bytes(), PlayerFor(Box(0, 0, 100, 100))), 0);
    EXPECT_EQ(canvas.At(25, 50), kWhite);
    EXPECT_EQ(canvas.At(75, 50), kRed);
}

// A STRETCHDIB record is drawn at the picture's scale and place.
TEST_F(PictureDrawing, StretchDibRecordsAreDrawnAtTheScale) {
    const std::vector<BYTE> dib = picture_test::PackedDib(2, 2, [](int, int) { return kRed; });
    std::vector<WORD> p = {WORD(SRCCOPY & 0xFFFF), WORD(SRCCOPY >> 16), DIB_RGB_COLORS, 2, 2, 0, 0, 100, 100, 100, 100};
    std::vector<WORD> bits((dib.size() + 1) / 2);
    std::memcpy(bits.data(), dib.data(), dib.size());
    p.insert(p.end(), bits.begin(), bits.end());
    MetaBytes m;
    m.Add(META_SETWINDOWEXT, {400, 400}).AddWords(META_STRETCHDIB, p);
    Canvas canvas(100, 100);
    ASSERT_EQ(Play(canvas, m.Bytes(), PlayerFor(Box(0, 0, 100, 100))), 0);
    const RECT ink = canvas.Ink();
    EXPECT_EQ(ink.left, 25);
    EXPECT_EQ(ink.top, 25);
    EXPECT_EQ(ink.right, 49);
    EXPECT_EQ(ink.bottom, 49);
}

// Bitmaps: a 2 x 2 DIB stretched over 40 x 40, mirrored as asked, and cut to
// the clip with its source in proportion.
TEST_F(PictureDrawing, BitmapsAreMirroredAndCutToTheClip) {
    const COLORREF quad[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(0, 0, 0)}};
    const std::vector<BYTE> dib = picture_test::PackedDib(2, 2, [&](int x, int y) { return quad[y][x]; });
    const struct {
        bool mirrorX, mirrorY;
        int clipLeft;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 0}, {false, false, 20},
                 {true, false, 20}};
    for (const auto& c : cases) {
        Canvas canvas(60, 60);
        const PictureBox clip = Box(c.clipLeft, 0, 59, 59);
        ASSERT_EQ(DrawPackedDib(canvas.dc, dib.data(), dib.size(), clip, Box(10, 10, 50, 50), c.mirrorX, c.mirrorY), 0);
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                const int x = 20 + 20 * qx, y = 20 + 20 * qy;
                const COLORREF want =
                    x - 5 < c.clipLeft ? kWhite : quad[c.mirrorY ? 1 - qy : qy][c.mirrorX ? 1 - qx : qx];
                EXPECT_EQ(canvas.At(x - 5, y - 5), want) << c.mirrorX << c.mirrorY << c.clipLeft << " " << qx << qy;
            }
        EXPECT_EQ(canvas.At(5, 30), kWhite);
        EXPECT_EQ(canvas.At(55, 30), kWhite);
    }
    Canvas canvas(60, 60);
    EXPECT_EQ(DrawPackedDib(canvas.dc, dib.data(), dib.size(), Box(0, 0, 5, 5), Box(10, 10, 50, 50), false, false),
              kErrNothingDrawn);
    EXPECT_EQ(DrawPackedDib(canvas.dc, dib.data(), dib.size() - 4, Box(0, 0, 59, 59), Box(10, 10, 50, 50), false, false),
              904);
}

// A 134-byte file declaring 19456 x 16434 pixels of 1 bit, shrunk into a
// 58-pixel box under a clip: each destination pixel judges its share of the
// source by a bounded number of samples, and the rows the file lacks read as
// colour 0, ANDed black on white.
TEST_F(PictureDrawing, AHugeBitmapShrinksIntoASmallBox) {
    const std::string host = std::string(PLEXA_TEST_DATA) + "/pictures_bitmap_file_fuzz/huge_1bit_short_file.bmp";
    std::string path;
    HostPathToWin(host.c_str(), &path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << host;
    HGLOBAL dib = 0;
    ASSERT_EQ(ReadDibFile(file, &dib), 0);
    CloseHandle(file);
    Canvas canvas(64, 64);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    EXPECT_EQ(DrawPackedDib(canvas.dc, p, GlobalSize(dib), Box(0, 10, 50, 40), Box(2, 2, 60, 60), false, false), 0);
    GlobalUnlock(dib);
    GlobalFree(dib);
    // The clip's part of the box is black, the rest untouched.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 2 && x <= 50 && y >= 10 && y <= 40;
            EXPECT_EQ(canvas.At(x, y), inside ? RGB(0x4C, 0, 0) : kWhite) << x << "," << y;
        }
}

// Only bitmap pictures are kept as bitmaps, and none with TurnOffBitmapCache on.
TEST_F(PictureDrawing, OnlyBitmapsAreCachedUnlessTheCacheIsOff) {
    for (DWORD off : {0u, 1u})
        for (WORD kind : {kForeignMetafile, kForeignBitmap, kForeignOleObject}) {
            rsvd_appcb.TurnOffBitmapCache = off;
            ForeignImageRow row{};
            row.kind = kind;
            EXPECT_EQ(CanCacheAsBitmap(row), kind == kForeignBitmap && !off) << off << " " << kind;
        }
}

// A metafile's logical font widened: the five words sign-extended, the
// bytes and the face copied.
TEST(LogFont16To32, WidensTheWordsAndCopiesTheRest) {
    BYTE f[50] = {};
    const SHORT words[5] = {-12, 5, 900, -900, 700};
    std::memcpy(f, words, sizeof words);
    f[10] = 1, f[17] = 0x22;
    std::memcpy(f + 18, "Liberation Serif", 17);
    LOGFONTA lf;
    LogFont16To32(&lf, f, sizeof f);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWidth, 5);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, -900);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
}

}  // namespace
