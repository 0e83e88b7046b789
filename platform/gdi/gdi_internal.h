// What the gdi's own files share: the object records behind the handles, the
// DC and its state, the pixel surfaces and the rasteriser's entry points.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/kernel/handles.h"

// Pixel memory: a large buffer is mapped on its own and asks for huge pages,
// so that a band or page bitmap is faulted in a few steps, not one per 4 KB
// page; a small one comes from the ordinary heap.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreePixels(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const { return true; }
    // A pixel added by resize is left as the memory has it (MakeSurface fills
    // what is not zeros already); copies and values are stored as given.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    static void* AllocatePixels(size_t bytes);  // throws std::bad_alloc, as std::allocator does
    static void FreePixels(void* p, size_t bytes);
};

// A 32-bit pixel buffer, 0x00RRGGBB per pixel (the byte order of a 32-bit
// DIB). A monochrome surface holds only 0 and 0xFFFFFF.
struct Surface {
    int width = 0;
    int height = 0;
    uint32_t* origin = nullptr;  // row 0, the top row
    ptrdiff_t stride = 0;        // pixels from one row to the next (negative for bottom-up memory)
    bool mono = false;
    // A view into a window's buffer whose origin lies right of or below the
    // buffer's corner has no pixels left of minX or above minY.
    int minX = 0;
    int minY = 0;
    std::vector<uint32_t, PixelAllocator<uint32_t>> own;

    uint32_t* Row(int y) const { return origin + y * stride; }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
};
// Filled with white (black for a monochrome surface) unless `fill` is given;
// null when too large.
std::shared_ptr<Surface> MakeSurface(int width, int height, bool mono, std::optional<uint32_t> fill = std::nullopt);

// Device arithmetic: whole numbers held within +-2^28, so that coordinates far
// off any surface, their differences and sums stay representable; NaN gives
// the low end.
constexpr LONG kDeviceLimit = 1 << 28;
inline LONG ToLong(double v) {
    if (!(v > -kDeviceLimit)) return -kDeviceLimit;
    if (v > kDeviceLimit) return kDeviceLimit;
    return static_cast<LONG>(v);
}
inline LONG AddClamped(LONG a, LONG b) { return ToLong(static_cast<double>(a) + b); }
// ToLong(std::floor(v + 0.5)) and ToLong(std::ceil(v)), with the whole part
// taken by truncation (std::floor and std::ceil are long without SSE4.1).
inline LONG RoundDevice(double v) {
    const double t = v + 0.5;
    if (!(t > -kDeviceLimit)) return -kDeviceLimit;
    if (t > kDeviceLimit) return kDeviceLimit;
    const LONG i = static_cast<LONG>(t);  // toward zero
    return static_cast<double>(i) > t ? i - 1 : i;
}
inline LONG CeilDevice(double v) {
    if (!(v > -kDeviceLimit)) return -kDeviceLimit;
    if (v > kDeviceLimit) return kDeviceLimit;
    const LONG i = static_cast<LONG>(v);
    return static_cast<double>(i) < v ? i + 1 : i;
}

constexpr uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF ColorOfPixel(uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }
// Monochrome: pixels at least as light as mid-grey are white.
inline uint32_t MonoPixel(uint32_t p) {
    unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
}

struct GdiPen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
};

struct GdiBrush {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int sysColor = -1;  // a system colour's brush follows that colour
    int hatch = 0;
    std::shared_ptr<Surface> pattern;  // pattern brushes
};

struct GdiBitmap {
    std::shared_ptr<Surface> surface;
    int bitsPixel = 32;  // 1 or 32
    HDC selectedInto = 0;
    void* dibBits = nullptr;  // a DIB section's pixels (the surface's memory)
    BITMAPINFOHEADER dibHeader{};
};

struct GdiRegion {
    std::vector<RECT> rects;  // disjoint, in bands from the top, left to right in a band
};

struct GdiPalette {
    std::vector<PALETTEENTRY> entries;
};

struct GdiFont {
    LOGFONTA lf{};
};

// Polygons in device units (doubles, so shapes keep their exact outline).
struct DPoint {
    double x, y;
};
using DPolygon = std::vector<DPoint>;
using SpanRows = std::vector<std::vector<std::pair<int, int>>>;

// Regions as rectangle lists.
using RectList = std::vector<RECT>;
RectList CombineRects(const RectList& a, const RectList& b, int mode);

int RegionComplexity(const RectList& r);
RECT BoundsOf(const RectList& r);
RectList RectsOfSpans(const SpanRows& rows, int top);

// The rows of pixels (spans [x0, x1) from the row *top down) whose centres lie
// inside the polygons under the fill mode, within [0, width) x [0, height).
std::vector<DPolygon> PolyPolygonOf(const POINT* points, const INT* counts, int polygons);
DPolygon EllipsePolygon(double left, double top, double right, double bottom);
void ScanPolygonsToRows(const std::vector<DPolygon>& polygons, int fillMode, int width, int height,
                        SpanRows& rows, int* top);

