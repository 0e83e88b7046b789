// Writes small valid inputs for the picture fuzz targets into a folder:
// bitmap files of each bit count and placeable metafiles of shapes, text,
// objects, saves and a DIB, recorded by the program's own recorder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

void Write(const std::string& path, const std::vector<BYTE>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Takes over mf and deletes it once its bits are copied. The first GetMetaFileBitsEx call, with no
// buffer, gives the size the second one fills; the file is the placeable header directly followed
// by those bits.
void SavePlaceable(const std::string& path, HMETAFILE mf, SHORT right, SHORT bottom) {
    std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(mf);
    const PlaceableMetafileHeader h = MakePlaceableHeader(0, 0, right, bottom, 96);
    std::vector<BYTE> file(sizeof h);
    std::memcpy(file.data(), &h, sizeof h);
    file.insert(file.end(), bits.begin(), bits.end());
    Write(path, file);
}

void SaveBitmap(const std::string& path, LONG width, LONG height, WORD bits, bool core) {
    const DWORD colours = bits <= 8 ? 1u << bits : 0;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 double
    // words, so 16 bytes a row. The pixel loop below counts on it, writing row * height bytes.
    const DWORD row = (static_cast<DWORD>(width) * bits + 31) / 32 * 4;
    std::vector<BYTE> b(14, 0);
    b[0] = 'B', b[1] = 'M';
    if (core) {
        // Six words make the 12-byte core header; the first two are its 32-bit size, low word
        // first. Its colours take 3 bytes each, where the 40-byte header's take 4.
        const WORD h[6] = {12, 0, static_cast<WORD>(width), static_cast<WORD>(height), 1, bits};
        b.insert(b.end(), reinterpret_cast<const BYTE*>(h), reinterpret_cast<const BYTE*>(h) + 12);
        for (DWORD i = 0; i < colours; ++i) b.insert(b.end(), {BYTE(i * 7), BYTE(i * 3), BYTE(255 - i)});
    } else {
        BITMAPINFOHEADER h{40, width, height, 1, bits, BI_RGB, 0, 2835, 2835, 0, 0};
        b.insert(b.end(), reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + 40);
        for (DWORD i = 0; i < colours; ++i) b.insert(b.end(), {BYTE(i * 7), BYTE(i * 3), BYTE(255 - i), 0});
    }
    const DWORD offset = static_cast<DWORD>(b.size());
    // Bytes 10 to 13 of the file header tell where the rows start, known once the header and table
    // are in: 14 + 40 + 8 = 62 for the 1-bit file with the long header.
    std::memcpy(&b[10], &offset, 4);
    for (DWORD i = 0; i < row * height; ++i) b.push_back(static_cast<BYTE>(i * 37));
    Write(path, b);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    for (WORD bits : {1, 4, 8, 24, 32}) {
        SaveBitmap(dir + "/info" + std::to_string(bits) + ".bmp", 5, 3, bits, false);
        if (bits <= 24) SaveBitmap(dir + "/core" + std::to_string(bits) + ".bmp", 4, 2, bits, true);
    }

    HDC dc = CreateMetaFileA(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 96, 96, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(10, 20, 30));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(200, 0, 0));
    SelectObject(dc, pen);
    SelectObject(dc, hatch);
    POINT pts[4] = {{1, 1}, {90, 5}, {30, 90}, {2, 40}};
    INT counts[2] = {2, 2};
    Polygon(dc, pts, 4);
    Polyline(dc, pts, 4);
    // The counts 2 and 2 share out the same four points, giving the record two polygons and so a
    // point list that starts after two counts.
    PolyPolygon(dc, pts, counts, 2);
    SaveDC(dc);
    Ellipse(dc, 5, 5, 30, 20);
    RoundRect(dc, 1, 1, 50, 50, 8, 8);
    RestoreDC(dc, -1);
    Arc(dc, 0, 0, 40, 40, 40, 20, 0, 20);
    Pie(dc, 0, 0, 40, 40, 40, 20, 0, 20);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 96, 96);
    SavePlaceable(dir + "/shapes.wmf", CloseMetaFile(dc), 96, 96);
    // The pen and brush go after CloseMetaFile, when no device context has them selected any more.
    DeleteObject(pen);
    DeleteObject(hatch);

    dc = CreateMetaFileA(nullptr);
    SetWindowExtEx(dc, 200, 100, nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    SelectObject(dc, font);
    TextOutA(dc, 10, 10, "Text", 4);
    const INT dx[3] = {12, 12, 12};
    RECT r{0, 0, 100, 40};
    ExtTextOutA(dc, 10, 50, ETO_CLIPPED, &r, "ABC", 3, dx);
    BITMAPINFOHEADER bh{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Two rows of two 3-byte pixels: 6 bytes and 2 of padding each, 16 in all.
    const BYTE pixels[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    StretchDIBits(dc, 100, 0, 80, 80, 0, 0, 2, 2, pixels, reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS, SRCCOPY);
    SavePlaceable(dir + "/text.wmf", CloseMetaFile(dc), 200, 100);
    DeleteObject(font);
    return 0;
}
