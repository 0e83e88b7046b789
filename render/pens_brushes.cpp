#include "render/pens_brushes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

namespace {

constexpr SHORT kLine = 30200;  // trace lines of this file: kLine + n

constexpr FillPatternEntry Hatch(int style) { return {BS_HATCHED, static_cast<DWORD>(style)}; }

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

HBITMAP LoadPatternBitmap(DWORD id) {
    return LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

// The bits of a pattern bitmap as GetBitmapBits gives them; false when they
// cannot be read.
bool ReadBitmapBits(HBITMAP bitmap, std::vector<BYTE>* bits) {
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidthBytes <= 0 || info.bmHeight <= 0) return false;
    bits->assign(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight, 0);
    LONG n = GetBitmapBits(bitmap, static_cast<LONG>(bits->size()), bits->data());
    return n == static_cast<LONG>(bits->size());
}

int SetBits(const BYTE* b, size_t n) {
    int s = 0;
    for (size_t i = 0; i < n; ++i) s += std::popcount(static_cast<unsigned>(b[i]));
    return s;
}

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
            if (std::memcmp(stored, bits.data(), n) == 0 || EqualBits(stored, bits.data(), n, 0xFF) == int(n * 8))
                return static_cast<BYTE>(p);
            int ones = SetBits(stored, n), total = static_cast<int>(n * 8);
            int d1 = std::abs(total - 2 * ones);
            int d2 = std::abs(total - 2 * SetBits(bits.data(), n));
            int difference = std::abs(d1 - d2);
            int agreement = std::max(EqualBits(stored, bits.data(), n, 0xFF), EqualBits(stored, bits.data(), n, 0));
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
    HBITMAP bitmap = LoadPatternBitmap(entry.value);
    if (!bitmap) return ReportError(kErrBadPatternResource, nullptr, kLine + 1);
    *out = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    if (!*out) return ReportError(kErrBadPatternBrush, nullptr, kLine + 2);
    return 0;
}

ErrorCode MakeLinePen(HPEN* out, INT* outWidth, WORD pattern, INT width, COLORREF colour, DWORD) {
    if (pattern >= 6 || width > 1) pattern = 1;
    *outWidth = width;
    *out = CreatePen(kPenStyles[pattern], width, colour);
    return *out ? 0 : ReportError(kErrBadPen, nullptr, kLine + 3);
}

INT GetPenStyle(BYTE pattern) { return pattern < 6 ? kPenStyles[pattern] : -1; }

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
    if (block->address) stored.assign(block->address, block->address + block->size);
    *pattern = NearestPattern(stored.data(), stored.size());
    ErrorCode r = ReleaseBlock(&block, nullptr, 0);
    return r ? ReportError(r, nullptr, kLine + 5) : 0;
}

ErrorCode GetDevicePaletteCaps(HDC dc, WORD* flags) {
    *flags = 0;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) || GetDeviceCaps(dc, NUMRESERVED) >= GetDeviceCaps(dc, SIZEPALETTE))
        *flags |= kDeviceExplicitRgb;
    return 0;
}

ErrorCode GetPrinterDrawingFlags(HDC dc, WORD* flags) {
    *flags = kDevicePrinterOrMetafile | kDevicePrinter;
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) *flags |= kDeviceExplicitRgb;
    return 0;
}

ErrorCode GetMetafileDrawingFlags(WORD* flags) {
    *flags = kDeviceColoursAsGiven | kDeviceExplicitRgb | kDevicePrinterOrMetafile;
    return 0;
}
