// The rasteriser of raster DCs: raster operations, polygon scan conversion,
// painting spans through the clip, and cosmetic and wide lines.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi/gdi_internal.h"

// Kept mappings are poisoned under the address sanitizer, so that a surface
// used after it was freed is still caught.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace {
// From this size a buffer is mapped apart (a few bands' rows of a large bitmap).
constexpr size_t kMappedPixels = size_t{2} << 20;
// A mapping starts on a huge page and, where that wastes little, ends on one,
// so that all of it can be huge pages: a part of one at either end would be
// faulted in 4 KB at a time.
constexpr size_t kHugePage = size_t{2} << 20;

size_t MappedLength(size_t bytes) {
    const size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (whole - bytes <= bytes / 8) return whole;
    const size_t page = 4096;
    return (bytes + page - 1) / page * page;
}

// Mappings given back, kept for the next buffer of the same length: a page
// drawn in bands, again and again, frees and asks for bitmaps of one size,
// and fresh memory costs a fault and the kernel's zeroing per page where
// kept memory costs one pass of stores. A few, of a bounded total, oldest
// let go first; the kernel may take their pages back meanwhile.
constexpr size_t kKeptMappings = 4;
constexpr size_t kKeptBytes = size_t{32} << 20;
struct KeptMappings {
    std::mutex lock;
    void* at[kKeptMappings] = {};
    size_t length[kKeptMappings] = {};
    size_t count = 0;
    size_t bytes = 0;
};
KeptMappings& Kept() {
    static KeptMappings* kept = new KeptMappings;  // outlives the surfaces freed at exit
    return *kept;
}

// Whether the buffer AllocatePixels gave last on this thread is zeros (a
// fresh mapping): MakeSurface, which alone grows a surface's pixels, asks
// right after.
thread_local bool gAllocatedZeros = false;

void* TakeKept(size_t length) {
    KeptMappings& k = Kept();
    std::lock_guard<std::mutex> hold(k.lock);
    for (size_t i = 0; i < k.count; ++i) {
        if (k.length[i] != length) continue;
        void* p = k.at[i];
        k.bytes -= length;
        for (size_t j = i + 1; j < k.count; ++j) k.at[j - 1] = k.at[j], k.length[j - 1] = k.length[j];
        --k.count;
        ASAN_UNPOISON_MEMORY_REGION(p, length);
        return p;
    }
    return nullptr;
}

// Keeps the mapping, letting go of the oldest to make room; false when it
// is too large to keep.
bool Keep(void* p, size_t length) {
    if (length > kKeptBytes) return false;
    madvise(p, length, MADV_FREE);
    KeptMappings& k = Kept();
    std::lock_guard<std::mutex> hold(k.lock);
    while (k.count == kKeptMappings || k.bytes + length > kKeptBytes) {
        ASAN_UNPOISON_MEMORY_REGION(k.at[0], k.length[0]);
        munmap(k.at[0], k.length[0]);
        k.bytes -= k.length[0];
        for (size_t j = 1; j < k.count; ++j) k.at[j - 1] = k.at[j], k.length[j - 1] = k.length[j];
        --k.count;
    }
    ASAN_POISON_MEMORY_REGION(p, length);
    k.at[k.count] = p;
    k.length[k.count] = length;
    ++k.count;
    k.bytes += length;
    return true;
}
}  // namespace

template <class T>
void* PixelAllocator<T>::AllocatePixels(size_t bytes) {
    gAllocatedZeros = false;
    if (bytes < kMappedPixels) return ::operator new(bytes);
    const size_t length = MappedLength(bytes);
    if (void* kept = TakeKept(length)) return kept;
    // Mapped a huge page longer, then cut to start on a huge page.
    void* p = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = (at + kHugePage - 1) / kHugePage * kHugePage;
    if (start > at) munmap(p, start - at);
    munmap(reinterpret_cast<void*>(start + length), at + kHugePage - start);  // start - at < a huge page
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint: refused, the pages stay small
    gAllocatedZeros = true;
    return reinterpret_cast<void*>(start);
}

template <class T>
void PixelAllocator<T>::FreePixels(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < kMappedPixels) {
        ::operator delete(p);
        return;
    }
    const size_t length = MappedLength(bytes);
    if (!Keep(p, length)) munmap(p, length);
}