enum class DcKind { Memory, Display, Info, Metafile, Printer };

struct MetafileRecorder;
struct PrintJob;

struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    int charExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    POINT brushOrg{0, 0};
    POINT current{0, 0};
    std::optional<RectList> clip;  // device units; none: the whole surface
};

struct GdiDc {
    DcKind kind = DcKind::Memory;
    DcState st;
    std::vector<DcState> saved;
    std::shared_ptr<Surface> surface;  // raster DCs: the selected bitmap's or the screen's
    HBITMAP defaultBitmap = 0;         // a memory DC's own 1 x 1 monochrome bitmap
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 0;  // device units
    int vertRes = 0;
    int bitsPixel = 32;
    int technology = DT_RASDISPLAY;
    std::shared_ptr<MetafileRecorder> meta;
    std::shared_ptr<PrintJob> job;
    // A window's DC: the window (the screen's for 0 with screen set), whether
    // its origin is the window's corner rather than its client area's, and
    // the visible part it draws in (device units; none: all of the surface).
    HWND hwnd = 0;
    bool screen = false;
    bool wholeWindow = false;
    std::optional<RectList> vis;
    // The device clip as last worked out and what it was worked out from:
    // each drawing call asks for it, and it changes far less often.
    struct ClipMemo {
        bool valid = false;
        RECT all{};
        std::optional<RectList> vis, clip;
        RectList rects;
    };
    mutable ClipMemo clipMemo;
};

// A DC of the display (96 dpi, 24-bit colour, the screen's size) of that kind,
// without a surface.
GdiDc NewDisplayDc(DcKind kind);

// Handle look-ups.
GdiDc* FindDc(HDC dc);
GdiPen* FindPen(HPEN pen);
GdiBrush* FindBrush(HBRUSH brush);
GdiBitmap* FindBitmap(HBITMAP bitmap);
GdiRegion* FindRegion(HRGN region);
GdiPalette* FindPalette(HPALETTE palette);
GdiFont* FindFont(HFONT font);
HDC AddDc(GdiDc dc);
HRGN AddRegion(RectList rects);
bool IsStockObject(HGDIOBJ object);
// Selects the DC's defaults (stock black pen, white brush, system font).
void SelectDefaultObjects(GdiDc& dc);

// Mapping.
double ScaleX(const DcState& s);  // device units per logical unit
double ScaleY(const DcState& s);
DPoint ToDevice(const DcState& s, double x, double y);
POINT ToDevicePoint(const DcState& s, int x, int y);
int DeviceWidth(const DcState& s, int logicalWidth);  // a pen width or a length along x, in device units
RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom);  // ordered
// ToDevicePoint for many points of one state: the scales worked out once.
struct DeviceMap {
    explicit DeviceMap(const DcState& s)
        : sx(ScaleX(s)), sy(ScaleY(s)), wx(s.windowOrg.x), wy(s.windowOrg.y), vx(s.viewportOrg.x),
          vy(s.viewportOrg.y) {}
    POINT Point(int x, int y) const {
        return POINT{RoundDevice((x - wx) * sx + vx), RoundDevice((y - wy) * sy + vy)};
    }
    double sx, sy, wx, wy, vx, vy;
};

// Colours as a DC resolves them (palette indexes through its palette).
uint32_t ResolveColor(const GdiDc& dc, COLORREF color);

// Raster drawing on the DC's surface, in device units, through its clip.
// The source of each pixel: a colour, or a brush pattern (where a hatch gap in
// transparent mode leaves the pixel alone).
struct PixelSource {
    bool none = false;  // a null pen or brush
    uint32_t color = 0;
    const Surface* pattern = nullptr;
    uint32_t patternFore = 0, patternBack = 0;  // a monochrome pattern's 0 and 1 bits
    bool patternMono = false;
    int hatch = -1;  // hatched brushes
    bool hatchTransparent = false;
    int orgX = 0, orgY = 0;
    // The pixel at (x, y), false where nothing is drawn.
    bool At(int x, int y, uint32_t* out) const;
};
PixelSource PenSource(const GdiDc& dc);
PixelSource BrushSource(const GdiDc& dc, HBRUSH brush);
uint32_t Rop2Pixel(int rop2, uint32_t pen, uint32_t dest);
uint32_t Rop3Pixel(BYTE code, uint32_t pattern, uint32_t source, uint32_t dest);
// The ROP3 over the n pixels of dest, as Rop3Pixel gives each: the source and
// the pattern a pixel each, or (null) one value for all of them.
void Rop3Row(BYTE code, const uint32_t* source, uint32_t sourceValue, const uint32_t* pattern, uint32_t patternValue,
             uint32_t* dest, size_t n);

