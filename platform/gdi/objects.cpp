// The handle tables of the drawing objects; pens, brushes, palettes, stock
// objects, selection and deletion.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/com/data_object.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/region.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/user/system/syscolors.h"

namespace {

// Each table is a static inside its function, so it is built at the first call, whatever order the
// program's static initializers run in. The kind given here is what SelectObject, DeleteObject and
// GetObjectType later switch on through HandleKindOf.
HandleTable<GdiDc>& Dcs() {
    static HandleTable<GdiDc> t(HandleKind::DeviceContext);
    return t;
}
HandleTable<GdiPen>& Pens() {
    static HandleTable<GdiPen> t(HandleKind::Pen);
    return t;
}
HandleTable<GdiBrush>& Brushes() {
    static HandleTable<GdiBrush> t(HandleKind::Brush);
    return t;
}
HandleTable<GdiBitmap>& Bitmaps() {
    static HandleTable<GdiBitmap> t(HandleKind::Bitmap);
    return t;
}
HandleTable<GdiRegion>& Regions() {
    static HandleTable<GdiRegion> t(HandleKind::Region);
    return t;
}
HandleTable<GdiPalette>& Palettes() {
    static HandleTable<GdiPalette> t(HandleKind::Palette);
    return t;
}
HandleTable<GdiFont>& Fonts() {
    static HandleTable<GdiFont> t(HandleKind::Font);
    return t;
}

// The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
// keeps its terminator. A negative height asks for a character height, a positive one for a cell
// height.
LOGFONTA StockFont(LONG height, LONG weight, const char* face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The twenty colours of the default palette.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// objects is indexed by the stock object number itself; a number with no object keeps 0, which
// StockHandles skips. sysBrushes is indexed by system colour number.
struct Stock {
    HGDIOBJ objects[DEFAULT_PALETTE + 2] = {};
    HBITMAP monoBitmap = 0;
    HBRUSH sysBrushes[kSysColorCount] = {};
};

Stock& Stocks() {
    // Built once, at the first request for any stock object. The handles then stay for the life of
    // the process, since DeleteObject answers TRUE for them without removing anything.
    static Stock s = [] {
        Stock k;
        auto brush = [](UINT style, COLORREF c) {
            GdiBrush b;
            b.style = style;
            b.color = c;
            return Brushes().Add(b);
        };
        auto pen = [](int style, COLORREF c) { return Pens().Add(GdiPen{style, 0, c}); };
        k.objects[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        k.objects[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        k.objects[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        k.objects[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        k.objects[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        k.objects[NULL_BRUSH] = brush(BS_NULL, 0);
        k.objects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        k.objects[BLACK_PEN] = pen(PS_SOLID, 0);
        k.objects[NULL_PEN] = pen(PS_NULL, 0);
        k.objects[OEM_FIXED_FONT] = Fonts().Add(GdiFont{StockFont(-13, FW_NORMAL, "Courier New")});
        k.objects[ANSI_FIXED_FONT] = Fonts().Add(GdiFont{StockFont(-13, FW_NORMAL, "Courier New")});
        k.objects[ANSI_VAR_FONT] = Fonts().Add(GdiFont{StockFont(-11, FW_NORMAL, "Arial")});
        k.objects[SYSTEM_FONT] = Fonts().Add(GdiFont{StockFont(16, FW_BOLD, "Arial")});
        k.objects[DEVICE_DEFAULT_FONT] = Fonts().Add(GdiFont{StockFont(16, FW_BOLD, "Arial")});
        k.objects[SYSTEM_FIXED_FONT] = Fonts().Add(GdiFont{StockFont(-13, FW_NORMAL, "Courier New")});
        GdiPalette pal;
        pal.entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
        k.objects[DEFAULT_PALETTE] = Palettes().Add(pal);
        GdiBitmap mono;
        mono.surface = MakeSurface(1, 1, true);
        mono.bitsPixel = 1;
        k.monoBitmap = Bitmaps().Add(mono);
        // These brushes hold the colour's index, not its value. BrushSource and GetObjectA ask
        // GetSysColor at each use, so a changed system colour shows without new brushes.
        for (int i = 0; i < kSysColorCount; ++i) {
            GdiBrush b;
            b.sysColor = i;
            k.sysBrushes[i] = Brushes().Add(b);
        }
        return k;
    }();
    return s;
}

// The live DCs, so that a deletion looks at them alone rather than at every
// slot the DC table has given out.
struct LiveDcs {
    HandleLock lock;
    std::vector<GdiDc*> dcs;
};
LiveDcs& Live() {
    static LiveDcs l;
    return l;
}

// Compares handles while holding the list's lock, so that no DC can leave the list, and then be
// freed, in the middle of the scan.
bool SelectedAnywhere(HGDIOBJ object) {
    LiveDcs& live = Live();
    std::lock_guard<HandleLock> hold(live.lock);
    for (const GdiDc* dc : live.dcs) {
        const DcState& s = dc->st;
        if (s.pen == object || s.brush == object || s.font == object || s.bitmap == object || s.palette == object)
            return true;
        for (const DcState& saved : dc->saved)
            if (saved.pen == object || saved.brush == object || saved.font == object || saved.bitmap == object)
                return true;
    }
    return false;
}

// The stock objects' handles in order, for a search by halves.
const std::vector<HGDIOBJ>& StockHandles() {
    // Sorted once and never touched again, which works because the stock handles don't change
    // after Stocks() has made them. IsStockObject's binary search depends on the order.
    static const std::vector<HGDIOBJ> all = [] {
        const Stock& s = Stocks();
        std::vector<HGDIOBJ> v;
        v.push_back(s.monoBitmap);
        for (HGDIOBJ o : s.objects)
            if (o) v.push_back(o);
        for (HGDIOBJ o : s.sysBrushes) v.push_back(o);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return all;
}


// Media handed between data objects free their bitmaps and metafiles here
// (the layer has no enhanced metafiles).
const StgMediumGdiRelease kMediumRelease = {&DeleteObject, &DeleteMetaFile, nullptr};
// The constant exists for its initializer, which registers the two functions during static
// initialization. The registered structure has static storage, so its address stays valid.
const bool kMediumReleaseSet = (SetStgMediumGdiRelease(&kMediumRelease), true);

}  // namespace

// Every DC removal counts here, before the DC goes.
static std::atomic<uint64_t> gDcRemovals{0};
// Goes up for each font that DeleteObject removes; stock fonts return earlier and don't count.
// Code that keeps something per font handle can compare two readings to learn whether a font went
// in between.
static std::atomic<uint64_t> gFontDeletions{0};

uint64_t FontDeletions() { return gFontDeletions.load(std::memory_order_acquire); }

GdiDc* FindDc(HDC dc) {
    // The DC this thread found last, while no DC has been removed since: a
    // drawing makes many calls on one DC.
    thread_local HDC lastHandle = 0;
    thread_local GdiDc* lastDc = nullptr;
    thread_local uint64_t lastRemovals = 0;
    // Read before the look-up, not after. If a DC is removed while Find runs, the older count is
    // what gets stored, so the next call sees a difference and searches again.
    const uint64_t removals = gDcRemovals.load(std::memory_order_acquire);
    // A removal on any thread ends this shortcut on all of them: a pointer stored at count 3 is no
    // longer used once RemoveDc makes it 4, even if another DC was the one removed.
    if (dc && dc == lastHandle && removals == lastRemovals) return lastDc;
    GdiDc* found = Dcs().Find(dc);
    // A failed look-up leaves the remembered DC in place. Remembering the pointer relies on the
    // table keeping a DC at one address until its removal.
    if (found) lastHandle = dc, lastDc = found, lastRemovals = removals;
    return found;
}
GdiPen* FindPen(HPEN pen) { return Pens().Find(pen); }
GdiBrush* FindBrush(HBRUSH brush) { return Brushes().Find(brush); }
GdiBitmap* FindBitmap(HBITMAP bitmap) { return Bitmaps().Find(bitmap); }
GdiRegion* FindRegion(HRGN region) { return Regions().Find(region); }
GdiPalette* FindPalette(HPALETTE palette) { return Palettes().Find(palette); }
GdiFont* FindFont(HFONT font) { return Fonts().Find(font); }
HDC AddDc(GdiDc dc) {
    HDC h = Dcs().Add(std::move(dc));
    // Looks the DC up again because the live list needs the address of the table's own object; the
    // parameter has been moved from and ends with this call.
    if (GdiDc* added = Dcs().Find(h)) {
        LiveDcs& live = Live();
        std::lock_guard<HandleLock> hold(live.lock);
        live.dcs.push_back(added);
    }
    return h;
}
bool RemoveDc(HDC dc) {
    GdiDc* gone = Dcs().Find(dc);
    if (!gone) return false;
    // The order here matters. The count goes up first so that FindDc stops trusting remembered
    // pointers, then the DC leaves the live list so that SelectedAnywhere can't reach it, and only
    // then does the table drop it.
    gDcRemovals.fetch_add(1, std::memory_order_acq_rel);
    {
        LiveDcs& live = Live();
        std::lock_guard<HandleLock> hold(live.lock);
        live.dcs.erase(std::remove(live.dcs.begin(), live.dcs.end(), gone), live.dcs.end());
    }
    return Dcs().Remove(dc);
}
HRGN AddRegion(RectList rects) { return Regions().Add(GdiRegion{std::move(rects)}); }
HBITMAP AddBitmap(GdiBitmap bitmap) { return Bitmaps().Add(std::move(bitmap)); }
HFONT AddFont(const LOGFONTA& lf) { return Fonts().Add(GdiFont{lf}); }
HBITMAP StockMonoBitmap() { return Stocks().monoBitmap; }

bool IsStockObject(HGDIOBJ object) {
    const std::vector<HGDIOBJ>& all = StockHandles();
    // A zero handle is refused first and is never a stock object.
    return object && std::binary_search(all.begin(), all.end(), object);
}

// Writes the state directly instead of calling SelectObject, so it needs no handle and also works
// on a GdiDc that AddDc has not yet taken. The bitmap is left alone.
void SelectDefaultObjects(GdiDc& dc) {
    dc.st.pen = GetStockObject(BLACK_PEN);
    dc.st.brush = GetStockObject(WHITE_BRUSH);
    dc.st.font = GetStockObject(SYSTEM_FONT);
    dc.st.palette = GetStockObject(DEFAULT_PALETTE);
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    return Stocks().sysBrushes[index];
}

HBRUSH RealBrush(HBRUSH brush) {
    // Small values are not handles but a system colour number plus one, the form window classes
    // use: 16 means colour 15. Zero and real handles pass through unchanged, so the tables must
    // not give out brush handles in the range 1 to kSysColorCount.
    if (brush >= 1 && brush <= static_cast<HBRUSH>(kSysColorCount)) return GetSysColorBrush(static_cast<int>(brush) - 1);
    return brush;
}

HGDIOBJ GetStockObject(int index) {
    // Number 9 is a gap in the stock numbering. It and anything out of range give 0 without
    // setting the last error.
    if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9) return 0;
    return Stocks().objects[index];
}

uint32_t ResolveColor(const GdiDc& dc, COLORREF color) {
    // A top byte of 1 marks a palette index in the low 16 bits. With the default palette
    // 0x01000003 picks entry 3 (128, 128, 0) and gives the pixel 0x808000, red in the high byte.
    // An index past the end gives 0, black.
    if ((color >> 24) == 1) {
        const GdiPalette* p = FindPalette(dc.st.palette);
        WORD i = static_cast<WORD>(color);
        if (!p || i >= p->entries.size()) return 0;
        const PALETTEENTRY& e = p->entries[i];
        return (static_cast<uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
    }
    // Any other top byte is dropped, so a palette-relative RGB value is treated as the plain
    // colour.
    return PixelOf(color & 0xFFFFFF);
}

PixelSource PenSource(const GdiDc& dc) {
    PixelSource s;
    const GdiPen* pen = FindPen(dc.st.pen);
    // A handle that no longer finds a pen draws nothing, just like a null pen.
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) {
        s.none = true;
        return s;
    }
    s.color = ResolveColor(dc, pen->color);
    return s;
}

PixelSource BrushSource(const GdiDc& dc, HBRUSH brush) {
    PixelSource s;
    // RealBrush comes first so that a colour number plus one works here like a real brush handle.
    const GdiBrush* b = FindBrush(RealBrush(brush));
    if (!b || b->style == BS_NULL) {
        s.none = true;
        return s;
    }
    s.color = ResolveColor(dc, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color);
    s.orgX = dc.st.brushOrg.x;
    s.orgY = dc.st.brushOrg.y;
    // The gaps between hatch lines depend on the DC, not on the brush: its background mode says
    // whether they are left open, its background colour what fills them otherwise.
    if (b->style == BS_HATCHED) {
        s.hatch = b->hatch;
        s.hatchTransparent = dc.st.bkMode == TRANSPARENT;
        s.patternBack = ResolveColor(dc, dc.st.bkColor);
    } else if (b->pattern) {
        // A plain pointer that shares no ownership: the source must not be used after the brush is
        // deleted.
        s.pattern = b->pattern.get();
        s.patternMono = b->pattern->mono;
        s.patternFore = ResolveColor(dc, dc.st.textColor);
        s.patternBack = ResolveColor(dc, dc.st.bkColor);
    }
    return s;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    int base = style & PS_STYLE_MASK;
    // Only the style bits under the mask are checked and stored; the others are dropped.
    if (base > PS_INSIDEFRAME) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (width < 0) width = 0;
    // Styled lines exist only one pixel wide.
    if (width > 1 && base >= PS_DASH && base <= PS_DASHDOTDOT) base = PS_SOLID;
    return Pens().Add(GdiPen{base, width, color});
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // Only the x of the width is used; y has no effect.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiBrush b;
    b.color = color;
    return Brushes().Add(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiBrush b;
    b.style = BS_HATCHED;
    b.color = color;
    b.hatch = hatch;
    return Brushes().Add(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GdiBitmap* bm = FindBitmap(bitmap);
    if (!bm) return SetLastError(ERROR_INVALID_HANDLE), 0;
    GdiBrush b;
    b.style = BS_PATTERN;
    // The brush keeps its own copy: the bitmap may be deleted at once.
    auto copy = MakeSurface(bm->surface->width, bm->surface->height, bm->surface->mono);
    // Each pixel takes a uint32_t in a surface, in monochrome ones too, so one copy size fits
    // both.
    for (int y = 0; y < copy->height; ++y)
        std::memcpy(copy->Row(y), bm->surface->Row(y), sizeof(uint32_t) * copy->width);
    b.pattern = copy;
    return Brushes().Add(b);
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    DibView v;
    if (!packedDib || !DibFromInfo(static_cast<const BITMAPINFO*>(packedDib), nullptr, usage, &v))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // The DIB is decoded into a colour surface that the brush owns, so the caller may free its
    // memory after the call. Being non-mono, the pattern doesn't take the DC's text and background
    // colours.
    auto s = MakeSurface(v.width, v.height, false);
    if (!s || !DecodeDibRows(v, nullptr, 0, v.height, *s)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiBrush b;
    b.style = BS_DIBPATTERN;
    b.pattern = s;
    return Brushes().Add(b);
}

HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage) {
    const void* p = GlobalLock(packedDib);
    if (!p) return SetLastError(ERROR_INVALID_HANDLE), 0;
    DibView v;
    HBRUSH b = 0;
    // A global block knows its size, so the parser gets it here; the pointer form above has none
    // to pass.
    if (DibFromPacked(static_cast<const BYTE*>(p), GlobalSize(packedDib), usage, &v)) {
        auto s = MakeSurface(v.width, v.height, false);
        if (s && DecodeDibRows(v, nullptr, 0, v.height, *s)) {
            GdiBrush br;
            br.style = BS_DIBPATTERN;
            br.pattern = s;
            b = Brushes().Add(br);
        }
    }
    // Both success and failure come through here, so the lock taken above is always given back.
    // The brush already has its own decoded pixels and no longer needs the block.
    GlobalUnlock(packedDib);
    if (!b) SetLastError(ERROR_INVALID_PARAMETER);
    return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // The style decides what lbHatch holds: a hatch number, a bitmap handle, a global memory
    // handle or a pointer. For the two DIB styles the low word of lbColor is the colour table
    // usage, not a colour.
    switch (lb->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(lb->lbColor);
        // Hands out the shared stock brush instead of making one; a later DeleteObject on it
        // succeeds and changes nothing.
        case BS_NULL: return GetStockObject(NULL_BRUSH);
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
        case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
        case BS_DIBPATTERN: return CreateDIBPatternBrush(static_cast<HGLOBAL>(lb->lbHatch), lb->lbColor & 0xFFFF);
        case BS_DIBPATTERNPT:
            return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor & 0xFFFF);
    }
    return SetLastError(ERROR_INVALID_PARAMETER), 0;
}

BOOL UnrealizeObject(HGDIOBJ object) {
    // There is nothing to reset: the brush origin is kept in each DC, and palette entries are read
    // at each colour look-up. The call only checks the handle.
    if (FindBrush(object) || FindPalette(object)) return TRUE;
    return SetLastError(ERROR_INVALID_HANDLE), FALSE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), 0;
    // A recording DC has its own selection path, so none of the checks below apply to it.
    if (dc->meta) return MetaSelectObject(hdc, *dc, object);
    HGDIOBJ old = 0;
    // What a DC has selected is live (an object selected anywhere is not
    // deleted): selected again, it needs no look-up.
    switch (HandleKindOf(object)) {
        case HandleKind::Pen:
            if (object != dc->st.pen && !FindPen(object)) break;
            old = dc->st.pen;
            dc->st.pen = object;
            return old;
        case HandleKind::Brush:
            if (object != dc->st.brush && !FindBrush(object)) break;
            old = dc->st.brush;
            dc->st.brush = object;
            return old;
        case HandleKind::Font:
            if (object != dc->st.font && !FindFont(object)) break;
            old = dc->st.font;
            dc->st.font = object;
            return old;
        case HandleKind::Region:
            if (!FindRegion(object)) break;
            // A region becomes the clip region, so the result is SelectClipRgn's region type and
            // not a previous handle to select back.
            return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
        case HandleKind::Bitmap: {
            GdiBitmap* bm = FindBitmap(object);
            if (!bm || dc->kind != DcKind::Memory) break;
            // A bitmap can be in one DC at a time. The stock bitmap is exempt and is never marked,
            // so many DCs can hold it at once.
            if (bm->selectedInto && bm->selectedInto != hdc && !IsStockObject(object)) break;
            old = dc->st.bitmap;
            // The old bitmap is released before the new one is marked. When the same bitmap is
            // selected again both are one object, and the other order would leave it marked as
            // free while still in the DC.
            if (GdiBitmap* prev = FindBitmap(old)) prev->selectedInto = 0;
            if (!IsStockObject(object)) bm->selectedInto = hdc;
            dc->st.bitmap = object;
            // The DC takes over the bitmap's pixels, depth and size together, so later drawing and
            // size queries agree with what is selected.
            dc->surface = bm->surface;
            dc->bitsPixel = bm->bitsPixel;
            dc->horzRes = bm->surface->width;
            dc->vertRes = bm->surface->height;
            return old;
        }
        default: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return 0;
    switch (type) {
        case OBJ_PEN: return dc->st.pen;
        case OBJ_BRUSH: return dc->st.brush;
        case OBJ_FONT: return dc->st.font;
        case OBJ_BITMAP: return dc->st.bitmap;
        case OBJ_PAL: return dc->st.palette;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Comes before the other checks, so a stock object still selected in a DC gives TRUE and not
    // ERROR_BUSY.
    if (IsStockObject(object)) return TRUE;
    if (GetObjectType(object) == 0) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    if (SelectedAnywhere(object)) return SetLastError(ERROR_BUSY), FALSE;
    // Called while the handle still names a live object, before the table drops it.
    MetaForgetObject(object);
    switch (HandleKindOf(object)) {
        case HandleKind::Pen: return Pens().Remove(object);
        case HandleKind::Brush: return Brushes().Remove(object);
        case HandleKind::Font:
            gFontDeletions.fetch_add(1, std::memory_order_acq_rel);
            return Fonts().Remove(object);
        case HandleKind::Bitmap: return Bitmaps().Remove(object);
        case HandleKind::Region: return Regions().Remove(object);
        case HandleKind::Palette: return Palettes().Remove(object);
        // DC and metafile handles pass the type check above but end here: they are not deleted
        // through this function.
        default: return FALSE;
    }
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    // A null buffer returns the size needed. A short one gets only the first bytes, and the result
    // is the number copied.
    auto give = [&](const void* p, int n) {
        if (!out) return n;
        if (size < n) n = size;
        std::memcpy(out, p, n);
        return n;
    };
    if (GdiPen* p = FindPen(object)) {
        LOGPEN lp{static_cast<UINT>(p->style), {p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    if (GdiBrush* b = FindBrush(object)) {
        LOGBRUSH lb{b->style, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color, static_cast<ULONG_PTR>(b->hatch)};
        return give(&lb, sizeof lb);
    }
    if (GdiFont* f = FindFont(object)) return give(&f->lf, sizeof f->lf);
    if (GdiBitmap* bm = FindBitmap(object)) {
        BITMAP b{};
        b.bmWidth = bm->surface->width;
        b.bmHeight = bm->surface->height;
        b.bmPlanes = 1;
        b.bmBitsPixel = static_cast<WORD>(bm->bitsPixel);
        // Monochrome rows are reported rounded up to 16-bit words: 17 pixels take 4 bytes. At
        // other depths a pixel counts 4 bytes, so 17 pixels take 68.
        b.bmWidthBytes = bm->bitsPixel == 1 ? ((b.bmWidth + 15) / 16) * 2 : b.bmWidth * 4;
        b.bmBits = bm->dibBits;
        return give(&b, sizeof b);
    }
    if (GdiPalette* p = FindPalette(object)) {
        // A palette answers with its number of entries in a WORD; the entries themselves come from
        // GetPaletteEntries.
        WORD n = static_cast<WORD>(p->entries.size());
        return give(&n, sizeof n);
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

DWORD GetObjectType(HGDIOBJ object) {
    // The kind alone proves nothing, since a deleted object's handle still carries it. The look-up
    // in the table confirms that the object exists.
    switch (HandleKindOf(object)) {
        case HandleKind::Pen: return FindPen(object) ? OBJ_PEN : 0;
        case HandleKind::Brush: return FindBrush(object) ? OBJ_BRUSH : 0;
        case HandleKind::Font: return FindFont(object) ? OBJ_FONT : 0;
        case HandleKind::Bitmap: return FindBitmap(object) ? OBJ_BITMAP : 0;
        case HandleKind::Region: return FindRegion(object) ? OBJ_REGION : 0;
        case HandleKind::Palette: return FindPalette(object) ? OBJ_PAL : 0;
        case HandleKind::MetaFile: return MetafileExists(object) ? OBJ_METAFILE : 0;
        case HandleKind::DeviceContext: {
            GdiDc* dc = FindDc(object);
            if (!dc) return 0;
            return dc->kind == DcKind::Memory ? OBJ_MEMDC : dc->kind == DcKind::Metafile ? OBJ_METADC : OBJ_DC;
        }
        default: return 0;
    }
}

// Palettes.

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    // Refusing an empty palette means that GetNearestPaletteIndex has at least one entry to choose
    // from.
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiPalette p;
    p.entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return Palettes().Add(std::move(p));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || !FindPalette(palette)) return SetLastError(ERROR_INVALID_HANDLE), 0;
    // The palette has been checked by now, so the recording path gets a handle that exists.
    if (dc->meta) return MetaSelectPalette(*dc, palette);
    HPALETTE old = dc->st.palette;
    dc->st.palette = palette;
    return old;
}

UINT RealizePalette(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), GDI_ERROR;
    if (dc->meta) MetaRecordRealizePalette(*dc);
    // No entry needs mapping, because ResolveColor turns palette colours straight into RGB pixels.
    // On a metafile DC the call still matters, as it is recorded for playback.
    return 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    GdiPalette* p = FindPalette(palette);
    if (!p) return SetLastError(ERROR_INVALID_HANDLE), 0;
    if (!out) return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size()) return 0;
    // The check above keeps start below the size, so the subtraction can't wrap. With 20 entries,
    // start 18 and count 5 give 2.
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::memcpy(out, p->entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    GdiPalette* p = FindPalette(palette);
    // The stock palette is read-only because SelectDefaultObjects gives the same one to every DC
    // it sets up. In other palettes a change counts from the next colour resolved through them.
    if (!p || !entries || IsStockObject(palette)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (start >= p->entries.size()) return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::memcpy(p->entries.data() + start, entries, n * sizeof(PALETTEENTRY));
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    GdiPalette* p = FindPalette(palette);
    if (!p) return SetLastError(ERROR_INVALID_HANDLE), CLR_INVALID;
    UINT best = 0;
    // -1 means nothing compared yet, so the first entry is always taken. The distance is the sum
    // of the squared channel differences: in the default palette RGB(130, 0, 0) is 4 away from
    // entry 1 (128, 0, 0), which wins. On a tie the lower index stays.
    long bestDistance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), CLR_INVALID;
    uint32_t p = ResolveColor(*dc, color);
    // On a monochrome surface the answer is what a pixel there can hold, not the colour asked for.
    if (dc->surface && dc->surface->mono) p = MonoPixel(p);
    return ColorOfPixel(p);
}

// Reports no system palette, in keeping with RealizePalette, which maps nothing.
UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }
