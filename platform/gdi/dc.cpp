// Device contexts: creation, mapping, state and saved
// states, device capabilities.
#include "platform/gdi/dc.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/metafile_records.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/window_places.h"
#include "platform/kernel/last_error.h"

namespace {

bool IsDisplayName(LPCSTR s) { return s && strcasecmp(s, "DISPLAY") == 0; }

// Looks a handle up and sets ERROR_INVALID_HANDLE when it is unknown, so callers need only return
// their own failure value.
GdiDc* Dc(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// Only in these two modes do the extent setters change the scale of an ordinary DC; the fixed
// modes and MM_TEXT keep the extents SetMapMode gave them.
bool Scalable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// Units per inch of the fixed modes.
int UnitsPerInch(int mode) {
    switch (mode) {
        case MM_LOMETRIC: return 254;
        case MM_HIMETRIC: return 2540;
        case MM_LOENGLISH: return 100;
        case MM_HIENGLISH: return 1000;
        case MM_TWIPS: return 1440;
    }
    // MM_TEXT and the scalable modes have no fixed unit.
    return 0;
}

// One scale on both axes: the viewport extent of the axis with the larger
// scale shrinks.
void FixIsotropic(DcState& s) {
    if (s.mapMode != MM_ISOTROPIC) return;
    double wx = std::fabs(static_cast<double>(s.windowExt.cx)), wy = std::fabs(static_cast<double>(s.windowExt.cy));
    double vx = std::fabs(static_cast<double>(s.viewportExt.cx)), vy = std::fabs(static_cast<double>(s.viewportExt.cy));
    // Comparing the cross products compares vx/wx with vy/wy without dividing. With a window
    // extent of 100 x 100 and a viewport extent of 200 x 100, 20000 > 10000, so cx shrinks to 100
    // * 100 / 100 = 100. The sign is put back afterwards, so an axis that runs backwards still
    // does.
    if (vx * wy > vy * wx) {
        LONG n = RoundDevice(wx * vy / wy);
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -n : n;
    } else if (vx * wy < vy * wx) {
        LONG n = RoundDevice(wy * vx / wx);
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -n : n;
    }
}

LONG Round(double v) { return RoundDevice(v); }

}  // namespace

// Builds the DC by value with the default objects selected; it has no handle until the caller
// passes it to AddDc. Only the Display kind gets the screen's surface here, so an information
// context has the screen's measures but not its pixels.
GdiDc NewDisplayDc(DcKind kind) {
    GdiDc dc;
    dc.kind = kind;
    const SIZE screen = ScreenSize();
    dc.horzRes = screen.cx;
    dc.vertRes = screen.cy;
    dc.bitsPixel = 24;
    dc.technology = DT_RASDISPLAY;
    if (kind == DcKind::Display) {
        dc.surface = ScreenSurface();
        dc.screen = true;
    }
    SelectDefaultObjects(dc);
    return dc;
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode) {
    if (IsDisplayName(driver) || (!driver && IsDisplayName(device))) return AddDc(NewDisplayDc(DcKind::Display));
    return CreatePrinterDc(driver, device, output, devMode, false);
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode) {
    if (IsDisplayName(driver) || (!driver && IsDisplayName(device))) return AddDc(NewDisplayDc(DcKind::Info));
    return CreatePrinterDc(driver, device, output, devMode, true);
}

HDC CreateCompatibleDC(HDC hdc) {
    GdiDc dc = NewDisplayDc(DcKind::Memory);
    if (hdc) {
        GdiDc* like = Dc(hdc);
        // An unknown handle fails before anything is registered, so no half-made DC is left in the
        // table.
        if (!like) return 0;
        dc.logPixelsX = like->logPixelsX;
        dc.logPixelsY = like->logPixelsY;
        // A memory DC made from a metafile DC holds real pixels, so it reports a raster display
        // and not a metafile.
        dc.technology = like->technology == DT_METAFILE ? DT_RASDISPLAY : like->technology;
    }
    dc.st.bitmap = StockMonoBitmap();
    // The surface is kept apart from the bitmap handle in the state, and the two must change
    // together. Depth and resolution here match the 1 x 1 monochrome bitmap.
    dc.surface = FindBitmap(dc.st.bitmap)->surface;
    dc.bitsPixel = 1;
    dc.horzRes = dc.vertRes = 1;
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    // The bitmap outlives the DC, so its mark of being selected has to go while the DC can still
    // name it.
    if (GdiBitmap* bm = FindBitmap(dc->st.bitmap)) bm->selectedInto = 0;
    // The job is ended while the DC still exists, since RemoveDc below gives it up.
    if (dc->job) AbortPrintJob(*dc);
    return RemoveDc(hdc);
}

int GetDeviceCaps(HDC hdc, int index) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return 0;
    bool printer = dc->technology == DT_RASPRINTER;
    switch (index) {
        case DRIVERVERSION: return 0x400;
        case TECHNOLOGY: return dc->kind == DcKind::Metafile ? DT_METAFILE : dc->technology;
        // Pixels to millimetres: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508.
        case HORZSIZE: return Round(dc->horzRes * 25.4 / dc->logPixelsX);
        case VERTSIZE: return Round(dc->vertRes * 25.4 / dc->logPixelsY);
        // A memory DC answers with the screen's size, because its own field starts at the 1 x 1
        // bitmap's.
        case HORZRES: return dc->kind == DcKind::Memory ? ScreenSize().cx : dc->horzRes;
        case VERTRES: return dc->kind == DcKind::Memory ? ScreenSize().cy : dc->vertRes;
        // The fourth byte of a 32-bit pixel is not counted as colour.
        case BITSPIXEL: return dc->bitsPixel == 32 ? 24 : dc->bitsPixel;
        case PLANES: return 1;
        case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return dc->bitsPixel == 1 ? 2 : -1;
        case NUMFONTS: return 0;
        case CURVECAPS: return 0xFF;
        case LINECAPS: return 0xFE;
        case POLYGONALCAPS: return 0xFF;
        case TEXTCAPS: return 0x7807;
        case CLIPCAPS: return 1;
        case RASTERCAPS:
            return printer ? RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB
                           : RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case ASPECTX: case ASPECTY: return 36;
        case ASPECTXY: return 51;
        case LOGPIXELSX: return dc->logPixelsX;
        case LOGPIXELSY: return dc->logPixelsY;
        case SIZEPALETTE: case NUMRESERVED: return 0;
        case COLORRES: return 24;
        // With both offsets 0, a printer's physical page is the same as its printable area. Other
        // devices have no page and answer 0.
        case PHYSICALWIDTH: return printer ? dc->horzRes : 0;
        case PHYSICALHEIGHT: return printer ? dc->vertRes : 0;
        case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    }
    // An index not listed gives 0 without setting an error.
    return 0;
}

