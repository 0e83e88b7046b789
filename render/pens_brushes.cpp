/*
 * Maps fill and line pattern numbers to GDI brushes and pens and back, and keeps a few of the
 * objects made for one render context. The Make functions build an object from constant tables and
 * hand it to the caller. The GetRender functions look first in the single shared keep, and on a
 * miss make the object, then either store it there and lend it or leave it owned by the holder.
 * The keep stays with its context while it holds objects, so ReleaseRenderDrawObjects must run
 * before another context can claim it.
 */
#include "render/pens_brushes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "geometry/base/render_context.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

namespace {

constexpr SHORT kLine = 30200;  // trace lines of this file: kLine + n

constexpr FillPatternEntry Hatch(int style) { return {BS_HATCHED, static_cast<DWORD>(style)}; }

// Both tables agree on entries 0 to 7 and differ only in the bitmap ids: pattern 8 is bitmap 1050
// in the screen table and 1150 in the high-resolution one.
template <WORD kBase>
constexpr auto MakeTable() {
    std::array<FillPatternEntry, kFillPatternCount> t{};
    t[0] = {BS_NULL, 0};
    t[1] = {BS_SOLID, 0};
    t[2] = Hatch(HS_BDIAGONAL);
    t[3] = Hatch(HS_CROSS);
    t[4] = Hatch(HS_DIAGCROSS);
    t[5] = Hatch(HS_FDIAGONAL);
    t[6] = Hatch(HS_HORIZONTAL);
    t[7] = Hatch(HS_VERTICAL);
    for (WORD p = kFirstBitmapPattern; p < kFillPatternCount; ++p) t[p] = {BS_PATTERN, DWORD{kBase} + p};
    return t;
}
constexpr auto kScreenTable = MakeTable<kScreenPatternBitmapBase>();
constexpr auto kHighResTable = MakeTable<kHighResPatternBitmapBase>();

constexpr INT kPenStyles[6] = {PS_NULL, PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};

// The caller owns the bitmap returned and must delete it; null means the resource could not be
// loaded.
HBITMAP LoadPatternBitmap(DWORD id) {
    return LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

// The bits of a pattern bitmap as GetBitmapBits gives them; false when they
// cannot be read.
bool ReadBitmapBits(HBITMAP bitmap, std::vector<BYTE>* bits) {
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidthBytes <= 0 || info.bmHeight <= 0) return false;
    // GetBitmapBits pads rows to whole words, so an 8 by 8 monochrome bitmap fills 16 bytes, not
    // 8. The padding takes part in the comparisons too.
    bits->assign(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight, 0);
    LONG n = GetBitmapBits(bitmap, static_cast<LONG>(bits->size()), bits->data());
    return n == static_cast<LONG>(bits->size());
}

int SetBits(const BYTE* b, size_t n) {
    int s = 0;
    for (size_t i = 0; i < n; ++i) s += std::popcount(static_cast<unsigned>(b[i]));
    return s;
}

// Counts the bits of a, each byte first XORed with invert, that equal those of b. For a = 0xF0 and
// b = 0x0F, invert 0 gives 0 and invert 0xFF gives 8, so 0xFF measures the match with the negative
// image.
int EqualBits(const BYTE* a, const BYTE* b, size_t n, BYTE invert) {
    int e = 0;
    for (size_t i = 0; i < n; ++i) e += 8 - std::popcount(static_cast<unsigned>((a[i] ^ invert) ^ b[i]));
    return e;
}

// The search over the bitmap patterns for `stored` (size bytes).
BYTE NearestPattern(const BYTE* stored, size_t size) {
    BYTE best = 0;
    int bestDifference = 9999999, bestAgreement = -1;
    std::vector<BYTE> bits;
    for (WORD p = kFirstBitmapPattern; p < kFillPatternCount; ++p) {
        for (const auto* table : {&kScreenTable, &kHighResTable}) {
            HBITMAP bitmap = LoadPatternBitmap((*table)[p].value);
            if (!bitmap) break;  // no further tries for this pattern number
            bool read = ReadBitmapBits(bitmap, &bits);
            DeleteObject(bitmap);
            // Only a block that holds all of the candidate's bytes is compared.
            if (!read || size < bits.size()) continue;
            size_t n = bits.size();
            // An exact match, or an exact negative, ends the search at once, so the lowest such
            // pattern number wins.
            if (std::memcmp(stored, bits.data(), n) == 0 || EqualBits(stored, bits.data(), n, 0xFF) == int(n * 8))
                return static_cast<BYTE>(p);
            int ones = SetBits(stored, n), total = static_cast<int>(n * 8);
            // Distance of the ink coverage from one half, the same for an image and its negative.
            // With 128 bits, 32 set gives |128 - 64| = 64 and 96 set gives |128 - 192| = 64, so
            // their difference is 0.
            int d1 = std::abs(total - 2 * ones);
            int d2 = std::abs(total - 2 * SetBits(bits.data(), n));
            int difference = std::abs(d1 - d2);
            int agreement = std::max(EqualBits(stored, bits.data(), n, 0xFF), EqualBits(stored, bits.data(), n, 0));
            // Coverage decides first and bit agreement only breaks ties. On a full tie the earlier
            // candidate stays, and if none was comparable the result is still 0.
            if (difference < bestDifference || (difference == bestDifference && agreement > bestAgreement)) {
                best = static_cast<BYTE>(p);
                bestDifference = difference;
                bestAgreement = agreement;
            }
        }
    }
    return best;
}

}  // namespace

