#include "render/render_cache.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/shape_draw_record.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/handles.h"
#include "render/kept_geometry.h"
#include "render/render_context.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

// Changed whenever a box entry's extent or state may have changed. The
// changes of single entries are logged by shape id, so that an index of the
// extents can follow them; any other change (a cache made or cleared, the
// members of a page perhaps reordered) is a change of the layout, after
// which the log tells nothing of what came before.
DWORD g_boxGeneration = 1;
DWORD g_layoutGeneration = 1;  // the generation of the last change of the layout
constexpr DWORD kBoxLogSize = 4096;
constexpr WORD kNoLogged = 0xFFFF;
WORD g_boxLog[kBoxLogSize];    // the shape id of generation g at g % kBoxLogSize
WORD g_addedLog[kBoxLogSize];  // or, kNoLogged there, the sheet that got new members
void BoxesChanged() { g_layoutGeneration = ++g_boxGeneration; }
void BoxChanged(WORD shape) {
    const DWORD g = ++g_boxGeneration % kBoxLogSize;
    g_boxLog[g] = shape;
    g_addedLog[g] = kNoLogged;
}
// Rows inserted into a sheet's Members section, nothing else of its order
// changed: an index may take the new members without being made again.
void MembersAdded(WORD sheet) {
    const DWORD g = ++g_boxGeneration % kBoxLogSize;
    g_boxLog[g] = kNoLogged;
    g_addedLog[g] = sheet;
}

// The generation at which every box entry of a cache (by its root's handle)
// was valid and held no saved extent. Every entry that left that since is
// in the log of changes.
std::map<DWORD, DWORD>& CleanCaches() {
    static std::map<DWORD, DWORD> clean;
    return clean;
}


constexpr SHORT kLine = 30400;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const RenderCacheShapeServices* g_shapes = nullptr;

constexpr WORD kPointGrowth = 20;
constexpr WORD kCountGrowth = 5;
constexpr BYTE kSectionConnections = 7;
constexpr BYTE kSectionControls = 9;
constexpr WORD kGuideRow = 7;

const TypeDescriptor kTypes[] = {
    {kCacheRootType, 0, 10, kKindContainer, 0, "render cache", nullptr},
    {kGeometryContainerType, 0, 10, kKindContainer, 0, "geometry entries", nullptr},
    {kGeometryEntryType, sizeof(ShapeGeometryHeader), kGeometryLists, kKindContainer, 0, "geometry entry", nullptr},
    {kPointListType, 2, sizeof(DevicePoint), kKindArray, 0, "point list", nullptr},
    {kCountListType, 2, 4, kKindArray, 0, "count list", nullptr},
    {kBoxContainerType, 0, 10, kKindContainer, 0, "box entries", nullptr},
    {kBoxEntryType, sizeof(ShapeBoxEntry), sizeof(ExtentRect), kKindArray, 0, "box entry", nullptr},
    {kMatrixContainerType, 0, 10, kKindContainer, 0, "matrix entries", nullptr},
    {kMatrixEntryType, 48, 1, kKindArray, 0, "matrix entry", nullptr},
    {kTextContainerType, 0, 10, kKindContainer, 0, "text entries", nullptr},
    {kTextEntryType, 0, 10, kKindContainer, 0, "text entry", nullptr},
    {kPageTilingType, 128, 1, kKindArray, 0, "page tiling", nullptr},
};

// --- the record's references --------------------------------------------------

// A cache record may sit unaligned inside a cache list's entry: its slots
// are read and written as bytes.
DWORD SlotOf(const DWORD* cache, int slot) {
    DWORD h;
    std::memcpy(&h, reinterpret_cast<const BYTE*>(cache) + slot * sizeof h, sizeof h);
    return h;
}

void SetRef(DWORD* cache, int slot, BlockRef* ref) {
    if (DWORD old = SlotOf(cache, slot)) ReleaseHandle32(old);
    DWORD h = ref ? AddressToHandle32(ref) : 0;
    std::memcpy(reinterpret_cast<BYTE*>(cache) + slot * sizeof h, &h, sizeof h);
}

// Releases the reference of a slot and clears it.
ErrorCode ReleaseSlot(DWORD* cache, int slot) {
    BlockRef* r = CacheRef(cache, slot);
    SetRef(cache, slot, nullptr);
    return r ? ReleaseBlock(&r, nullptr, 0) : 0;
}

// Slots 2 to 10 in release order: each cursor before its container.
constexpr int kReleaseOrder[] = {kCacheGeometryCursor, kCacheGeometry, kCacheBoxCursor, kCacheBoxes, kCacheTiling,
                                 kCacheMatrixCursor,   kCacheMatrices, kCacheTextCursor, kCacheTexts};

ErrorCode ReleaseSlots(DWORD* cache) {
    // A pass cache is no view's: no index follows its entries.
    if (!IsPassRenderCache(cache)) BoxesChanged();
    DropKeptShapeGeometry(cache);
    ErrorCode last = 0;
    for (int s : kReleaseOrder)
        if (ErrorCode e = ReleaseSlot(cache, s)) last = e;
    return last;
}

struct Part {
    int container;
    int cursor;
    WORD type;
};
constexpr Part kParts[] = {{kCacheGeometry, kCacheGeometryCursor, kGeometryContainerType},
                           {kCacheBoxes, kCacheBoxCursor, kBoxContainerType},
                           {kCacheMatrices, kCacheMatrixCursor, kMatrixContainerType},
                           {kCacheTexts, kCacheTextCursor, kTextContainerType}};

// Opens the null container and cursor slots from the root; create: make the
// containers (a new cache).
ErrorCode OpenParts(DWORD* cache, bool create) {
    BlockRef* root = CacheRef(cache, kCacheRoot);
    if (!root) return kErrNoContext;
    for (const Part& p : kParts) {
        if (!CacheRef(cache, p.container)) {
            BlockRef* c = nullptr;
            ErrorCode e = create ? CreateBlock(root, &c, p.type, kNoId, kNoIndex)
                                 : OpenBlockByType(root, &c, p.type, 0);
            if (e) return e;
            SetRef(cache, p.container, c);
        }
        if (!CacheRef(cache, p.cursor)) {
            BlockRef* c = nullptr;
            ErrorCode e = OpenBlockStep(CacheRef(cache, p.container), &c, 0, kStepNone);
            if (e) return e;
            SetRef(cache, p.cursor, c);
        }
    }
    return 0;
}