// Mapping.

double ScaleX(const DcState& s) { return static_cast<double>(s.viewportExt.cx) / s.windowExt.cx; }
// Device units per logical unit, negative where the axis runs the other way. It divides by the
// window extent, which is why SetWindowExtEx refuses 0.
double ScaleY(const DcState& s) { return static_cast<double>(s.viewportExt.cy) / s.windowExt.cy; }

// Maps without rounding, so that callers can round once at the end. With a window origin of 10, a
// scale of 2 and a viewport origin of 5, x = 20 becomes (20 - 10) * 2 + 5 = 25.
DPoint ToDevice(const DcState& s, double x, double y) {
    return DPoint{(x - s.windowOrg.x) * ScaleX(s) + s.viewportOrg.x, (y - s.windowOrg.y) * ScaleY(s) + s.viewportOrg.y};
}

POINT ToDevicePoint(const DcState& s, int x, int y) {
    DPoint d = ToDevice(s, x, y);
    return POINT{Round(d.x), Round(d.y)};
}

// A width has no position, so the origins are left out, and the sign of a reversed axis is
// dropped. A thin line can round to 0.
int DeviceWidth(const DcState& s, int logicalWidth) {
    return static_cast<int>(Round(std::fabs(logicalWidth * ScaleX(s))));
}

RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
    POINT a = ToDevicePoint(s, left, top), b = ToDevicePoint(s, right, bottom);
    // Where y runs upwards the logical top maps below the bottom, so the corners are sorted to
    // keep left <= right and top <= bottom.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int SetMapMode(HDC hdc, int mode) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return 0;
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // Recorded only once the mode has passed the check, so a refused mode leaves no record.
    if (dc->meta) MetaRecord(*dc, META_SETMAPMODE, {mode});
    DcState& s = dc->st;
    int old = s.mapMode;
    s.mapMode = mode;
    if (mode == MM_TEXT) {
        s.windowExt = {1, 1};
        // In MM_TEXT one logical unit is one device unit, with y downwards.
        s.viewportExt = {1, 1};
    } else if (int units = UnitsPerInch(mode == MM_ISOTROPIC ? MM_LOMETRIC : mode);
               !Scalable(mode) || (mode == MM_ISOTROPIC && !Scalable(old))) {
        // At 96 dpi MM_LOMETRIC gets 254 window units over 96 by -96 pixels, so 254 units span one
        // inch and y grows upwards. MM_ISOTROPIC starts from the same extents when it follows a
        // mode that isn't scalable. MM_ANISOTROPIC skips this branch and keeps the extents in
        // force, as does MM_ISOTROPIC after it. The origins are never touched here.
        s.windowExt = {units, units};
        s.viewportExt = {dc->logPixelsX, -dc->logPixelsY};
    }
    return old;
}

