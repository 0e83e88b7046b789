/*
 * Looks up font records by key in a cache block, realises their GDI fonts when they are selected
 * and releases the longest unused ones to make room. A cursor holds one selection at a time:
 * SelectCachedFont raises the record's selections count, and the next selection, CloseFontCursor
 * or EndFontSelection lowers it; ReleaseFont refuses a font whose count is not 0. Records are read
 * and written in place, so a pointer from CachedFontAt or FontBytes must be fetched again after a
 * child is added or resized. Releasing a font keeps its record, and with it the index and the
 * measured widths.
 */
#include "textlayout/font_cache.h"

#include <cmath>
#include <cstring>
#include <map>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "platform/gdi/gdi.h"
#include "render/render_context.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// Base of the numbers given to ReportError; each call adds its own offset from 1 to 7, so 106 is
// the failed font creation in SelectCachedFont.
constexpr SHORT kLine = 100;
// One counter for the caches of all documents; being a WORD it goes from 65535 back to 0, which
// SelectCachedFont watches for.
WORD g_selectionCounter = 0;
const TextMeasureServices* g_measure = nullptr;
// The font cache of each document, with the font table it was made for: a
// record at the address of one closed earlier never takes over its fonts.
struct DocumentCache {
    // The cache reference is owned here and released by ReleaseDocumentFontCache; fontTable is
    // kept just to be compared.
    BlockRef* cache;
    BlockRef* fontTable;
};
std::map<DocumentRecord*, DocumentCache> g_documentCaches;

// The count is the first word of the block's own data; the cache must be bound, as nothing is
// checked here.
WORD* RealisedCount(const FontCacheCursor* c) { return reinterpret_cast<WORD*>(c->cache->address); }

// Bytes of child `index`: the record in place, with its widths after it.
BYTE* FontBytes(const FontCacheCursor* c, WORD index, DWORD* size) {
    if (!IsBoundRef(c->cache)) return nullptr;
    const BYTE* bytes;
    WORD type;
    DWORD s;
    // A child shorter than the 106-byte record counts as missing, so a caller may touch every
    // field of a non-null result.
    if (!PackedChildBytes(c->cache, index, &bytes, &s, &type) || s < sizeof(CachedFont)) return nullptr;
    if (size) *size = s;
    return const_cast<BYTE*>(bytes);
}

}  // namespace

// Copies the first entry as a fallback, then overwrites it if the id turns up. With ids 1, 2, 3,
// asking for 3 copies entry 1, then 3, and stops; asking for 9 leaves entry 1.
bool FontTableEntry(const FontCacheCursor* c, WORD id, BYTE* charSet, BYTE* pitch, char* face) {
    if (!IsBoundRef(c->fontTable)) return false;
    BlockRef* e = nullptr;
    bool found = false, first = true;
    ErrorCode err = OpenBlockStep(c->fontTable, &e, 0, kStepFirst);
    while (err == 0) {
        // An entry without the full 4-byte header is passed over and cannot become the fallback
        // either.
        if (e->size >= 4) {
            WORD eid;
            std::memcpy(&eid, e->address, 2);
            if (first || eid == id) {
                *charSet = e->address[2];
                *pitch = e->address[3];
                // At most 31 characters are copied into the 32 zeroed bytes, so the face name
                // stays closed by a NUL.
                DWORD n = e->size - 4 < LF_FACESIZE - 1 ? e->size - 4 : LF_FACESIZE - 1;
                std::memset(face, 0, LF_FACESIZE);
                for (DWORD i = 0; i < n && e->address[4 + i]; ++i) face[i] = static_cast<char>(e->address[4 + i]);
                found = true;
                first = false;
                if (eid == id) break;
            }
        }
        err = StepBlockRef(e, kStepNext);
    }
    if (e) ReleaseBlock(&e, nullptr, 0);
    return found;
}