template struct PixelAllocator<uint32_t>;

namespace {

// n pixels of one value, 32 to a step where SSE2 is there.
inline void FillPixels(uint32_t* p, size_t n, uint32_t v) {
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; n >= 32; n -= 32, p += 32) {
        __m128i* q = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(q, four);
        _mm_storeu_si128(q + 1, four);
        _mm_storeu_si128(q + 2, four);
        _mm_storeu_si128(q + 3, four);
        _mm_storeu_si128(q + 4, four);
        _mm_storeu_si128(q + 5, four);
        _mm_storeu_si128(q + 6, four);
        _mm_storeu_si128(q + 7, four);
    }
    for (; n >= 4; n -= 4, p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
#endif
    for (; n; --n) *p++ = v;
}

}  // namespace

std::shared_ptr<Surface> MakeSurface(int width, int height, bool mono, std::optional<uint32_t> fill) {
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) return nullptr;
    auto s = std::make_shared<Surface>();
    s->width = width;
    s->height = height;
    s->mono = mono;
    const size_t n = static_cast<size_t>(width) * height;
    const uint32_t value = fill ? *fill : mono ? 0u : 0xFFFFFFu;
    // Grown without stores, then filled unless fresh zeros are what is asked for.
    s->own.resize(n);
    if (value != 0 || !gAllocatedZeros) FillPixels(s->own.data(), n, value);
    s->origin = s->own.data();
    s->stride = width;
    return s;
}

// A ROP2 is a truth table of pen and destination bits: bit (P << 1 | D) of
// code - 1 gives the result bit.
uint32_t Rop2Pixel(int rop2, uint32_t p, uint32_t d) {
    unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

// A ROP3 code is a truth table of pattern, source and destination bits: bit
// (P << 2 | S << 1 | D) gives the result bit.
uint32_t Rop3Pixel(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFF;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

namespace {

// One value for every pixel of a row, or one per pixel.
struct OneValue {
    uint32_t v;
    uint32_t operator[](size_t) const { return v; }
};
struct Values {
    const uint32_t* p;
    uint32_t operator[](size_t i) const { return p[i]; }
};

// a where c's bits are set, b where they are clear.
inline uint32_t Choose(uint32_t c, uint32_t a, uint32_t b) { return b ^ ((a ^ b) & c); }

template <class Source, class Pattern>
void Rop3Run(BYTE code, Source s, Pattern p, uint32_t* d, size_t n) {
    constexpr uint32_t kRgb = 0xFFFFFF;
    switch (code) {
        case 0xCC:  // SRCCOPY
            for (size_t i = 0; i < n; ++i) d[i] = s[i];
            return;
        case 0xF0:  // PATCOPY
            for (size_t i = 0; i < n; ++i) d[i] = p[i];
            return;
        case 0x00:  // BLACKNESS
            FillPixels(d, n, 0);
            return;
        case 0xFF:  // WHITENESS
            FillPixels(d, n, kRgb);
            return;
        case 0x88:  // SRCAND
            for (size_t i = 0; i < n; ++i) d[i] = s[i] & d[i] & kRgb;
            return;
        case 0xEE:  // SRCPAINT
            for (size_t i = 0; i < n; ++i) d[i] = (s[i] | d[i]) & kRgb;
            return;
        case 0x66:  // SRCINVERT
            for (size_t i = 0; i < n; ++i) d[i] = (s[i] ^ d[i]) & kRgb;
            return;
        case 0x99:  // the inverse of SRCINVERT, an icon's image over its mask
            for (size_t i = 0; i < n; ++i) d[i] = ~(s[i] ^ d[i]) & kRgb;
            return;
        case 0x55:  // DSTINVERT
            for (size_t i = 0; i < n; ++i) d[i] = ~d[i] & kRgb;
            return;
        case 0x5A:  // PATINVERT
            for (size_t i = 0; i < n; ++i) d[i] = (p[i] ^ d[i]) & kRgb;
            return;
        case 0x33:  // NOTSRCCOPY
            for (size_t i = 0; i < n; ++i) d[i] = ~s[i] & kRgb;
            return;
    }
    // Any other code: each result bit read from the truth table, chosen by
    // the destination's bit, then the source's, then the pattern's.
    uint32_t m[8];
    for (int i = 0; i < 8; ++i) m[i] = (code >> i) & 1 ? ~0u : 0u;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t dd = d[i], ss = s[i];
        const uint32_t low = Choose(ss, Choose(dd, m[3], m[2]), Choose(dd, m[1], m[0]));
        const uint32_t high = Choose(ss, Choose(dd, m[7], m[6]), Choose(dd, m[5], m[4]));
        d[i] = Choose(p[i], high, low) & kRgb;
    }
}

}  // namespace

void Rop3Row(BYTE code, const uint32_t* source, uint32_t sourceValue, const uint32_t* pattern, uint32_t patternValue,
             uint32_t* dest, size_t n) {
    if (source && pattern) return Rop3Run(code, Values{source}, Values{pattern}, dest, n);
    if (source) return Rop3Run(code, Values{source}, OneValue{patternValue}, dest, n);
    if (pattern) return Rop3Run(code, OneValue{sourceValue}, Values{pattern}, dest, n);
    Rop3Run(code, OneValue{sourceValue}, OneValue{patternValue}, dest, n);
}

namespace {

bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
    }
    return false;
}