ErrorCode MakeCache(DWORD* cache, bool forView) {
    if (forView) BoxesChanged();
    std::memset(cache, 0, kRenderCacheRecordSize);
    BlockRef* app = GetApplicationStoreRoot();
    if (!app) return Fail(kErrNoContext, __LINE__);
    BlockRef* root = nullptr;
    ErrorCode e = CreateBlock(app, &root, kCacheRootType, kNoId, kNoIndex);
    if (e) return Fail(e, __LINE__);
    SetRef(cache, kCacheRoot, root);
    e = OpenParts(cache, true);
    if (e) {
        DestroyRenderCache(cache);
        return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode DeleteRoot(DWORD* cache) {
    DropKeptShapeGeometry(cache);
    CleanCaches().erase(SlotOf(cache, kCacheRoot));
    BlockRef* root = CacheRef(cache, kCacheRoot);
    if (!root) return 0;
    ErrorCode e = DeleteBlock(root);
    SetRef(cache, kCacheRoot, nullptr);
    ErrorCode r = ReleaseBlock(&root, nullptr, 0);
    return e ? e : r;
}

// --- entries -----------------------------------------------------------------

// An entry of a container by the shape's id, opened on a reference of its own.
struct Entry {
    BlockRef* ref = nullptr;
    Entry() = default;
    Entry(const Entry&) = delete;
    ~Entry() {
        if (ref) ReleaseBlock(&ref, nullptr, 0);
    }
    ErrorCode Open(const DWORD* cache, int container, WORD id) {
        BlockRef* c = CacheRef(cache, container);
        if (!c || !IsBoundRef(c)) return 1;
        return OpenBlockById(c, &ref, id, 0);
    }
    ErrorCode Create(const DWORD* cache, int container, WORD type, WORD id) {
        BlockRef* c = CacheRef(cache, container);
        if (!c || !IsBoundRef(c)) return kErrNoContext;
        return CreateBlock(c, &ref, type, id, kNoIndex);
    }
    ShapeBoxEntry* Box() const { return reinterpret_cast<ShapeBoxEntry*>(ref->address); }
};

WORD SavedCount(const BlockRef* box) {
    return box->size > sizeof(ShapeBoxEntry)
               ? static_cast<WORD>((box->size - sizeof(ShapeBoxEntry)) / sizeof(ExtentRect))
               : 0;
}

ErrorCode DeleteEntry(const DWORD* cache, int container, WORD id) {
    Entry e;
    ErrorCode r = e.Open(cache, container, id);
    if (r) return r;
    BoxChanged(id);
    return DeleteBlock(e.ref);
}

void SetBoxEntryState(BlockRef* box, DWORD state) {
    ShapeBoxEntry* b = reinterpret_cast<ShapeBoxEntry*>(box->address);
    if (b->state == kBoxValid) {
        ExtentRect saved = b->extent;
        if (InsertElements(box, &saved, static_cast<WORD>(SavedCount(box)), 1) != 0) return;
        b = reinterpret_cast<ShapeBoxEntry*>(box->address);
    } else if (b->state != kBoxNew) {
        return;
    }
    BoxChanged(box->id);  // a new state, or an extent saved
    b->state = state;
}

ErrorCode SetEntryState(const DWORD* cache, WORD shape, DWORD state) {
    Entry e;
    ErrorCode r = e.Open(cache, kCacheBoxes, shape);
    if (!r) SetBoxEntryState(e.ref, state);
    return r;
}

bool SheetExists(BlockRef* store, WORD sheet, WORD* parent) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool ok = SeekSheet(&c, sheet) == 0 && IsBoundRef(c.sheetRef) && c.sheetRef->size >= sizeof(SheetRecord);
    if (ok && parent) *parent = reinterpret_cast<const SheetRecord*>(c.sheetRef->address)->parent;
    ReleaseSheetCursor(&c);
    return ok;
}

// The shape, then each ancestor up to and including the page.
void PropagateBoxState(const DWORD* cache, BlockRef* store, WORD page, WORD shape, DWORD state) {
    WORD id = shape;
    for (int guard = 0; guard < 4096; ++guard) {
        WORD parent = kNoId;
        if (!SheetExists(store, id, &parent)) return;
        SetEntryState(cache, id, state);
        if (id == page || parent == kNoId) return;
        id = parent;
    }
}

void InvalidateTextEntry(const DWORD* cache, WORD shape) {
    Entry e;
    if (e.Open(cache, kCacheTexts, shape) == 0 && g_shapes && g_shapes->InvalidateTextLayout)
        g_shapes->InvalidateTextLayout(e.ref);
}

// --- updating ------------------------------------------------------------------

struct CacheWalk {
    ShapeWalkRecord walk;
    RenderContext* ctx;
    WORD page;
    double shadow[2];
    bool nested;
    ExtentRect unionExtent;
    ErrorCode first;
    bool uncached;
    bool guides;          // a guide was met: its drawn mark is wider than its extent
    SheetCursor* cursor;  // the walk's own, for the nested lists
    // The fill's cursor for shapes' sheets (null: the walk's is moved there):
    // the walk's stays on its member row.
    SheetCursor* shapeCursor;
};

ErrorCode VisitForCache(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record, WORD kind) {
    auto* w = reinterpret_cast<CacheWalk*>(record);
    if (kind == kMemberGuide) w->guides = true;
    ShapeBoxEntry scratch;
    ErrorCode e =
        CacheShapeEntry(w->ctx, cursor, w->page, shape, kind, w->shadow, w->nested, &scratch, w->shapeCursor);
    if (e == 1) {
        w->uncached = true;
        return 0;
    }
    if (e) {
        if (!w->first) w->first = e;
        record->stop = 1;  // the update stops at its first error
        return e;
    }
    UnionExtent(&w->unionExtent, scratch.extent);
    return 0;
}
ErrorCode CacheGroupCb(SheetCursor* c, WORD s, ShapeWalkRecord* r) { return VisitForCache(c, s, r, kMemberGroup); }
ErrorCode CacheShapeCb(SheetCursor* c, WORD s, ShapeWalkRecord* r) { return VisitForCache(c, s, r, kMemberShape); }
ErrorCode CacheGuideCb(SheetCursor* c, WORD s, ShapeWalkRecord* r) { return VisitForCache(c, s, r, kMemberGuide); }
ErrorCode CacheForeignCb(SheetCursor* c, WORD s, ShapeWalkRecord* r) {
    return VisitForCache(c, s, r, kMemberForeign);
}

DWORD CacheNestedList(WORD list, WORD kind, WORD, void* context);
struct Entry;
ErrorCode StoreBoxEntry(const DWORD* cache, WORD shape, const ShapeBoxEntry& scratch, Entry* open = nullptr,
                        bool absent = false);

CacheWalk MakeCacheWalk(RenderContext* ctx, WORD page, const double shadow[2], bool nested) {
    CacheWalk w{};
    w.walk.filter = CacheNestedList;  // its context is set where the walk lives
    w.walk.direction = kWalkForward;
    w.walk.shape = CacheShapeCb;
    w.walk.group = CacheGroupCb;
    w.walk.guide = CacheGuideCb;
    w.walk.foreign = CacheForeignCb;
    w.ctx = ctx;
    w.page = page;
    w.shadow[0] = shadow[0];
    w.shadow[1] = shadow[1];
    w.nested = nested;
    w.unionExtent = kEmptyExtent;
    return w;
}

// A nested list's members are cached by a walk of its own, whose union
// becomes the list's entry: the page walk culls the whole list by it. A list
// with a member drawn uncached or a guide gets no entry (it is never culled).
DWORD CacheNestedList(WORD list, WORD kind, WORD, void* context) {
    if (kind != kMemberNestedList) return 0;
    auto* w = static_cast<CacheWalk*>(context);
    const DWORD* cache = w->ctx->renderCache;
    {
        // A change to a member marks each of its ancestors stale, the list
        // too: a list still valid holds only valid members, so its entry is
        // their union as it stands and they need no visit.
        Entry kept;
        if (kept.Open(cache, kCacheBoxes, list) == 0 && kept.Box()->state == kBoxValid &&
            IsProperExtent(kept.Box()->extent)) {
            UnionExtent(&w->unionExtent, kept.Box()->extent);
            return 1;
        }
    }
    CacheWalk inner = MakeCacheWalk(w->ctx, w->page, w->shadow, w->nested);
    inner.cursor = w->cursor;
    inner.shapeCursor = w->shapeCursor;
    inner.walk.filterContext = &inner;
    WalkSectionRows(w->cursor, list, &inner.walk);
    if (inner.first && !w->first) w->first = inner.first;
    if (inner.walk.stop) w->walk.stop = 1;
    w->uncached |= inner.uncached;
    w->guides |= inner.guides;
    UnionExtent(&w->unionExtent, inner.unionExtent);
    if (inner.first || inner.uncached || inner.guides || !IsProperExtent(inner.unionExtent)) {
        DeleteEntry(cache, kCacheBoxes, list);
    } else {
        ShapeBoxEntry entry{};
        entry.extent = inner.unionExtent;
        entry.layerState = kLayerStateVisible | kLayerStatePrintable;
        entry.layerColour = 255;
        if (ErrorCode e = StoreBoxEntry(cache, list, entry)) {
            if (!w->first) w->first = Fail(e, __LINE__);
            w->walk.stop = 1;
        }
    }
    return 1;  // walked here
}

double RowCell(const BYTE* row, DWORD size, DWORD at) {
    double v = 0;
    if (at + 9 <= size) std::memcpy(&v, row + at + 1, sizeof v);
    return v;
}

ErrorCode CacheGuideExtent(SheetCursor* cursor, WORD guide, ShapeBoxEntry* entry) {
    ExtentRect x;
    ErrorCode e = GetGuideExtents(cursor, guide, &x);
    if (e) return e;
    entry->extent = x;
    double c[8] = {x.xmin, x.ymin, x.xmax, x.ymin, x.xmax, x.ymax, x.xmin, x.ymax};
    std::memcpy(entry->corners, c, sizeof c);
    return 0;
}

// Connection and control points of a member lying on the page. known: the
// member's local transform was applied to this context at this depth just
// before, from the same row (a shape's drawn box, a group's members), and
// succeeded: it is applied again only when a point needs it.
ErrorCode AddShapePointsToExtent(RenderContext* ctx, SheetCursor* cursor, WORD shape, ExtentRect* extent,
                                 bool known) {
    bool pushed = false;
    auto apply = [&]() -> ErrorCode {
        ErrorCode e = PushRenderTransform(ctx);
        if (e) return e;
        pushed = true;
        return GetShapeLocalTransform(cursor, shape, ctx);  // the cursor stays where it is
    };
    ErrorCode e = known ? 0 : apply();
    for (BYTE section : {kSectionConnections, kSectionControls}) {
        if (e) break;
        for (ErrorCode r = SeekSheetCell(cursor, shape, section, 0, kNoCell); r == 0; r = StepRow(cursor, kStepNext)) {
            if (!IsBoundRef(cursor->rowRef)) continue;
            if (!pushed && (e = apply()) != 0) break;
            double px, py;
            TransformPoint(ctx, RowCell(cursor->rowRef->address, cursor->rowRef->size, 0),
                           RowCell(cursor->rowRef->address, cursor->rowRef->size, 9), &px, &py);
            AddPointToExtent(extent, px, py);
        }
    }
    ErrorCode p = pushed ? PopRenderTransform(ctx) : 0;
    return e ? e : p;
}

// The corners sit unaligned in the packed entry: read them as bytes.
void CornersExtent(const ShapeBoxEntry& entry, ExtentRect* extent) {
    double corners[8];
    std::memcpy(corners, reinterpret_cast<const BYTE*>(&entry) + offsetof(ShapeBoxEntry, corners), sizeof corners);
    *extent = kEmptyExtent;
    for (int i = 0; i < 4; ++i) AddPointToExtent(extent, corners[2 * i], corners[2 * i + 1]);
}

// Into the entry already open, else into the shape's entry, made when absent
// (absent: the caller has just found none).
ErrorCode StoreBoxEntry(const DWORD* cache, WORD shape, const ShapeBoxEntry& scratch, Entry* open, bool absent) {
    Entry own;
    Entry& e = open && open->ref ? *open : own;
    ErrorCode r = e.ref ? 0 : absent ? 1 : e.Open(cache, kCacheBoxes, shape);
    const bool made = r == 1;
    if (made) r = e.Create(cache, kCacheBoxes, kBoxEntryType, shape);
    if (r) return r;
    if (made || e.Box()->state != kBoxValid ||
        std::memcmp(&e.Box()->extent, &scratch.extent, sizeof scratch.extent) != 0)
        BoxChanged(shape);
    // The saved extents stay, for the repaint of the old area.
    std::memcpy(e.Box(), &scratch, sizeof scratch);
    e.Box()->state = kBoxValid;
    return 0;
}

struct InvalidateRecord {
    ShapeWalkRecord walk;
    RenderContext* ctx;
    BlockRef* store;
    WORD group;
    WORD flags;
};

ErrorCode InvalidateMember(SheetCursor*, WORD shape, ShapeWalkRecord* record) {
    auto* r = reinterpret_cast<InvalidateRecord*>(record);
    return InvalidateShapeCache(r->ctx, r->store, r->group, shape, r->flags);
}

ErrorCode InvalidateNestedGroup(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    auto* r = reinterpret_cast<InvalidateRecord*>(record);
    ErrorCode e = InvalidateGroupMembers(r->ctx, r->store, shape, r->flags);
    ErrorCode i = InvalidateMember(cursor, shape, record);
    return e ? e : i;
}

}  // namespace

