// Render caches: per page of a drawing window (or per print page or picture,
// as a temporary cache of the render context) a small tree of blocks in the
// application's in-memory store holding what drawing, culling and hit
// testing read instead of cells: each shape's extent and layer state (box
// entries), its device geometry (geometry entries), its local-to-page matrix
// and its laid-out text. A cache is ten store references, kept as 32-bit
// handles in the order of RenderCacheSlot; a null root means no cache.
//
// The change notices of the drawing windows mark entries stale or discard
// them and bring the cache up to date.
#pragma once

#include <vector>

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "geometry/base/render_context.h"
#include "render/extent_rect.h"
#include "sheet/render_cache_list.h"

struct SheetCursor;
struct ChangeRecord;
struct ShapeDrawRecord;

constexpr WORD kCacheRootType = 217;
constexpr WORD kGeometryContainerType = 218;
constexpr WORD kGeometryEntryType = 219;
constexpr WORD kPointListType = 220;
constexpr WORD kCountListType = 221;
constexpr WORD kBoxContainerType = 222;
constexpr WORD kBoxEntryType = 223;
constexpr WORD kMatrixContainerType = 224;
constexpr WORD kMatrixEntryType = 225;
constexpr WORD kTextContainerType = 232;
constexpr WORD kTextEntryType = 233;
constexpr WORD kPageTilingType = 240;

// The descriptors of the cache's block types, for the module that registers
// them at start-up (and for tests).
const TypeDescriptor* RenderCacheBlockTypes(DWORD* count);

enum RenderCacheSlot {
    kCacheRoot = 0,
    kCacheGeometry,
    kCacheGeometryCursor,
    kCacheBoxes,
    kCacheBoxCursor,
    kCacheTiling,
    kCacheMatrices,
    kCacheMatrixCursor,
    kCacheTexts,
    kCacheTextCursor,
    kCacheSlots
};
static_assert(kCacheSlots * sizeof(DWORD) == kRenderCacheRecordSize);

constexpr ErrorCode kErrBadCachedExtent = 2622;

// Box entry states.
constexpr DWORD kBoxNew = 1;
constexpr DWORD kBoxValid = 2;
constexpr DWORD kBoxStale = 3;
constexpr DWORD kBoxRepaint = 4;
constexpr DWORD kBoxDeleted = 5;

// Layer state bits.
constexpr BYTE kLayerStateVisible = 0x01;
constexpr BYTE kLayerStatePrintable = 0x02;
constexpr BYTE kLayerStateHasColour = 0x40;

#pragma pack(push, 1)
// The header of a box entry (type 223); its elements are saved former
// extents.
struct ShapeBoxEntry {
    ExtentRect extent;
    DWORD state;
    BYTE lineRow[24];
    BYTE fillRow[6];
    double corners[10];  // four frame corners (x, y), then a foreign object's pin
    BYTE textTransform[66];
    DWORD hasText;
    DWORD hasTextTransform;
    BYTE drawFlags;
    BYTE layerState;
    BYTE layerColour;  // 255: none
    BYTE spare;
};

// The header of a geometry entry (type 219); fifteen lists lie below it.
struct ShapeGeometryHeader {
    DeviceMapping mapping;  // what the lists were built for
    DWORD hasFill;
    INT lineWidth;
    DWORD hasBitmap;
    DWORD bitmap;
    DWORD bitmapCurrent;
    RECT bitmapRect;
    DWORD partialBitmap;
    RECT fullRect;
};
#pragma pack(pop)
static_assert(sizeof(ShapeBoxEntry) == 224);
static_assert(offsetof(ShapeBoxEntry, state) == 32);
static_assert(offsetof(ShapeBoxEntry, corners) == 66);
static_assert(offsetof(ShapeBoxEntry, layerState) == 221);
static_assert(sizeof(ShapeGeometryHeader) == 120);
static_assert(offsetof(ShapeGeometryHeader, hasBitmap) == 72);

constexpr WORD kGeometryLists = 15;
constexpr WORD kConnectionPointList = 10;

struct DevicePoint {
    INT x, y;
};

// The in-memory view of one shape's geometry entry while it is drawn.
struct ShapeDeviceGeometry {
    BlockRef* header;  // null for a temporary set
    BlockRef* lists[kGeometryLists];
    bool temporary;    // free-standing lists, made when the context has no cache
    DWORD hasFill;
    INT lineWidth;
    // A foreign object's off-screen image (kept in the header when cached).
    DWORD hasImage;
    HBITMAP bitmap;
    RECT imageRect;  // the device rectangle the bitmap covers
    DWORD partial;   // it covers only part of the object
    RECT fullRect;   // the object's whole device rectangle
};

