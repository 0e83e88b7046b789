// Windows metafiles: the recorded bytes, playback into other DCs with the
// recorded window origin and extent, and damaged bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/com/data_object.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/last_error.h"

namespace {

// Asks for the size first: with a null buffer GetMetaFileBitsEx returns the number of bytes it
// would copy, and the second call fills a vector of that length.
std::vector<BYTE> Bytes(HMETAFILE mf) {
    std::vector<BYTE> b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, static_cast<UINT>(b.size()), b.data());
    return b;
}

// Compares a fixed drawing byte by byte, so a change in record order, parameter order or object
// numbering shows here. Sizes count 16-bit words: 9 for the header and 5+5+8+4+5+5+7+8+4+4+3 = 58
// for the records give the header's 67.
TEST(Metafile, GoldenBytes) {
    HDC dc = CreateMetaFileA(nullptr);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(GetObjectType(dc), OBJ_METADC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 100, 50, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0x11, 0x22, 0x33));
    // CreatePen is given no DC, so the pen enters the recording here: a creation record that takes
    // slot 0, then the record that selects it.
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 30, 40);
    Rectangle(dc, 1, 2, 3, 4);
    // The DC's first pen has not been recorded yet, so selecting it back writes a creation record
    // too. Slot 0 is still taken, which puts the black pen in slot 1 and makes the header's object
    // count 2.
    SelectObject(dc, old);
    // Must come before CloseMetaFile: deleting a pen the recording uses writes the DELETEOBJECT 0
    // record ahead of the end record.
    DeleteObject(pen);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_NE(mf, 0u);
    const std::vector<BYTE> expected = {
        0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x43, 0x00, 0x00, 0x00,  // header: memory, 9 words, 0x300, 67 words
        0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,              // 2 objects, largest record 8 words
        0x05, 0x00, 0x00, 0x00, 0x0B, 0x02, 0x00, 0x00, 0x00, 0x00,  // SETWINDOWORG y, x
        0x05, 0x00, 0x00, 0x00, 0x0C, 0x02, 0x32, 0x00, 0x64, 0x00,  // SETWINDOWEXT 50, 100
        0x08, 0x00, 0x00, 0x00, 0xFA, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x00,  // pen
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00,              // SELECTOBJECT 0
        0x05, 0x00, 0x00, 0x00, 0x14, 0x02, 0x14, 0x00, 0x0A, 0x00,  // MOVETO 20, 10
        0x05, 0x00, 0x00, 0x00, 0x13, 0x02, 0x28, 0x00, 0x1E, 0x00,  // LINETO 40, 30
        0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x04, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01, 0x00,  // RECTANGLE b, r, t, l
        0x08, 0x00, 0x00, 0x00, 0xFA, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // black pen
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x01, 0x00,              // SELECTOBJECT 1
        0x04, 0x00, 0x00, 0x00, 0xF0, 0x01, 0x00, 0x00,              // DELETEOBJECT 0
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00,                          // EOF
    };
    EXPECT_EQ(Bytes(mf), expected);
    // Read back from the bytes, the same bytes.
    HMETAFILE again = SetMetaFileBitsEx(static_cast<UINT>(expected.size()), expected.data());
    ASSERT_NE(again, 0u);
    EXPECT_EQ(Bytes(again), expected);
    EXPECT_EQ(GetObjectType(again), OBJ_METAFILE);
    EXPECT_TRUE(DeleteMetaFile(again));
    EXPECT_FALSE(DeleteMetaFile(again));
    EXPECT_TRUE(DeleteMetaFile(mf));
}