// The range check comes before the indexing, so any pattern number yields a valid reference into a
// constant table.
const FillPatternEntry& GetFillPatternEntry(WORD pattern, INT highResolution) {
    if (pattern >= kFillPatternCount) pattern = 0;
    return highResolution ? kHighResTable[pattern] : kScreenTable[pattern];
}

WORD GetFillPatternCount(WORD) { return kFillPatternCount; }
WORD GetLinePatternCount(WORD) { return kLinePatternCount; }

ErrorCode MakeFillBrush(HBRUSH* out, WORD pattern, COLORREF colour, INT highResolution) {
    *out = 0;
    const FillPatternEntry& entry = GetFillPatternEntry(pattern, highResolution);
    if (entry.brushStyle != BS_PATTERN) {
        LOGBRUSH lb{entry.brushStyle, colour, entry.value};
        *out = CreateBrushIndirect(&lb);
        return 0;
    }
    // The colour plays no part from here on: a bitmap pattern's brush is made from the bitmap
    // alone.
    HBITMAP bitmap = LoadPatternBitmap(entry.value);
    if (!bitmap) return ReportError(kErrBadPatternResource, nullptr, kLine + 1);
    *out = CreatePatternBrush(bitmap);
    // The brush has its own copy of the bits, so the bitmap can go at once, whether or not the
    // brush was made.
    DeleteObject(bitmap);
    if (!*out) return ReportError(kErrBadPatternBrush, nullptr, kLine + 2);
    return 0;
}

namespace {

// Patterns 6 and above and widths above 1 draw with a solid pen.
INT LinePenStyle(WORD pattern, INT width) { return kPenStyles[pattern >= 6 || width > 1 ? 1 : pattern]; }

}  // namespace

// Style and width go together: pattern 2 at width 1 gives PS_DASH, at width 2 PS_SOLID, because
// CreatePen has dashed styles only for thin pens.
ErrorCode MakeLinePen(HPEN* out, INT* outWidth, WORD pattern, INT width, COLORREF colour, DWORD) {
    *outWidth = width;
    *out = CreatePen(LinePenStyle(pattern, width), width, colour);
    return *out ? 0 : ReportError(kErrBadPen, nullptr, kLine + 3);
}

// ---------------------------------------------------------------------------
// Objects kept through a render.