// What the cache takes from the shape model, the shape extents and the text
// layout, registered when those land. With nothing registered: a shape's and
// a foreign object's extent cannot be worked out (no entry is made, so they
// are drawn uncached), a group's frame adds nothing to its members' union,
// every shape is on a visible, printable layer without colour, and there is
// no text layout to invalidate.
struct RenderCacheShapeServices {
    // Fills the entry's cached draw parts, extent and corners for what the
    // shape draws, shadow offset (page units) included, worked out under the
    // shape's local transform (a shape whose transform cannot be applied is
    // not cached: 1). *layersRead is set
    // when the entry's layer state and colour were filled as well, read as
    // GetShapeLayerState below reads them (so they are not read again).
    ErrorCode (*CacheShapeDrawExtent)(RenderContext* ctx, SheetCursor* cursor, WORD shape, const double shadow[2],
                                      ShapeBoxEntry* entry, bool* layersRead);
    // The four corners of the group's own frame on the page.
    ErrorCode (*GetGroupFrameCorners)(RenderContext* ctx, SheetCursor* cursor, WORD group, double corners[8]);
    ErrorCode (*CacheForeignExtent)(RenderContext* ctx, SheetCursor* cursor, WORD shape, const double shadow[2],
                                    ShapeBoxEntry* entry);
    ErrorCode (*GetShapeLayerState)(BlockRef* store, WORD shape, BYTE* state, BYTE* colour);
    void (*InvalidateTextLayout)(BlockRef* textEntry);
};
void RegisterRenderCacheShapeServices(const RenderCacheShapeServices* services);
const RenderCacheShapeServices* RegisteredRenderCacheShapeServices();

// The draw-record parts a box entry keeps for GetCachedShapeDrawInfo: line and
// fill rows, text transform row and the three flags.
void SaveShapeDrawParts(const ShapeDrawRecord& info, ShapeBoxEntry* entry);
// The parts back into a record (with the entry's layer colour).
void LoadShapeDrawParts(const ShapeBoxEntry& entry, ShapeDrawRecord* info);

// A guide's extent from its guide row: infinite along its line, GuidePosX
// (with the x bit, 1024) and GuidePosY (with the y bit, 2048) across it.
ErrorCode GetGuideExtents(SheetCursor* cursor, WORD guide, ExtentRect* out);

// The reference in a slot of a cache record (null when closed).
BlockRef* CacheRef(const DWORD* cache, int slot);

// A count that changes whenever a box entry of any cache may have taken
// another extent or state, entries were made or deleted, a cache was made
// or cleared, or a document's changes may have reordered a page's members:
// what an index of the cached extents compares to know it is still current.
DWORD RenderCacheBoxGeneration();
// The shapes whose box entries (of any cache) changed after the generation
// `since`, appended in order, repeats kept; and (added, when given) the
// sheets whose Members sections only got rows inserted since, nothing else
// of the members' order changed. False when the layout changed since then
// (caches made or cleared, members perhaps reordered) or the changes are too
// old to be listed: an index must then be made again.
bool RenderCacheBoxChangesSince(DWORD since, std::vector<WORD>* shapes, std::vector<WORD>* added);

// Window caches.
ErrorCode CreateRenderCache(DWORD* cache);
ErrorCode DestroyRenderCache(DWORD* cache);
ErrorCode ClearRenderCache(DWORD* cache);
ErrorCode ReopenRenderCache(DWORD* cache);
void LoadRenderCacheIntoContext(RenderContext* ctx, const DWORD* cache);
void ClearContextRenderCache(RenderContext* ctx);
// Temporary caches of printing and pictures. Nothing hit-tests such a pass
// cache, so the shapes it draws keep only the geometry lists drawing reads.
ErrorCode OpenRenderCacheBlocks(RenderContext* ctx);
bool IsPassRenderCache(const DWORD* cache);
ErrorCode ReleaseRenderCaches(RenderContext* ctx);
ErrorCode ReleaseRenderShapeCache(RenderContext* ctx);
// Fills the release table of the render context (start-up).
void RegisterRenderCaches();
// The render part of the cache lists' services, for the start-up that
// registers them with the page part.
const RenderCacheServices* RenderCacheListServices();

// Brings every member entry of the page up to date: 65535 without a cache;
// 1 when some member could not be cached (it is drawn uncached).
ErrorCode UpdateRenderCache(RenderContext* ctx, BlockRef* store, WORD page);
// The member's entry, the cursor left where it stood. A shape's sheet is read
// through shapeCursor when one of the same store is given (the fill's own,
// left on the shape's sheet); otherwise, and for the other kinds, through
// the cursor, moved there and back.
ErrorCode CacheShapeEntry(RenderContext* ctx, SheetCursor* cursor, WORD page, WORD shape, WORD kind,
                          const double shadow[2], bool nested, ShapeBoxEntry* scratch,
                          SheetCursor* shapeCursor = nullptr);