void RegisterTextMeasureServices(const TextMeasureServices* services) { g_measure = services; }
PLEXA_SERVICE_TABLE(TextMeasureServices, g_measure);
BOOL MeasureTextExtent(HDC dc, const char* text, int count, SIZE* out) {
    return g_measure ? g_measure->GetTextExtentPointA(dc, text, count, out) : GetTextExtentPointA(dc, text, count, out);
}
BOOL MeasureTextMetrics(HDC dc, TEXTMETRICA* out) {
    return g_measure ? g_measure->GetTextMetricsA(dc, out) : GetTextMetricsA(dc, out);
}

WORD FontSelectionCounter() { return g_selectionCounter; }
void SetFontSelectionCounter(WORD value) { g_selectionCounter = value; }

BlockRef* DocumentFontCache(DocumentRecord* document) {
    if (!document) return nullptr;
    auto it = g_documentCaches.find(document);
    if (it != g_documentCaches.end()) {
        // The same address with another font table means another document, so the old cache is
        // released and a new one made.
        if (it->second.fontTable == document->fontTable) return it->second.cache;
        ReleaseDocumentFontCache(document);
    }
    BlockRef* cache = nullptr;
    if (ReportError(CreateBlock(nullptr, &cache, kFontCacheType, kNoId, kNoIndex), nullptr, kLine + 1)) return nullptr;
    std::memset(cache->address, 0, 2);
    g_documentCaches[document] = DocumentCache{cache, document->fontTable};
    return cache;
}

// The order matters: the GDI handles live only in the cache's children, so the fonts are deleted
// before the block, and the map entry goes last because it holds the reference. The null font
// table is enough here, as releasing fonts does not read it.
void ReleaseDocumentFontCache(DocumentRecord* document) {
    auto it = g_documentCaches.find(document);
    if (it == g_documentCaches.end()) return;
    FontCacheCursor c;
    OpenFontCursorOn(&c, nullptr, it->second.cache);
    ReleaseAllFonts(&c);
    DeleteBlock(it->second.cache);
    ReleaseBlock(&it->second.cache, nullptr, 0);
    g_documentCaches.erase(it);
}

ErrorCode OpenFontCursor(FontCacheCursor* cursor, DocumentRecord* document) {
    BlockRef* cache = DocumentFontCache(document);
    // A null document ends here too, with the cursor left as it was.
    if (!cache) return ReportError(kErrNullRef, nullptr, kLine + 2);
    OpenFontCursorOn(cursor, document->fontTable, cache);
    return 0;
}

// Overwrites the cursor without giving back a selection it may hold; a cursor in use has to be
// closed first, or its font's count stays raised and PurgeFonts passes it over.
void OpenFontCursorOn(FontCacheCursor* cursor, BlockRef* fontTable, BlockRef* cache) {
    cursor->fontTable = fontTable;
    cursor->cache = cache;
    cursor->selected = kNoFont;
}

// Gives back the selection count but leaves the device context alone; EndFontSelection also takes
// the font off it.
void CloseFontCursor(FontCacheCursor* cursor) {
    if (cursor->selected != kNoFont) {
        // The count may already be 0, since ReleaseAllFonts clears it under other cursors;
        // lowering it then would wrap to 65535 and pin the font.
        if (CachedFont* f = CachedFontAt(cursor, cursor->selected); f && f->selections) --f->selections;
    }
    cursor->selected = kNoFont;
    cursor->cache = nullptr;
    cursor->fontTable = nullptr;
}

CachedFont* CachedFontAt(const FontCacheCursor* cursor, WORD index) {
    return reinterpret_cast<CachedFont*>(FontBytes(cursor, index, nullptr));
}
WORD CachedFontCount(const FontCacheCursor* cursor) {
    return IsBoundRef(cursor->cache) ? static_cast<WORD>(CountBlockElements(cursor->cache)) : 0;
}
WORD RealisedFontCount(const FontCacheCursor* cursor) {
    return IsBoundRef(cursor->cache) ? *RealisedCount(cursor) : 0;
}

