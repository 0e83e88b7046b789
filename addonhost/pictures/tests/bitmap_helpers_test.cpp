// Bitmap files read within their length (core and info headers, colour
// tables, rows), metafiles between handles and memory, record counts, the
// placeable header's bytes and the sizes of metafile pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/picture_placement.h"
#include "addonhost/pictures/tests/picture_bytes.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<BYTE> FileHeader(DWORD offBits) {
    std::vector<BYTE> b(14, 0);
    b[0] = 'B', b[1] = 'M';
    std::memcpy(&b[10], &offBits, 4);
    return b;
}

template <typename T>
void Append(std::vector<BYTE>& b, const T& v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

struct ReadResult {
    ErrorCode error;
    std::vector<BYTE> memory;
};

ReadResult ReadBytes(const std::vector<BYTE>& bytes) {
    const fs::path path = fs::path(TestRootDir()) / "bitmap.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string win;
    HostPathToWin(path.c_str(), &win);
    HANDLE f = CreateFileA(win.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    HGLOBAL mem = 0;
    ReadResult r{ReadDibFile(f, &mem), {}};
    CloseHandle(f);
    if (mem) {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(mem));
        r.memory.assign(p, p + GlobalSize(mem));
        GlobalUnlock(mem);
        GlobalFree(mem);
    }
    ClearErrorTrace();
    return r;
}

std::vector<BYTE> InfoBitmap(LONG width, LONG height, WORD bits, DWORD used, DWORD size = 40) {
    std::vector<BYTE> b = FileHeader(0);
    BITMAPINFOHEADER h{size, width, height, 1, bits, BI_RGB, 0, 0, 0, used, 0};
    Append(b, h);
    b.resize(14 + size);
    return b;
}

// A core header with 256 colours reads as a 40-byte header with the same
// colours in 4-byte entries, in the same order, and the rows after them.
TEST(BitmapFiles, ACoreHeaderIsWidened) {
    std::vector<BYTE> b = FileHeader(14 + 12 + 256 * 3);
    const WORD core[6] = {12, 0, 3, 2, 1, 8};  // size (DWORD), width 3, height 2, planes, bits
    Append(b, core);
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2)});
    const BYTE rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    b.insert(b.end(), rows, rows + 8);
    const ReadResult r = ReadBytes(b);
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.memory.size(), 40u + 256 * 4 + 8);
    BITMAPINFOHEADER h;
    std::memcpy(&h, r.memory.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biSizeImage, 8u);
    for (int i : {0, 1, 128, 255}) {
        const BYTE* q = &r.memory[40 + 4 * i];
        EXPECT_EQ(q[0], BYTE(i));
        EXPECT_EQ(q[1], BYTE(255 - i));
        EXPECT_EQ(q[2], BYTE(i / 2));
        EXPECT_EQ(q[3], 0);
    }
    EXPECT_EQ(0, std::memcmp(&r.memory[40 + 1024], rows, 8));
}

// Rows are padded to 4 bytes: a 33-pixel 1-bit row takes 8; rows the file
// lacks stay zero.
TEST(BitmapFiles, RowsArePaddedAndShortRowsStayZero) {
    EXPECT_EQ(DibRowBytes(33, 1), 8u);
    EXPECT_EQ(DibRowBytes(32, 1), 4u);
    EXPECT_EQ(DibRowBytes(3, 24), 12u);
    std::vector<BYTE> b = InfoBitmap(33, 3, 1, 0);
    b.insert(b.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    b.insert(b.end(), {0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0, 0, 0});  // one row of three
    const ReadResult r = ReadBytes(b);
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.memory.size(), 40u + 8 + 24);
    EXPECT_EQ(r.memory[48], 0xAA);
    for (size_t i = 56; i < r.memory.size(); ++i) EXPECT_EQ(r.memory[i], 0) << i;
}

// What is not a bitmap the program can draw is refused.
TEST(BitmapFiles, DamagedFilesAreRefused) {
    std::vector<BYTE> noBM = InfoBitmap(2, 2, 24, 0);
    noBM[0] = 'X';
    const std::vector<BYTE> whole = InfoBitmap(2, 2, 24, 0);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        ErrorCode error;
    } cases[] = {
        {"no BM", noBM, 904},
        {"short file header", std::vector<BYTE>{'B', 'M', 0, 0}, 912},
        {"short info header", std::vector<BYTE>(whole.begin(), whole.begin() + 30), 912},
        {"64-byte header", InfoBitmap(2, 2, 24, 0, 64), 904},
        {"more colours than the bits", InfoBitmap(2, 2, 4, 17), 904},
        {"more than 256 colours", InfoBitmap(2, 2, 24, 257), 904},
        {"zero width", InfoBitmap(0, 2, 24, 0), 904},
        {"negative height", InfoBitmap(2, -2, 24, 0), 904},
        {"odd bit count", InfoBitmap(2, 2, 3, 0), 904},
        {"rows past any memory", InfoBitmap(0x7FFFFFFF, 0x7FFFFFFF, 32, 0), 904},
        {"colour table cut short", InfoBitmap(2, 2, 8, 0), 912},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadBytes(c.bytes).error, c.error) << c.what;
}

