/*
 * Works out the bounding rectangles of shapes, groups, guides and foreign objects by two routes.
 * The geometric route picks a measure by sheet type, adds the shape's transform to the context's
 * matrix and measures paths, frames or box corners, while groups and whole sheets union their
 * members through a walk. The drawn route brings the render cache up to date and unions the boxes
 * held there, which the cache obtains from here through a registered service table. Unions start
 * from the empty extent, with DBL_MAX as minimum and -DBL_MAX as maximum, and a side still holding
 * its start value was not reached. Return code 1 means nothing to measure, and the accumulating
 * functions treat it as success.
 */
#include "render/shape_extents.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/program_errors.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "render/foreign_objects.h"
#include "render/kept_geometry.h"
#include "render/render_context.h"
#include "render/shape_drawing.h"
#include "render/shape_layer_state.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 31700;  // trace lines of this file: kLine + n
// The sum is narrowed to SHORT, whose largest value is 32767, so n has to stay at or below 1067
// for the trace value to remain positive.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
// Radians, about 0.0057 degrees.
constexpr double kAxisTolerance = 0.0001;
constexpr WORD kPagePropsRow = 10;
// The members are in the order xmin, xmax, ymin, ymax, so this is the unit square. It stands in
// for an extent, or for single sides of one, when nothing was measured.
constexpr ExtentRect kDefaultExtent = {0, 1, 0, 1};

template <typename Fn>
ErrorCode Guard(Fn fn) {
    // An error returned by fn wins over floating-point faults. The faults are turned into an error
    // code when fn itself reported success.
    ErrorCode inner = 0;
    UINT faults = FpGuard([&] { inner = fn(); });
    if (inner) return inner;
    return ProgramErrorOfFaults(faults, 0.0);
}

// A scratch context, freed on every way out.
struct ScratchContext {
    // ctx has to be declared before made: members are initialised in declaration order, and made's
    // initialiser already works on ctx. Users test made before touching ctx.
    RenderContext ctx;
    ErrorCode made;
    ScratchContext() : made(InitRenderContext(&ctx)) {}
    ~ScratchContext() {
        if (!made) FreeRenderContext(&ctx);
    }
};

struct CursorScope {
    SheetCursor c;
    explicit CursorScope(BlockRef* store) { InitSheetCursor(&c, store, 0); }
    ~CursorScope() { ReleaseSheetCursor(&c); }
};

struct TransformScope {
    // Test pushed before changing the matrix. After a failed push the destructor pops nothing, so
    // a transform added then would stay in the caller's context.
    RenderContext* ctx;
    ErrorCode pushed;
    explicit TransformScope(RenderContext* c) : ctx(c), pushed(PushRenderTransform(c)) {}
    ~TransformScope() {
        if (!pushed) PopRenderTransform(ctx);
    }
};

// Leaves the cursor on the sheet. The kind is the type of the sheet's block, 0 when no block is
// bound, and the parent is kNoId when there is no record. The seek's error goes back unreported,
// so callers can tell code 1 from real failures.
ErrorCode SheetKind(SheetCursor* c, WORD sheet, WORD* kind, WORD* parent) {
    ErrorCode e = SeekSheet(c, sheet);
    if (e) return e;
    *kind = IsBoundRef(c->sheetRef) ? c->sheetRef->type : 0;
    const SheetRecord* r = CursorSheetRecord(c);
    if (parent) *parent = r ? r->parent : kNoId;
    return 0;
}

// Reads one row of the single-row section, inherited values included. size must not exceed the 512
// bytes of the buffer.
ErrorCode ReadRow(SheetCursor* c, WORD row, void* out, DWORD size) {
    BYTE buffer[512];
    ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, row, buffer, sizeof buffer, nullptr, nullptr);
    // A row longer than the buffer is accepted, because callers want just its first size bytes.
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) std::memcpy(out, buffer, size);
    return e;
}

bool NearAxis(double a) {
    for (double axis : {0.0, kPi / 2, -kPi / 2, kPi, -kPi})
        if (std::fabs(a - axis) <= kAxisTolerance) return true;
    return false;
}

void CornersExtent(const CornerPoints& c, ExtentRect* out) {
    *out = kEmptyExtent;
    for (int i = 0; i < 4; ++i) AddPointToExtent(out, c.x[i], c.y[i]);
}

// Corners go round the box as (0,0), (w,0), (w,h), (0,h) in the shape's own coordinates, each
// mapped by the context's current matrix. Callers that store corners rely on this order. After a
// rotation any of the four can be the extreme one, so bounds have to be taken over all of them.
void MapBox(const RenderContext* ctx, double w, double h, CornerPoints* out) {
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) TransformPoint(ctx, xs[i], ys[i], &out->x[i], &out->y[i]);
}

// Walk records of the member walks below.
struct UnionWalk {
    // Has to stay the first member: the walk hands its callbacks a ShapeWalkRecord pointer, which
    // they cast back to the whole UnionWalk.
    ShapeWalkRecord walk{};
    RenderContext* ctx = nullptr;
    BlockRef* store = nullptr;
    WORD stop = 0;
    ExtentRect acc = kEmptyExtent;
    // The error that stopped the walk, set by the callback. The walk's starter returns it in
    // preference to the walk's own result.
    ErrorCode first = 0;
};

