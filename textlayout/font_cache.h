// The font cache of a document: one block (type 296) whose children (type
// 297) each describe a font by an 18-byte key, keep its LOGFONT, the GDI
// font while it is realised, its metrics and a table of character widths.
// At most 12 fonts are realised at a time; the least recently selected that
// no one has selected go first.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

struct DocumentRecord;
struct RenderContext;

constexpr WORD kNoFont = 0xFFFF;
constexpr WORD kMaxRealisedFonts = 12;
constexpr INT kWidthUnmeasured = 0x8000;

constexpr BYTE kStyleBold = 1;
constexpr BYTE kStyleItalic = 2;
constexpr BYTE kStyleUnderline = 4;
constexpr BYTE kStyleSmallCaps = 8;

#pragma pack(push, 1)
struct FontKey {
    WORD fontId;  // in the document's font table
    INT height;   // device pixels
    INT pixelsX, pixelsY;
    WORD escapement;  // tenths of a degree
    BYTE style;
    BYTE zero;
};
struct CachedFont {
    WORD useStamp;
    WORD selections;
    FontKey key;
    LOGFONTA logFont;
    HFONT font;  // 0 while not realised
    DWORD metricsValid;  // kMetrics... bits, and with kMetricsOfLayout the break character and character set
    INT ascent, descent, height, overhang;
    // followed by one i32 width per character code from 32 on
};
#pragma pack(pop)
static_assert(sizeof(FontKey) == 18);
static_assert(sizeof(CachedFont) == 106);
static_assert(offsetof(CachedFont, logFont) == 22);
static_assert(offsetof(CachedFont, font) == 82);

// metricsValid: the metrics are kept; they are the layout's, measured with
// the widths on the layout's device (the break character in bits 16 to 23,
// the character set in bits 24 to 31), not yet the drawing device's.
constexpr DWORD kMetricsKept = 1;
constexpr DWORD kMetricsOfLayout = 2;

// What the layout reads of a font's metrics.
struct LayoutFontMetrics {
    BYTE breakChar, charSet;
    INT overhang, ascent;
};

struct FontCacheCursor {
    BlockRef* fontTable = nullptr;  // the document's font table; children {u16 id, u8 set, u8 pitch, face}
    BlockRef* cache = nullptr;      // the font cache block (type 296)
    WORD selected = kNoFont;        // the font selected on the device context
};

// What measures text: the platform's, or a fake that tests register.
struct TextMeasureServices {
    BOOL (*GetTextExtentPointA)(HDC dc, LPCSTR text, int count, SIZE* out);
    BOOL (*GetTextMetricsA)(HDC dc, TEXTMETRICA* out);
};
void RegisterTextMeasureServices(const TextMeasureServices* services);  // null: the platform's
BOOL MeasureTextExtent(HDC dc, const char* text, int count, SIZE* out);
BOOL MeasureTextMetrics(HDC dc, TEXTMETRICA* out);

// The document's font cache, made on first use and kept until the document
// releases it.
BlockRef* DocumentFontCache(DocumentRecord* document);
void ReleaseDocumentFontCache(DocumentRecord* document);

ErrorCode OpenFontCursor(FontCacheCursor* cursor, DocumentRecord* document);
// A cursor on a given font table and cache block (the cursor holds neither).
void OpenFontCursorOn(FontCacheCursor* cursor, BlockRef* fontTable, BlockRef* cache);
void CloseFontCursor(FontCacheCursor* cursor);

// The cached font at an index, read in place (valid until the next store change).
CachedFont* CachedFontAt(const FontCacheCursor* cursor, WORD index);
WORD CachedFontCount(const FontCacheCursor* cursor);
WORD RealisedFontCount(const FontCacheCursor* cursor);

ErrorCode FindOrCreateFont(FontCacheCursor* cursor, const FontKey& key, WORD* index);
void MakeLogFont(const FontCacheCursor* cursor, const FontKey& key, LOGFONTA* out);
// The character set, pitch and family, and face (LF_FACESIZE bytes) of the
// font table entry of an id, else of the first entry; false without entries.
bool FontTableEntry(const FontCacheCursor* cursor, WORD id, BYTE* charSet, BYTE* pitch, char* face);
// 0, or the failure after which the system font was selected.
ErrorCode SelectCachedFont(HDC dc, FontCacheCursor* cursor, WORD index);
void PurgeFonts(FontCacheCursor* cursor, WORD keep1, WORD keep2, bool resetStamps);
INT ReleaseFont(FontCacheCursor* cursor, WORD index);
ErrorCode ReleaseAllFonts(FontCacheCursor* cursor);
ErrorCode ResetFontCache(FontCacheCursor* cursor);
// The selected font's metrics on the drawing device, measured once.
void CacheTextMetrics(HDC dc, FontCacheCursor* cursor, WORD index);
// The selected font's metrics on the layout's device: measured once its
// width is fixed and kept with its widths (a font the drawing device measured
// first is measured each time); false when they cannot be measured.
bool LayoutTextMetrics(HDC dc, FontCacheCursor* cursor, WORD index, LayoutFontMetrics* out);
// Gives a font just realised for the first time the proportions it was
// measured with: height the character height, width the average width.
void FixFontWidth(HDC dc, FontCacheCursor* cursor, WORD index);
// The width of one character in the selected font, measured once and kept.
INT CachedCharWidth(HDC dc, FontCacheCursor* cursor, BYTE ch, INT overhang);

// The font for drawing a run of the layout on the render context's device
// at an escapement.
ErrorCode DeviceFontForRun(RenderContext* ctx, FontCacheCursor* cursor, WORD runFont, WORD escapement,
                           WORD* deviceFont);

// The library-wide selection counter (for tests of its wrap).
WORD FontSelectionCounter();
void SetFontSelectionCounter(WORD value);

// Ends the cursor's selection: the selected font's count drops and the
// system font is selected on the device context.
void EndFontSelection(HDC dc, FontCacheCursor* cursor);
// What ending the selection and selecting the same (realised) font again
// does to the cache, without the two selections on the device context: one
// selection counted and the font stamped as the latest selected.
void RestampSelectedFont(FontCacheCursor* cursor);