const TypeDescriptor* RenderCacheBlockTypes(DWORD* count) {
    if (count) *count = sizeof kTypes / sizeof kTypes[0];
    return kTypes;
}

void RegisterRenderCacheShapeServices(const RenderCacheShapeServices* services) { g_shapes = services; }
PLEXA_SERVICE_TABLE(RenderCacheShapeServices, g_shapes);
const RenderCacheShapeServices* RegisteredRenderCacheShapeServices() { return g_shapes; }

ErrorCode GetGuideExtents(SheetCursor* cursor, WORD guide, ExtentRect* out) {
    ErrorCode e = SeekSheetCell(cursor, guide, 1, kGuideRow, kNoCell);
    if (e) return e;
    const BYTE* row = cursor->rowRef->address;
    DWORD size = cursor->rowRef->size;
    WORD flags = 0;
    if (size >= 20) std::memcpy(&flags, row + 18, sizeof flags);
    ExtentRect x = {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX};
    if (flags & 0x400) x.xmin = x.xmax = RowCell(row, size, 0);
    if (flags & 0x800) x.ymin = x.ymax = RowCell(row, size, 9);
    *out = x;
    return 0;
}

BlockRef* CacheRef(const DWORD* cache, int slot) {
    DWORD h = cache ? SlotOf(cache, slot) : 0;
    return h ? static_cast<BlockRef*>(Handle32ToAddress(h)) : nullptr;
}

ErrorCode CreateRenderCache(DWORD* cache) { return MakeCache(cache, true); }

DWORD RenderCacheBoxGeneration() { return g_boxGeneration; }

bool RenderCacheBoxChangesSince(DWORD since, std::vector<WORD>* shapes, std::vector<WORD>* added) {
    if (since < g_layoutGeneration || since > g_boxGeneration || g_boxGeneration - since >= kBoxLogSize) return false;
    for (DWORD g = since + 1; g <= g_boxGeneration; ++g) {
        const DWORD at = g % kBoxLogSize;
        if (g_addedLog[at] == kNoLogged) shapes->push_back(g_boxLog[at]);
        else if (added) added->push_back(g_addedLog[at]);
    }
    return true;
}

ErrorCode DestroyRenderCache(DWORD* cache) {
    if (!cache) return 0;
    FreeGeometryBitmaps(cache);
    ErrorCode e = ReleaseSlots(cache);
    ErrorCode d = DeleteRoot(cache);
    return d ? d : e;
}

ErrorCode ClearRenderCache(DWORD* cache) { return cache ? ReleaseSlots(cache) : 0; }

ErrorCode ReopenRenderCache(DWORD* cache) {
    if (!cache || !CacheRef(cache, kCacheRoot)) return 0;
    ErrorCode e = OpenParts(cache, false);
    if (e) {
        ReleaseSlots(cache);
        return Fail(e, __LINE__);
    }
    return 0;
}

void LoadRenderCacheIntoContext(RenderContext* ctx, const DWORD* cache) {
    std::memcpy(ctx->renderCache, cache, kRenderCacheRecordSize);
}

void ClearContextRenderCache(RenderContext* ctx) { std::memset(ctx->renderCache, 0, kRenderCacheRecordSize); }

namespace {
// The roots of the pass caches now open (a few at most: a picture drawn
// while a page prints). One that finds no room is an ordinary cache.
DWORD g_passRoots[16];

DWORD* PassRootSlot(DWORD root) {
    if (!root) return nullptr;
    for (DWORD& r : g_passRoots)
        if (r == root) return &r;
    return nullptr;
}
}  // namespace

ErrorCode OpenRenderCacheBlocks(RenderContext* ctx) {
    if (!ctx) return Fail(kErrNullRef, __LINE__);
    ErrorCode e = MakeCache(ctx->renderCache, false);
    if (e) return Fail(e, __LINE__);
    const DWORD root = SlotOf(ctx->renderCache, kCacheRoot);
    if (!PassRootSlot(root))
        for (DWORD& r : g_passRoots)
            if (!r) {
                r = root;
                break;
            }
    return 0;
}

bool IsPassRenderCache(const DWORD* cache) { return cache && PassRootSlot(SlotOf(cache, kCacheRoot)) != nullptr; }