int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

bool PixelSource::At(int x, int y, uint32_t* out) const {
    if (none) return false;
    if (hatch >= 0) {
        if (HatchBit(hatch, Mod(x - orgX, 8), Mod(y - orgY, 8))) {
            *out = color;
            return true;
        }
        if (hatchTransparent) return false;
        *out = patternBack;
        return true;
    }
    if (pattern) {
        uint32_t p = pattern->At(Mod(x - orgX, pattern->width), Mod(y - orgY, pattern->height));
        *out = patternMono ? (p ? patternBack : patternFore) : p;
        return true;
    }
    *out = color;
    return true;
}

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameRects(const std::optional<RectList>& a, const std::optional<RectList>& b) {
    if (!a || !b) return !a && !b;
    return a->size() == b->size() && std::equal(a->begin(), a->end(), b->begin(), SameRect);
}

}  // namespace

const RectList& DeviceClip(const GdiDc& dc) {
    GdiDc::ClipMemo& m = dc.clipMemo;
    const RECT all = dc.surface ? RECT{dc.surface->minX, dc.surface->minY, dc.surface->width, dc.surface->height}
                                : RECT{0, 0, 0, 0};
    if (m.valid && SameRect(m.all, all) && SameRects(m.vis, dc.vis) && SameRects(m.clip, dc.st.clip)) return m.rects;
    RectList rects;
    if (dc.surface) {
        rects.push_back(all);
        if (dc.vis) rects = CombineRects(rects, *dc.vis, RGN_AND);
        if (dc.st.clip) rects = CombineRects(rects, *dc.st.clip, RGN_AND);
    }
    m.all = all;
    m.vis = dc.vis;
    m.clip = dc.st.clip;
    m.rects = std::move(rects);
    m.valid = true;
    return m.rects;
}

namespace {
bool gFastPaths = true;
}  // namespace

bool RasterFastPaths() { return gFastPaths; }
void SetRasterFastPaths(bool on) { gFastPaths = on; }

ClipRects::ClipRects(const GdiDc& dc) {
    if (!dc.surface) return;
    ScreenPixelsNeeded(dc);
    RECT all{dc.surface->minX, dc.surface->minY, dc.surface->width, dc.surface->height};
    if (dc.vis && (dc.vis->size() != 1 || dc.st.clip)) {
        const RectList& rects = DeviceClip(dc);
        data_ = rects.data();
        n_ = rects.size();
        return;
    }
    if (dc.vis) all = RECT{std::max(all.left, dc.vis->front().left), std::max(all.top, dc.vis->front().top),
                           std::min(all.right, dc.vis->front().right), std::min(all.bottom, dc.vis->front().bottom)};
    if (!dc.st.clip) {
        if (all.left >= all.right || all.top >= all.bottom) return;
        one_ = all;
        data_ = &one_;
        n_ = 1;
        return;
    }
    if (dc.st.clip->size() == 1) {
        const RECT& c = dc.st.clip->front();
        one_ = RECT{std::max(all.left, c.left), std::max(all.top, c.top), std::min(all.right, c.right),
                    std::min(all.bottom, c.bottom)};
        data_ = &one_;
        n_ = one_.left < one_.right && one_.top < one_.bottom ? 1 : 0;
        return;
    }
    const RectList& rects = DeviceClip(dc);
    data_ = rects.data();
    n_ = rects.size();
}

