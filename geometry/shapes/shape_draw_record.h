// The shape draw record: the cells that drawing, measuring and hit testing
// a shape need (its transform, its text block's transform, its line and
// fill formats, whether it has text, its layer colour), read in one pass
// over the shape's sheet into one fixed 180-byte record.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct SheetCursor;

#pragma pack(push, 1)
// The line format row (section 1, row 2) as stored.
struct LineFormatRow {
    StoredNumberCell LineWeight;
    BYTE LineColor;
    BYTE LinePattern;
    StoredNumberCell Rounding;
    BYTE arrowSize;  // index into the line-end size table
    BYTE BeginArrow;
    BYTE EndArrow;
    BYTE extra;
};

// The first six bytes of the fill format row (section 1, row 3).
struct FillFormatBytes {
    BYTE FillForegnd;
    BYTE FillBkgnd;
    BYTE FillPattern;
    BYTE ShdwForegnd;
    BYTE ShdwBkgnd;
    BYTE ShdwPattern;
};

struct ShapeDrawRecord {
    WORD sheetId;
    DWORD storeId;     // the 32-bit handle of the object store the sheet lives in
    WORD childCount;   // child blocks of the shape's sheet block, of every type
    TransformRow transform;      // section 1 row 1, as stored
    TransformRow textTransform;  // section 1 row 12: TxtPinX ... TxtAngle, TxtFlipX, TxtFlipY, one byte
    LineFormatRow line;
    FillFormatBytes fill;
    DWORD hasText;           // 1 when the shape has a text block
    DWORD textTransformRead; // 1 read from the sheet, 0 derived from the shape's size
    BYTE miscFlags;          // the first byte of section 1 row 17
    BYTE layerColour;        // 255 when no layer colour applies
};
#pragma pack(pop)
static_assert(sizeof(LineFormatRow) == 24);
static_assert(sizeof(FillFormatBytes) == 6);
static_assert(sizeof(ShapeDrawRecord) == 180);
static_assert(offsetof(ShapeDrawRecord, childCount) == 6);
static_assert(offsetof(ShapeDrawRecord, transform) == 8);
static_assert(offsetof(ShapeDrawRecord, textTransform) == 74);
static_assert(offsetof(ShapeDrawRecord, line) == 140);
static_assert(offsetof(ShapeDrawRecord, line) + offsetof(LineFormatRow, arrowSize) == 160);
static_assert(offsetof(ShapeDrawRecord, fill) == 164);
static_assert(offsetof(ShapeDrawRecord, hasText) == 170);
static_assert(offsetof(ShapeDrawRecord, textTransformRead) == 174);
static_assert(offsetof(ShapeDrawRecord, miscFlags) == 178);
static_assert(offsetof(ShapeDrawRecord, layerColour) == 179);

constexpr ErrorCode kErrNoShapeTransform = 2601;  // the transform row cannot be read (not reported)
constexpr BYTE kMiscHideText = 0x20;
constexpr BYTE kNoLayerColour = 255;
constexpr BYTE kLayerColourApplies = 0x40;

// The store behind the record's handle (null for a stale one).
BlockRef* ShapeDrawStore(const ShapeDrawRecord& record);

// Fills the record from the sheet of the store (a 32-bit handle of it).
// Failures of the cursor, the seek and the layer state are reported and
// returned, fields filled before them kept; 2601 when the transform row
// cannot be read.
ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record);
// The layer state GetShapeDrawInfo read on the way, as its reader gave it.
struct ShapeLayerRead {
    ErrorCode (*reader)(SheetCursor* shape, BYTE* flags, BYTE* colour);  // null: none was read
    BYTE flags;
    BYTE colour;
};
// GetShapeDrawInfo, also handing back the layer state it read, so that a
// caller needing it as well reads the membership cell once.
ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record, ShapeLayerRead* layers);
// The same, reading through a cursor that borrows the sheet (and section)
// references of `on` when `on` stands on the sheet in that store: the sheet
// is not opened a second time. `on` is left as it was; null, or standing
// elsewhere, the sheet is opened as above.
ErrorCode GetShapeDrawInfo(DWORD store, WORD sheet, ShapeDrawRecord* record, ShapeLayerRead* layers,
                           const SheetCursor* on);
// What a render cache keeps of a shape when it builds its entry.
struct ShapeDrawCacheFields {
    LineFormatRow line;
    FillFormatBytes fill;
    TransformRow textTransform;
    DWORD hasText;
    DWORD textTransformRead;
    BYTE miscFlags;
    BYTE layerColour;
};
// The renderer's lookup of a shape in its cache, filled in at its start-up:
// true with the fields when the cache holds an entry for the sheet.
struct ShapeDrawCacheServices {
    bool (*FindCachedShape)(const void* cache, WORD sheet, ShapeDrawCacheFields* out);
};
void RegisterShapeDrawCacheServices(const ShapeDrawCacheServices* services);
// From the cache when it holds the shape: the transform row and the child
// count read from the sheet (2601 when it cannot be), the rest as the entry
// saved it (no layer override). Otherwise, or with no cache, GetShapeDrawInfo.
ErrorCode GetCachedShapeDrawInfo(DWORD store, WORD sheet, const void* cache, ShapeDrawRecord* record);
// Offsets 74 to 139, 170 and 174 from the sheet the cursor stands on: the
// text transform row, or one derived from the shape's Width and Height.
void ReadTextTransform(SheetCursor* cursor, ShapeDrawRecord* record);
// 1 when the n-th Geometry section (section id n + 10) of the cursor's sheet
// exists and its flag byte has a bit of the mask; never fails.
int GeometrySectionHasFlag(SheetCursor* cursor, BYTE n, BYTE mask);
// Applies a layer colour c (with its flags byte) to the line, fill and
// shadow colours as a shape on that layer draws.
void ApplyLayerColour(ShapeDrawRecord* record, BYTE flags, BYTE c);