namespace {

// A null handle marks an empty slot. The key holds style, width and colour for a pen, and pattern,
// colour and resolution for a brush.
struct KeptObject {
    HGDIOBJ handle = 0;
    DWORD key[3] = {};
};

struct RenderKeep {
    const RenderContext* owner = nullptr;
    HDC dc = 0;
    bool serves = false;  // false for a metafile device
    KeptObject line, solid, brush;
};
// One keep for the whole program, with no lock around it.
RenderKeep g_keep;

void Drop(KeptObject& k) {
    if (k.handle) DeleteObject(k.handle);
    k = KeptObject{};
}

// The handles must be deleted before the reset, which forgets them along with the owner.
void DropAll() {
    Drop(g_keep.line);
    Drop(g_keep.solid);
    Drop(g_keep.brush);
    g_keep = RenderKeep{};
}

// The keep serving the context; null when its objects are made per call.
RenderKeep* KeepFor(const RenderContext* ctx) {
    if (!ctx) return nullptr;
    // A claim happens for a new context or for a new device context of the same one; either way
    // the old objects are dropped. Contexts are told apart by address alone, so one must be
    // released before its memory is used again. A metafile may become owner but stores nothing, so
    // the next context can take over.
    if (g_keep.owner != ctx || g_keep.dc != ctx->dc) {
        if (g_keep.owner && g_keep.owner != ctx && (g_keep.line.handle || g_keep.solid.handle || g_keep.brush.handle))
            return nullptr;  // another context's
        DropAll();
        g_keep.owner = ctx;
        g_keep.dc = ctx->dc;
        g_keep.serves = GetObjectType(ctx->dc) != OBJ_METADC;
    }
    return g_keep.serves ? &g_keep : nullptr;
}

bool Matches(const KeptObject& k, DWORD a, DWORD b, DWORD c) {
    return k.handle && k.key[0] == a && k.key[1] == b && k.key[2] == c;
}

// Takes `made` into the slot (the object it held is deleted) and lends it to `out`.
void Keep(KeptObject& slot, HGDIOBJ made, DWORD a, DWORD b, DWORD c, RenderDrawObject* out) {
    // The old object is deleted here, so a handle lent earlier from this slot is dead afterwards
    // and must no longer be selected. If making the new one failed, the slot stays empty and the
    // next request tries again.
    Drop(slot);
    if (made) slot = KeptObject{made, {a, b, c}};
    out->handle = made;
}

}  // namespace

// A lent handle is only forgotten, since the keep deletes it; an owned one is deleted and so must
// be out of every device context by then.
void RenderDrawObject::Reset() {
    if (owned && handle) DeleteObject(handle);
    handle = 0;
    owned = false;
}

ErrorCode GetRenderLinePen(const RenderContext* ctx, RenderDrawObject* out, WORD pattern, INT width, COLORREF colour,
                           DWORD printer) {
    out->Reset();
    // The key uses the resulting style, not the pattern number, so patterns 1 and 7 at the same
    // width and colour share one pen.
    const DWORD style = static_cast<DWORD>(LinePenStyle(pattern, width));
    RenderKeep* keep = KeepFor(ctx);
    if (keep && Matches(keep->line, style, static_cast<DWORD>(width), colour)) {
        out->handle = keep->line.handle;
        return 0;
    }
    HPEN pen = 0;
    INT given = width;
    ErrorCode e = MakeLinePen(&pen, &given, pattern, width, colour, printer);
    if (!keep) {
        out->handle = pen;
        out->owned = true;
    } else {
        Keep(keep->line, pen, style, static_cast<DWORD>(width), colour, out);
    }
    return e;
}

void GetRenderSolidPen(const RenderContext* ctx, RenderDrawObject* out, INT width, COLORREF colour) {
    out->Reset();
    RenderKeep* keep = KeepFor(ctx);
    if (!keep) {
        out->handle = CreatePen(PS_SOLID, width, colour);
        out->owned = true;
        return;
    }
    // A solid line pen of the width and colour is the same pen.
    for (const KeptObject* k : {&keep->line, &keep->solid})
        if (Matches(*k, PS_SOLID, static_cast<DWORD>(width), colour)) {
            out->handle = k->handle;
            return;
        }
    // Reached only when neither slot matches. The solid slot is replaced and the line pen left
    // alone, so a caller can alternate between the two kinds without remaking them.
    Keep(keep->solid, CreatePen(PS_SOLID, width, colour), PS_SOLID, static_cast<DWORD>(width), colour, out);
}