namespace {

// Whether every pixel a run of src paints under rop2 is the same, whatever
// was there: then *pixel is that pixel.
bool SolidCopy(const Surface& s, const PixelSource& src, int rop2, uint32_t* pixel) {
    if (rop2 != R2_COPYPEN || src.none || src.hatch >= 0 || src.pattern) return false;
    uint32_t r = Rop2Pixel(rop2, s.mono ? MonoPixel(src.color) : src.color, 0);
    *pixel = s.mono ? MonoPixel(r) : r;
    return true;
}

// Paints [x0, x1) of row y, already within the clip.
void PaintRun(Surface& s, int y, int x0, int x1, const PixelSource& src, int rop2) {
    uint32_t* row = s.Row(y);
    uint32_t solid;
    if (SolidCopy(s, src, rop2, &solid)) {
        FillPixels(row + x0, static_cast<size_t>(x1 - x0), solid);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t p;
        if (!src.At(x, y, &p)) continue;
        if (s.mono) p = MonoPixel(p);
        uint32_t r = Rop2Pixel(rop2, p, row[x]);
        row[x] = s.mono ? MonoPixel(r) : r;
    }
}

// One pixel of a solid colour, as PaintRun paints it.
inline void PaintPixel(Surface& s, int x, int y, uint32_t color, int rop2) {
    uint32_t* at = s.Row(y) + x;
    uint32_t p = s.mono ? MonoPixel(color) : color;
    uint32_t r = Rop2Pixel(rop2, p, *at);
    *at = s.mono ? MonoPixel(r) : r;
}

// Asks for the lines of n pixels from p, to be written.
inline void PrefetchRun(const uint32_t* p, size_t n) {
    const char* at = reinterpret_cast<const char*>(p);
    const char* last = reinterpret_cast<const char*>(p + n - 1);
    for (; at <= last; at += 64) __builtin_prefetch(at, 1);
    __builtin_prefetch(last, 1);
}

// Paints [x0, x1) of the rows [y0, y1), already within the clip.
void PaintBlock(Surface& s, int y0, int y1, int x0, int x1, const PixelSource& src, int rop2) {
    if (x0 >= x1) return;
    uint32_t solid;
    if (!SolidCopy(s, src, rop2, &solid)) {
        for (int y = y0; y < y1; ++y) PaintRun(s, y, x0, x1, src, rop2);
        return;
    }
    // The rows of a narrow block lie a stride apart, each in lines of its own
    // that are seldom in the cache: they are asked for a few rows ahead, so
    // that their misses overlap instead of each waiting behind the stores.
    constexpr int kAhead = 4;
    constexpr size_t kNarrow = 64;
    const size_t n = static_cast<size_t>(x1 - x0);
    const bool ahead = n <= kNarrow;
    if (ahead)
        for (int y = y0; y < y1 && y < y0 + kAhead; ++y) PrefetchRun(s.Row(y) + x0, n);
    for (int y = y0; y < y1; ++y) {
        if (ahead && y + kAhead < y1) PrefetchRun(s.Row(y + kAhead) + x0, n);
        FillPixels(s.Row(y) + x0, n, solid);
    }
}

void PaintRow(Surface& s, const ClipRects& clip, int y, const std::pair<int, int>* spans, size_t count,
              const PixelSource& src, int rop2) {
    for (const RECT& c : clip) {
        if (y < c.top || y >= c.bottom) continue;
        for (size_t k = 0; k < count; ++k) {
            int x0 = std::max<int>(spans[k].first, c.left), x1 = std::min<int>(spans[k].second, c.right);
            if (x0 < x1) PaintRun(s, y, x0, x1, src, rop2);
        }
    }
}

// The polygon scan: the edges of all polygons in their order, each from its
// upper end a to its lower end b, and the rows' crossings and spans. The
// lists are kept between calls (the rasteriser runs on one thread at a time).
struct ScanEdge {
    DPoint a, b;
    int dir;
};
struct Crossing {
    double x;
    int dir;
};
struct ScanScratch {
    std::vector<ScanEdge> edges;
    std::vector<uint32_t> pending;  // edges with an upper end, by it
    std::vector<std::pair<double, uint32_t>> order;  // upper ends and edges, sorted into pending
    std::vector<uint32_t> active;   // edges a row may cross, in edge order
    std::vector<Crossing> xs;
    std::vector<std::pair<int, int>> row;
    double minY, maxY;
    bool busy = false;