// Member callback of GetGroupExtents. It measures with a cursor of its own, so the walk's cursor
// keeps its place. Any error, 1 included, stops the walk, and the group then reports that error
// and no partial union.
ErrorCode UnionMember(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    auto* w = reinterpret_cast<UnionWalk*>(record);
    ExtentRect x;
    CursorScope fresh(w->store);
    ErrorCode e = GetSheetExtents(w->ctx, &fresh.c, w->store, shape, &x);
    if (e) {
        w->first = e;
        record->stop = 1;
        return e;
    }
    UnionExtent(&w->acc, x);
    (void)cursor;
    return 0;
}

// Member callback of GetShapesExtents. The sheet under the walk's cursor is passed on as the
// member's parent. A member whose sheet does not exist (code 1) is passed over and the walk goes
// on.
ErrorCode AccumulateMember(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    auto* w = reinterpret_cast<UnionWalk*>(record);
    WORD kind = 0;
    {
        CursorScope c(w->store);
        if (ErrorCode e = SheetKind(&c.c, shape, &kind, nullptr)) return e == 1 ? 0 : e;
    }
    ErrorCode e = AccumulateShapeExtents(w->ctx, w->store, w->stop, cursor->sheet, shape, kind, &w->acc);
    if (e) {
        w->first = e;
        record->stop = 1;
    }
    return e;
}

void SetWalkCallbacks(ShapeWalkRecord* r, ShapeWalkCallback fn, bool guides) {
    r->direction = kWalkForward;
    r->shape = r->group = r->foreign = fn;
    // With no guide callback the walk leaves guides out.
    r->guide = guides ? fn : nullptr;
}

// The selection's items that are not marked excluded, one by one.
template <typename F>
ErrorCode ForEachSelectionItem(BlockRef* selection, F f) {
    BlockRef* r = nullptr;
    ErrorCode result = 0;
    // The loop ends at the first step that does not succeed. A nonzero result of f also ends it
    // and becomes the return value, which HasItems uses to stop early.
    for (ErrorCode e = OpenBlockStep(selection, &r, 0, kStepFirst); e == 0; e = StepBlockRef(r, kStepNext)) {
        if (!IsBoundRef(r) || r->size < sizeof(SelectionItem)) continue;
        SelectionItem item;
        // Copied out, as items in a block are unaligned.
        std::memcpy(&item, r->address, sizeof item);
        if (item.flags & kSelectionExcluded) continue;
        if ((result = f(item)) != 0) break;
    }
    if (r) ReleaseBlock(&r, nullptr, 0);
    return result;
}

// A selection whose items are all marked excluded counts as empty, so the callers then measure
// every shape of the sheet, just as with no selection.
bool HasItems(BlockRef* selection) {
    if (!selection || !IsBoundRef(selection)) return false;
    bool any = false;
    ForEachSelectionItem(selection, [&](const SelectionItem&) {
        any = true;
        return 1;
    });
    return any;
}

// With keepDefaults each side is decided separately: a union with x from 3 to 5 and no y sides
// becomes {3, 5, 0, 1}. Without it the DBL_MAX markers reach the caller, who has to check for
// them.
void FinishUnion(const ExtentRect& u, bool keepDefaults, ExtentRect* out) {
    if (!keepDefaults) {
        *out = u;
        return;
    }
    *out = kDefaultExtent;
    if (u.xmin != DBL_MAX) out->xmin = u.xmin;
    if (u.xmax != -DBL_MAX) out->xmax = u.xmax;
    if (u.ymin != DBL_MAX) out->ymin = u.ymin;
    if (u.ymax != -DBL_MAX) out->ymax = u.ymax;
}

// The shape's transform must already be on the context, since Width and Height are in the shape's
// own coordinates. The rectangle is extended, not reset.
ErrorCode ExtendByBox(RenderContext* ctx, const ShapeDrawRecord& info, ExtentRect* rect) {
    return Guard([&] {
        CornerPoints c;
        MapBox(ctx, info.transform.Width.value, info.transform.Height.value, &c);
        for (int i = 0; i < 4; ++i) AddPointToExtent(rect, c.x[i], c.y[i]);
        return 0;
    });
}

ErrorCode ExtendByTextBlock(RenderContext* ctx, const ShapeDrawRecord& info, ExtentRect* rect) {
    if (!info.textTransformRead) return 0;
    // The text transform is added on top of the shape's and popped on return, so the measures that
    // follow see the shape's matrix again.
    TransformScope scope(ctx);
    if (scope.pushed) return scope.pushed;
    ErrorCode e = ConcatTransformRow(ctx, info.textTransform);
    if (e) return e;
    return Guard([&] {
        CornerPoints c;
        MapBox(ctx, info.textTransform.Width.value, info.textTransform.Height.value, &c);
        for (int i = 0; i < 4; ++i) AddPointToExtent(rect, c.x[i], c.y[i]);
        return 0;
    });
}