ErrorCode ReleaseRenderCaches(RenderContext* ctx) { return ctx ? ReleaseSlots(ctx->renderCache) : 0; }

ErrorCode ReleaseRenderShapeCache(RenderContext* ctx) {
    if (!ctx) return 0;
    if (DWORD* pass = PassRootSlot(SlotOf(ctx->renderCache, kCacheRoot))) *pass = 0;
    FreeGeometryBitmaps(ctx->renderCache);
    return DeleteRoot(ctx->renderCache);
}

// --- updating ----------------------------------------------------------------

namespace {
// A group's own draw parts, read from its sheet (left as they are when it
// cannot be read), so that its entry serves it as a shape's does. The
// cursor stands on the group's sheet and lends it to the read.
void SaveGroupDrawParts(const SheetCursor* cursor, WORD group, ShapeBoxEntry* entry) {
    const ShapeStoreHandle handle(cursor->store);
    ShapeDrawRecord info;
    if (GetShapeDrawInfo(handle.get(), group, &info, nullptr, cursor) == 0) SaveShapeDrawParts(info, entry);
}
}  // namespace

ErrorCode UpdateRenderCache(RenderContext* ctx, BlockRef* store, WORD page) {
    if (!ctx || !CacheRef(ctx->renderCache, kCacheRoot)) return kErrNoContext;
    double shadow[2] = {0, 0};
    if (GetPageShadowOffset(store, page, &shadow[0], &shadow[1])) shadow[0] = shadow[1] = 0;
    CacheWalk w = MakeCacheWalk(ctx, page, shadow, false);
    DrawingScaleScope scale;
    const WalkStoreHandle handle(store);
    SheetCursor c, shapes;
    InitSheetCursor(&c, store, 0);
    InitSheetCursor(&shapes, store, 0);
    w.cursor = &c;
    w.shapeCursor = &shapes;
    w.walk.filterContext = &w;
    WalkSectionRows(&c, page, &w.walk);
    ReleaseSheetCursor(&shapes);
    ReleaseSheetCursor(&c);
    if (w.first) return w.first;
    return w.uncached ? 1 : 0;
}

ErrorCode CacheShapeEntry(RenderContext* ctx, SheetCursor* cursor, WORD page, WORD shape, WORD kind,
                          const double shadow[2], bool nested, ShapeBoxEntry* scratch, SheetCursor* shapeCursor) {
    std::memset(scratch, 0, sizeof *scratch);
    scratch->extent = kEmptyExtent;
    scratch->layerColour = 255;
    if (kind == kMemberGuide && nested) return 0;
    const DWORD* cache = ctx->renderCache;
    // The lookup serves the store at the end: the entry stays open meanwhile.
    Entry old;
    const ErrorCode found = old.Open(cache, kCacheBoxes, shape);
    if (found == 0 && old.Box()->state == kBoxValid) {
        *scratch = *old.Box();
        return IsProperExtent(scratch->extent) ? 0 : Fail(kErrBadCachedExtent, __LINE__);
    }
    // A group's members are walked with the caller's cursor: only a shape
    // is read through the fill's cursor for shapes.
    const bool own = kind == kMemberShape && shapeCursor && shapeCursor->store == cursor->store;
    if (own) cursor = shapeCursor;
    CellAddress saved{};
    if (!own) GetCursorAddress(cursor, &saved);
    bool corners = false;  // the frame corners were worked out
    bool layersRead = false;  // the layer state was read with the extent
    ErrorCode e = SeekSheet(cursor, shape);
    if (!e) {
        switch (kind) {
            case kMemberGroup: {
                SaveGroupDrawParts(cursor, shape, scratch);
                e = PushRenderTransform(ctx);
                if (e) break;
                e = GetShapeLocalTransform(cursor, shape, ctx);
                if (!e) {
                    CacheWalk inner = MakeCacheWalk(ctx, page, shadow, true);
                    inner.cursor = cursor;
                    inner.shapeCursor = shapeCursor;
                    inner.walk.filterContext = &inner;
                    WalkSectionRows(cursor, shape, &inner.walk);
                    scratch->extent = inner.unionExtent;
                    double frame[8];
                    if (g_shapes && g_shapes->GetGroupFrameCorners &&
                        g_shapes->GetGroupFrameCorners(ctx, cursor, shape, frame) == 0) {
                        std::memcpy(scratch->corners, frame, sizeof frame);
                        corners = true;
                    }
                }
                ErrorCode p = PopRenderTransform(ctx);
                if (!e) e = p;
                break;
            }
            case kMemberShape:
                e = g_shapes && g_shapes->CacheShapeDrawExtent
                        ? g_shapes->CacheShapeDrawExtent(ctx, cursor, shape, shadow, scratch, &layersRead)
                        : 1;
                corners = e == 0;
                break;
            case kMemberGuide: e = CacheGuideExtent(cursor, shape, scratch); break;
            case kMemberForeign:
                e = g_shapes && g_shapes->CacheForeignExtent ? g_shapes->CacheForeignExtent(ctx, cursor, shape, shadow, scratch)
                                                             : 1;
                corners = e == 0;
                break;
            default: e = 1; break;
        }
        // A shape's box and a group's members were worked out under its local
        // transform, read from the same row.
        if (!e && !nested && kind != kMemberGuide)
            e = AddShapePointsToExtent(ctx, cursor, shape, &scratch->extent,
                                       kind == kMemberShape || kind == kMemberGroup);
        if (!e && !layersRead) {
            scratch->layerState = kLayerStateVisible | kLayerStatePrintable;
            scratch->layerColour = 255;
            if (g_shapes && g_shapes->GetShapeLayerState)
                e = g_shapes->GetShapeLayerState(cursor->store, shape, &scratch->layerState, &scratch->layerColour);
        }
    }
    if (!own) SeekCellAddress(cursor, &saved);
    if (e) return e == 1 ? 1 : Fail(e, __LINE__);
    if (!IsProperExtent(scratch->extent) && kind != kMemberGuide && corners)
        CornersExtent(*scratch, &scratch->extent);
    if (!IsProperExtent(scratch->extent)) return 1;  // nothing to box: drawn uncached
    // A member's own entry is made by no walk below it (a group's members are
    // other sheets): one found absent is absent still.
    e = StoreBoxEntry(cache, shape, *scratch, &old, found == 1);
    return e ? Fail(e, __LINE__) : 0;
}

// --- lookups -------------------------------------------------------------------

namespace {
// What the drawing reads of a shape, served from its box entry (in any
// state): the rows and flags the entry saved when it was built.
bool FindCachedShape(const void* cache, WORD sheet, ShapeDrawCacheFields* out) {
    Entry e;
    if (e.Open(static_cast<const DWORD*>(cache), kCacheBoxes, sheet)) return false;
    const ShapeBoxEntry* b = e.Box();
    *out = ShapeDrawCacheFields{};
    std::memcpy(&out->line, b->lineRow, sizeof b->lineRow);
    std::memcpy(&out->fill, b->fillRow, sizeof b->fillRow);
    std::memcpy(&out->textTransform, b->textTransform, sizeof b->textTransform);
    out->hasText = b->hasText;
    out->textTransformRead = b->hasTextTransform;
    out->miscFlags = b->drawFlags;
    out->layerColour = b->layerColour;
    return true;
}
const ShapeDrawCacheServices kDrawCache = {FindCachedShape};
}  // namespace

void SaveShapeDrawParts(const ShapeDrawRecord& info, ShapeBoxEntry* entry) {
    static_assert(sizeof entry->lineRow == sizeof info.line && sizeof entry->fillRow == sizeof info.fill &&
                  sizeof entry->textTransform == sizeof info.textTransform);
    std::memcpy(entry->lineRow, &info.line, sizeof entry->lineRow);
    std::memcpy(entry->fillRow, &info.fill, sizeof entry->fillRow);
    std::memcpy(entry->textTransform, &info.textTransform, sizeof entry->textTransform);
    entry->hasText = info.hasText;
    entry->hasTextTransform = info.textTransformRead;
    entry->drawFlags = info.miscFlags;
}