int GetMapMode(HDC hdc) {
    GdiDc* dc = Dc(hdc);
    return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.windowOrg;
    if (dc->meta) MetaRecord(*dc, META_SETWINDOWORG, {x, y});
    dc->st.windowOrg = {x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.windowOrg;
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    // Going through the setter means a metafile records the resulting absolute origin, not the
    // offset.
    return SetWindowOrgEx(hdc, dc->st.windowOrg.x + dx, dc->st.windowOrg.y + dy, previous);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.windowExt;
    if (dc->meta) MetaRecord(*dc, META_SETWINDOWEXT, {x, y});
    // An ordinary DC in a fixed mode ignores the call and still succeeds. A metafile DC goes on
    // and stores the extents whatever its mode.
    if (!Scalable(dc->st.mapMode) && !dc->meta) return TRUE;
    if (x == 0 || y == 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    dc->st.windowExt = {x, y};
    // In MM_ISOTROPIC a new window extent changes the scales, so the viewport extent may shrink
    // again; set the window extent first and the viewport extent after it to get the full size.
    FixIsotropic(dc->st);
    return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.windowExt;
    return TRUE;
}

BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc || xDenom == 0 || yDenom == 0) return FALSE;
    if (previous) *previous = dc->st.windowExt;
    if (!Scalable(dc->st.mapMode)) return TRUE;
    // Multiplies before dividing, in integers that truncate towards zero: 100 scaled by 1/3 gives
    // 33. The previous extent was stored above, so none is asked for here.
    return SetWindowExtEx(hdc, dc->st.windowExt.cx * xNum / xDenom, dc->st.windowExt.cy * yNum / yDenom, nullptr);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.viewportOrg;
    if (dc->meta) MetaRecord(*dc, META_SETVIEWPORTORG, {x, y});
    dc->st.viewportOrg = {x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.viewportOrg;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    return SetViewportOrgEx(hdc, dc->st.viewportOrg.x + dx, dc->st.viewportOrg.y + dy, previous);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.viewportExt;
    if (dc->meta) MetaRecord(*dc, META_SETVIEWPORTEXT, {x, y});
    if (!Scalable(dc->st.mapMode) && !dc->meta) return TRUE;
    if (x == 0 || y == 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    dc->st.viewportExt = {x, y};
    // The extent kept can be smaller than the one passed: in MM_ISOTROPIC with a square window
    // extent, 300 x 100 is stored as 100 x 100.
    FixIsotropic(dc->st);
    return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.viewportExt;
    return TRUE;
}

BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc || xDenom == 0 || yDenom == 0) return FALSE;
    if (previous) *previous = dc->st.viewportExt;
    if (!Scalable(dc->st.mapMode)) return TRUE;
    // A result truncated to 0 is refused by the setter: an extent of 1 scaled by 1/2 fails and the
    // old extent stays.
    return SetViewportExtEx(hdc, dc->st.viewportExt.cx * xNum / xDenom, dc->st.viewportExt.cy * yNum / yDenom, nullptr);
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    GdiDc* dc = Dc(hdc);
    // A null array is accepted when there is nothing to convert; a count of 0 or less succeeds and
    // changes nothing.
    if (!dc || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToDevicePoint(dc->st, points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    GdiDc* dc = Dc(hdc);
    if (!dc || (count > 0 && !points)) return FALSE;
    const DcState& s = dc->st;
    for (int i = 0; i < count; ++i) {
        // The inverse of ToDevice, rounded only at the end. With the origins 10 and 5 and a scale
        // of 2, device 25 becomes (25 - 5) / 2 + 10 = 20. Where several logical units share a
        // pixel, a round trip through LPtoDP need not give the first value back.
        double x = (points[i].x - s.viewportOrg.x) / ScaleX(s) + s.windowOrg.x;
        double y = (points[i].y - s.viewportOrg.y) / ScaleY(s) + s.windowOrg.y;
        points[i] = POINT{Round(x), Round(y)};
    }
    return TRUE;
}

// Colours and modes.

namespace {

// The shared body of the setters: the pointer to member picks the field, and the old value comes
// back, or `failure` for an unknown handle. Values are not checked here, so a setter with a
// limited range must check before calling. A record type of 0 writes nothing to a metafile.
template <typename T>
T SetField(HDC hdc, T DcState::*field, T value, T failure, WORD record) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return failure;
    if (dc->meta && record) MetaRecordColorOrMode(*dc, record, static_cast<DWORD>(value));
    T old = dc->st.*field;
    dc->st.*field = value;
    return old;
}

template <typename T>
T GetField(HDC hdc, T DcState::*field, T failure) {
    GdiDc* dc = Dc(hdc);
    return dc ? dc->st.*field : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::textColor, c, CLR_INVALID, META_SETTEXTCOLOR); }
COLORREF GetTextColor(HDC dc) { return GetField(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::bkColor, c, CLR_INVALID, META_SETBKCOLOR); }
COLORREF GetBkColor(HDC dc) { return GetField(dc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
    // Tested before the handle is looked up, so a bad mode reports ERROR_INVALID_PARAMETER even
    // when the handle is bad too.
    if (mode != TRANSPARENT && mode != OPAQUE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return SetField(dc, &DcState::bkMode, mode, 0, META_SETBKMODE);
}
int GetBkMode(HDC dc) { return GetField(dc, &DcState::bkMode, 0); }

int SetROP2(HDC dc, int rop2) {
    // The R2_ codes run without gaps from R2_BLACK to R2_WHITE, so a range test covers them.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return SetField(dc, &DcState::rop2, rop2, 0, META_SETROP2);
}
int GetROP2(HDC dc) { return GetField(dc, &DcState::rop2, 0); }

int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return SetField(dc, &DcState::polyFillMode, mode, 0, META_SETPOLYFILLMODE);
}
int GetPolyFillMode(HDC dc) { return GetField(dc, &DcState::polyFillMode, 0); }

int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return SetField(dc, &DcState::stretchMode, mode, 0, META_SETSTRETCHBLTMODE);
}
int GetStretchBltMode(HDC dc) { return GetField(dc, &DcState::stretchMode, 0); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.brushOrg;
    // Unlike the window and viewport origins, this one leaves no metafile record.
    dc->st.brushOrg = {x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.brushOrg;
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.current;
    if (dc->meta) MetaRecord(*dc, META_MOVETO, {x, y});
    // Kept in logical units as passed, so a later change of mapping moves the place it stands for
    // on the device.
    dc->st.current = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.current;
    return TRUE;
}

int SaveDC(HDC hdc) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return 0;
    if (dc->meta) MetaRecord(*dc, META_SAVEDC, {});
    // Copies the whole state, selected objects' handles included. What lies outside it, such as
    // the surface, is not saved.
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // With three states saved, -1 gives 3 + -1 + 1 = 3, the newest, and -3 gives 1, the oldest; -4
    // gives 0 and is refused below.
    int target = level < 0 ? depth + level + 1 : level;  // the depth whose state comes back
    if (level == 0 || target < 1 || target > depth) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The level is recorded as passed, so a relative one stays relative in the metafile.
    if (dc->meta) MetaRecord(*dc, META_RESTOREDC, {level});
    HBITMAP before = dc->st.bitmap;
    dc->st = dc->saved[target - 1];
    // The restored state goes too, along with the newer ones, so each save can be restored once.
    dc->saved.resize(target - 1);
    if (dc->st.bitmap != before && dc->kind == DcKind::Memory) {
        HBITMAP restored = dc->st.bitmap;
        // Copying the state swapped only the bitmap's handle. The one really selected is put back
        // first, so that SelectObject sees a change from it to the restored one and can bring the
        // rest of the DC into line.
        dc->st.bitmap = before;
        SelectObject(hdc, restored);
    }
    return TRUE;
}