ErrorCode ExtendByTextExtent(RenderContext* ctx, const ShapeDrawRecord& info, ExtentRect* rect, WORD stop) {
    const ShapeTextDrawing* text = RegisteredShapeTextDrawing();
    // Without text, or with no text service registered, the extent stays as it is and the call
    // succeeds.
    if (!info.hasText || !text || !text->GetTextBlockExtent) return 0;
    double x[4] = {0, 0, 0, 0};
    ErrorCode e = text->GetTextBlockExtent(ctx, info, x);
    if (e) return e;
    TransformScope scope(ctx);
    if (scope.pushed) return scope.pushed;
    double angle;
    if ((e = SetTextLayoutTransform(ctx, &angle, info, stop)) != 0) return e;
    return Guard([&] {
        // The extent comes as two x values followed by two y values. It is expanded to four
        // corners because the layout transform may rotate it, and mapping two opposite corners
        // alone would then give too small a box.
        const double xs[4] = {x[0], x[1], x[1], x[0]}, ys[4] = {x[2], x[2], x[3], x[3]};
        for (int i = 0; i < 4; ++i) {
            double px, py;
            TransformPoint(ctx, xs[i], ys[i], &px, &py);
            AddPointToExtent(rect, px, py);
        }
        return 0;
    });
}

// The render cache's entries for shapes and group frames.
ErrorCode CacheShapeDrawExtent(RenderContext* ctx, SheetCursor* cursor, WORD shape, const double shadow[2],
                               ShapeBoxEntry* entry, bool* layersRead) {
    *layersRead = false;
    ShapeDrawRecord info;
    // The record names the store by this handle while the box is worked out.
    const ShapeStoreHandle handle(cursor->store);
    ShapeLayerRead layers;
    // Read through the fill's cursor, which stands on the shape's sheet.
    ErrorCode e = GetShapeDrawInfo(handle.get(), shape, &info, &layers, cursor);
    // A shape without a transform has no box. Code 1 tells the cache so, while other errors pass
    // through.
    if (e) return e == kErrNoShapeTransform ? 1 : e;
    SaveShapeDrawParts(info, entry);
    // The record's layer state is the entry's when both come from the
    // model's reader on the shape's sheet (ReadShapeLayerState seeks it).
    const RenderCacheShapeServices* cacheServices = RegisteredRenderCacheShapeServices();
    if (IsShapeLayerStateReader(layers.reader) && cacheServices &&
        cacheServices->GetShapeLayerState == ReadShapeLayerState) {
        entry->layerState = layers.flags;
        entry->layerColour = layers.colour;
        *layersRead = true;
    }
    ExtentRect x = kEmptyExtent;
    // Four x, y pairs for the corners of the box, then the pin point mapped from LocPinX and
    // LocPinY.
    double corners[10];
    // ComputeShapeDrawnBox returns 0 even when it gives up early, so the DBL_MAX put here is what
    // shows afterwards that no corners were written.
    for (double& c : corners) c = DBL_MAX;
    // A pass cache is drawn right after it is filled: the record and the
    // geometry read for the box are kept for drawing.
    struct Read {
        // Owns the reference that ComputeShapeDrawnBox hands over and drops it on every return.
        IGeomShape* shape = nullptr;
        ~Read() {
            if (shape) shape->Release();
        }
    } read;
    const bool keep = IsPassRenderCache(ctx->renderCache);
    // The fill's cursor is on the shape's sheet: its record names the parent.
    ShapeSheetFacts facts;
    // The facts are filled in when the cursor really stands on this shape and its block is large
    // enough for a record. Otherwise they keep their defaults.
    if (cursor->sheet == shape && IsBoundRef(cursor->sheetRef) && cursor->sheetRef->size >= sizeof(SheetRecord)) {
        SheetRecord record;
        std::memcpy(&record, cursor->sheetRef->address, sizeof record);
        facts = ShapeSheetFacts{record.parent, cursor->sheetRef->type};
    }
    {
        KnownShapeSheet known(ctx, cursor->store, shape, facts);
        ComputeShapeDrawnBox(ctx, info, shadow ? shadow[0] : 0, shadow ? shadow[1] : 0, 0, &x, corners,
                             keep ? &read.shape : nullptr, cursor);
    }
    // Rejects a box that was never worked out or is not proper, before anything is kept for
    // drawing or written to the entry's extent and corners.
    if (!IsProperExtent(x) || corners[0] == DBL_MAX) return 1;  // drawn uncached
    KeepShapeRead(ctx->renderCache, shape, info, read.shape, facts);
    entry->extent = x;
    std::memcpy(reinterpret_cast<BYTE*>(entry) + offsetof(ShapeBoxEntry, corners), corners, sizeof corners);
    return 0;
}