// The same drawing calls, made on a DC and recorded and played, give the
// same pixels (within a few anti-aliasing-free rounding differences).
void Scene(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    SetBkColor(dc, RGB(255, 255, 0));
    Ellipse(dc, 10, 10, 70, 50);
    POINT tri[3] = {{80, 10}, {110, 60}, {60, 60}};
    // A triangle fills the same way in either mode. The mode is left changed, so the playback test
    // can see whether the player's DC gets ALTERNATE back.
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, tri, 3);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // R2_NOT inverts what lies under the line, so these pixels come out right in playback only if
    // the earlier shapes were played first.
    SetROP2(dc, R2_NOT);
    POINT trail[4] = {{5, 70}, {40, 75}, {60, 65}, {115, 75}};
    Polyline(dc, trail, 4);
    SetROP2(dc, R2_COPYPEN);
    LOGFONTA lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 128, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 8, 80, "Plexa 1995", 10);
    PatBlt(dc, 90, 80, 20, 10, DSTINVERT);
    // The first objects go back into the DC before the deletes, so that the font, pen and brush
    // are not deleted while still selected.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Metafile, PlaybackMatchesDirectDrawing) {
    MemDc direct(120, 100), played(120, 100);
    Scene(direct.dc);
    HDC rec = CreateMetaFileA(nullptr);
    Scene(rec);
    HMETAFILE mf = CloseMetaFile(rec);
    ASSERT_NE(mf, 0u);
    ASSERT_TRUE(PlayMetaFile(played.dc, mf));
    int differ = 0, inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
            differ += direct.At(x, y) != played.At(x, y);
            inked += direct.At(x, y) != RGB(255, 255, 255);
        }
    // Keeps two blank pictures from passing as equal: more than 1500 of the 12000 pixels must be
    // drawn on. The allowance below grows with that count, so 2000 inked pixels let 20 differ.
    EXPECT_GT(inked, 1500);
    EXPECT_LE(differ, inked / 100) << "pixels that differ";
    // Pictures of both, for looking at a difference, where PLEXA_GDI_PNG_DIR says.
    if (const char* dir = std::getenv("PLEXA_GDI_PNG_DIR")) {
        SaveDcAsPng(direct.dc, std::string(dir) + "/direct.png");
        SaveDcAsPng(played.dc, std::string(dir) + "/played.png");
    }
    // The DC's own state comes back after playback.
    EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    // Scene leaves WINDING and a yellow background colour set, so finding the defaults here shows
    // that playback put them back.
    EXPECT_EQ(GetPolyFillMode(played.dc), ALTERNATE);
    EXPECT_EQ(GetBkColor(played.dc), RGB(255, 255, 255));
    DeleteMetaFile(mf);
}

// The recorded window origin and extent map the picture into whatever
// viewport the player sets up.
TEST(Metafile, WindowOriginAndExtentAreKept) {
    // The window of 200 units from 100 is played into a viewport of 20 pixels, a tenth of the
    // size. The rectangle's corner at 200 lands on (200 - 100) * 20 / 200 = 10, and its far edge
    // at 301 on 20.
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 100, 100, nullptr);
    SetWindowExtEx(rec, 200, 200, nullptr);
    SelectObject(rec, GetStockObject(BLACK_BRUSH));
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 200, 200, 301, 301);
    HMETAFILE mf = CloseMetaFile(rec);
    MemDc m(40, 40);
    // The mode has to be set first, since the viewport extent can be changed only in the isotropic
    // and anisotropic modes. The window side is left to the metafile's own records.
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetViewportOrgEx(m.dc, 0, 0, nullptr);
    SetViewportExtEx(m.dc, 20, 20, nullptr);
    ASSERT_TRUE(PlayMetaFile(m.dc, mf));
    // Back to one unit per pixel from the corner, because GetPixel in At takes logical
    // coordinates.
    SetMapMode(m.dc, MM_TEXT);
    SetWindowOrgEx(m.dc, 0, 0, nullptr);
    EXPECT_EQ(m.At(10, 10), 0u);
    EXPECT_EQ(m.At(18, 18), 0u) << "a null pen leaves out the right and bottom edges";
    EXPECT_EQ(m.At(9, 9), 0xFFFFFFu);
    EXPECT_EQ(m.At(20, 20), 0xFFFFFFu);
    DeleteMetaFile(mf);
}

// Notes the record's function in the vector whose address travels through the LPARAM. A nonzero
// return asks for the next record; with the third one the size reaches 3 and the zero returned
// ends the enumeration.
int CountRecords(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
    auto* functions = reinterpret_cast<std::vector<WORD>*>(data);
    functions->push_back(r->rdFunction);
    return functions->size() < 3;
}

TEST(Metafile, EnumerationStopsWhenAsked) {
    HDC rec = CreateMetaFileA(nullptr);
    for (int i = 0; i < 5; ++i) LineTo(rec, i, i);
    HMETAFILE mf = CloseMetaFile(rec);
    MemDc m(4, 4);
    std::vector<WORD> functions;
    // EnumMetaFile hands back the callback's last answer, so stopping early gives FALSE, with
    // three of the five lines seen.
    EXPECT_FALSE(EnumMetaFile(m.dc, mf, CountRecords, reinterpret_cast<LPARAM>(&functions)));
    EXPECT_EQ(functions, (std::vector<WORD>{META_LINETO, META_LINETO, META_LINETO}));
    DeleteMetaFile(mf);
}