ErrorCode GetRenderFillBrush(const RenderContext* ctx, RenderDrawObject* out, WORD pattern, COLORREF colour,
                             INT highResolution) {
    out->Reset();
    // Patterns 25 and above are pattern 0.
    const DWORD key = pattern >= kFillPatternCount ? 0 : pattern;
    // Any nonzero flag becomes 1, so that two different true values still match the same kept
    // brush.
    const DWORD resolution = highResolution ? 1 : 0;
    RenderKeep* keep = KeepFor(ctx);
    if (keep && Matches(keep->brush, key, colour, resolution)) {
        out->handle = keep->brush.handle;
        return 0;
    }
    HBRUSH brush = 0;
    ErrorCode e = MakeFillBrush(&brush, pattern, colour, highResolution);
    if (!keep) {
        out->handle = brush;
        out->owned = true;
    } else {
        Keep(keep->brush, brush, key, colour, resolution, out);
    }
    return e;
}

void ReleaseRenderDrawObjects(const RenderContext* ctx) {
    // A context that does not own the keep changes nothing here, and the null test stops a null
    // context from matching an unclaimed keep.
    if (ctx && g_keep.owner == ctx) DropAll();
}

size_t KeptRenderDrawObjectCount() {
    return (g_keep.line.handle ? 1 : 0) + (g_keep.solid.handle ? 1 : 0) + (g_keep.brush.handle ? 1 : 0);
}

INT GetPenStyle(BYTE pattern) { return pattern < 6 ? kPenStyles[pattern] : -1; }

// The search ends at 6 for a style not in the table, a number for which GetPenStyle returns -1.
void PenStyleToLinePattern(INT penStyle, BYTE* pattern) {
    if (penStyle == PS_INSIDEFRAME) penStyle = PS_SOLID;
    BYTE p = 0;
    while (p < 6 && kPenStyles[p] != penStyle) ++p;
    *pattern = p;
}

void BrushToFillPattern(WORD brushStyle, DWORD hatch, BYTE* pattern) {
    if (brushStyle == BS_DIBPATTERN) brushStyle = BS_PATTERN;
    for (BYTE p = 0; p < kFillPatternCount; ++p) {
        const FillPatternEntry& e = kScreenTable[p];
        // The hatch counts only for hatched brushes: BS_HATCHED with HS_CROSS gives 3. For bitmap
        // brushes the table value is a resource id, which is not compared, so they all give 8, the
        // first bitmap entry. No match gives 25, one past the last pattern.
        if (e.brushStyle == brushStyle && (brushStyle != BS_HATCHED || e.value == hatch)) {
            *pattern = p;
            return;
        }
    }
    *pattern = kFillPatternCount;
}

ErrorCode FindNearestFillPattern(DWORD id, BlockRef* parent, BYTE* pattern) {
    *pattern = 0;
    BlockRef* block = nullptr;
    ErrorCode e = OpenBlockById(parent, &block, static_cast<WORD>(id), 0);
    if (e) return ReportError(e, nullptr, kLine + 4);
    // A copy of the stored bits: the search never writes the block.
    std::vector<BYTE> stored;
    // A block without an address leaves the copy empty; every candidate is then larger than it,
    // and the result is 0.
    if (block->address) stored.assign(block->address, block->address + block->size);
    *pattern = NearestPattern(stored.data(), stored.size());
    // The block is released after the search whatever was found; a failed release is reported
    // although the pattern is already set.
    ErrorCode r = ReleaseBlock(&block, nullptr, 0);
    return r ? ReportError(r, nullptr, kLine + 5) : 0;
}

ErrorCode GetDevicePaletteCaps(HDC dc, WORD* flags) {
    *flags = 0;
    // The palette sizes mean something only on a palette device, hence the order of the tests.
    // With 256 entries and 20 reserved the flag stays clear; with 16 of 16 reserved no entry is
    // free and it is set.
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) || GetDeviceCaps(dc, NUMRESERVED) >= GetDeviceCaps(dc, SIZEPALETTE))
        *flags |= kDeviceExplicitRgb;
    return 0;
}

ErrorCode GetPrinterDrawingFlags(HDC dc, WORD* flags) {
    *flags = kDevicePrinterOrMetafile | kDevicePrinter;
    // Gives 0x18 on a palette printer and 0x1A on any other; unlike for displays, the reserved
    // entries are not looked at.
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) *flags |= kDeviceExplicitRgb;
    return 0;
}

ErrorCode GetMetafileDrawingFlags(WORD* flags) {
    *flags = kDeviceColoursAsGiven | kDeviceExplicitRgb | kDevicePrinterOrMetafile;
    return 0;
}