    void Start() {
        edges.clear();
        minY = 1e300, maxY = -1e300;
    }
    void Add(const DPoint* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        for (size_t i = 0; i < n; ++i) {
            DPoint a = p[i], b = p[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y) continue;
            int dir = b.y > a.y ? 1 : -1;
            if (dir < 0) std::swap(a, b);
            edges.push_back({a, b, dir});
        }
    }
    // Lists grown for a large shape are let go afterwards.
    void Trim() {
        constexpr size_t kKeep = 4096;
        if (edges.capacity() > kKeep) {
            edges = {};
            pending = {};
            order = {};
            active = {};
            xs = {};
        }
        if (row.capacity() > kKeep) row = {};
    }
};

// Calls fn(y, spans, count) for each row of [0, height) the edges cover, with
// the row's spans [x0, x1) within [0, width), left to right and apart: the
// pixels whose centres lie inside under the fill mode.
template <typename Fn>
void ScanEdges(ScanScratch& sc, int fillMode, int width, int height, Fn&& fn) {
    if (sc.minY > sc.maxY) return;
    int y0 = std::max<int>(0, CeilDevice(sc.minY - 0.5));
    int y1 = std::min<int>(height, CeilDevice(sc.maxY - 0.5));
    if (y0 >= y1) return;
    // An edge joins the active list at the first row at or below its upper
    // end and leaves it after the last row above its lower end; an edge with
    // no upper end to compare with (NaN) stays active. Each row still tests
    // every active edge, so that the crossings are what a test of every edge
    // would give, in the same order.
    sc.pending.clear();
    sc.active.clear();
    sc.order.clear();
    for (uint32_t i = 0; i < sc.edges.size(); ++i) {
        if (std::isnan(sc.edges[i].a.y))
            sc.active.push_back(i);
        else
            sc.order.push_back({sc.edges[i].a.y, i});
    }
    // By upper end; the order among equal ends does not matter, as the
    // active list is kept in edge order.
    std::sort(sc.order.begin(), sc.order.end(),
              [](const std::pair<double, uint32_t>& l, const std::pair<double, uint32_t>& r) { return l.first < r.first; });
    for (const auto& o : sc.order) sc.pending.push_back(o.second);
    size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        // The row's new edges merged in at once: a shape of many parts (a
        // wide pen's discs along a long path) brings thousands.
        const size_t joined = next;
        while (next < sc.pending.size() && !(yc < sc.edges[sc.pending[next]].a.y)) ++next;
        if (next > joined) {
            const size_t old = sc.active.size();
            sc.active.insert(sc.active.end(), sc.pending.begin() + joined, sc.pending.begin() + next);
            std::sort(sc.active.begin() + old, sc.active.end());
            std::inplace_merge(sc.active.begin(), sc.active.begin() + old, sc.active.end());
        }
        sc.xs.clear();
        size_t kept = 0;
        for (uint32_t e : sc.active) {
            const ScanEdge& edge = sc.edges[e];
            if (yc >= edge.b.y) continue;  // done with: rows only go down
            sc.active[kept++] = e;
            if (yc < edge.a.y) continue;
            const DPoint& a = edge.a;
            const DPoint& b = edge.b;
            sc.xs.push_back({a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y), edge.dir});
        }
        sc.active.resize(kept);
        if (sc.xs.size() > 1)
            std::sort(sc.xs.begin(), sc.xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        auto& row = sc.row;
        row.clear();
        auto add = [&](double xa, double xb) {
            int a = CeilDevice(xa - 0.5), b = CeilDevice(xb - 0.5);
            a = std::max(a, 0);
            b = std::min(b, width);
            if (a >= b) return;
            if (!row.empty() && row.back().second >= a)
                row.back().second = std::max(row.back().second, b);
            else
                row.push_back({a, b});
        };
        const auto& xs = sc.xs;
        if (fillMode == WINDING) {
            int w = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                w += xs[i].dir;
                if (w != 0) add(xs[i].x, xs[i + 1].x);
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2) add(xs[i].x, xs[i + 1].x);
        }
        fn(y, row.data(), row.size());
    }
}