// Maps the group's box with the matrix as the caller left it. The group's own transform is not
// added here, so the caller has to have it in place.
ErrorCode GroupFrameCorners(RenderContext* ctx, SheetCursor* cursor, WORD group, double corners[8]) {
    TransformRow row{};
    ErrorCode e = SeekSheet(cursor, group);
    if (!e) e = ReadRow(cursor, 1, &row, sizeof row);
    if (e) return e;
    return Guard([&] {
        CornerPoints c;
        MapBox(ctx, row.Width.value, row.Height.value, &c);
        for (int i = 0; i < 4; ++i) {
            corners[2 * i] = c.x[i];
            corners[2 * i + 1] = c.y[i];
        }
        return 0;
    });
}

}  // namespace

// Brings an angle into (-pi, pi]. For 10 radians fmod leaves 3.7168, which is above pi, so the
// result is -2.5664; exactly -pi becomes pi. Non-finite input is returned unchanged for the caller
// to test.
double NormalizeAngle(double a) {
    if (!std::isfinite(a)) return a;
    a = std::fmod(a, kTwoPi);  // within (-2 pi, 2 pi)
    if (a > kPi) a -= kTwoPi;
    else if (a <= -kPi) a += kTwoPi;
    return a;
}

// Replaces the current matrix, it does not add to it. The translation is chosen so that (x, y)
// maps to itself: a quarter turn about (2, 1) has c = 0 and s = 1, giving the translation (1, 3),
// and (2, 1) goes to (1 + 1, -2 + 3) = (2, 1). The device matrix is derived from the current one
// and so has to be recomputed.
ErrorCode SetRotationAboutPoint(RenderContext* ctx, double angle, double x, double y) {
    const double c = std::cos(angle), s = std::sin(angle);
    ctx->current = AffineMatrix{c, s, -s, c, x - (x * c + y * s), y - (-x * s + y * c)};
    return ComputeDeviceMatrix(&ctx->device, &ctx->mapping, &ctx->current);
}

// Extends rect by the shape's visible paths under the current matrix, which must already include
// the shape's transform. With read given, the geometry object may be handed to the caller, who
// then has to release it. On an error, or when a path could not be put back, *read is left
// untouched and the object is released here.
ErrorCode MeasureShapeGeometry(RenderContext* ctx, const ShapeDrawRecord& info, SheetCursor* cursor, bool withArrows,
                               ExtentRect* rect, IGeomShape** read) {
    IGeomContext* gctx = nullptr;
    IGeomShape* shape = nullptr;
    bool handOn = true;  // the geometry is as read
    ErrorCode e = AcquireGeomContext(ctx, &gctx);
    if (!e) e = CreateShapeGeometry(&info, cursor, &shape);
    for (INT i = 0; !e && i < shape->GetPathCount(); ++i) {
        if (IsUnreadPath(shape, i)) continue;  // empty
        IGeomPath* path = shape->GetPath(i);
        if (!path) continue;
        // A section whose path cannot be measured is left out.
        if (!path->GetHidden() && path->GetSegmentCount() > 0) {
            path->AddPathBounds(gctx, &rect->xmin, &rect->xmax, &rect->ymin, &rect->ymax);
            // Line ends count for unfilled paths, and only when the shape has one at either end.
            if (withArrows && !path->GetFilled() && (info.line.BeginArrow || info.line.EndArrow)) {
                // The line ends trim the path they are placed on: a path
                // handed on is put back as read.
                CPathEndsCopy ends;
                const bool saved = read && ends.Save(path->GetPathObject());
                // Measuring goes on with a path that could not be saved, but the trimmed geometry
                // must not reach drawing.
                if (read && !saved) handOn = false;
                if (info.line.BeginArrow)
                    path->AddArrowheadExtents(gctx, &info, 0, &rect->xmin, &rect->xmax, &rect->ymin, &rect->ymax);
                if (info.line.EndArrow)
                    path->AddArrowheadExtents(gctx, &info, 1, &rect->xmin, &rect->xmax, &rect->ymin, &rect->ymax);
                if (saved) ends.Restore(path->GetPathObject());
            }
        }
        path->Release();
    }
    if (read && !e && handOn) {
        *read = shape;
        // Ownership has passed to the caller, so the release below must not see the pointer.
        shape = nullptr;
    }
    if (shape) shape->Release();
    if (gctx) gctx->Release();
    return e;
}

// Measures the visible paths alone, without line width, line ends or text. The shape's transform
// is added to the matrix the caller set, so the result is in the coordinates that matrix leads to.
ErrorCode GetShapeGeometryExtents(RenderContext* ctx, BlockRef* store, WORD shape, ExtentRect* out) {
    *out = kEmptyExtent;
    ShapeDrawRecord info;
    DWORD handle = AddressToHandle32(store);
    ErrorCode e = GetShapeDrawInfo(handle, shape, &info);
    ReleaseHandle32(handle);
    if (e) return e;
    TransformScope scope(ctx);
    if (scope.pushed) return scope.pushed;
    XformRecord x;
    MakeXformRecord(&x, info);
    if ((e = ConcatShapeTransform(ctx, x)) != 0) return e;
    CursorScope c(store);
    if ((e = SeekSheet(&c.c, shape)) != 0) return e;
    return MeasureShapeGeometry(ctx, info, &c.c, false, out);
}