TEST(Metafile, WrittenToAFileAndReadBack) {
    auto path = std::filesystem::temp_directory_path() / "plexa_gdi_test.wmf";
    // A file left by an earlier run would let the exists check pass without anything being
    // written.
    std::filesystem::remove(path);
    HDC rec = CreateMetaFileA(path.string().c_str());
    Rectangle(rec, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(rec);
    ASSERT_NE(mf, 0u);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ((std::filesystem::status(path).permissions() & std::filesystem::perms::others_write),
              std::filesystem::perms::none);
    HMETAFILE read = GetMetaFileA(path.string().c_str());
    ASSERT_NE(read, 0u);
    // The first word holds the type, 2 on disk and 1 in memory, so the two recordings are compared
    // from byte 2 on.
    std::vector<BYTE> a = Bytes(mf), b = Bytes(read);
    EXPECT_EQ(a[0], 2) << "a disk metafile";
    EXPECT_EQ(b[0], 1) << "read into memory";
    EXPECT_TRUE(std::equal(a.begin() + 2, a.end(), b.begin() + 2));
    DeleteMetaFile(mf);
    DeleteMetaFile(read);
    std::filesystem::remove(path);
}

// Damaged bytes are refused or played only within each record.
TEST(Metafile, DamagedBytes) {
    HDC rec = CreateMetaFileA(nullptr);
    POINT pts[3] = {{0, 0}, {5, 5}, {9, 0}};
    // The recording is an 18-byte header, one 20-byte polyline record (size, function, count,
    // three points) and a 6-byte end record. Byte 18 is therefore the low byte of the polyline's
    // size in words.
    Polyline(rec, pts, 3);
    HMETAFILE mf = CloseMetaFile(rec);
    std::vector<BYTE> good = Bytes(mf);
    DeleteMetaFile(mf);
    // The size is passed apart from the bytes, so the first two cases cut the metafile short
    // without touching the buffer. The others keep the full length and change one byte: a size of
    // 255 words runs past the end, and 2 words is less than a record's own size and function
    // fields take.
    struct Case {
        const char* what;
        size_t size;
        void (*damage)(std::vector<BYTE>&);
    } refused[] = {
        {"no end record", good.size() - 6, [](std::vector<BYTE>&) {}},
        {"header only", 18, [](std::vector<BYTE>&) {}},
        {"record past the end", good.size(), [](std::vector<BYTE>& b) { b[18] = 0xFF; }},
        {"record too small", good.size(), [](std::vector<BYTE>& b) { b[18] = 2; }},
        {"header size", good.size(), [](std::vector<BYTE>& b) { b[2] = 10; }},
        {"type", good.size(), [](std::vector<BYTE>& b) { b[0] = 7; }},
    };
    for (const Case& c : refused) {
        std::vector<BYTE> b = good;
        c.damage(b);
        // Cleared in each round, so that the error read below comes from this call and not from
        // the case before.
        SetLastError(0);
        EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(c.size), b.data()), 0u) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.what;
    }
    // A point count beyond its record draws nothing and reads nothing past it.
    std::vector<BYTE> b = good;
    // The count becomes 255 points, 1020 bytes, where the record holds 12. The record's size is
    // still right, so the bytes are accepted and the count matters only in playback.
    b[18 + 6] = 0xFF;  // POLYLINE count
    HMETAFILE damaged = SetMetaFileBitsEx(static_cast<UINT>(b.size()), b.data());
    ASSERT_NE(damaged, 0u);
    MemDc m(10, 10);
    EXPECT_TRUE(PlayMetaFile(m.dc, damaged));
    // The first line, from (0, 0) to (5, 5), would have crossed this pixel.
    EXPECT_EQ(m.At(1, 1), 0xFFFFFFu);
    DeleteMetaFile(damaged);
}

}  // namespace

namespace {

// A medium handed between data objects frees its bitmap, and a metafile
// picture its metafile with the block.
TEST(Metafile, AReleasedMediumDeletesItsPictureAndBitmap) {
    HDC dc = CreateMetaFileA(nullptr);
    ASSERT_NE(dc, 0u);
    HMETAFILE mf = CloseMetaFile(dc);
    ASSERT_TRUE(MetafileExists(mf));
    // The layout is four 32-bit values with the metafile handle last, which is where the release
    // has to find it.
    const DWORD picture[4] = {8, 100, 100, mf};  // mapping mode, extents, metafile
    STGMEDIUM m{TYMED_MFPICT, {}, nullptr};
    m.hMetaFilePict = GlobalAlloc(GMEM_MOVEABLE, sizeof picture);
    std::memcpy(GlobalLock(m.hMetaFilePict), picture, sizeof picture);
    GlobalUnlock(m.hMetaFilePict);
    // The medium names no other object to release it, so the call itself frees the block and the
    // metafile in it. The local mf keeps the handle's value for the check that follows.
    ReleaseStgMedium(&m);
    EXPECT_FALSE(MetafileExists(mf));

    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    BITMAP info;
    // Shows that the bitmap exists beforehand, so the 0 after the release means it was deleted.
    ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
    m = STGMEDIUM{TYMED_GDI, {}, nullptr};
    m.hBitmap = bitmap;
    ReleaseStgMedium(&m);
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), 0);
}

}  // namespace