// The scratch lists of one scan; a scan within a scan (none happens now)
// gets lists of its own.
class ScanLists {
public:
    ScanLists() {
        thread_local ScanScratch shared;
        sc_ = shared.busy ? &own_ : &shared;
        sc_->busy = true;
        sc_->Start();
    }
    ~ScanLists() {
        sc_->busy = false;
        sc_->Trim();
    }
    ScanScratch& operator*() { return *sc_; }
    ScanScratch* operator->() { return sc_; }

private:
    ScanScratch own_;
    ScanScratch* sc_;
};

// An axis-aligned rectangle of finite corners, four points round (a fifth
// that repeats the first may close it): its bounds.
bool AxisRectangle(const DPoint* p, size_t n, DPoint* lo, DPoint* hi) {
    if (n == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
    if (n != 4 && n != 5) return false;
    for (size_t i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    bool across = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool down = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!across && !down) return false;
    *lo = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y)};
    *hi = {std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
    return true;
}

// The rectangle's pixels as the scan finds them: the rows whose centres lie
// in [top, bottom), each crossed by the two upright edges at their x.
void FillDeviceRectangle(GdiDc& dc, DPoint lo, DPoint hi, const PixelSource& src, int rop2) {
    Surface& s = *dc.surface;
    int y0 = std::max<int>(0, CeilDevice(lo.y - 0.5));
    int y1 = std::min<int>(s.height, CeilDevice(hi.y - 0.5));
    while (y0 < y1 && !(y0 + 0.5 >= lo.y)) ++y0;
    while (y1 > y0 && !(y1 - 1 + 0.5 < hi.y)) --y1;
    int x0 = std::max<int>(CeilDevice(lo.x - 0.5), 0), x1 = std::min<int>(CeilDevice(hi.x - 0.5), s.width);
    if (y0 >= y1 || x0 >= x1) return;
    for (const RECT& c : ClipRects(dc))
        PaintBlock(s, std::max<int>(y0, c.top), std::min<int>(y1, c.bottom), std::max<int>(x0, c.left),
                   std::min<int>(x1, c.right), src, rop2);
}

void FillScanned(GdiDc& dc, ScanScratch& sc, int fillMode, const PixelSource& src, int rop2) {
    ClipRects clip(dc);
    Surface& s = *dc.surface;
    ScanEdges(sc, fillMode, s.width, s.height, [&](int y, const std::pair<int, int>* spans, size_t n) {
        if (n) PaintRow(s, clip, y, spans, n, src, rop2);
    });
}

}  // namespace

void PaintSpans(GdiDc& dc, const SpanRows& rows, int top, const PixelSource& src, int rop2) {
    if (!dc.surface || src.none || rop2 == R2_NOP) return;
    ClipRects clip(dc);
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty())
            PaintRow(*dc.surface, clip, top + static_cast<int>(i), rows[i].data(), rows[i].size(), src, rop2);
}

void PaintDeviceRect(GdiDc& dc, RECT r, const PixelSource& src, int rop2) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    int top = std::max<int>(r.top, 0);
    int bottom = dc.surface ? std::min<int>(r.bottom, dc.surface->height) : top;
    if (bottom <= top) return;
    if (!RasterFastPaths()) {
        SpanRows rows(bottom - top, std::vector<std::pair<int, int>>{{r.left, r.right}});
        PaintSpans(dc, rows, top, src, rop2);
        return;
    }
    if (src.none || rop2 == R2_NOP) return;
    for (const RECT& c : ClipRects(dc))
        PaintBlock(*dc.surface, std::max<int>(top, c.top), std::min<int>(bottom, c.bottom),
                   std::max<int>(r.left, c.left), std::min<int>(r.right, c.right), src, rop2);
}