ErrorCode GetForeignObjectExtents(RenderContext* ctx, SheetCursor*, BlockRef* store, WORD sheet, ExtentRect* out) {
    ForeignObjectInfo info;
    ErrorCode e = ReadForeignObjectInfo(store, sheet, &info);
    if (!e) e = ComputeForeignFrame(ctx, info, out, nullptr);
    return e;
}

// The group's transform is pushed once and stays in force during the walk, so members are measured
// straight into the coordinates of the context as it was on entry. Nested groups come back here
// through UnionMember and GetSheetExtents, each pushing its own transform.
ErrorCode GetGroupExtents(RenderContext* ctx, SheetCursor* cursor, BlockRef* store, WORD group, ExtentRect* out) {
    *out = kEmptyExtent;
    TransformScope scope(ctx);
    if (scope.pushed) return scope.pushed;
    ErrorCode e = GetShapeLocalTransform(cursor, group, ctx);
    if (e) return e;
    UnionWalk w;
    SetWalkCallbacks(&w.walk, UnionMember, false);
    w.ctx = ctx;
    w.store = store;
    e = WalkSectionRows(cursor, group, &w.walk);
    if (w.first) return w.first;
    *out = w.acc;
    return e;
}

ErrorCode GetSheetExtents(RenderContext* ctx, SheetCursor* cursor, BlockRef* store, WORD sheet, ExtentRect* out) {
    // The address is put back at the end on success and failure alike, so a caller in the middle
    // of a walk can pass its own cursor.
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    WORD kind = 0;
    ErrorCode e = SheetKind(cursor, sheet, &kind, nullptr);
    if (!e) {
        switch (kind) {
            case kSheetGroup: e = GetGroupExtents(ctx, cursor, store, sheet, out); break;
            case kSheetShape: e = GetShapeGeometryExtents(ctx, store, sheet, out); break;
            case kSheetGuide: e = GetGuideExtents(cursor, sheet, out); break;
            case kSheetForeign: e = GetForeignObjectExtents(ctx, cursor, store, sheet, out); break;
            default: *out = ExtentRect{0, 0, 0, 0}; break;
        }
    }
    SeekCellAddress(cursor, &saved);
    return e;
}

ErrorCode AccumulateShapeExtents(RenderContext* ctx, BlockRef* store, WORD stop, WORD parent, WORD shape, WORD kind,
                                 ExtentRect* acc) {
    ExtentRect x = kEmptyExtent;
    ErrorCode e = 0;
    if (kind == kMemberGuide) {
        // Guides count when they lie directly on the stop sheet; those of deeper sheets add
        // nothing.
        if (parent != stop) return 0;
        CursorScope c(store);
        e = GetGuideExtents(&c.c, shape, &x);
    } else {
        double angle = 0;
        INT fx = 1, fy = 1;
        e = GetChainAngleAndFlips(&angle, &fx, &fy, store, shape, stop);
        if (e) return Fail(e, __LINE__);
        // One remainder and one correction: a huge angle costs no more than a
        // small one. A non-finite angle is measured by its geometry, whose
        // guard reports it.
        angle = NormalizeAngle(angle);
        // Near a multiple of a quarter turn the mapped Width by Height box serves as the extent,
        // without reading any geometry. Paths that reach outside the box are then not counted,
        // whereas at other angles the paths themselves are measured.
        if (std::isfinite(angle) && NearAxis(angle)) {
            CornerPoints c;
            e = GetShapeBoxCorners(shape, stop, store, &c, nullptr, nullptr, nullptr);
            if (!e) CornersExtent(c, &x);
        } else {
            TransformScope scope(ctx);
            if (scope.pushed) return Fail(scope.pushed, __LINE__);
            // The parent's transform is set here, not the shape's, because GetSheetExtents adds
            // the shape's own. Setting the shape's here would apply it twice. A shape directly on
            // the stop sheet needs no parent transform.
            if (parent != stop) e = SetRenderShapeTransform(ctx, store, parent, stop);
            CursorScope c(store);
            if (!e) e = GetSheetExtents(ctx, &c.c, store, shape, &x);
        }
    }
    // Code 1 leaves the accumulator alone and counts as success, so one such shape does not spoil
    // the union of the others.
    if (e) return e == 1 ? 0 : Fail(e, __LINE__);
    UnionExtent(acc, x);
    return 0;
}

ErrorCode GetShapeExtents(BlockRef* store, WORD stop, ExtentRect* out, WORD shape) {
    *out = kDefaultExtent;
    ScratchContext s;
    if (s.made) return Fail(s.made, __LINE__);
    WORD kind = 0, parent = kNoId;
    {
        CursorScope c(store);
        if (ErrorCode e = SheetKind(&c.c, shape, &kind, &parent)) return Fail(e, __LINE__);
    }
    ExtentRect acc = kEmptyExtent;
    ErrorCode e = AccumulateShapeExtents(&s.ctx, store, stop, parent, shape, kind, &acc);
    if (e) return e;
    // An untouched maximum means nothing was added, and the caller keeps the unit square set at
    // the start.
    if (acc.xmax != -DBL_MAX) *out = acc;
    return 0;
}