void MakeLogFont(const FontCacheCursor* cursor, const FontKey& key, LOGFONTA* out) {
    std::memset(out, 0, sizeof *out);
    // A negative height asks GDI for the character height without internal leading. Heights below
    // 3 are raised: 1 gives -3, 20 gives -20. lfWidth stays 0, which leaves the width to GDI until
    // FixFontWidth or DeviceFontForRun sets it.
    out->lfHeight = -(key.height > 3 ? key.height : 3);
    out->lfWeight = key.style & kStyleBold ? 700 : 400;
    out->lfItalic = key.style & kStyleItalic ? 1 : 0;
    out->lfUnderline = key.style & kStyleUnderline ? 1 : 0;
    // The key's WORD is read as signed: 65446 becomes -90, nine degrees the other way.
    out->lfEscapement = out->lfOrientation = static_cast<SHORT>(key.escapement);
    // The result can be ignored: without entries the zeroed character set, pitch and empty face
    // remain.
    FontTableEntry(cursor, key.fontId, &out->lfCharSet, &out->lfPitchAndFamily, out->lfFaceName);
}

// Adds a record without a GDI font; that is made when the font is first selected. The index stays
// kNoFont on failure.
ErrorCode FindOrCreateFont(FontCacheCursor* cursor, const FontKey& key, WORD* index) {
    *index = kNoFont;
    if (!IsBoundRef(cursor->cache)) return ReportError(kErrNullRef, nullptr, kLine + 3);
    WORD count = CachedFontCount(cursor);
    for (WORD i = 0; i < count; ++i) {
        CachedFont* f = CachedFontAt(cursor, i);
        // Compares all 18 bytes, the zero byte included, so callers must fill the whole key. A
        // style bit that MakeLogFont ignores, such as small caps, still gets a record of its own.
        if (f && std::memcmp(&f->key, &key, sizeof key) == 0) {
            *index = i;
            return 0;
        }
    }
    CachedFont record;
    std::memset(&record, 0, sizeof record);
    record.key = key;
    LOGFONTA lf;
    MakeLogFont(cursor, key, &lf);
    std::memcpy(&record.logFont, &lf, sizeof lf);
    BlockRef* child = nullptr;
    ErrorCode err = CreateBlock(cursor->cache, &child, kCachedFontType, kNoId, kNoIndex);
    if (err) return ReportError(err, nullptr, kLine + 4);
    std::memcpy(child->address, &record, sizeof record);
    ReleaseBlock(&child, nullptr, 0);
    *index = count;
    return 0;
}

// Returns -1 for a missing or still selected font, and 0 also when there was no GDI font to
// delete.
INT ReleaseFont(FontCacheCursor* cursor, WORD index) {
    CachedFont* f = CachedFontAt(cursor, index);
    if (!f) return -1;
    if (f->selections != 0) return -1;
    if (f->font) {
        DeleteObject(f->font);
        f->font = 0;
        WORD* n = RealisedCount(cursor);
        if (*n) --*n;
    }
    f->useStamp = 0;
    return 0;
}

// Frees fonts until at most 11 are realised, leaving room for the one about to be made. If all the
// rest are kept or selected it gives up, and the count may then pass 12.
void PurgeFonts(FontCacheCursor* cursor, WORD keep1, WORD keep2, bool resetStamps) {
    WORD count = CachedFontCount(cursor);
    while (*RealisedCount(cursor) >= kMaxRealisedFonts) {
        WORD best = kNoFont, bestStamp = 0;
        for (WORD i = 0; i < count; ++i) {
            CachedFont* f = CachedFontAt(cursor, i);
            if (!f) continue;
            if (resetStamps) f->useStamp = 0;
            if (!f->font || i == keep1 || i == keep2 || f->selections) continue;
            // The strict comparison gives ties to the lowest index: of stamps 7, 3, 3 the second
            // font goes.
            if (best == kNoFont || f->useStamp < bestStamp) best = i, bestStamp = f->useStamp;
        }
        resetStamps = false;
        if (best == kNoFont || ReleaseFont(cursor, best) != 0) return;
    }
}