void ScanPolygonsToRows(const std::vector<DPolygon>& polygons, int fillMode, int width, int height, SpanRows& rows,
                        int* top) {
    rows.clear();
    *top = 0;
    ScanLists sc;
    for (const DPolygon& p : polygons) sc->Add(p.data(), p.size());
    bool first = true;
    ScanEdges(*sc, fillMode, width, height, [&](int y, const std::pair<int, int>* spans, size_t n) {
        if (first) {
            *top = y;
            rows.resize(std::min<int>(height, CeilDevice(sc->maxY - 0.5)) - y);
            first = false;
        }
        rows[y - *top].assign(spans, spans + n);
    });
}

void FillDevicePolygons(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, const PixelSource& src,
                        int rop2) {
    if (!dc.surface || src.none) return;
    DPoint lo, hi;
    if (polygons.size() == 1 && RasterFastPaths() && AxisRectangle(polygons[0].data(), polygons[0].size(), &lo, &hi)) {
        if (rop2 != R2_NOP) FillDeviceRectangle(dc, lo, hi, src, rop2);
        return;
    }
    ScanLists sc;
    for (const DPolygon& p : polygons) sc->Add(p.data(), p.size());
    if (rop2 != R2_NOP) FillScanned(dc, *sc, fillMode, src, rop2);
}

void FillDevicePolygons(GdiDc& dc, const DPoint* points, const INT* counts, int polygons, int fillMode,
                        const PixelSource& src, int rop2) {
    if (!dc.surface || src.none || polygons <= 0) return;
    DPoint lo, hi;
    if (polygons == 1 && RasterFastPaths() && AxisRectangle(points, counts[0], &lo, &hi)) {
        if (rop2 != R2_NOP) FillDeviceRectangle(dc, lo, hi, src, rop2);
        return;
    }
    ScanLists sc;
    for (int i = 0; i < polygons; ++i) {
        sc->Add(points, counts[i]);
        points += counts[i];
    }
    if (rop2 != R2_NOP) FillScanned(dc, *sc, fillMode, src, rop2);
}

namespace {

// Device-pixel dash lengths of the styled cosmetic pens: on, off, on, off ...
const std::vector<int>& StylePattern(int style) {
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> none;
    switch (style) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
    }
    return none;
}

struct CosmeticLine {
    Surface& s;
    const ClipRects& clip;
    int rop2;
    uint32_t color;
    uint32_t gap;
    bool drawGaps;
    const std::vector<int>& pattern;
    int phase = 0;  // pixels into the pattern
    int period = 0;
    // A copying pen stores the pixels PaintPixel would work out.
    bool copy = false;
    uint32_t copyColor = 0, copyGap = 0;

    void Start() {
        for (int v : pattern) period += v;
        copy = rop2 == R2_COPYPEN && RasterFastPaths();
        auto copied = [&](uint32_t c) {
            PixelSource one;
            one.color = c;
            uint32_t r = 0;
            SolidCopy(s, one, R2_COPYPEN, &r);
            return r;
        };
        copyColor = copied(color);
        copyGap = copied(gap);
    }