// A screen DC's pixels are about to be drawn or read: the windows are
// composed into the screen first if anything changed since they last were.
// Every drawing call reaches it through ClipRects; the blits' sources call it.
void ScreenPixelsNeeded(const GdiDc& dc);
// The device clip of a raster DC: the surface, cut by the clip region.
// The reference stays good until the DC's surface, visible part or clip
// region changes.
const RectList& DeviceClip(const GdiDc& dc);
// The same rectangles for one drawing call, held in place when there is no
// clip region or a one-rectangle one (else DeviceClip's, which the call must
// not outlive).
class ClipRects {
public:
    explicit ClipRects(const GdiDc& dc);
    ClipRects(const ClipRects&) = delete;
    ClipRects& operator=(const ClipRects&) = delete;
    const RECT* begin() const { return data_; }
    const RECT* end() const { return data_ + n_; }

private:
    RECT one_{};
    const RECT* data_ = nullptr;
    size_t n_ = 0;
};
// The rasteriser's shortcuts for common shapes (rectangles, upright lines,
// glyphs cut to the clip) give the pixels of its general paths; tests turn
// them off to compare the two.
bool RasterFastPaths();
void SetRasterFastPaths(bool on);
void PaintSpans(GdiDc& dc, const SpanRows& rows, int top,
                const PixelSource& src, int rop2);
void FillDevicePolygons(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, const PixelSource& src,
                        int rop2);
// The same for polygons held one after another: counts[i] points each.
void FillDevicePolygons(GdiDc& dc, const DPoint* points, const INT* counts, int polygons, int fillMode,
                        const PixelSource& src, int rop2);
// Cosmetic and wide lines along device points with the DC's pen; closed joins
// the last point to the first. A cosmetic open line leaves out its last pixel.
void StrokeDevicePath(GdiDc& dc, const std::vector<DPoint>& points, bool closed);
void StrokeDevicePath(GdiDc& dc, const DPoint* points, size_t count, bool closed);
void PaintDeviceRect(GdiDc& dc, RECT r, const PixelSource& src, int rop2);

// Object tables the other files add to.
bool RemoveDc(HDC dc);
HBITMAP AddBitmap(GdiBitmap bitmap);
HFONT AddFont(const LOGFONTA& lf);
// How many font objects have been deleted: what was learnt of a font handle
// holds while this stays the same.
uint64_t FontDeletions();
HBITMAP StockMonoBitmap();

// Metafile DCs (metafile.cpp): selection records the object, deletion of a
// recorded object records its removal.
HGDIOBJ MetaSelectObject(HDC hdc, GdiDc& dc, HGDIOBJ object);
HPALETTE MetaSelectPalette(GdiDc& dc, HPALETTE palette);
void MetaRecordRealizePalette(GdiDc& dc);
void MetaForgetObject(HGDIOBJ object);
bool MetafileExists(HMETAFILE mf);
// Records a call whose parameters are WORDs, given in the call's order.
void MetaRecord(GdiDc& dc, WORD function, std::initializer_list<int> params);
// Records a colour (a DWORD) or a mode (a WORD) by the record it goes in.
void MetaRecordColorOrMode(GdiDc& dc, WORD function, DWORD value);

// Printer DCs (printer.cpp).
struct DEVMODEA;
HDC CreatePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode, bool info);
void AbortPrintJob(GdiDc& dc);
void MetaRecordPoints(GdiDc& dc, WORD function, const POINT* points, int count);
void MetaRecordPolyPolygon(GdiDc& dc, const POINT* points, const INT* counts, int polygons);
// A blit into a metafile keeps its source as a 24-bit DIB (source: top-down
// pixels of sourceWidth x sourceHeight, null for a blit without source).
void MetaRecordBlit(GdiDc& dc, DWORD rop, int x, int y, int width, int height, const Surface* source,
                    int sourceWidth, int sourceHeight);
void MetaRecordStretchDib(GdiDc& dc, int x, int y, int width, int height, int xSource, int ySource,
                          int sourceWidth, int sourceHeight, const BITMAPINFO* info, const void* bits, UINT usage,
                          DWORD rop);

// Printer pages (printer.cpp): shapes and images in device units.
void PrinterFill(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, HBRUSH brush);
void PrinterStroke(GdiDc& dc, const std::vector<DPoint>& points, bool closed);
// image: 0xFF000000 | colour where there is a pixel, 0 where the paper shows.
void PrinterImage(GdiDc& dc, const Surface& image, RECT dest);

// Shapes as each kind of DC draws them.
void FillShape(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, HBRUSH brush);
void StrokeShape(GdiDc& dc, const std::vector<DPoint>& points, bool closed);
void MetaRecordText(GdiDc& dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// A brush handle as the calls take it: a system colour index + 1 stands for
// that colour's brush.
HBRUSH RealBrush(HBRUSH brush);
