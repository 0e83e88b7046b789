// Icons and cursors drawn through their masks, built-in ones, images from
// bytes within their length, and the system colours' brushes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/user/system/syscolors.h"

namespace {

// A 16 x 16 icon: the left half transparent (mask 1, image 0), the top right
// quarter red, the bottom right quarter inverting (mask 1, image white).
HICON TestIcon() {
    std::vector<BYTE> mask(2 * 16), image(4 * 16 * 16);
    for (int y = 0; y < 16; ++y) {
        mask[2 * y] = 0xFF;                  // x 0-7 transparent
        mask[2 * y + 1] = y < 8 ? 0x00 : 0xFF;  // x 8-15: drawn above, inverting below
        for (int x = 8; x < 16; ++x) {
            uint32_t p = y < 8 ? 0x00FF0000u : 0x00FFFFFFu;
            std::memcpy(&image[4 * (y * 16 + x)], &p, 4);
        }
    }
    return CreateIcon(0, 16, 16, 1, 32, mask.data(), image.data());
}

TEST(Icons, DrawnThroughTheMask) {
    HICON icon = TestIcon();
    ASSERT_NE(icon, 0u);
    MemDc m(20, 20);
    HBRUSH bg = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 20, 20};
    FillRect(m.dc, &all, bg);
    ASSERT_TRUE(DrawIcon(m.dc, 2, 2, icon));
    EXPECT_EQ(m.At(3, 3), RGB(0, 0, 255)) << "transparent";
    EXPECT_EQ(m.At(12, 3), RGB(255, 0, 0)) << "drawn";
    EXPECT_EQ(m.At(12, 14), RGB(255, 255, 0)) << "inverted";
    EXPECT_EQ(m.At(18, 3), RGB(0, 0, 255)) << "outside";
    // Its bitmaps come back as copies, and make the same icon again.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 8u);
    HICON again = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    FillRect(m.dc, &all, bg);
    ASSERT_TRUE(DrawIconEx(m.dc, 0, 0, again, 8, 8, 0, 0, DI_NORMAL));
    EXPECT_EQ(m.At(6, 1), RGB(255, 0, 0)) << "stretched to half";
    EXPECT_EQ(m.At(10, 1), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(again));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(m.dc, 0, 0, icon));
    DeleteObject(bg);
}

TEST(Icons, BuiltInCursorsAndTheCurrentCursor) {
    HCURSOR arrow = LoadCursorA(0, IDC_ARROW);
    ASSERT_NE(arrow, 0u);
    EXPECT_EQ(LoadCursorA(0, IDC_ARROW), arrow) << "one of each";
    for (LPCSTR id : {IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO})
        EXPECT_NE(LoadCursorA(0, id), 0u);
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK})
        EXPECT_NE(LoadIconA(0, id), 0u);
    EXPECT_EQ(LoadCursorA(0, MAKEINTRESOURCEA(1)), 0u);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u) << "the arrow's tip";
    EXPECT_EQ(info.hbmColor, 0u) << "monochrome";
    DeleteObject(info.hbmMask);
    // The arrow's tip is black on any background, the screen shows through around it.
    MemDc m(40, 40);
    HBRUSH bg = CreateSolidBrush(RGB(0, 200, 0));
    RECT all{0, 0, 40, 40};
    FillRect(m.dc, &all, bg);
    DrawIcon(m.dc, 0, 0, arrow);
    EXPECT_EQ(m.At(0, 0), 0u);
    EXPECT_EQ(m.At(3, 8), RGB(255, 255, 255));
    EXPECT_EQ(m.At(30, 5), RGB(0, 200, 0));
    EXPECT_TRUE(DestroyCursor(arrow)) << "a built-in one stays";
    EXPECT_EQ(SetCursor(arrow), 0u);
    EXPECT_EQ(GetCursor(), arrow);
    HCURSOR wait = LoadCursorA(0, IDC_WAIT);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(SetCursor(0), wait);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    POINT p;
    SetCursorPos(12, 34);
    GetCursorPos(&p);
    EXPECT_EQ(p.y, 34);
    DeleteObject(bg);
}

// An icon image as an .ico entry holds it: header of twice the height,
// colour table, image rows, mask rows, all within the given length.
TEST(Icons, ImagesFromBytesWithinTheirLength) {
    struct Image {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
        BYTE xorRows[8 * 4];
        BYTE andRows[8 * 4];
    } img{};
    img.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, 16, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    img.colors[1] = RGBQUAD{0, 0, 255, 0};  // 1: red
    for (int r = 0; r < 8; ++r) img.xorRows[4 * r] = 0xF0, img.andRows[4 * r] = 0x0F;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&img);
    HICON icon = CreateIconFromResource(bytes, sizeof img, TRUE, 0x00030000);
    ASSERT_NE(icon, 0u);
    MemDc m(8, 8);
    DrawIcon(m.dc, 0, 0, icon);
    EXPECT_EQ(m.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(m.At(6, 1), RGB(255, 255, 255)) << "masked out: the white background";
    DestroyIcon(icon);
    EXPECT_EQ(CreateIconFromResource(bytes, sizeof img - 1, TRUE, 0x00030000), 0u) << "mask cut short";
    EXPECT_EQ(CreateIconFromResource(bytes, 30, TRUE, 0x00030000), 0u);
    Image odd = img;
    odd.h.biHeight = 15;
    EXPECT_EQ(CreateIconFromResource(reinterpret_cast<const BYTE*>(&odd), sizeof odd, TRUE, 0x00030000), 0u);
    // A cursor image starts with its hot spot.
    std::vector<BYTE> cursor{3, 0, 5, 0};
    cursor.insert(cursor.end(), bytes, bytes + sizeof img);
    HCURSOR c = CreateIconFromResource(cursor.data(), static_cast<DWORD>(cursor.size()), FALSE, 0x00030000);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(c, &info));
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyCursor(c);
}

TEST(Icons, SystemColourBrushesFollowTheColours) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(99), 0u);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, 0u);
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetObjectType(face), OBJ_BRUSH) << "never deleted";
    MemDc m(4, 4);
    RECT r{0, 0, 2, 2};
    FillRect(m.dc, &r, face);
    EXPECT_EQ(m.At(0, 0), RGB(192, 192, 192));
    // The colour index + 1 stands for the colour's brush.
    RECT r2{2, 2, 4, 4};
    FillRect(m.dc, &r2, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
    EXPECT_EQ(m.At(3, 3), GetSysColor(COLOR_HIGHLIGHT));
    INT which[1] = {COLOR_BTNFACE};
    COLORREF old = GetSysColor(COLOR_BTNFACE), now[1] = {RGB(10, 20, 30)};
    ASSERT_TRUE(SetSysColors(1, which, now));
    FillRect(m.dc, &r, face);
    EXPECT_EQ(m.At(0, 0), RGB(10, 20, 30));
    INT bad[2] = {COLOR_BTNFACE, 40};
    COLORREF two[2] = {0, 0};
    EXPECT_FALSE(SetSysColors(2, bad, two));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30)) << "nothing changed";
    now[0] = old;
    SetSysColors(1, which, now);
}

}  // namespace