    void Plot(int x, int y) {
        bool on = true;
        if (period) {
            int at = phase++ % period;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (at < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                at -= pattern[i];
            }
        }
        if (!on && !drawGaps) return;
        for (const RECT& c : clip)
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                if (copy)
                    s.Row(y)[x] = on ? copyColor : copyGap;
                else
                    PaintPixel(s, x, y, on ? color : gap, rop2);
                return;
            }
    }

    // A solid line along a row or a column: the pixels [from, to) of it,
    // painted as runs through the clip.
    void Row(int y, int from, int to) {
        PixelSource src;
        src.color = color;
        for (const RECT& c : clip) {
            if (y < c.top || y >= c.bottom) continue;
            int x0 = std::max<int>(from, c.left), x1 = std::min<int>(to, c.right);
            if (x0 < x1) PaintRun(s, y, x0, x1, src, rop2);
        }
    }
    void Column(int x, int from, int to) {
        for (const RECT& c : clip) {
            if (x < c.left || x >= c.right) continue;
            int y1 = std::min<int>(to, c.bottom);
            for (int y = std::max<int>(from, c.top); y < y1; ++y) {
                if (copy)
                    s.Row(y)[x] = copyColor;
                else
                    PaintPixel(s, x, y, color, rop2);
            }
        }
    }

    // Bresenham from a towards b, b itself left out.
    void Segment(POINT a, POINT b) {
        if (!period && RasterFastPaths()) {
            if (a.y == b.y) {
                if (a.x < b.x) return Row(a.y, a.x, b.x);
                if (a.x > b.x) return Row(a.y, b.x + 1, a.x + 1);
                return;
            }
            if (a.x == b.x) {
                if (a.y < b.y) return Column(a.x, a.y, b.y);
                return Column(a.x, b.y + 1, a.y + 1);
            }
        }
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int x = a.x, y = a.y;
        if (dx >= dy) {
            int err = 2 * dy - dx;
            for (int i = 0; i < dx; ++i) {
                Plot(x, y);
                if (err > 0 || (err == 0 && sx > 0)) {
                    y += sy;
                    err -= 2 * dx;
                }
                err += 2 * dy;
                x += sx;
            }
        } else {
            int err = 2 * dx - dy;
            for (int i = 0; i < dy; ++i) {
                Plot(x, y);
                if (err > 0 || (err == 0 && sy > 0)) {
                    x += sx;
                    err -= 2 * dy;
                }
                err += 2 * dx;
                y += sy;
            }
        }
    }
};

POINT Rounded(DPoint p) {
    return POINT{RoundDevice(p.x), RoundDevice(p.y)};
}

// A convex polygon turned to run one way round, so that a WINDING scan of
// many of them fills their union.
void AddOriented(std::vector<DPolygon>& out, DPolygon p) {
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const DPoint& a = p[i];
        const DPoint& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    if (area != 0) out.push_back(std::move(p));
}

DPolygon Disc(DPoint c, double r) {
    DPolygon p;
    int n = std::clamp(static_cast<int>(r * 4), 8, 64);
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace

void StrokeDevicePath(GdiDc& dc, const std::vector<DPoint>& points, bool closed) {
    StrokeDevicePath(dc, points.data(), points.size(), closed);
}

void StrokeDevicePath(GdiDc& dc, const DPoint* points, size_t count, bool closed) {
    const GdiPen* pen = FindPen(dc.st.pen);
    if (!dc.surface || !pen || (pen->style & PS_STYLE_MASK) == PS_NULL || count == 0) return;
    int style = pen->style & PS_STYLE_MASK;
    int width = DeviceWidth(dc.st, pen->width);
    uint32_t color = ResolveColor(dc, pen->color);
    if (width <= 1) {
        const std::vector<int>& pattern = StylePattern(style);
        ClipRects clip(dc);
        CosmeticLine line{*dc.surface, clip, dc.st.rop2, color, ResolveColor(dc, dc.st.bkColor),
                          dc.st.bkMode == OPAQUE, pattern};
        line.Start();
        POINT from = Rounded(points[0]);
        for (size_t i = 1; i < count; ++i) {
            POINT to = Rounded(points[i]);
            line.Segment(from, to);
            from = to;
        }
        if (closed) line.Segment(from, Rounded(points[0]));
        // A closed figure has no last pixel to leave out; a single point draws nothing.
        return;
    }
    // Wide pens: round ends and joins, the segments and discs filled as one.
    // Device pixels are centred half a unit in from their coordinates.
    double r = width / 2.0;
    std::vector<DPoint> centred;
    for (size_t i = 0; i < count; ++i) centred.push_back({points[i].x + 0.5, points[i].y + 0.5});
    const std::vector<DPoint>& pts = centred;
    std::vector<DPolygon> parts;
    size_t n = pts.size();
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        DPoint a = pts[i], b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len > 0) {
            double nx = -dy / len * r, ny = dx / len * r;
            AddOriented(parts, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
    }
    for (const DPoint& p : pts) AddOriented(parts, Disc(p, r));
    PixelSource src;
    src.color = color;
    FillDevicePolygons(dc, parts, WINDING, src, dc.st.rop2);
}