// Lookups: 1 when the entry is absent (or there is no cache).
ErrorCode GetCachedShapeFlags(const DWORD* cache, WORD shape, BYTE* out);
// Without saved: the extent of a valid entry; with it: the first saved
// former extent. 2622 for an extent that is not proper.
ErrorCode GetCachedShapeBox(const DWORD* cache, WORD shape, double out[4], bool saved);
// The page walk's two lookups in one: 1 without an entry; hidden when the
// entry's layer state has none of the mask's bits (a mask of 0 hides
// nothing); otherwise what GetCachedShapeBox (without saved) gives.
// With entry, the entry as it stands is copied there when there is one.
ErrorCode GetCachedShapeCulling(const DWORD* cache, WORD shape, BYTE layerMask, bool* hidden, double box[4],
                                ShapeBoxEntry* entry = nullptr);
// The box entry a page walk's filter has just read of the shape whose drawing
// follows, held by the walk's callback for that one drawing: the drawing's
// first look-up of the entry (GetKeptShapeRecord's) takes it in place of
// opening the entry again. Taken at most once; scopes do not nest.
class FilteredBoxEntry {
public:
    FilteredBoxEntry(const DWORD* cache, WORD shape, const ShapeBoxEntry& entry);
    ~FilteredBoxEntry();
    FilteredBoxEntry(const FilteredBoxEntry&) = delete;
    FilteredBoxEntry& operator=(const FilteredBoxEntry&) = delete;
    // The held entry of the shape of the cache, once; false when none is held.
    static bool Take(const DWORD* cache, WORD shape, ShapeBoxEntry* out);

private:
    const DWORD* cache_;
    WORD shape_;
    const ShapeBoxEntry* entry_;
    FilteredBoxEntry* outer_;
};
ErrorCode GetCachedBoxEntry(const DWORD* cache, WORD shape, ShapeBoxEntry* out, WORD* savedCount);
ErrorCode GetCachedShapeMatrix(const DWORD* cache, WORD shape, double out[6]);
ErrorCode StoreShapeMatrix(const DWORD* cache, WORD shape, const double matrix[6]);
// Positions the text cursor on the shape's text entry, made when absent.
ErrorCode GetShapeTextEntry(DWORD* cache, WORD shape);

// Geometry entries.
ErrorCode OpenShapeGeometry(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out, ShapeGeometryHeader* header);
ErrorCode CreateShapeGeometry(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out);
// The entry's header alone: its lists are made as they are first asked for
// (GeometryList), so the lists a shape leaves empty cost neither time nor
// memory. Readers take a list that is not there as an empty one. A former
// entry is replaced; absent: the caller has just found none.
ErrorCode CreateShapeGeometryHeader(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out, bool absent = false);
// The list, made (empty) when the set does not hold it yet, for a writer:
// it is made with the room of its first growth (20 points, 5 counts), so ask
// for a list only to write into it. Null, reported, when it cannot be made.
BlockRef* GeometryList(ShapeDeviceGeometry* geometry, WORD list);
ErrorCode CreateTempShapeGeometry(ShapeDeviceGeometry* out);
ErrorCode ReleaseShapeGeometry(ShapeDeviceGeometry* geometry);
ErrorCode ResetShapeGeometry(ShapeDeviceGeometry* geometry);
ErrorCode AppendPointItem(BlockRef* list, INT x, INT y);
ErrorCode AppendCountItem(BlockRef* list, INT count);
WORD PointItemCount(const BlockRef* list);
DevicePoint PointItemAt(const BlockRef* list, WORD index);
ErrorCode GetCachedConnectionPoints(const DWORD* cache, WORD shape, WORD max, WORD* count, DevicePoint* points);

// Draws a 16 x 16 glyph centred on a device point (the glyph strip's
// connection-point glyph); the drawing window gives it.
using ConnectionGlyphDrawer = void (*)(HDC dc, INT x, INT y);
ErrorCode DrawCachedConnectionPoints(RenderContext* ctx, ConnectionGlyphDrawer glyph, WORD shape);

bool IsDescendantShape(BlockRef* store, WORD group, WORD shape);

// Invalidation. Flag bits keep: 2 the geometry, 4 the box, 8 the matrix, 16
// the text entry (its layout is redone), 0x1000 the text layout redone.
ErrorCode InvalidateShapeCache(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD flags);
ErrorCode InvalidateGroupMembers(RenderContext* ctx, BlockRef* store, WORD group, WORD flags);
ErrorCode MarkShapeState(const DWORD* cache, BlockRef* store, WORD page, WORD shape, DWORD state);
ErrorCode FreeGeometryBitmaps(const DWORD* cache);
ErrorCode ClearGeometryBitmapFlags(const DWORD* cache);

// Notices.
ErrorCode RenderCacheNotice2102(RenderContext* ctx, BlockRef* store, WORD page);
ErrorCode RenderCacheNotice2110(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD kind);
// 2103, 2104, 2106, 2108, 2109.
ErrorCode RenderCacheNoticeShape(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD kind, WORD flags);
// The batch of a document's change records, on the entry's cache record.
ErrorCode RenderCacheNotice2097(RenderCacheEntry* entry, BlockRef* changes);
ErrorCode RenderCacheNotice2099(RenderContext* ctx, BlockRef* store, WORD page);