void LoadShapeDrawParts(const ShapeBoxEntry& entry, ShapeDrawRecord* info) {
    std::memcpy(&info->line, entry.lineRow, sizeof entry.lineRow);
    std::memcpy(&info->fill, entry.fillRow, sizeof entry.fillRow);
    std::memcpy(&info->textTransform, entry.textTransform, sizeof entry.textTransform);
    info->hasText = entry.hasText;
    info->textTransformRead = entry.hasTextTransform;
    info->miscFlags = entry.drawFlags;
    info->layerColour = entry.layerColour;
}


ErrorCode GetCachedShapeFlags(const DWORD* cache, WORD shape, BYTE* out) {
    Entry e;
    if (e.Open(cache, kCacheBoxes, shape)) return 1;
    *out = e.Box()->layerState;
    return 0;
}

ErrorCode GetCachedBoxEntry(const DWORD* cache, WORD shape, ShapeBoxEntry* out, WORD* savedCount) {
    Entry e;
    if (e.Open(cache, kCacheBoxes, shape)) return 1;
    if (out) *out = *e.Box();
    if (savedCount) *savedCount = SavedCount(e.ref);
    return 0;
}

namespace {
ErrorCode BoxOfEntry(const Entry& e, double out[4], bool saved) {
    ExtentRect x;
    if (saved) {
        if (SavedCount(e.ref) == 0) return 1;
        std::memcpy(&x, e.ref->address + sizeof(ShapeBoxEntry), sizeof x);
    } else {
        if (e.Box()->state != kBoxValid) return 1;
        x = e.Box()->extent;
    }
    if (!IsProperExtent(x)) return Fail(kErrBadCachedExtent, __LINE__);
    out[0] = x.xmin;
    out[1] = x.xmax;
    out[2] = x.ymin;
    out[3] = x.ymax;
    return 0;
}
}  // namespace

ErrorCode GetCachedShapeBox(const DWORD* cache, WORD shape, double out[4], bool saved) {
    Entry e;
    if (e.Open(cache, kCacheBoxes, shape)) return 1;
    return BoxOfEntry(e, out, saved);
}

ErrorCode GetCachedShapeCulling(const DWORD* cache, WORD shape, BYTE layerMask, bool* hidden, double box[4],
                                ShapeBoxEntry* entry) {
    *hidden = false;
    Entry e;
    if (e.Open(cache, kCacheBoxes, shape)) return 1;
    if (entry) *entry = *e.Box();
    if (layerMask && !(e.Box()->layerState & layerMask)) {
        *hidden = true;
        return 0;
    }
    return BoxOfEntry(e, box, false);
}

namespace {
FilteredBoxEntry* g_filtered = nullptr;  // the innermost scope
}  // namespace

FilteredBoxEntry::FilteredBoxEntry(const DWORD* cache, WORD shape, const ShapeBoxEntry& entry)
    : cache_(cache), shape_(shape), entry_(&entry), outer_(g_filtered) {
    g_filtered = this;
}

FilteredBoxEntry::~FilteredBoxEntry() { g_filtered = outer_; }

bool FilteredBoxEntry::Take(const DWORD* cache, WORD shape, ShapeBoxEntry* out) {
    FilteredBoxEntry* f = g_filtered;
    if (!f || !f->entry_ || !cache || f->cache_ != cache || f->shape_ != shape) return false;
    *out = *f->entry_;
    f->entry_ = nullptr;
    return true;
}

ErrorCode GetCachedShapeMatrix(const DWORD* cache, WORD shape, double out[6]) {
    Entry e;
    if (e.Open(cache, kCacheMatrices, shape)) return 1;
    std::memcpy(out, e.ref->address, 6 * sizeof(double));
    return 0;
}

ErrorCode StoreShapeMatrix(const DWORD* cache, WORD shape, const double matrix[6]) {
    Entry e;
    ErrorCode r = e.Open(cache, kCacheMatrices, shape);
    if (r == 1) r = e.Create(cache, kCacheMatrices, kMatrixEntryType, shape);
    if (r) return r == kErrNoContext ? 1 : Fail(r, __LINE__);
    std::memcpy(e.ref->address, matrix, 6 * sizeof(double));
    return 0;
}

ErrorCode GetShapeTextEntry(DWORD* cache, WORD shape) {
    BlockRef* cursor = CacheRef(cache, kCacheTextCursor);
    if (!cursor) return 1;
    ErrorCode e = SeekBlockById(cursor, shape, kSeekAbsolute);
    if (e != 1) return e ? Fail(e, __LINE__) : 0;
    // Made on the cursor the seek left unbound: the entry keeps its room for
    // the children that follow (a separate reference, closed at once, would
    // trim its directory to nothing first) and needs no second seek.
    e = RecreateBlock(cursor, kTextEntryType, shape, kNoIndex);
    return e ? Fail(e, __LINE__) : 0;
}

// --- geometry entries ------------------------------------------------------------

// Empties the lists; their room stays and grows as points are appended, so
// the many lists a shape leaves empty cost no memory.
ErrorCode ResetShapeGeometry(ShapeDeviceGeometry* g) {
    for (BlockRef* l : g->lists) {
        if (!l) continue;
        if (!IsBoundRef(l) || l->size < 2) return Fail(kErrNullRef, __LINE__);
        WORD zero = 0;
        std::memcpy(l->address, &zero, sizeof zero);
    }
    return 0;
}

ErrorCode OpenShapeGeometry(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out, ShapeGeometryHeader* header) {
    std::memset(out, 0, sizeof *out);
    BlockRef* container = CacheRef(cache, kCacheGeometry);
    if (!container) return 1;
    ErrorCode e = OpenBlockById(container, &out->header, shape, 0);
    if (e) {
        out->header = nullptr;
        return e == 1 ? 1 : Fail(e, __LINE__);
    }
    // A list never asked for was not made: it is empty.
    for (WORD i = 0; i < kGeometryLists && !e; ++i) {
        e = OpenBlockById(out->header, &out->lists[i], i, 0);
        if (e == 1) {
            out->lists[i] = nullptr;
            e = 0;
        }
    }
    if (e) {
        ReleaseShapeGeometry(out);
        return Fail(e, __LINE__);
    }
    const auto* h = reinterpret_cast<const ShapeGeometryHeader*>(out->header->address);
    out->hasFill = h->hasFill;
    out->lineWidth = h->lineWidth;
    out->hasImage = h->hasBitmap;
    out->bitmap = static_cast<HBITMAP>(h->bitmap);
    out->imageRect = h->bitmapRect;
    out->partial = h->partialBitmap;
    out->fullRect = h->fullRect;
    if (header) *header = *h;
    return 0;
}

namespace {
WORD ListType(WORD list) { return (list < 10 && list % 2 == 1) ? kCountListType : kPointListType; }

// A list of the set, made empty: below the entry's header, or free-standing
// in the application's store for a temporary set. withRoom: a list about to
// be written is made at once with the room its first element would grow it
// to (20 points, 5 counts), in one allocation, so the first write neither
// grows nor moves it.
ErrorCode MakeGeometryList(ShapeDeviceGeometry* g, WORD list, bool withRoom) {
    BlockRef* parent = g->temporary ? GetApplicationStoreRoot() : g->header;
    if (!parent) return kErrNoContext;
    const WORD type = ListType(list);
    const DWORD room = withRoom ? (type == kCountListType ? kCountGrowth : kPointGrowth) : 0;
    ErrorCode e = CreateArrayBlock(parent, &g->lists[list], type, g->temporary ? kNoId : list, kNoIndex, room);
    if (!e && (!IsBoundRef(g->lists[list]) || g->lists[list]->size < 2)) e = kErrNullRef;
    if (e) {
        if (g->lists[list]) {
            if (g->temporary) DeleteBlock(g->lists[list]);
            ReleaseBlock(&g->lists[list], nullptr, 0);
        }
        g->lists[list] = nullptr;
        return e;
    }
    WORD zero = 0;
    std::memcpy(g->lists[list]->address, &zero, sizeof zero);
    return 0;
}
}  // namespace