ErrorCode GetShapesExtents(BlockRef* store, WORD sheet, bool includeGuides, BlockRef* selection, bool keepDefaults,
                           ExtentRect* out) {
    *out = kDefaultExtent;
    ScratchContext s;
    if (s.made) return Fail(s.made, __LINE__);
    UnionWalk w;
    w.ctx = &s.ctx;
    w.store = store;
    w.stop = sheet;
    ErrorCode e = 0;
    // Selection items carry their own sheet, parent and type, so they are measured without seeking
    // their sheets first. Otherwise the whole sheet is walked and each member's type is looked up.
    if (HasItems(selection)) {
        e = ForEachSelectionItem(selection, [&](const SelectionItem& item) -> ErrorCode {
            if (item.sheetType == kSheetGuide && !includeGuides) return 0;
            return AccumulateShapeExtents(&s.ctx, store, sheet, item.parent, item.sheet, item.sheetType, &w.acc);
        });
    } else {
        SetWalkCallbacks(&w.walk, AccumulateMember, includeGuides);
        e = WalkSheetShapes(store, sheet, 0, &w.walk);
        // The member's error explains more than the walk's result and replaces it.
        if (w.first) e = w.first;
    }
    if (e && e != 1) return e;
    FinishUnion(w.acc, keepDefaults, out);
    return 0;
}

namespace {
struct CachedWalk {
    // First member for the same reason as in UnionWalk: AccumulateCachedBox casts the record back.
    ShapeWalkRecord walk{};
    const DWORD* cache = nullptr;
    ExtentRect acc = kEmptyExtent;
};

// Each side of the accumulator extended by the cached box's that is real.
void AccumulateBox(const DWORD* cache, WORD shape, ExtentRect* acc) {
    double b[4];
    // A shape with no box in the cache adds nothing.
    if (GetCachedShapeBox(cache, shape, b, false) != 0) return;
    // The markers are the reverse of those of an empty extent: here -DBL_MAX is a minimum and
    // DBL_MAX a maximum that is not real. Taken as numbers they would stretch the union without
    // limit, so each side is tested separately.
    if (b[0] != -DBL_MAX && b[0] < acc->xmin) acc->xmin = b[0];
    if (b[1] != DBL_MAX && b[1] > acc->xmax) acc->xmax = b[1];
    if (b[2] != -DBL_MAX && b[2] < acc->ymin) acc->ymin = b[2];
    if (b[3] != DBL_MAX && b[3] > acc->ymax) acc->ymax = b[3];
}

ErrorCode AccumulateCachedBox(SheetCursor*, WORD shape, ShapeWalkRecord* record) {
    auto* w = reinterpret_cast<CachedWalk*>(record);
    AccumulateBox(w->cache, shape, &w->acc);
    return 0;
}
}  // namespace

ErrorCode GetDrawnExtents(RenderContext* ctx, BlockRef* store, WORD sheet, bool includeGuides, BlockRef* selection,
                          bool keepDefaults, ExtentRect* out) {
    *out = kDefaultExtent;
    bool opened = false;
    // A context that already has its cache keeps it. Blocks opened here are remembered so that
    // just those are released below.
    if (!CacheRef(ctx->renderCache, kCacheRoot)) {
        ErrorCode e = OpenRenderCacheBlocks(ctx);
        if (e) return Fail(e, __LINE__);
        opened = true;
    }
    // The update has to come before the boxes are read, as the accumulation takes whatever the
    // cache holds.
    ErrorCode e = UpdateRenderCache(ctx, store, sheet);
    if (e == 1) e = 0;  // a member drawn uncached adds nothing
    CachedWalk w;
    w.cache = ctx->renderCache;
    if (!e) {
        if (HasItems(selection)) {
            e = ForEachSelectionItem(selection, [&](const SelectionItem& item) -> ErrorCode {
                if (item.sheetType != kSheetGuide || includeGuides) AccumulateBox(w.cache, item.sheet, &w.acc);
                return 0;
            });
        } else {
            SetWalkCallbacks(&w.walk, AccumulateCachedBox, includeGuides);
            e = WalkSheetShapes(store, sheet, 0, &w.walk);
        }
    }
    // Comes before the error test, so that a failed update or walk also gives back the blocks
    // opened here.
    if (opened) {
        ReleaseRenderCaches(ctx);
        ReleaseRenderShapeCache(ctx);
    }
    if (e) return Fail(e, __LINE__);
    FinishUnion(w.acc, keepDefaults, out);
    return 0;
}