// A metafile of two rectangles and a polygon of five points, counted, and
// counted again stopping at the first drawing record.
TEST(MetafileRecords, AreCountedByClass) {
    HDC dc = CreateMetaFileA(nullptr);
    const POINT pts[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    Polygon(dc, pts, 5);
    Rectangle(dc, 0, 0, 5, 5);
    Rectangle(dc, 0, 0, 6, 6);
    HMETAFILE mf = CloseMetaFile(dc);
    MetafileStats all{};
    ASSERT_EQ(CountMetafileRecords(mf, &all), 0);
    EXPECT_EQ(all.started, 1u);
    EXPECT_EQ(all.polygons, 1u);
    EXPECT_EQ(all.points, 5u + 2);
    EXPECT_EQ(all.drawing, 2u);
    MetafileStats first{};
    first.stop = 1;
    ASSERT_EQ(CountMetafileRecords(mf, &first), 0);
    EXPECT_EQ(first.polygons, 1u);
    EXPECT_EQ(first.drawing, 0u);
    EXPECT_EQ(first.records, all.records - 2);
    // Memory and back: the same bits; a block of a Windows metafile passes as it is.
    HGLOBAL bits = MetafileToGlobal(mf);
    ASSERT_NE(bits, 0u);
    EXPECT_EQ(GlobalSize(bits), GetMetaFileBitsEx(mf, 0, nullptr));
    HMETAFILE again = GlobalToMetafile(bits);
    EXPECT_NE(again, 0u);
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, 16);
    DWORD* p = static_cast<DWORD*>(GlobalLock(pict));
    p[0] = MM_ANISOTROPIC, p[1] = 100, p[2] = 100, p[3] = mf;
    GlobalUnlock(pict);
    EXPECT_EQ(EnhToWinMetafile(pict), mf);
    p = static_cast<DWORD*>(GlobalLock(pict));
    p[3] = 0;  // no metafile: none
    GlobalUnlock(pict);
    EXPECT_EQ(EnhToWinMetafile(pict), 0u);
    GlobalFree(pict);
    GlobalFree(bits);
    DeleteMetaFile(again);
    DeleteMetaFile(mf);
    // Damaged bits make no metafile.
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    EXPECT_EQ(GlobalToMetafile(junk), 0u);
    GlobalFree(junk);
    ClearErrorTrace();
}

// The placeable header as written: key, handle 0, bounds, units, reserved 0
// and the exclusive or of the ten words before the checksum.
TEST(PlaceableHeader, HasItsPublishedBytes) {
    const PlaceableMetafileHeader h = MakePlaceableHeader(0, 0, 3000, -1500, 1000);
    BYTE bytes[22];
    std::memcpy(bytes, &h, sizeof bytes);
    const BYTE golden[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xB8, 0x0B, 0x24, 0xFA,
                             0xE8, 0x03, 0, 0, 0, 0, 0x65, 0xA5};
    EXPECT_EQ(0, std::memcmp(bytes, golden, sizeof bytes));
    EXPECT_TRUE(ReadPlaceableHeader(golden, sizeof golden, nullptr));
    BYTE bad[22];
    std::memcpy(bad, golden, sizeof bad);
    bad[20] ^= 1;
    EXPECT_FALSE(ReadPlaceableHeader(bad, sizeof bad, nullptr));
    EXPECT_FALSE(ReadPlaceableHeader(golden, 21, nullptr));
}

// The sizes a metafile picture block's mapping mode and extents give, in inches.
TEST(MetafilePictSize, FollowsTheMappingMode) {
    const struct {
        LONG mode, x, y;
        double width, height;
    } cases[] = {
        {MM_TEXT, 192, 96, 2, 1},     {MM_LOMETRIC, 254, 508, 1, 2}, {MM_HIMETRIC, 2540, 5080, 1, 2},
        {MM_LOENGLISH, 100, 250, 1, 2.5}, {MM_HIENGLISH, 1000, 500, 1, 0.5}, {MM_TWIPS, 1440, 2880, 1, 2},
        {MM_ISOTROPIC, 2540, 2540, 1, 1}, {MM_ANISOTROPIC, 5080, 2540, 2, 1}, {MM_ANISOTROPIC, -2, -1, 3, 1.5},
        {MM_ANISOTROPIC, -1, -2, 1.5, 3}, {MM_ISOTROPIC, -1, -1, 3, 3},   {MM_ANISOTROPIC, 0, 100, 3, 3},
        {MM_TEXT, 100, 0, 3, 3},       {42, 100, 100, 3, 3},
    };
    for (const auto& c : cases) {
        double w = 0, h = 0;
        GetMetafilePictSize(c.mode, c.x, c.y, &w, &h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.mode << " " << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(h, c.height) << c.mode << " " << c.x << " " << c.y;
    }
}

}  // namespace
