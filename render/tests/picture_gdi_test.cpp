// Document pictures and icons drawn through the graphics layer.
#include "render/picture_gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/docinfo/picture_services.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Canvas() { PatBlt(dc, 0, 0, 40, 40, WHITENESS); }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(PictureGdi, AMetafilePictureFillsItsRectangle) {
    InstallPictureGdiServices();
    const PictureGdiServices* gdi = PictureGdi();
    ASSERT_NE(gdi, nullptr);
    HDC recorder = CreateMetaFileA(nullptr);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, 1000, 1000, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 1000, 1000};
    FillRect(recorder, &all, red);
    HMETAFILE recorded = CloseMetaFile(recorder);
    ASSERT_NE(recorded, 0u);
    // Its bytes make the same picture again.
    UINT size = gdi->GetMetaFileBitsEx(recorded, 0, nullptr);
    std::vector<BYTE> bytes(size);
    ASSERT_EQ(gdi->GetMetaFileBitsEx(recorded, size, bytes.data()), size);
    HMETAFILE copy = gdi->SetMetaFileBitsEx(size, bytes.data());
    ASSERT_NE(copy, 0u);

    Canvas canvas;
    HBRUSH white = CreateSolidBrush(kWhite);
    MetafilePictRecord picture{MM_ANISOTROPIC, 0, 0, copy};
    RECT target{10, 10, 30, 30};
    gdi->PlayMetafileInRect(canvas.dc, &target, &picture, white);
    EXPECT_EQ(GetPixel(canvas.dc, 20, 20), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 11, 28), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 32, 32), kWhite);
    POINT origin{};
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);  // the device context's mapping comes back
    EXPECT_TRUE(gdi->DeleteMetaFile(copy));
    DeleteMetaFile(recorded);
    DeleteObject(red);
    DeleteObject(white);
}

TEST(PictureGdi, AnIconComesFromAStoredImage) {
    InstallPictureGdiServices();
    // A 16-pixel icon of one bit per pixel: its left half red, the right half
    // black, the top row transparent (black under a set mask bit).
    std::vector<BYTE> header(40 + 8, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 16;
    h.biHeight = 16;
    h.biPlanes = 1;
    h.biBitCount = 1;
    std::memcpy(header.data(), &h, 40);
    const BYTE table[8] = {0, 0, 0, 0, 0, 0, 255, 0};  // black, then red (blue, green, red, 0)
    std::memcpy(header.data() + 40, table, 8);
    std::vector<BYTE> colours(16 * 4, 0);
    for (int row = 0; row < 15; ++row) colours[row * 4] = 0xFF;  // pixels 0-7 take colour 1; stored bottom up
    std::vector<BYTE> mask(16 * 2, 0);
    mask[0] = mask[1] = 0xFF;  // the top row
    HICON icon = PictureGdi()->CreateIconFromDib(header.data(), colours.data(), mask.data(), 16);
    ASSERT_NE(icon, 0u);
    Canvas canvas;
    ASSERT_TRUE(DrawIconEx(canvas.dc, 4, 4, icon, 16, 16, 0, 0, DI_NORMAL));
    EXPECT_EQ(GetPixel(canvas.dc, 6, 10), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 16, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 6, 4), kWhite);  // transparent
    DestroyIcon(icon);
    // A header that does not describe a 16-pixel image gives no icon.
    EXPECT_EQ(PictureGdi()->CreateIconFromDib(header.data(), colours.data(), mask.data(), 32), 0u);
}

}  // namespace
