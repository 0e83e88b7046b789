/*
 * Reads the cells needed to draw a shape from its sheet into one packed record, or takes most of
 * them from a render cache entry. Both readers start in OpenShapeRecord, which clears the record,
 * places a cursor and reads the transform row. The full reader then adds line, fill, misc flags
 * and text, and applies the layer colour last, because the recolouring depends on the text, misc
 * and line values already being there. The cached reader copies the entry's fields over the
 * cleared record instead.
 */
#include "geometry/shapes/shape_draw_record.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/geometry_services.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

// Base of the trace numbers; kLine + 1 to kLine + 3 tell a stale store handle, a failed seek and a
// failed layer read apart.
constexpr SHORT kLine = 28600;
constexpr WORD kRowTransform = 1, kRowLine = 2, kRowFill = 3, kRowTextTransform = 12, kRowMisc = 17;

// Null until the renderer registers its lookup; until then the cached reader falls back to the
// full read.
const ShapeDrawCacheServices* g_cache = nullptr;

// The first n bytes of a row as stored (zeros past its end), read with
// inheritance; moving: the cursor is the reader's own, left anywhere on its
// sheet.
ErrorCode ReadRowBytes(SheetCursor* cursor, BYTE section, WORD row, void* out, DWORD n, bool moving = false) {
    auto read = moving ? GetRowWithInheritanceMoving : GetRowWithInheritance;
    ErrorCode e = read(cursor, section, row, static_cast<BYTE*>(out), n, nullptr, nullptr);
    // A row longer than n counts as success, since callers want just its front: the fill read
    // takes 6 bytes, the geometry flag read a single one.
    return e == kErrBufferTooSmall ? 0 : e;
}

// The record's transform must be filled first, because the fallback copies the shape's Width and
// Height from it. With moving set, the cursor may end on another row of the sheet.
void ReadTextTransformOf(SheetCursor* cursor, ShapeDrawRecord* record, bool moving) {
    if (ReadRowBytes(cursor, kSectionSingleRows, kRowTextTransform, &record->textTransform, sizeof(TransformRow),
                     moving) == 0) {
        record->textTransformRead = 1;
    } else {
        // The text block is the shape's own rectangle.
        record->textTransform = TransformRow{};
        record->textTransform.Width = record->transform.Width;
        record->textTransform.Height = record->transform.Height;
        record->textTransformRead = 0;
    }
    // Without a registered service, or with its HasTextBlock entry null, the shape counts as
    // having no text.
    record->hasText = GeometryServices() && GeometryServices()->HasTextBlock && GeometryServices()->HasTextBlock(cursor) ? 1 : 0;
}

}  // namespace

BlockRef* ShapeDrawStore(const ShapeDrawRecord& record) {
    return static_cast<BlockRef*>(Handle32ToAddress(record.storeId));
}

void ReadTextTransform(SheetCursor* cursor, ShapeDrawRecord* record) { ReadTextTransformOf(cursor, record, false); }

// Recolours so that the layer colour shows against a contrasting one. Example: c = 4, no text,
// LinePattern 1, FillPattern 1, FillForegnd 2 gives contrast 1, a line of colour 4 and a fill of
// 1. With LinePattern 0 there is no outline to carry the colour, so the fill itself becomes 4.
void ApplyLayerColour(ShapeDrawRecord* record, BYTE flags, BYTE c) {
    // Stored before the test below, so the record keeps c even when the formats are left alone.
    record->layerColour = c;
    if (!(flags & kLayerColourApplies) || c >= kNoLayerColour) return;
    const BYTE contrast = c == 1 ? 0 : 1;
    // True when an outline or shown text can carry the layer colour; shown text makes it true
    // whatever the line pattern is.
    const bool visible = (!record->hasText || (record->miscFlags & kMiscHideText)) ? record->line.LinePattern != 0
                                                                                   : true;
    record->line.LineColor = c;
    FillFormatBytes& f = record->fill;
    // Patterns other than solid use both fill colours, so the pair is set together and swapped
    // when neither line nor text shows the colour.
    if (f.FillPattern != 1) {
        f.FillForegnd = visible ? c : contrast;
        f.FillBkgnd = visible ? contrast : c;
    } else if (f.FillForegnd != 1) {
        // A white solid fill stays white.
        f.FillForegnd = visible ? contrast : c;
    }
    // A solid shadow takes the layer colour in its foreground and leaves ShdwBkgnd as read.
    if (f.ShdwPattern != 1) {
        f.ShdwForegnd = contrast;
        f.ShdwBkgnd = c;
    } else {
        f.ShdwForegnd = c;
    }
}