ErrorCode SelectCachedFont(HDC dc, FontCacheCursor* cursor, WORD index) {
    ++g_selectionCounter;
    if (cursor->selected != kNoFont) {
        // Lowered before the new count is raised, so selecting the same font again leaves its
        // count unchanged.
        if (CachedFont* f = CachedFontAt(cursor, cursor->selected); f && f->selections) --f->selections;
    }
    CachedFont* f = index == kNoFont ? nullptr : CachedFontAt(cursor, index);
    ErrorCode err = f ? 0 : ReportError(kErrNullRef, nullptr, kLine + 5);
    if (f && !f->font) {
        // The previous font is passed as well: its count has just dropped, yet it is still on the
        // device context until SelectObject below. A counter of 0 means it has just wrapped; older
        // stamps would then look newer than coming ones, so a purge clears them first.
        PurgeFonts(cursor, index, cursor->selected, g_selectionCounter == 0);
        f = CachedFontAt(cursor, index);
        LOGFONTA lf;
        // Copied out because the packed record puts logFont at offset 22, which is not aligned for
        // its 4-byte fields.
        std::memcpy(&lf, &f->logFont, sizeof lf);
        HFONT font = CreateFontIndirectA(&lf);
        if (font) {
            f->font = font;
            ++*RealisedCount(cursor);
        } else {
            err = ReportError(kErrRunFont, nullptr, kLine + 6);
        }
    }
    if (err) {
        cursor->selected = kNoFont;
        // The old font no longer counts as selected and may be released later, so the device
        // context must not keep it.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        return err;
    }
    SelectObject(dc, f->font);
    f->useStamp = g_selectionCounter;
    ++f->selections;
    cursor->selected = index;
    return 0;
}

ErrorCode ReleaseAllFonts(FontCacheCursor* cursor) {
    if (!IsBoundRef(cursor->cache)) return 0;
    WORD count = CachedFontCount(cursor);
    for (WORD i = 0; i < count; ++i) {
        CachedFont* f = CachedFontAt(cursor, i);
        if (!f) continue;
        // Clears the count so that ReleaseFont cannot refuse; other cursors on this cache keep
        // their selected index.
        f->selections = 0;
        ReleaseFont(cursor, i);
    }
    *RealisedCount(cursor) = 0;
    cursor->selected = kNoFont;
    return 0;
}

ErrorCode ResetFontCache(FontCacheCursor* cursor) {
    if (!IsBoundRef(cursor->cache)) return 0;
    // Realised fonts were created with the old width, so they go before lfWidth is cleared.
    if (*RealisedCount(cursor)) ReleaseAllFonts(cursor);
    WORD count = CachedFontCount(cursor);
    for (WORD i = 0; i < count; ++i) {
        DWORD size;
        BYTE* bytes = FontBytes(cursor, i, &size);
        if (!bytes) continue;
        reinterpret_cast<CachedFont*>(bytes)->logFont.lfWidth = 0;
        reinterpret_cast<CachedFont*>(bytes)->metricsValid = 0;
        // Stays within the child's real size: 490 bytes hold 96 widths, and a child without a
        // table is left alone.
        for (DWORD off = sizeof(CachedFont); off + 4 <= size; off += 4) {
            INT w = kWidthUnmeasured;
            std::memcpy(bytes + off, &w, 4);
        }
    }
    return 0;
}

namespace {

void KeepMetrics(CachedFont* f, const TEXTMETRICA& tm, DWORD valid) {
    f->ascent = tm.tmAscent;
    f->descent = tm.tmDescent;
    f->height = tm.tmHeight;
    f->overhang = tm.tmOverhang;
    f->metricsValid = valid;
}

// A font whose form changes loses the metrics the layout kept of it.
void ForgetLayoutMetrics(CachedFont* f) {
    // Metrics measured on the drawing device stay.
    if (f->metricsValid & kMetricsOfLayout) f->metricsValid = 0;
}

}  // namespace

