// DC state: mapping modes, origins and extents, saved states, the brush
// origin, device capabilities, objects and palettes on a 24-bit display.
#include <gtest/gtest.h>

#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/last_error.h"

namespace {

// Drives the GDI calls on small in-memory surfaces and checks the values they hand back: old
// objects, previous modes, counts, region kinds and last errors. MemDc gives a test a DC with a
// bitmap already selected, and ToDp sends one logical point through the DC's current mapping.
// Objects made by a test have to leave the DC's current state and its saved states before they are
// deleted, since DeleteObject refuses one still in use. Several tests go on to use a deleted
// handle and expect the call to fail.
POINT ToDp(HDC dc, int x, int y) {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

TEST(DcState, FixedMappingModesUseTheLogicalInch) {
    MemDc m(10, 10);
    // perInch is the number of logical units in one inch for the mode, so that many units must
    // cover the 96 pixels of a 96 dpi inch. MM_LOMETRIC counts tenths of a millimetre, hence 254.
    struct Case {
        int mode;
        int perInch;
    } cases[] = {{MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_TWIPS, 1440}};
    for (const Case& c : cases) {
        SetMapMode(m.dc, c.mode);
        EXPECT_EQ(GetMapMode(m.dc), c.mode);
        POINT p = ToDp(m.dc, c.perInch, c.perInch);
        EXPECT_EQ(p.x, 96) << c.mode;
        EXPECT_EQ(p.y, -96) << c.mode << ": y grows upwards";
        POINT back = p;
        DPtoLP(m.dc, &back, 1);
        // One pixel spans several logical units, so the way back is only this exact. For
        // MM_HIMETRIC the tolerance is 2540 / 96 + 1 = 27 units.
        EXPECT_NEAR(back.x, c.perInch, c.perInch / 96 + 1);
    }
    // Extents cannot be changed outside the scalable modes.
    SetMapMode(m.dc, MM_TEXT);
    // The call reports success in MM_TEXT but the extent is ignored, so 7 still maps to 7.
    EXPECT_TRUE(SetWindowExtEx(m.dc, 5, 5, nullptr));
    EXPECT_EQ(ToDp(m.dc, 7, 3).x, 7);
}

TEST(DcState, AnisotropicAndIsotropicMapping) {
    MemDc m(10, 10);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowOrgEx(m.dc, 100, 200, nullptr);
    SetWindowExtEx(m.dc, 1000, 1000, nullptr);
    SetViewportOrgEx(m.dc, 10, 20, nullptr);
    SetViewportExtEx(m.dc, 100, -50, nullptr);
    // Window origin off, scale, viewport origin on: x is (600 - 100) * 100 / 1000 + 10 = 60, and y
    // is (400 - 200) * -50 / 1000 + 20 = 10.
    POINT p = ToDp(m.dc, 600, 400);
    EXPECT_EQ(p.x, 10 + 50);
    EXPECT_EQ(p.y, 20 - 10);
    // A zero extent would mean dividing by zero in the mapping. The call fails and leaves both old
    // extents as they were.
    EXPECT_FALSE(SetWindowExtEx(m.dc, 0, 10, nullptr));
    SIZE ext;
    GetWindowExtEx(m.dc, &ext);
    EXPECT_EQ(ext.cx, 1000);
    // Isotropic: one scale on both axes, the larger one shrinks.
    SetMapMode(m.dc, MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent goes first, because the viewport extent is fitted to it.
    // Here 400 / 100 and 200 / 100 give scales 4 and 2; the smaller wins, so cx becomes 200 while
    // cy keeps its size and its sign.
    SetWindowExtEx(m.dc, 100, 100, nullptr);
    SetViewportExtEx(m.dc, 400, -200, nullptr);
    GetViewportExtEx(m.dc, &ext);
    EXPECT_EQ(ext.cx, 200);
    EXPECT_EQ(ext.cy, -200);
    POINT o;
    // Changing the mapping mode leaves the origins alone, so the 100 set under MM_ANISOTROPIC is
    // still there.
    GetWindowOrgEx(m.dc, &o);
    EXPECT_EQ(o.x, 100);
}

TEST(DcState, SaveAndRestoreLevels) {
    MemDc m(4, 4);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // SaveDC returns the level it has just stored, counted from 1; RestoreDC takes that number, or
    // a negative one counted back from the newest.
    EXPECT_EQ(SaveDC(m.dc), 1);
    SelectObject(m.dc, red);
    SetROP2(m.dc, R2_XORPEN);
    SetWindowOrgEx(m.dc, 5, 5, nullptr);
    IntersectClipRect(m.dc, 5, 5, 6, 6);
    EXPECT_EQ(SaveDC(m.dc), 2);
    SetMapMode(m.dc, MM_LOMETRIC);
    EXPECT_EQ(SaveDC(m.dc), 3);
    // Three levels are stored, so 4 does not exist and 0 is never a level. Both failures leave the
    // stack untouched for the calls below.
    EXPECT_FALSE(RestoreDC(m.dc, 4));
    EXPECT_FALSE(RestoreDC(m.dc, 0));
    EXPECT_TRUE(RestoreDC(m.dc, -1));  // back to depth 2's state
    // Level 3 was saved after SetMapMode, so restoring it still shows MM_LOMETRIC.
    EXPECT_EQ(GetMapMode(m.dc), MM_LOMETRIC);
    EXPECT_TRUE(RestoreDC(m.dc, 1));  // the first saved state, the rest gone
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
    EXPECT_EQ(GetROP2(m.dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    RECT box;
    // The one-pixel clip was set after level 1 was saved, so the clip box is the whole 4 x 4
    // bitmap again.
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(RestoreDC(m.dc, -1)) << "nothing left to restore";
    EXPECT_TRUE(DeleteObject(red)) << "no longer selected, not even in a saved state";
}

// Selecting what a DC has selected already gives it back as the old object;
// once deselected and deleted, the handle is refused.
TEST(DcState, SelectingTheSelectedObjectAgain) {
    MemDc m(4, 4);
    HGDIOBJ objects[] = {CreatePen(PS_SOLID, 1, RGB(1, 2, 3)), CreateSolidBrush(RGB(4, 5, 6)),
                         CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial")};
    // Runs parallel to objects: kinds[i] is the type under which GetCurrentObject finds
    // objects[i].
    const UINT kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        HGDIOBJ object = objects[i];
        HGDIOBJ first = SelectObject(m.dc, object);
        ASSERT_NE(first, 0u);
        EXPECT_EQ(SelectObject(m.dc, object), object);
        EXPECT_EQ(GetCurrentObject(m.dc, kinds[i]), object);
        EXPECT_FALSE(DeleteObject(object)) << "selected";
        EXPECT_EQ(SelectObject(m.dc, first), object);
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(SelectObject(m.dc, object), 0u) << "deleted";
        // The refused selection changed nothing; the DC still has its original object.
        EXPECT_EQ(GetCurrentObject(m.dc, kinds[i]), first);
    }
}

TEST(DcState, BrushOriginAndCurrentPosition) {
    MemDc m(4, 4);
    POINT old;
    EXPECT_TRUE(SetBrushOrgEx(m.dc, 3, 5, &old));
    EXPECT_EQ(old.x, 0);
    POINT now;
    GetBrushOrgEx(m.dc, &now);
    EXPECT_EQ(now.y, 5);
    MoveToEx(m.dc, 2, 3, &old);
    GetCurrentPositionEx(m.dc, &now);
    EXPECT_EQ(now.x, 2);
    EXPECT_EQ(now.y, 3);
}

TEST(DcState, DeviceCapabilitiesOfTheDisplay) {
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, 0u);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    // NUMCOLORS is -1 for devices with more than 8 bits per pixel.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    // At 96 dpi a width of 960 pixels is 10 inches, or 254 mm. The slack of 1 takes up rounding to
    // whole millimetres.
    EXPECT_NEAR(GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, HORZRES) * 25.4 / 96, 1) << "millimetres";
    HDC mem = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1) << "its own 1 x 1 monochrome bitmap";
    EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    DeleteDC(mem);
    DeleteDC(screen);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// An object in use by any live DC, in its state or a saved one, stays; once
// the DC goes it may be deleted. A deleted DC's handle is refused at once,
// however often it was just used.
TEST(DcState, DeletionLooksAtEveryLiveDc) {
    HDC first = CreateCompatibleDC(0), second = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    HGDIOBJ old = SelectObject(second, brush);
    ASSERT_EQ(SaveDC(second), 1);
    // The brush leaves the current state here, so only saved level 1 still holds it.
    SelectObject(second, old);
    EXPECT_FALSE(DeleteObject(brush)) << "selected in a saved state";
    EXPECT_EQ(GetLastError(), ERROR_BUSY);
    // The first call returns the default OPAQUE, the next two the TRANSPARENT set before them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SetBkMode(second, TRANSPARENT), i ? TRANSPARENT : OPAQUE);
    EXPECT_TRUE(DeleteDC(second));
    // 0 can only mean failure, since both background modes are nonzero.
    EXPECT_EQ(SetBkMode(second, OPAQUE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(SetBkMode(first, TRANSPARENT), OPAQUE) << "the other DC is still there";
    DeleteDC(first);
}

TEST(DcState, ObjectsSelectionAndDeletion) {
    MemDc m(4, 4);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    HGDIOBJ old = SelectObject(m.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen)) << "selected";
    SelectObject(m.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "stale";
    EXPECT_EQ(SelectObject(m.dc, pen), 0u);
    // Deleting a stock object reports success without doing anything.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN) << "stock objects stay";
    // A bitmap goes into one memory DC at a time.
    HDC other = CreateCompatibleDC(0);
    // m.bitmap is still selected in m.dc, so the second DC gets 0.
    EXPECT_EQ(SelectObject(other, m.bitmap), 0u);
    DeleteDC(other);
    // Wide pens draw solid, whatever their style.
    HPEN wide = CreatePen(PS_DOT, 3, 0);
    GetObjectA(wide, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    DeleteObject(wide);
}

TEST(DcState, PalettesOnATrueColourDisplay) {
    // LOGPALETTE already contains one entry, so room for two more makes three.
    alignas(LOGPALETTE) BYTE buf[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)];
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = {10, 20, 30, 0};
    lp->palPalEntry[1] = {200, 0, 0, 0};
    lp->palPalEntry[2] = {0, 0, 250, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, 0u);
    MemDc m(4, 4);
    HPALETTE old = SelectPalette(m.dc, pal, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(m.dc), 0u) << "nothing to map on 24-bit colour";
    SetPixel(m.dc, 1, 1, PALETTEINDEX(2));
    EXPECT_EQ(m.At(1, 1), RGB(0, 0, 250));
    // This colour is not in the palette; on a 24-bit surface it is drawn as given.
    SetPixel(m.dc, 2, 2, PALETTERGB(7, 8, 9));
    EXPECT_EQ(m.At(2, 2), RGB(7, 8, 9));
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 10, 0)), 1u);
    PALETTEENTRY e[3];
    // Five entries are asked for from index 1 of a three-entry palette, so two come back, and e[0]
    // is palette entry 1.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
    EXPECT_EQ(e[0].peRed, 200);
    EXPECT_EQ(GetSystemPaletteEntries(m.dc, 0, 3, e), 0u);
    SelectPalette(m.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
    lp->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(lp), 0u);
}

TEST(DcState, RegionsCombineAndClip) {
    // a and b overlap in (5, 5) to (10, 10). CombineRgn rewrites the region behind r each time, so
    // r stays one handle and is deleted once.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 14, 14));
    EXPECT_FALSE(PtInRegion(r, 14, 2));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    // (7, 7) lies in the overlap, which XOR and DIFF both leave out; (2, 7) lies in a alone.
    EXPECT_FALSE(PtInRegion(r, 7, 7));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 2, 7));
    EXPECT_FALSE(PtInRegion(r, 7, 7));
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    // RGN_COPY reads only the first source, so the second may be 0.
    EXPECT_EQ(CombineRgn(r, a, 0, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(r, a));
    EXPECT_EQ(OffsetRgn(r, 3, 4), SIMPLEREGION);
    GetRgnBox(r, &box);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(CombineRgn(r, a, 0, 9), ERROR);
    POINT tri[3] = {{0, 0}, {20, 0}, {0, 20}};
    // The slanted side runs along x + y = 20, so (2, 2) is inside and (15, 15) is outside.
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 2, 2));
    EXPECT_FALSE(PtInRegion(t, 15, 15));
    RECT in{1, 1, 3, 3};
    EXPECT_TRUE(RectInRegion(t, &in));
    for (HRGN h : {a, b, r, t}) EXPECT_TRUE(DeleteObject(h));
}

}  // namespace