namespace {

// Steps 1 and 2 of both readers: the ids, a cursor on the sheet and the
// transform row. On failure the cursor is released. A cursor `on` standing on
// the sheet of the store lends it its sheet reference (the cursor made here
// is its sibling: released, it forgets what it borrowed).
ErrorCode OpenShapeRecord(DWORD store, WORD sheet, SheetCursor* c, ShapeDrawRecord* record,
                          const SheetCursor* on = nullptr) {
    // Clears what an earlier use left behind, so rows that are missing later do not show old
    // values. Callers must therefore set their own fields after this function.
    std::memset(record, 0, sizeof *record);
    record->sheetId = sheet;
    record->storeId = store;
    BlockRef* s = static_cast<BlockRef*>(Handle32ToAddress(store));
    // Returns before the cursor is initialised, so callers must not release it when this function
    // fails.
    if (!s) return ReportError(kErrNoElement, nullptr, kLine + 1);
    // Borrowing needs the same store and sheet, access 0 and a bound sheet reference; if one of
    // these is missing, a fresh cursor is opened.
    if (on && on->store == s && on->access == 0 && on->sheet == sheet && IsBoundRef(on->sheetRef))
        OpenSiblingCursor(c, on, kSectionSingleRows);
    else
        InitSheetCursor(c, s, 0);
    ErrorCode e = SeekSheet(c, sheet);
    if (e) {
        ReleaseSheetCursor(c);
        return ReportError(e, nullptr, kLine + 2);
    }
    // This is the one row the record cannot do without; whatever the read error was, the caller
    // gets 2601.
    if (ReadRowBytes(c, kSectionSingleRows, kRowTransform, &record->transform, sizeof(TransformRow), true) != 0) {
        ReleaseSheetCursor(c);
        return kErrNoShapeTransform;
    }
    return 0;
}

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive its use; null turns the cache lookup
// off.
void RegisterShapeDrawCacheServices(const ShapeDrawCacheServices* services) { g_cache = services; }
PLEXA_SERVICE_TABLE(ShapeDrawCacheServices, g_cache);

ErrorCode GetCachedShapeDrawInfo(DWORD store, WORD sheet, const void* cache, ShapeDrawRecord* record) {
    ShapeDrawCacheFields f;
    // The lookup runs before the sheet is touched, and a miss at any of these tests leads to the
    // full read.
    if (!cache || !g_cache || !g_cache->FindCachedShape || !g_cache->FindCachedShape(cache, sheet, &f))
        return GetShapeDrawInfo(store, sheet, record);
    SheetCursor c;
    ErrorCode e = OpenShapeRecord(store, sheet, &c, record);
    if (e) return e;
    record->line = f.line;
    record->fill = f.fill;
    record->textTransform = f.textTransform;
    record->hasText = f.hasText;
    record->textTransformRead = f.textTransformRead;
    record->miscFlags = f.miscFlags;
    record->layerColour = f.layerColour;
    // The sections are counted on the sheet: an entry does not keep them.
    if (c.sheetRef) record->childCount = static_cast<WORD>(CountBlockElements(c.sheetRef));
    ReleaseSheetCursor(&c);
    return 0;
}

ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record) {
    return GetShapeDrawInfo(store, sheet, record, nullptr);
}

ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record, ShapeLayerRead* layers) {
    return GetShapeDrawInfo(store, sheet, record, layers, nullptr);
}

ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record, ShapeLayerRead* layers,
                           const SheetCursor* on) {
    // Reset first, so that each early return leaves a null reader, meaning no layer state was
    // read.
    if (layers) *layers = ShapeLayerRead{nullptr, 0, kNoLayerColour};
    SheetCursor c;
    ErrorCode e = OpenShapeRecord(store, sheet, &c, record, on);
    if (e) return e;
    // The cursor is this reader's own: the rows are read by moving it.
    ReadRowBytes(&c, kSectionSingleRows, kRowLine, &record->line, sizeof(LineFormatRow), true);
    ReadRowBytes(&c, kSectionSingleRows, kRowFill, &record->fill, sizeof(FillFormatBytes), true);
    // Just the first byte is kept; when the row cannot be read, miscFlags stays 0 from the
    // clearing.
    BYTE misc[14];
    if (ReadRowBytes(&c, kSectionSingleRows, kRowMisc, misc, sizeof misc, true) == 0) record->miscFlags = misc[0];
    ReadTextTransformOf(&c, record, true);
    if (c.sheetRef) record->childCount = static_cast<WORD>(CountBlockElements(c.sheetRef));

    // With no layer service these defaults reach ApplyLayerColour, which then records 255 and
    // changes no format.
    BYTE flags = 0, colour = kNoLayerColour;
    const GeometryModelServices* sv = GeometryServices();
    e = sv && sv->GetShapeLayerState ? sv->GetShapeLayerState(&c, &flags, &colour) : 0;
    // After a failed layer read the colour is recorded but the line, fill and shadow keep their
    // own colours.
    if (e) record->layerColour = colour;
    else ApplyLayerColour(record, flags, colour);
    if (layers && !e && sv && sv->GetShapeLayerState) *layers = ShapeLayerRead{sv->GetShapeLayerState, flags, colour};
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

int GeometrySectionHasFlag(SheetCursor* cursor, BYTE n, BYTE mask) {
    // Checked before the addition below, so a large n cannot land on a section that is not
    // Geometry. The first one, n = 0, is section 10.
    if (n > kLastGeometrySection - kFirstGeometrySection) return 0;
    BYTE header = 0;
    if (ReadRowBytes(cursor, static_cast<BYTE>(n + kFirstGeometrySection), 0, &header, 1) != 0) return 0;
    return (header & mask) ? 1 : 0;
}