void CacheTextMetrics(HDC dc, FontCacheCursor* cursor, WORD index) {
    CachedFont* f = CachedFontAt(cursor, index);
    // Layout metrics do not count as measured here and are overwritten. The values come from
    // whatever font the device context holds, so index must be the one selected on it.
    if (!f || (f->metricsValid && !(f->metricsValid & kMetricsOfLayout))) return;
    TEXTMETRICA tm;
    if (!MeasureTextMetrics(dc, &tm)) return;
    KeepMetrics(f, tm, kMetricsKept);
}

bool LayoutTextMetrics(HDC dc, FontCacheCursor* cursor, WORD index, LayoutFontMetrics* out) {
    CachedFont* f = CachedFontAt(cursor, index);
    const bool selected = f && f->font && cursor->selected == index;
    const DWORD valid = f ? f->metricsValid : 0;
    if (selected && (valid & kMetricsOfLayout)) {
        // Unpacks what the end of this function packs: break character 32 with character set 0 is
        // kept as 0x00200003, the low 3 being both flag bits.
        out->breakChar = static_cast<BYTE>(valid >> 16);
        out->charSet = static_cast<BYTE>(valid >> 24);
        out->overhang = f->overhang;
        out->ascent = f->ascent;
        return true;
    }
    TEXTMETRICA tm{};
    if (!MeasureTextMetrics(dc, &tm)) return false;
    out->breakChar = tm.tmBreakChar;
    out->charSet = tm.tmCharSet;
    out->overhang = tm.tmOverhang;
    out->ascent = tm.tmAscent;
    // Kept only for the font as it stays: realised, its width fixed, selected
    // here, and not measured on the drawing device already.
    if (selected && valid == 0 && f->logFont.lfWidth != 0)
        KeepMetrics(f, tm, kMetricsKept | kMetricsOfLayout | DWORD{tm.tmBreakChar} << 16 | DWORD{tm.tmCharSet} << 24);
    return true;
}

void FixFontWidth(HDC dc, FontCacheCursor* cursor, WORD index) {
    CachedFont* f = CachedFontAt(cursor, index);
    // With a count above 1 another cursor may have this GDI font on its own device context, so it
    // must not be replaced.
    if (!f || f->selections != 1 || !f->font) return;
    TEXTMETRICA tm;
    if (!MeasureTextMetrics(dc, &tm)) return;
    LOGFONTA lf;
    std::memcpy(&lf, &f->logFont, sizeof lf);
    // A cell height of 19 with 3 of internal leading gives -16. The realised count does not
    // change, as one font takes the other's place.
    lf.lfHeight = -(tm.tmHeight - tm.tmInternalLeading);
    lf.lfWidth = tm.tmAveCharWidth;
    HFONT font = CreateFontIndirectA(&lf);
    if (!font) return;
    // The new font is selected first, so that the old one is off this device context when it is
    // deleted.
    SelectObject(dc, font);
    DeleteObject(f->font);
    f->font = font;
    std::memcpy(&f->logFont, &lf, sizeof lf);
    ForgetLayoutMetrics(f);
}

