// Writes small valid metafiles for the metafile fuzz target into a folder:
// shapes, text, objects, clipping and a DIB, recorded by the program's own
// recorder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Takes over mf: the handle is deleted even when the file cannot be opened, so the caller must not
// use it afterwards.
void Save(const std::string& path, HMETAFILE mf) {
    // Called without a buffer, GetMetaFileBitsEx gives only the size, which the second call then
    // fills.
    std::vector<BYTE> b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(b.size()), b.data());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    DeleteMetaFile(mf);
}

}  // namespace

// argv[1] must be an existing folder, as fopen creates none.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string dir = argv[1];
    HDC dc = CreateMetaFileA(nullptr);
    // The mapping mode goes first, since window extents count only in a scalable mode.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 64, 64, nullptr);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(10, 20, 30));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(200, 0, 0));
    SelectObject(dc, pen);
    SelectObject(dc, hatch);
    POINT pts[4] = {{1, 1}, {60, 5}, {30, 60}, {2, 40}};
    // The counts must add up to the points given: 2 + 2 uses all four of pts.
    INT counts[2] = {2, 2};
    Polygon(dc, pts, 4);
    Polyline(dc, pts, 4);
    PolyPolygon(dc, pts, counts, 2);
    Ellipse(dc, 5, 5, 30, 20);
    RoundRect(dc, 1, 1, 50, 50, 8, 8);
    Arc(dc, 0, 0, 40, 40, 40, 20, 0, 20);
    Pie(dc, 0, 0, 40, 40, 40, 20, 0, 20);
    // The clip and the raster mode set here end at RestoreDC, where -1 means the latest saved
    // state.
    SaveDC(dc);
    IntersectClipRect(dc, 2, 2, 40, 40);
    SetROP2(dc, R2_XORPEN);
    PatBlt(dc, 0, 0, 10, 10, PATINVERT);
    RestoreDC(dc, -1);
    Save(dir + "/shapes.wmf", CloseMetaFile(dc));

    dc = CreateMetaFileA(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfEscapement = 450;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 255));
    SetTextCharacterExtra(dc, 1);
    // Four extra units shared by one break: the single space in "a b" gets all of them.
    SetTextJustification(dc, 4, 1);
    TextOutA(dc, 4, 30, "a b", 3);
    RECT r{0, 0, 20, 10};
    INT dx[2] = {5, 6};
    ExtTextOutA(dc, 1, 1, ETO_OPAQUE | ETO_CLIPPED, &r, "xy", 2, dx);
    // Header, colours and pixels lie one after another, as a packed DIB needs for
    // CreateDIBPatternBrushPt. Rows are padded to 4 bytes, so 8 pixels of 1 bit take 4 bytes and
    // the two rows fill bits[8].
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
        BYTE bits[8];
    } dib{{sizeof(BITMAPINFOHEADER), 8, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {0x55, 0, 0, 0, 0xAA, 0, 0, 0}};
    StretchDIBits(dc, 0, 0, 16, 4, 0, 0, 8, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
    HBRUSH pattern = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    SelectObject(dc, pattern);
    Rectangle(dc, 0, 0, 9, 9);
    Save(dir + "/text.wmf", CloseMetaFile(dc));
    return 0;
}