// Corners of the box in the coordinates of the stop sheet. width, height and angle may be null;
// they receive the shape's own cells, so angle does not include the rotation of enclosing groups.
ErrorCode GetShapeBoxCorners(WORD shape, WORD stop, BlockRef* store, CornerPoints* out, double* width,
                             double* height, double* angle) {
    CursorScope c(store);
    WORD kind = 0;
    ErrorCode e = SheetKind(&c.c, shape, &kind, nullptr);
    if (e) return Fail(e, __LINE__);
    // A guide has no transform row here: its corners come from its extent, and width, height and
    // angle are left unset.
    if (kind == kSheetGuide) {
        ExtentRect x;
        if ((e = GetGuideExtents(&c.c, shape, &x)) != 0) return Fail(e, __LINE__);
        *out = CornerPoints{{x.xmin, x.xmax, x.xmax, x.xmin}, {x.ymin, x.ymin, x.ymax, x.ymax}};
        return 0;
    }
    if (kind != kSheetShape && kind != kSheetGroup && kind != kSheetForeign) return kErrNotAShape;
    TransformRow row{};
    if ((e = ReadRow(&c.c, 1, &row, sizeof row)) != 0) return Fail(e, __LINE__);
    if (width) *width = row.Width.value;
    if (height) *height = row.Height.value;
    if (angle) *angle = row.Angle.value;
    ScratchContext s;
    if (s.made) return Fail(s.made, __LINE__);
    if ((e = SetRenderShapeTransform(&s.ctx, store, shape, stop)) != 0) return Fail(e, __LINE__);
    e = Guard([&] {
        MapBox(&s.ctx, row.Width.value, row.Height.value, out);
        return 0;
    });
    return e ? Fail(e, __LINE__) : 0;
}

// Gives the text block's corners when the shape has a text transform, else those of its box. The
// box is computed first and overwritten later.
ErrorCode GetShapeCornerPoints(WORD shape, WORD stop, BlockRef* store, CornerPoints* out) {
    ErrorCode e = GetShapeBoxCorners(shape, stop, store, out, nullptr, nullptr, nullptr);
    if (e) return e;
    ShapeDrawRecord info;
    DWORD handle = AddressToHandle32(store);
    e = GetShapeDrawInfo(handle, shape, &info);
    ReleaseHandle32(handle);
    // A failed read of the drawing record is no error here, since the box corners already in out
    // are a usable answer.
    if (e || !info.textTransformRead) return 0;
    ScratchContext s;
    if (s.made) return Fail(s.made, __LINE__);
    // The order matters: the text transform is relative to the shape, so the shape's matrix has to
    // be set before it is added.
    if ((e = SetRenderShapeTransform(&s.ctx, store, shape, stop)) != 0 ||
        (e = ConcatTransformRow(&s.ctx, info.textTransform)) != 0)
        return Fail(e, __LINE__);
    e = Guard([&] {
        MapBox(&s.ctx, info.textTransform.Width.value, info.textTransform.Height.value, out);
        return 0;
    });
    return e ? Fail(e, __LINE__) : 0;
}

// out receives the ten values stored by CacheShapeDrawExtent. Missing cache blocks give
// kErrNoContext, and a shape without a valid entry gives 1.
ErrorCode GetCachedShapeCorners(const DWORD* cache, WORD shape, double out[10]) {
    if (!CacheRef(cache, kCacheRoot) || !CacheRef(cache, kCacheBoxes)) return kErrNoContext;
    ShapeBoxEntry entry;
    if (GetCachedBoxEntry(cache, shape, &entry, nullptr) != 0 || entry.state != kBoxValid) return 1;
    std::memcpy(out, reinterpret_cast<const BYTE*>(&entry) + offsetof(ShapeBoxEntry, corners), 10 * sizeof(double));
    return 0;
}

ErrorCode GetSheetBoxRect(BlockRef* store, WORD sheet, ExtentRect* out) {
    *out = ExtentRect{0, 0, 0, 0};
    CursorScope c(store);
    BYTE row[64];
    // A sheet or row that cannot be read still returns 0, with the rectangle at zero size.
    if (SeekSheet(&c.c, sheet) || ReadRow(&c.c, sheet == 0 ? kPagePropsRow : 1, row, sizeof row)) return 0;
    double a, b;
    // Each cell takes nine bytes, one byte ahead of an eight-byte double, hence the offsets 1 and
    // 10. In a transform row two cells, 18 bytes, come first, so Width is read at 19 and Height at
    // 28.
    const int at = sheet == 0 ? 0 : 18;  // PageWidth, PageHeight; or Width, Height
    std::memcpy(&a, row + at + 1, sizeof a);
    std::memcpy(&b, row + at + 10, sizeof b);
    *out = ExtentRect{0, a, 0, b};
    return 0;
}

// The page's shadow offset expressed in the shape's own axes, or as it stands when shape is kNoId.
ErrorCode GetShadowOffsetInShape(RenderContext*, BlockRef* store, WORD page, WORD shape, double* x, double* y) {
    double dx = 0, dy = 0;
    ErrorCode e = GetPageShadowOffset(store, page, &dx, &dy);
    if (e) return Fail(e, __LINE__);
    *x = dx;
    *y = dy;
    if (shape == kNoId) return 0;
    AffineMatrix m;
    if ((e = GetShapeToAncestorMatrix(&m, store, shape, 0)) != 0) return Fail(e, __LINE__);
    // An offset is a direction, not a position, so the matrix's translation is left out. For a
    // shape mirrored in x (m00 = -1, m11 = 1) the page offset (0.1, -0.1) becomes (-0.1, -0.1),
    // which the shape's transform turns back into the page's.
    const double a[4] = {m.m00, m.m01, m.m10, m.m11};
    return Solve2x2(a, dx, dy, x, y);
}