// The table grows on demand and keeps each width with the overhang already taken off, so overhang
// matters just for the first measurement. The cursor's selected font must be the one on the device
// context.
INT CachedCharWidth(HDC dc, FontCacheCursor* cursor, BYTE ch, INT overhang) {
    if (ch < 32 || cursor->selected == kNoFont) return 0;
    DWORD slot = ch - 32u;
    DWORD size;
    BYTE* bytes = FontBytes(cursor, cursor->selected, &size);
    if (!bytes) return 0;
    DWORD entries = (size - sizeof(CachedFont)) / 4;
    if (slot >= entries) {
        // The first growth covers codes 32 to 127; code 233, slot 201, makes it 202 entries.
        DWORD want = slot < 96 ? 96 : slot + 1;
        BlockRef* child = nullptr;
        if (OpenBlockByIndex(cursor->cache, &child, cursor->selected, 0) == 0 &&
            SetElementCount(child, want) == 0) {
            // Starts at the old end, so widths measured before are kept.
            for (DWORD i = entries; i < want; ++i) {
                INT w = kWidthUnmeasured;
                std::memcpy(child->address + sizeof(CachedFont) + 4 * i, &w, 4);
            }
        }
        if (child) ReleaseBlock(&child, nullptr, 0);
        // Resizing can move the record, so the pointer is fetched again; if the growth failed, the
        // check below returns 0.
        bytes = FontBytes(cursor, cursor->selected, &size);
        if (!bytes || (size - sizeof(CachedFont)) / 4 <= slot) return 0;
    }
    INT w;
    std::memcpy(&w, bytes + sizeof(CachedFont) + 4 * slot, 4);
    if (w != kWidthUnmeasured) return w;
    char c = static_cast<char>(ch);
    SIZE s{};
    // Tried twice; after a second failure a width of 0 is used and kept.
    if (!MeasureTextExtent(dc, &c, 1, &s) && !MeasureTextExtent(dc, &c, 1, &s)) s.cx = 0;
    w = s.cx;
    // Width 9 with overhang 1 gives 8; width 1 with overhang 2 stays 1 instead of going negative.
    if (!(overhang > 0 && overhang > w)) w -= overhang;
    std::memcpy(bytes + sizeof(CachedFont) + 4 * slot, &w, 4);
    return w;
}

ErrorCode DeviceFontForRun(RenderContext* ctx, FontCacheCursor* cursor, WORD runFont, WORD escapement,
                           WORD* deviceFont) {
    *deviceFont = kNoFont;
    CachedFont* run = CachedFontAt(cursor, runFont);
    if (!run) return ReportError(kErrNullRef, nullptr, kLine + 7);
    FontKey key;
    // The key and both lengths are taken from the run's record now, because FindOrCreateFont may
    // add a child and make the pointer stale.
    std::memcpy(&key, &run->key, sizeof key);
    // Converts the layout font's pixels to inches: -12 at 96 pixels per inch is 0.125. A zero
    // resolution gives 0 instead of a division by zero.
    double inches = run->key.pixelsY ? -static_cast<double>(run->logFont.lfHeight) / run->key.pixelsY : 0;
    double widthInches = run->key.pixelsX ? static_cast<double>(run->logFont.lfWidth) / run->key.pixelsX : 0;
    key.pixelsX = ctx->resolutionX;
    key.pixelsY = ctx->resolutionY;
    INT h = 0;
    PaperLengthToDeviceY(ctx, inches, &h);
    // The key holds a height without sign, so a mapping that flips the axis finds the same font.
    key.height = h < 0 ? -h : h;
    key.escapement = escapement;
    ErrorCode err = FindOrCreateFont(cursor, key, deviceFont);
    if (err) return err;
    if (ctx->deviceFlags & 1) {
        CachedFont* f = CachedFontAt(cursor, *deviceFont);
        // Set once per device font: later runs that arrive at the same key use the width of the
        // first.
        if (f && f->logFont.lfWidth == 0) {
            INT w = 0;
            PaperLengthToDeviceX(ctx, widthInches, &w);
            f->logFont.lfWidth = w;
            ForgetLayoutMetrics(f);
            // A font realised earlier has the width GDI chose; releasing it makes the next
            // selection create it with the new one. A selected font keeps its present form.
            if (f->font && f->selections == 0) ReleaseFont(cursor, *deviceFont);
        }
    }
    return 0;
}

// With a null device context just the count drops.
void EndFontSelection(HDC dc, FontCacheCursor* cursor) {
    if (cursor->selected != kNoFont) {
        if (CachedFont* f = CachedFontAt(cursor, cursor->selected); f && f->selections) --f->selections;
    }
    cursor->selected = kNoFont;
    if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void RestampSelectedFont(FontCacheCursor* cursor) {
    if (cursor->selected == kNoFont) return;
    ++g_selectionCounter;
    if (CachedFont* f = CachedFontAt(cursor, cursor->selected)) f->useStamp = g_selectionCounter;
}