BlockRef* GeometryList(ShapeDeviceGeometry* g, WORD list) {
    if (list >= kGeometryLists) return nullptr;
    if (g->lists[list]) return g->lists[list];
    if (!g->temporary && !g->header) return nullptr;
    ErrorCode e = MakeGeometryList(g, list, true);
    if (e) Fail(e, __LINE__);
    return g->lists[list];
}

ErrorCode CreateShapeGeometryHeader(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out, bool absent) {
    std::memset(out, 0, sizeof *out);
    BlockRef* container = CacheRef(cache, kCacheGeometry);
    if (!container) return 1;
    if (!absent) {
        Entry old;
        if (old.Open(cache, kCacheGeometry, shape) == 0) {
            auto* h = reinterpret_cast<ShapeGeometryHeader*>(old.ref->address);
            if (h->hasBitmap && h->bitmap) DeleteObject(static_cast<HGDIOBJ>(h->bitmap));
            DeleteBlock(old.ref);
        }
    }
    ErrorCode e = CreateBlock(container, &out->header, kGeometryEntryType, shape, kNoIndex);
    if (e) {
        ReleaseShapeGeometry(out);
        return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode CreateShapeGeometry(const DWORD* cache, WORD shape, ShapeDeviceGeometry* out) {
    ErrorCode e = CreateShapeGeometryHeader(cache, shape, out);
    if (e) return e;
    for (WORD i = 0; i < kGeometryLists && !e; ++i) e = MakeGeometryList(out, i, false);
    if (e) {
        if (out->header) DeleteBlock(out->header);
        ReleaseShapeGeometry(out);
        return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode CreateTempShapeGeometry(ShapeDeviceGeometry* out) {
    std::memset(out, 0, sizeof *out);
    out->temporary = true;
    BlockRef* app = GetApplicationStoreRoot();
    if (!app) return Fail(kErrNoContext, __LINE__);
    ErrorCode e = 0;
    for (WORD i = 0; i < kGeometryLists && !e; ++i) e = MakeGeometryList(out, i, false);
    if (e) {
        ReleaseShapeGeometry(out);
        return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode ReleaseShapeGeometry(ShapeDeviceGeometry* g) {
    ErrorCode first = 0;
    // A cached image belongs to the entry; a temporary one goes with the lists.
    if (g->temporary && g->bitmap) DeleteObject(g->bitmap);
    g->bitmap = 0;
    g->hasImage = 0;
    for (BlockRef*& l : g->lists) {
        if (!l) continue;
        if (g->temporary) DeleteBlock(l);
        ErrorCode e = ReleaseBlock(&l, nullptr, 0);
        if (e && !first) first = e;
        l = nullptr;
    }
    if (g->header) {
        ErrorCode e = ReleaseBlock(&g->header, nullptr, 0);
        if (e && !first) first = e;
        g->header = nullptr;
    }
    return first;
}

namespace {
ErrorCode AppendItem(BlockRef* list, const void* item, DWORD size, WORD growth) {
    if (!list || !IsBoundRef(list)) return Fail(kErrNullRef, __LINE__);
    WORD used;
    std::memcpy(&used, list->address, sizeof used);
    if (used == 0xFFFF) return Fail(kErrArrayLimit, __LINE__);
    if (used >= GetElementCount(list)) {
        ErrorCode e = SetElementCount(list, GetElementCount(list) + growth);
        if (e) return Fail(e, __LINE__);
    }
    std::memcpy(list->address + 2 + used * size, item, size);
    ++used;
    std::memcpy(list->address, &used, sizeof used);
    return 0;
}
}  // namespace

ErrorCode AppendPointItem(BlockRef* list, INT x, INT y) {
    DevicePoint p{x, y};
    return AppendItem(list, &p, sizeof p, kPointGrowth);
}

ErrorCode AppendCountItem(BlockRef* list, INT count) { return AppendItem(list, &count, sizeof count, kCountGrowth); }

WORD PointItemCount(const BlockRef* list) {
    if (!list || !IsBoundRef(list) || list->size < 2) return 0;
    WORD used;
    std::memcpy(&used, list->address, sizeof used);
    DWORD room = (list->size - 2) / sizeof(DevicePoint);
    return used <= room ? used : static_cast<WORD>(room);
}

DevicePoint PointItemAt(const BlockRef* list, WORD index) {
    DevicePoint p;
    std::memcpy(&p, list->address + 2 + index * sizeof p, sizeof p);  // elements follow the u16 count, unaligned
    return p;
}

ErrorCode GetCachedConnectionPoints(const DWORD* cache, WORD shape, WORD max, WORD* count, DevicePoint* points) {
    *count = 0;
    Entry header, list;
    if (header.Open(cache, kCacheGeometry, shape)) return 1;
    ErrorCode e = OpenBlockById(header.ref, &list.ref, kConnectionPointList, 0);
    if (e == 1) return 0;  // the shape has no connection points
    if (e) return Fail(e, __LINE__);
    WORD n = PointItemCount(list.ref);
    if (n > max) n = max;
    std::memcpy(points, list.ref->address + 2, n * sizeof(DevicePoint));
    *count = n;
    return 0;
}

ErrorCode DrawCachedConnectionPoints(RenderContext* ctx, ConnectionGlyphDrawer glyph, WORD shape) {
    Entry header, list;
    if (header.Open(ctx->renderCache, kCacheGeometry, shape)) return 1;
    ErrorCode e = OpenBlockById(header.ref, &list.ref, kConnectionPointList, 0);
    if (e == 1) return 0;  // the shape has no connection points
    if (e) return Fail(e, __LINE__);
    WORD n = PointItemCount(list.ref);
    for (WORD i = 0; i < n && glyph; ++i) {
        DevicePoint p = PointItemAt(list.ref, i);
        glyph(ctx->dc, p.x, p.y);
    }
    return 0;
}

ErrorCode FreeGeometryBitmaps(const DWORD* cache) {
    BlockRef* container = CacheRef(cache, kCacheGeometry);
    if (!container || !IsBoundRef(container)) return 0;
    BlockRef* r = nullptr;
    for (ErrorCode e = OpenBlockStep(container, &r, 0, kStepFirst); e == 0; e = StepBlockRef(r, kStepNext)) {
        auto* h = reinterpret_cast<ShapeGeometryHeader*>(r->address);
        if (r->size >= sizeof *h && h->hasBitmap && h->bitmap) {
            DeleteObject(static_cast<HGDIOBJ>(h->bitmap));
            h->bitmap = 0;
            h->hasBitmap = 0;
            h->bitmapCurrent = 0;
        }
    }
    if (r) ReleaseBlock(&r, nullptr, 0);
    return 0;
}

ErrorCode ClearGeometryBitmapFlags(const DWORD* cache) {
    BlockRef* container = CacheRef(cache, kCacheGeometry);
    if (!container || !IsBoundRef(container)) return 0;
    BlockRef* r = nullptr;
    for (ErrorCode e = OpenBlockStep(container, &r, 0, kStepFirst); e == 0; e = StepBlockRef(r, kStepNext))
        if (r->size >= sizeof(ShapeGeometryHeader)) reinterpret_cast<ShapeGeometryHeader*>(r->address)->bitmapCurrent = 0;
    if (r) ReleaseBlock(&r, nullptr, 0);
    return 0;
}

bool IsDescendantShape(BlockRef* store, WORD group, WORD shape) {
    WORD id = shape;
    for (int guard = 0; guard < 4096; ++guard) {
        if (id == group) return true;
        WORD parent = kNoId;
        if (!SheetExists(store, id, &parent) || parent == kNoId) return false;
        id = parent;
    }
    return false;
}

// --- invalidation --------------------------------------------------------------

ErrorCode InvalidateShapeCache(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD flags) {
    const DWORD* cache = ctx->renderCache;
    ErrorCode first = 0;
    auto note = [&first](ErrorCode e) {
        if (e && e != 1 && !first) first = e;
    };
    if (!(flags & 2)) {
        Entry g;
        if (g.Open(cache, kCacheGeometry, shape) == 0) {
            auto* h = reinterpret_cast<ShapeGeometryHeader*>(g.ref->address);
            if (h->hasBitmap && h->bitmap) DeleteObject(static_cast<HGDIOBJ>(h->bitmap));
            note(DeleteBlock(g.ref));
        }
    }
    if (!(flags & 4)) {
        note(MarkShapeState(cache, store, page, shape, kBoxStale));
        note(DeleteEntry(cache, kCacheBoxes, shape));
    }
    if (!(flags & 8)) note(DeleteEntry(cache, kCacheMatrices, shape));
    {
        Entry b;
        if (b.Open(cache, kCacheBoxes, shape) == 0 && b.Box()->state == kBoxValid) return first;
    }
    if (!(flags & 16)) note(DeleteEntry(cache, kCacheTexts, shape));
    if (flags & (16 | 0x1000)) InvalidateTextEntry(cache, shape);
    return first ? Fail(first, __LINE__) : 0;
}

ErrorCode InvalidateGroupMembers(RenderContext* ctx, BlockRef* store, WORD group, WORD flags) {
    InvalidateRecord r{};
    r.walk.direction = kWalkForward;
    r.walk.shape = InvalidateMember;
    r.walk.guide = InvalidateMember;
    r.walk.foreign = InvalidateMember;
    r.walk.group = InvalidateNestedGroup;
    r.ctx = ctx;
    r.store = store;
    r.group = group;
    r.flags = flags;
    return WalkSheetShapes(store, group, 0, &r.walk);
}

ErrorCode MarkShapeState(const DWORD* cache, BlockRef* store, WORD page, WORD shape, DWORD state) {
    if (!SheetExists(store, shape, nullptr)) {
        Entry e;
        if (e.Open(cache, kCacheBoxes, shape) == 0) {
            // The extent is saved whatever the state, so that the area is repainted.
            ShapeBoxEntry* b = e.Box();
            ExtentRect x = b->extent;
            if (b->state != kBoxValid && InsertElements(e.ref, &x, SavedCount(e.ref), 1) == 0) {
                BoxChanged(shape);
                e.Box()->state = kBoxDeleted;
            } else {
                SetBoxEntryState(e.ref, kBoxDeleted);
            }
        }
        return 0;
    }
    {
        Entry e;
        if (e.Open(cache, kCacheBoxes, shape) == 0) {
            PropagateBoxState(cache, store, page, shape, state);
            return 0;
        }
    }
    if (IsDescendantShape(store, page, shape)) {
        Entry e;
        ErrorCode r = e.Create(cache, kCacheBoxes, kBoxEntryType, shape);
        if (r) return r == kErrNoContext ? 0 : Fail(r, __LINE__);
        ShapeBoxEntry* b = e.Box();
        std::memset(b, 0, sizeof *b);
        b->extent = kEmptyExtent;
        b->state = kBoxNew;
        BoxChanged(shape);
        b->layerColour = 255;
        PropagateBoxState(cache, store, page, shape, state);
    }
    return 0;
}

// --- notices ---------------------------------------------------------------------

ErrorCode RenderCacheNotice2102(RenderContext* ctx, BlockRef* store, WORD page) {
    return UpdateRenderCache(ctx, store, page);
}

ErrorCode RenderCacheNotice2110(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD kind) {
    ErrorCode first = 0;
    if (kind == kMemberGroup) first = InvalidateGroupMembers(ctx, store, shape, 0);
    ErrorCode e = InvalidateShapeCache(ctx, store, page, shape, 0);
    if (!first) first = e;
    e = UpdateRenderCache(ctx, store, page);
    if (!first && e != 1) first = e;
    return first;
}

ErrorCode RenderCacheNoticeShape(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, WORD kind, WORD flags) {
    ErrorCode first = 0;
    if (kind == kMemberGroup && !(flags & 1)) first = InvalidateGroupMembers(ctx, store, shape, flags);
    ErrorCode e = InvalidateShapeCache(ctx, store, page, shape, flags);
    if (!first) first = e;
    if (!((flags & 4) && !(flags & 0x400))) {
        e = UpdateRenderCache(ctx, store, page);
        if (!first && e != 1) first = e;
    }
    return first;
}

namespace {

// Opens the box container and cursor of a cache for one notice when they are
// closed; the destructor closes what it opened.
struct BoxesForNotice {
    DWORD* cache;
    bool opened = false;
    explicit BoxesForNotice(DWORD* c) : cache(c) {}
    ~BoxesForNotice() {
        if (opened) {
            ReleaseSlot(cache, kCacheBoxCursor);
            ReleaseSlot(cache, kCacheBoxes);
        }
    }
    // False when the cache has no box container.
    bool Open() {
        if (CacheRef(cache, kCacheBoxes)) return true;
        BlockRef* root = CacheRef(cache, kCacheRoot);
        BlockRef* boxes = nullptr;
        if (!root || OpenBlockByType(root, &boxes, kBoxContainerType, 0) != 0) return false;
        SetRef(cache, kCacheBoxes, boxes);
        BlockRef* cursor = nullptr;
        if (OpenBlockStep(boxes, &cursor, 0, kStepNone) == 0) SetRef(cache, kCacheBoxCursor, cursor);
        opened = true;
        return true;
    }
};

// Every box entry of the cache, with its reference.
template <typename F>
void ForEachBoxEntry(const DWORD* cache, F f) {
    BlockRef* boxes = CacheRef(cache, kCacheBoxes);
    BlockRef* r = nullptr;
    for (ErrorCode e = OpenBlockStep(boxes, &r, 0, kStepFirst); e == 0; e = StepBlockRef(r, kStepNext))
        if (r->size >= sizeof(ShapeBoxEntry)) f(r);
    if (r) ReleaseBlock(&r, nullptr, 0);
}

void MarkCacheClean(const DWORD* cache) { CleanCaches()[SlotOf(cache, kCacheRoot)] = g_boxGeneration; }

// Every box entry of the cache that may not be valid or may hold a saved
// extent (every one, unless the cache was clean at a generation the log
// still covers), with its reference.
template <typename F>
void ForEachTouchedBoxEntry(const DWORD* cache, F f) {
    const auto at = CleanCaches().find(SlotOf(cache, kCacheRoot));
    std::vector<WORD> touched;
    if (at == CleanCaches().end() || !RenderCacheBoxChangesSince(at->second, &touched, nullptr)) {
        ForEachBoxEntry(cache, f);
        return;
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (WORD shape : touched) {
        Entry e;
        if (e.Open(cache, kCacheBoxes, shape) == 0 && e.ref->size >= sizeof(ShapeBoxEntry)) f(e.ref);
    }
    ClearErrorTrace();
}

void DropSaved(BlockRef* box) {
    if (SavedCount(box)) SetElementCount(box, 0);
}

struct TreeStale {
    const DWORD* cache;
    WORD shape;
};

ErrorCode StaleInTree(SheetCursor* cursor, void* context) {
    auto* t = static_cast<TreeStale*>(context);
    if (cursor->sheet == t->shape) return 0;
    SetEntryState(t->cache, cursor->sheet, kBoxStale);
    InvalidateTextEntry(t->cache, cursor->sheet);
    return 0;
}

enum class MemberOrder { Kept, Added, Changed };

bool OnlyMembersSection(const ChangeRecord& rec) {
    if (rec.addressCount == 0 || rec.addressCount > kMaxChangeAddresses) return false;
    for (WORD a = 0; a < rec.addressCount; ++a)
        if (rec.addresses[a].section != kSectionMembers) return false;
    return true;
}

bool TouchesMembersSection(const ChangeRecord& rec) {
    if (rec.addressCount == 0 || rec.addressCount > kMaxChangeAddresses) return true;
    for (WORD a = 0; a < rec.addressCount; ++a)
        if (rec.addresses[a].section == kSectionMembers) return true;
    return false;
}

// What a batch did to the order and the set of a page's members. Kept when
// every record of the page is a text change or a change of cells outside a
// Members section; Added when besides those, rows were only inserted into
// the Members section of a sheet that holds no shape of its own kind (the
// page or a nested list), and the new sheets of shapes, guides and foreign
// objects were made and filled; else Changed.
MemberOrder MemberOrderAfter(const RenderCacheEntry* entry, const BlockRef* store, BlockRef* changes) {
    MemberOrder order = MemberOrder::Kept;
    const DWORD n = changes ? GetElementCount(changes) : 0;
    for (DWORD i = 0; i < n; ++i) {
        ChangeRecord rec;
        if (ReadElements(changes, &rec, static_cast<WORD>(i), 1) != 0) return MemberOrder::Changed;
        if (rec.storeId != entry->pageId || (store && IsBoundRef(store) && rec.storeType != store->type)) continue;
        if (rec.code == kChangeText) continue;
        const bool leaf =
            rec.sheetType == kMemberShape || rec.sheetType == kMemberGuide || rec.sheetType == kMemberForeign;
        if (rec.code == kChangeCell && (leaf || !TouchesMembersSection(rec))) continue;
        if (leaf && rec.code != kChangeSheetDeleted) {
            // The sheet of a shape holds no members: what is made inside it leaves the order.
            if (rec.code == kChangeSheetCreated) order = MemberOrder::Added;
            continue;
        }
        if (rec.code == kChangeRowsInserted && rec.sheetType == kMemberNestedList && OnlyMembersSection(rec)) {
            order = MemberOrder::Added;
            continue;
        }
        return MemberOrder::Changed;
    }
    return order;
}

// The sheets of the page that got new members in the batch, each once.
void LogAddedMembers(const RenderCacheEntry* entry, const BlockRef* store, BlockRef* changes) {
    std::vector<WORD> sheets;
    const DWORD n = GetElementCount(changes);
    for (DWORD i = 0; i < n; ++i) {
        ChangeRecord rec;
        if (ReadElements(changes, &rec, static_cast<WORD>(i), 1) != 0) break;
        if (rec.storeId != entry->pageId || (store && IsBoundRef(store) && rec.storeType != store->type)) continue;
        if (rec.code == kChangeRowsInserted && rec.sheetType == kMemberNestedList &&
            std::find(sheets.begin(), sheets.end(), rec.sheetId) == sheets.end())
            sheets.push_back(rec.sheetId);
    }
    for (WORD sheet : sheets) MembersAdded(sheet);
}

}  // namespace

ErrorCode RenderCacheNotice2097(RenderCacheEntry* entry, BlockRef* changes) {
    if (!entry) return Fail(kErrNullRef, __LINE__);
    DWORD* cache = reinterpret_cast<DWORD*>(entry->cache);
    BoxesForNotice boxes(cache);
    if (!boxes.Open()) return 0;
    BlockRef* store = static_cast<BlockRef*>(Handle32ToAddress(entry->key));
    switch (MemberOrderAfter(entry, store, changes)) {
        case MemberOrder::Kept: break;
        case MemberOrder::Added: LogAddedMembers(entry, store, changes); break;
        case MemberOrder::Changed: BoxesChanged(); break;
    }
    ForEachTouchedBoxEntry(cache, [](BlockRef* b) {
        DropSaved(b);
        reinterpret_cast<ShapeBoxEntry*>(b->address)->state = kBoxValid;
    });
    MarkCacheClean(cache);
    DWORD n = changes ? GetElementCount(changes) : 0;
    for (DWORD i = 0; i < n; ++i) {
        ChangeRecord rec;
        if (ReadElements(changes, &rec, static_cast<WORD>(i), 1) != 0) break;
        if (rec.storeId != entry->pageId) continue;
        if (store && IsBoundRef(store) && rec.storeType != store->type) continue;
        WORD kind = rec.sheetType;
        if (kind != kMemberGroup && kind != kMemberShape && kind != kMemberGuide && kind != kMemberForeign) continue;
        switch (rec.code) {
            case kChangeSheetCreated:
            case kChangeSectionBlock:
            case kChangeRowsInserted:
            case kChangeText:
            case kChangeCell:
            case kChangeRowsDeleted:
            case kChangeSectionCreated:
            case kChangeSheetDeleted: break;
            default: continue;
        }
        if (!store) continue;
        // A cell change may move or grow what the shape draws; one of its
        // transform (kChangeTransform) moves the sheets inside it as well.
        const DWORD state = rec.code == kChangeText ? kBoxRepaint : kBoxStale;
        ErrorCode e = MarkShapeState(cache, store, 0, rec.sheetId, state);
        if (!e && state == kBoxStale) InvalidateTextEntry(cache, rec.sheetId);
        if (!e && rec.code == kChangeCell && (rec.flags & kChangeTransform)) {
            TreeStale t{cache, rec.sheetId};
            e = ForEachSheetInTreeOf(store, rec.sheetId, StaleInTree, nullptr, &t);
        }
        if (e) return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode RenderCacheNotice2099(RenderContext* ctx, BlockRef* store, WORD page) {
    if (!ctx) return Fail(kErrNullRef, __LINE__);
    bool dirty = false;
    {
        BoxesForNotice boxes(ctx->renderCache);
        if (!boxes.Open()) return 0;
        ForEachTouchedBoxEntry(ctx->renderCache, [&dirty](BlockRef* b) {
            auto* e = reinterpret_cast<ShapeBoxEntry*>(b->address);
            if (e->state == kBoxRepaint) e->state = kBoxValid, BoxChanged(b->id);
            else if (e->state != kBoxValid) dirty = true;
            DropSaved(b);
        });
        if (!dirty) MarkCacheClean(ctx->renderCache);
    }
    if (!dirty) return 0;
    ErrorCode e = UpdateRenderCache(ctx, store, page);
    return e == 1 ? 0 : e;
}

// --- the services of the cache lists ---------------------------------------------

namespace {

ErrorCode ListCreate(BYTE* cache) { return CreateRenderCache(reinterpret_cast<DWORD*>(cache)); }
void ListClear(BYTE* cache) { ClearRenderCache(reinterpret_cast<DWORD*>(cache)); }
void ListDestroy(BYTE* cache) { DestroyRenderCache(reinterpret_cast<DWORD*>(cache)); }
RenderContext* ListNewContext(const RECT* device, double scale) {
    RenderContext* ctx = nullptr;
    if (CreateRenderContext(&ctx)) return nullptr;
    if (device) ctx->deviceRect = *device;
    if (scale > 0 && SetRenderViewport(ctx, nullptr, device ? device->left : 0, device ? device->bottom : 0, 96, 96,
                                       0, 0, 1.0 / scale, 1.0 / scale)) {
        DestroyRenderContext(ctx);
        return nullptr;
    }
    return ctx;
}
void ListFreeContext(RenderContext* ctx) {
    ClearContextRenderCache(ctx);
    DestroyRenderContext(ctx);
}
ErrorCode ListLock(BYTE* cache) { return ReopenRenderCache(reinterpret_cast<DWORD*>(cache)); }
void ListHand(BYTE* cache, RenderContext* ctx) { LoadRenderCacheIntoContext(ctx, reinterpret_cast<DWORD*>(cache)); }
ErrorCode ListTake(RenderContext* ctx, BYTE* cache) {
    // The context may have opened references the record did not have.
    std::memcpy(cache, ctx->renderCache, kRenderCacheRecordSize);
    ClearContextRenderCache(ctx);
    return 0;
}
void ListUnlock(BYTE* cache) { ClearRenderCache(reinterpret_cast<DWORD*>(cache)); }
void ListSetPage(RenderContext* ctx, BlockRef* page) {
    if (ctx->pageRef) ReleaseHandle32(ctx->pageRef);
    ctx->pageRef = page ? AddressToHandle32(page) : 0;
}
ErrorCode ListUpdate(RenderContext* ctx, BlockRef* page, WORD) {
    ErrorCode e = UpdateRenderCache(ctx, page, 0);
    return e == 1 ? 0 : e;
}

const RenderCacheServices kListServices = {ListCreate, ListClear,  ListDestroy, ListNewContext,
                                           ListFreeContext, ListLock, ListHand, ListTake,
                                           ListUnlock, ListSetPage, ListUpdate};
const RenderCacheRelease kRelease = {ReleaseRenderCaches, ReleaseRenderShapeCache};

}  // namespace

const RenderCacheServices* RenderCacheListServices() { return &kListServices; }

void RegisterRenderCaches() {
    RegisterRenderCacheRelease(&kRelease);
    RegisterShapeDrawCacheServices(&kDrawCache);
}