ErrorCode ComputeShapeDrawnBox(RenderContext* ctx, const ShapeDrawRecord& info, double dx, double dy, WORD stop,
                               ExtentRect* rect, double* corners, IGeomShape** read, SheetCursor* cursor) {
    BlockRef* store = ShapeDrawStore(info);
    if (!store) return 0;
    // The caller's cursor is used when it belongs to the record's store, and is then left on the
    // shape's sheet. Otherwise a cursor is opened for this call.
    const bool given = cursor && cursor->store == store;
    std::optional<CursorScope> own;
    if (!given) own.emplace(store);
    SheetCursor* c = given ? cursor : &own->c;
    // This and the early returns below give 0 with rect unwritten, so callers have to preset rect
    // and corners and check them afterwards.
    if (SeekSheet(c, info.sheetId)) return 0;
    TransformScope scope(ctx);
    if (scope.pushed) return 0;
    XformRecord x;
    MakeXformRecord(&x, info);
    if (ConcatShapeTransform(ctx, x)) return 0;
    if (corners &&
        Guard([&] {
            CornerPoints p;
            MapBox(ctx, info.transform.Width.value, info.transform.Height.value, &p);
            for (int i = 0; i < 4; ++i) {
                corners[2 * i] = p.x[i];
                corners[2 * i + 1] = p.y[i];
            }
            TransformPoint(ctx, info.transform.LocPinX.value, info.transform.LocPinY.value, &corners[8],
                           &corners[9]);
            return 0;
        }))
        return 0;
    ExtentRect r = kEmptyExtent;
    // Results of these four measures are not tested: a part that fails does not keep the others
    // from counting. Each leaves the matrix as it found it, so the shape's transform holds for the
    // next.
    MeasureShapeGeometry(ctx, info, c, true, &r, read);
    ExtendByTextBlock(ctx, info, &r);
    ExtendByBox(ctx, info, &r);
    ExtendByTextExtent(ctx, info, &r, stop);
    double m = 0;
    // The margin is twice the line weight on every side, converted from paper to drawing lengths:
    // a weight of 0.01 widens the box by 0.02 of paper length at each edge.
    PaperToDrawingLength(ctx, 2 * info.line.LineWeight.value, &m);
    r.xmin -= m;
    r.xmax += m;
    r.ymin -= m;
    r.ymax += m;
    // The shadow stretches the box just on the side it falls: an offset of (0.125, -0.125) moves
    // xmax and ymin and leaves the other two sides.
    if (info.fill.ShdwPattern != 0) {
        if (dx > 0) r.xmax += dx;
        else r.xmin += dx;
        if (dy > 0) r.ymax += dy;
        else r.ymin += dy;
    }
    *rect = r;
    return 0;
}

const RenderCacheShapeServices* ShapeExtentServices() {
    // Static, so the table's address stays valid after it is registered.
    static const RenderCacheShapeServices kServices = {CacheShapeDrawExtent, GroupFrameCorners, CacheForeignExtent,
                                                      ReadShapeLayerState, nullptr};
    return &kServices;
}

void RegisterShapeExtents() { RegisterRenderCacheShapeServices(ShapeExtentServices()); }

ErrorCode GetShapeExtentsIn(BlockRef* store, WORD stop, WORD shape, double* left, double* bottom, double* right,
                            double* top) {
    ExtentRect r{};
    // On an error the four outputs are left unwritten.
    if (ErrorCode e = GetShapeExtents(store, stop, &r, shape)) return e;
    *left = r.xmin;
    *bottom = r.ymin;
    *right = r.xmax;
    *top = r.ymax;
    return 0;
}

namespace {
constexpr WORD kTopSheet = 0;  // a page's or master's own sheet holds all its shapes
}  // namespace

// Guides are left out and sides without a value fall back to the unit square. out is in the order
// xmin, xmax, ymin, ymax, unlike the left, bottom, right, top of GetShapeExtentsIn, and is written
// on success alone.
ErrorCode GetTopShapesExtents(BlockRef* store, BlockRef* selection, bool drawn, double out[4]) {
    if (!store) return kErrNullRef;
    ExtentRect e{};
    ErrorCode err = 0;
    if (!drawn) {
        err = GetShapesExtents(store, kTopSheet, false, selection, true, &e);
    } else {
        // The drawn route needs a render context, made for this call; GetDrawnExtents opens the
        // cache in it if it has none.
        RenderContext* ctx = nullptr;
        err = CreateRenderContext(&ctx);
        if (!err) err = GetDrawnExtents(ctx, store, kTopSheet, false, selection, true, &e);
        DestroyRenderContext(ctx);
    }
    if (err) return err;
    out[0] = e.xmin;
    out[1] = e.xmax;
    out[2] = e.ymin;
    out[3] = e.ymax;
    return 0;
}
