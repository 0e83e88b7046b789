/*
 * Keeps a drawing context's coordinate state: an affine matrix from a shape's local coordinates
 * towards the page, a mapping from page to device, and a device matrix that is the product of the
 * two. Code that changes either factor has to recompute the product, or points keep mapping
 * through a stale one. Shape transforms are either multiplied onto the current matrix level by
 * level or rebuilt by a walk from a shape up its parents. A push/pop stack brings back both
 * matrices, but not the mapping. The same walk yields net angles and flips for text and pictures,
 * while scope objects hand known sheet facts and store handles to nested calls. Several
 * calculations run under a floating-point guard that turns faults into error codes.
 */
#include "render/render_context.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "formula/functions/point_functions.h"
#include "geometry/base/geom_context.h"
#include "geometry/operations/shape_operation_command.h"
#include "geometry/shapes/drawing_scale.h"
#include "formula/functions/program_errors.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "render/kept_geometry.h"
#include "render/pens_brushes.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 30000;  // trace lines of this file: kLine + n

// Null until RegisterRenderCacheRelease is called; FreeRenderContext then skips the cache release.
const RenderCacheRelease* g_cacheRelease = nullptr;

constexpr AffineMatrix kIdentity = {1, 0, 0, 1, 0, 0};

// The code of the faults a guarded computation raised or its results show.
template <typename... D>
ErrorCode FaultCode(UINT faults, D... results) {
    // A result can be bad without a fault having been recorded, so the results are tested by value
    // too and their faults added to those of the run.
    for (double r : {results...}) faults |= FpFaultsOfResult(r);
    return ProgramErrorOfFaults(faults, 0.0);
}

// Runs fn with faults recorded; a fault is raised as the program's error.
template <typename Fn, typename... D>
ErrorCode Guarded(Fn fn, const D&... results) {
    // The results come in by reference because fn has yet to compute them; taken by value, they
    // would be tested as they stood before the run.
    UINT faults = FpGuard(fn);
    ErrorCode code = FaultCode(faults, results...);
    return code ? RaiseProgramError(code) : 0;
}

// The 2 x 2 helpers take the linear part row by row: m00, m01, m10, m11. The translation is left
// out and has to be handled apart.
void Linear(const AffineMatrix& m, double out[4]) { SetMatrix2x2(out, m.m00, m.m01, m.m10, m.m11); }
void SetLinear(AffineMatrix* m, const double a[4]) {
    m->m00 = a[0];
    m->m01 = a[1];
    m->m10 = a[2];
    m->m11 = a[3];
}

INT FlipFactor(BYTE flip) { return flip ? -1 : 1; }

// Reads xScale and yScale as they stand, so after a change of extents RecomputeScales has to run
// first.
ErrorCode RecomputeDevice(RenderContext* ctx) { return ComputeDeviceMatrix(&ctx->device, &ctx->mapping, &ctx->current); }

// SetRenderViewport stores pageExtentY negated, so with positive extents yScale comes out
// negative: 96 pixels over -1 gives -96. That sign turns the page's upward y into the device's
// downward y.
void RecomputeScales(DeviceMapping* m) {
    m->xScale = m->deviceExtentX / m->pageExtentX;
    m->yScale = m->deviceExtentY / m->pageExtentY;
}

// The page's two scales, both 1.0 without a page or when they cannot be read.
void ReadDrawingScale(BlockRef* page, double* pageScale, double* drawingScale) {
    if (GetDrawingScale(page, pageScale, nullptr, drawingScale, nullptr) != 0) *pageScale = *drawingScale = 1.0;
}

// L and t of a record: L = R(angle) diag(fx, fy), t = pin - L * local pin.
void LocalToParentMatrix(const XformRecord& x, double sx, double sy, double l[4], double t[2]) {
    // t is chosen so that the local pin lands on the parent's pin. With a quarter turn, no flips,
    // unit scales, local pin (1, 0) and pin (5, 5), L sends (1, 0) to (0, 1), so t is (5, 4).
    double c = std::cos(x.angle), s = std::sin(x.angle);
    SetMatrix2x2(l, c * sx * x.flipX, -s * sy * x.flipY, s * sx * x.flipX, c * sy * x.flipY);
    double lx, ly;
    ApplyMatrix2x2(l, x.locPinX, x.locPinY, &lx, &ly);
    t[0] = x.pinX - lx;
    t[1] = x.pinY - ly;
}

// One sheet of a chain of parents, as a walk reads it.
struct ChainSheet {
    WORD type;
    WORD parent;
};

ErrorCode ReadChainSheet(SheetCursor* c, WORD id, ChainSheet* out) {
    ErrorCode e = SeekSheet(c, id);
    if (e) return e;
    out->type = c->sheetType;
    SheetRecord record;
    std::memcpy(&record, c->sheetRef->address, sizeof record);
    out->parent = record.parent;
    return 0;
}

// The sheet's stored transform row; 65535 when it has none.
ErrorCode ReadTransformRow(SheetCursor* c, WORD id, TransformRow* out) {
    ErrorCode e = SeekSheetCell(c, id, 1, 1, kNoCell);
    // A seek result of 1 is taken as "not there". A row shorter than TransformRow counts the same,
    // since the copy below reads the full size.
    if (e == 1 || (!e && (!c->rowRef || c->rowRef->size < sizeof(TransformRow)))) return kErrNoContext;
    if (e) return e;
    std::memcpy(out, c->rowRef->address, sizeof *out);
    return 0;
}

bool IsTransformSheet(WORD type) { return type == kSheetShape || type == kSheetGroup || type == kSheetForeign; }

// Walks from `first` up the parents until `stop`, or a sheet that is not a
// shape, group, guide or foreign object (with groupsOnly: not a group),
// calling visit(id, type, row) for each sheet but a guide.
template <typename Visit>
ErrorCode WalkChain(BlockRef* store, WORD first, WORD stop, bool groupsOnly, Visit visit) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    // The stop test comes before the read, so the stop sheet is not visited, and a walk that
    // starts at it visits nothing. Sheets come innermost first; the visitors' running products
    // depend on that order.
    for (WORD id = first; id != stop;) {
        ChainSheet sheet;
        e = ReadChainSheet(&c, id, &sheet);
        // A sheet that cannot be found ends the chain normally; other errors go back to the
        // caller.
        if (e == 1) {
            e = 0;
            break;
        }
        if (e) break;
        if (groupsOnly ? sheet.type != kSheetGroup : !(IsTransformSheet(sheet.type) || sheet.type == kSheetGuide)) break;
        // A guide adds no transform, yet its parent is still followed.
        if (sheet.type != kSheetGuide) {
            TransformRow row;
            if ((e = ReadTransformRow(&c, id, &row)) != 0) break;
            if ((e = visit(id, sheet.type, row)) != 0) break;
        }
        id = sheet.parent;
    }
    // All ways out of the loop pass here, so the cursor is released after an error too. The walk's
    // own error wins over one from the release.
    ErrorCode r = ReleaseSheetCursor(&c);
    return e ? e : r;
}

WORD ParentOf(BlockRef* store, WORD id, ErrorCode* e) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The parent stays kNoSheetId when the sheet is not found, which is then reported as success.
    ChainSheet sheet{0, kNoSheetId};
    *e = ReadChainSheet(&c, id, &sheet);
    ErrorCode r = ReleaseSheetCursor(&c);
    if (*e == 1) *e = 0;
    if (!*e) *e = r;
    return sheet.parent;
}

// Behind the formula engine's MapPointBetweenShapes: from the first shape's
// local coordinates through the page into the second's.
ErrorCode MapPointThroughPage(double* outX, double* outY, double x, double y, WORD from, WORD to, BlockRef* store) {
    *outX = *outY = 0;
    RenderContext ctx;
    ErrorCode e = InitRenderContext(&ctx);
    // Both walks stop at id 0, or earlier at a sheet that bears no transform. The second call
    // replaces the current matrix instead of adding to it, so the page point has to be taken into
    // px and py before it.
    if (!e) e = SetRenderShapeTransform(&ctx, store, from, 0);
    double px = 0, py = 0;
    if (!e) TransformPoint(&ctx, x, y, &px, &py);
    if (!e) e = SetRenderShapeTransform(&ctx, store, to, 0);
    if (!e) e = UntransformPoint(&ctx, px, py, outX, outY);
    // Also reached when InitRenderContext failed. That works because the context is zeroed before
    // the stack is created, so the handle is either valid or null.
    FreeRenderContext(&ctx);
    return e ? ReportError(e, nullptr, kLine + 8) : 0;
}

const PointMappingServices kPointMapping = {MapPointThroughPage};

// The shape operations take each shape's geometry in the page's coordinates.
ErrorCode MakeShapePageContext(BlockRef* store, WORD shape, WORD page, IGeomContext** out) {
    *out = nullptr;
    RenderContext ctx;
    ErrorCode e = InitRenderContext(&ctx);
    if (!e) e = SetRenderShapeTransform(&ctx, store, shape, page);
    // Has to come before the free below, as the geometry context is created from ctx while it
    // holds the shape's matrix.
    if (!e) e = CreateGeomContext(&ctx, out);
    FreeRenderContext(&ctx);
    return e ? ReportError(e, nullptr, kLine + 11) : 0;
}
const ShapeOperationServices kShapeOperations = {MakeShapePageContext};

// Initialising this constant runs the registration during static initialisation. The registered
// tables have static storage, so their addresses stay valid while the program runs.
const bool kRegistered = (RegisterRenderContext(), true);

}  // namespace

void RegisterRenderContext() {
    (void)kRegistered;
    RegisterPointMappingServices(&kPointMapping);
    RegisterShapeOperationServices(&kShapeOperations);
}

// Keeps the pointer, not a copy of the table, so the table has to outlive the contexts freed
// later.
void RegisterRenderCacheRelease(const RenderCacheRelease* release) { g_cacheRelease = release; }
PLEXA_SERVICE_TABLE(RenderCacheRelease, g_cacheRelease);

// ---------------------------------------------------------------------------
// Life and device.

ErrorCode InitRenderContext(RenderContext* ctx) {
    ReleaseRenderDrawObjects(ctx);  // a context made anew where a kept one was
    std::memset(ctx, 0, sizeof *ctx);
    ErrorCode e = CreateTransformStack(&ctx->transformStack, kTransformStackInitial);
    if (e) return e;
    ctx->current = kIdentity;
    ctx->pageScale = ctx->drawingScale = 1.0;
    // Needs `current` to be set already, as the device matrix is computed from it. The starting
    // mapping is 96 pixels per page unit with y reversed: page (0.5, 0.25) lands on device (48,
    // -24).
    return SetRenderViewport(ctx, nullptr, 0, 0, 96, 96, 0.0, 0.0, 1.0, 1.0);
}

ErrorCode FreeRenderContext(RenderContext* ctx) {
    ReleaseRenderDrawObjects(ctx);
    // The callbacks receive the context while its transform stack still exists. Either entry of
    // the table may be null.
    if (ctx->renderCache[0] && g_cacheRelease) {
        if (g_cacheRelease->ReleaseRenderCaches) g_cacheRelease->ReleaseRenderCaches(ctx);
        if (g_cacheRelease->ReleaseRenderShapeCache) g_cacheRelease->ReleaseRenderShapeCache(ctx);
    }
    if (ctx->transformStack) LocalFree(ctx->transformStack);
    // Cleared so that a second call does not free the stack again.
    ctx->transformStack = 0;
    return 0;
}

ErrorCode CreateRenderContext(RenderContext** out) {
    *out = nullptr;
    auto* ctx = static_cast<RenderContext*>(AllocCountedTracked(sizeof(RenderContext)));
    if (!ctx) return ReportError(kErrOutOfMemory, nullptr, kLine + 1);
    ErrorCode e = InitRenderContext(ctx);
    // A context that failed halfway is taken down like a finished one: contents first, then its
    // block. The caller gets a null pointer and has nothing to destroy.
    if (e) {
        FreeRenderContext(ctx);
        MemFreeCounted(ctx);
        return ReportError(e, nullptr, kLine + 2);
    }
    *out = ctx;
    return 0;
}

ErrorCode DestroyRenderContext(RenderContext* ctx) {
    if (!ctx) return 0;
    FreeRenderContext(ctx);
    MemFreeCounted(ctx);
    return 0;
}

ErrorCode SetRenderDevice(RenderContext* ctx, HDC dc, WORD flags) {
    // The draw objects are released while ctx still names the old dc. Setting the same dc and
    // flags again keeps them.
    if (dc != ctx->dc || flags != ctx->deviceFlags) ReleaseRenderDrawObjects(ctx);
    ctx->dc = dc;
    ctx->deviceFlags = flags;
    return 0;
}

// ---------------------------------------------------------------------------
// Mapping.

ErrorCode SetRenderViewport(RenderContext* ctx, BlockRef* page, INT deviceOriginX, INT deviceOriginY,
                            INT deviceExtentX, INT deviceExtentY, double pageOriginX, double pageOriginY,
                            double pageExtentX, double pageExtentY) {
    ReadDrawingScale(page, &ctx->pageScale, &ctx->drawingScale);
    // With a page, the origin and extents arrive in paper units and are turned into drawing units.
    // For a page scale of 1 and a drawing scale of 48, a paper width of 8.5 becomes 408, and 816
    // device pixels then give an xScale of 2. Without a page both scales are 1 and the values are
    // used as given.
    if (page) {
        double r = ctx->drawingScale / ctx->pageScale;
        pageOriginX *= r;
        pageOriginY *= r;
        pageExtentX *= r;
        pageExtentY *= r;
    }
    DeviceMapping& m = ctx->mapping;
    m.pageOriginX = pageOriginX;
    m.pageOriginY = pageOriginY;
    m.deviceOriginX = deviceOriginX;
    m.deviceOriginY = deviceOriginY;
    m.pageExtentX = pageExtentX;
    // Stored negative so that yScale reverses the direction of y. The functions that rescale the
    // extents multiply this value and so keep its sign.
    m.pageExtentY = -pageExtentY;
    m.deviceExtentX = deviceExtentX;
    m.deviceExtentY = deviceExtentY;
    RecomputeScales(&m);
    return RecomputeDevice(ctx);
}

// Multiplies the mapping already in place, so it expects one in paper units: a second call without
// RemoveDrawingScale between them would scale twice. The device origin and extents are in pixels
// and stay as they are.
ErrorCode ApplyDrawingScale(RenderContext* ctx, BlockRef* page) {
    if (!ctx || !page) return 0;
    ReadDrawingScale(page, &ctx->pageScale, &ctx->drawingScale);
    // r divides by pageScale, and RemoveDrawingScale divides by drawingScale. If either is close
    // to zero, both fall back to 1, which leaves the mapping unchanged.
    if (std::fabs(ctx->pageScale) <= 1e-9 || std::fabs(ctx->drawingScale) <= 1e-9)
        ctx->pageScale = ctx->drawingScale = 1.0;
    double r = ctx->drawingScale / ctx->pageScale;
    DeviceMapping& m = ctx->mapping;
    m.pageOriginX *= r;
    m.pageOriginY *= r;
    m.pageExtentX *= r;
    m.pageExtentY *= r;
    RecomputeScales(&m);
    return RecomputeDevice(ctx);
}

ErrorCode RemoveDrawingScale(RenderContext* ctx) {
    // The inverse of the factor in ApplyDrawingScale, taken before the scales are reset below.
    // Once they are 1, another call multiplies by 1 and changes nothing.
    double r = ctx->pageScale / ctx->drawingScale;
    DeviceMapping& m = ctx->mapping;
    m.pageOriginX *= r;
    m.pageOriginY *= r;
    m.pageExtentX *= r;
    m.pageExtentY *= r;
    ctx->pageScale = ctx->drawingScale = 1.0;
    RecomputeScales(&m);
    return RecomputeDevice(ctx);
}

// Takes the origin in the mapping's own units, with no drawing scale applied. The extents do not
// change, so xScale and yScale still hold and just the device matrix is recomputed.
ErrorCode SetRenderPageOrigin(RenderContext* ctx, double x, double y) {
    ctx->mapping.pageOriginX = x;
    ctx->mapping.pageOriginY = y;
    return RecomputeDevice(ctx);
}

ErrorCode ComputeDeviceMatrix(AffineMatrix* device, const DeviceMapping* m, const AffineMatrix* c) {
    AffineMatrix d;
    ErrorCode e = Guarded(
        [&] {
            // Current first, then the mapping: each row of the linear part is multiplied by its
            // axis scale, and the translation is mapped like a page point. With xScale 96 and both
            // origins 0, a tx of 2 becomes 192. The result is built in d, so `device` may be the
            // same matrix as `c`.
            d.m00 = m->xScale * c->m00;
            d.m01 = m->xScale * c->m01;
            d.m10 = m->yScale * c->m10;
            d.m11 = m->yScale * c->m11;
            d.tx = (c->tx - m->pageOriginX) * m->xScale + m->deviceOriginX;
            d.ty = (c->ty - m->pageOriginY) * m->yScale + m->deviceOriginY;
            *device = d;
        },
        d.m00, d.m01, d.m10, d.m11, d.tx, d.ty);
    return e;
}

// ---------------------------------------------------------------------------
// Points and lengths.

void TransformPoint(const RenderContext* ctx, double x, double y, double* outX, double* outY) {
    // Stops at the page or ancestor that `current` leads to, without rounding; MapPointToDevice
    // goes all the way to pixels.
    const AffineMatrix& m = ctx->current;
    double rx = m.m00 * x + m.m01 * y + m.tx;
    *outY = m.m10 * x + m.m11 * y + m.ty;
    *outX = rx;
}

// For vectors: the translation is left out, so a difference of two points maps to the difference
// of their images.
void ApplyLinearTransform(const RenderContext* ctx, double x, double y, double* outX, double* outY) {
    double l[4];
    Linear(ctx->current, l);
    ApplyMatrix2x2(l, x, y, outX, outY);
}

ErrorCode UntransformPoint(const RenderContext* ctx, double x, double y, double* outX, double* outY) {
    double l[4];
    Linear(ctx->current, l);
    double rx, ry;
    // Takes the translation off first, then solves for the local point instead of forming an
    // inverse. A matrix that cannot be solved gives an error and leaves the outputs untouched.
    ErrorCode e = Solve2x2(l, x - ctx->current.tx, y - ctx->current.ty, &rx, &ry);
    if (e) return e;
    *outX = rx;
    *outY = ry;
    return 0;
}

// Takes local coordinates and uses the combined matrix, so rounding happens once, at the end.
// MapXToDevice and MapYToDevice start from page coordinates instead and ignore `current`.
void MapPointToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY) {
    const AffineMatrix& d = ctx->device;
    double rx = d.m00 * x + d.m01 * y + d.tx, ry = d.m10 * x + d.m11 * y + d.ty;
    *outX = RoundToInt(rx);
    *outY = RoundToInt(ry);
}

void MapVectorToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY) {
    const AffineMatrix& d = ctx->device;
    *outX = RoundToInt(d.m00 * x + d.m01 * y);
    *outY = RoundToInt(d.m10 * x + d.m11 * y);
}

INT MapXToDevice(const RenderContext* ctx, double x) {
    const DeviceMapping& m = ctx->mapping;
    return RoundToInt((x - m.pageOriginX) * m.xScale + m.deviceOriginX);
}

INT MapYToDevice(const RenderContext* ctx, double y) {
    const DeviceMapping& m = ctx->mapping;
    return RoundToInt((y - m.pageOriginY) * m.yScale + m.deviceOriginY);
}

void PageToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY) {
    *outX = MapXToDevice(ctx, x);
    *outY = MapYToDevice(ctx, y);
}

// Undoes MapXToDevice and MapYToDevice, apart from the rounding. With the starting mapping, device
// (96, -96) gives page (1, 1).
void DeviceToPage(const RenderContext* ctx, INT x, INT y, double* outX, double* outY) {
    const DeviceMapping& m = ctx->mapping;
    *outX = (x - m.deviceOriginX) / m.xScale + m.pageOriginX;
    *outY = (y - m.deviceOriginY) / m.yScale + m.pageOriginY;
}

void PageLengthToDeviceX(const RenderContext* ctx, double length, INT* out) {
    *out = RoundToInt(length * ctx->mapping.xScale);
}
// The sign of yScale carries over: at -96 a length of 0.5 gives -48. A caller that needs a size
// has to take the absolute value. DeviceLengthToPageY keeps the sign in the same way.
void PageLengthToDeviceY(const RenderContext* ctx, double length, INT* out) {
    *out = RoundToInt(length * ctx->mapping.yScale);
}
void DeviceLengthToPageY(const RenderContext* ctx, INT pixels, double* out) { *out = pixels / ctx->mapping.yScale; }

void PaperToDrawingLength(const RenderContext* ctx, double length, double* out) {
    *out = length * ctx->drawingScale / ctx->pageScale;
}

// Two steps, paper to drawing units and then to pixels. At a page scale of 1 and a drawing scale
// of 48, a paper length of 0.5 is 24 drawing units, and an xScale of 2 makes that 48 pixels.
void PaperLengthToDeviceX(const RenderContext* ctx, double length, INT* out) {
    double d;
    PaperToDrawingLength(ctx, length, &d);
    PageLengthToDeviceX(ctx, d, out);
}
void PaperLengthToDeviceY(const RenderContext* ctx, double length, INT* out) {
    double d;
    PaperToDrawingLength(ctx, length, &d);
    PageLengthToDeviceY(ctx, d, out);
}
void DeviceLengthToPaperX(const RenderContext* ctx, INT pixels, double* out) {
    double d;
    DeviceLengthToPageX(ctx, pixels, &d);
    DrawingToPaperLength(ctx, d, out);
}
void DeviceLengthToPaperY(const RenderContext* ctx, INT pixels, double* out) {
    double d;
    DeviceLengthToPageY(ctx, pixels, &d);
    DrawingToPaperLength(ctx, d, out);
}

SHORT RoundToShort(double x) { return static_cast<SHORT>(RoundToInt(x)); }  // already within -32761..32760

// ---------------------------------------------------------------------------
// The transform stack.

ErrorCode CreateTransformStack(HLOCAL* out, INT capacity) {
    *out = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TransformStackHeader) + capacity * sizeof(TransformStackEntry));
    if (!*out) return kErrNoContext;
    auto* h = static_cast<TransformStackHeader*>(LocalLock(*out));
    h->capacity = capacity;
    h->count = 0;
    LocalUnlock(*out);
    return 0;
}

ErrorCode PushTransformStack(HLOCAL stack, const AffineMatrix* current, const AffineMatrix* device) {
    if (!stack) return kErrNoContext;
    auto* h = static_cast<TransformStackHeader*>(LocalLock(stack));
    if (!h) return kErrNoContext;
    // The block has to be unlocked before it is resized, as a locked one cannot move. It may then
    // lie elsewhere, so h is fetched anew, and the new capacity is written only after the resize
    // has succeeded.
    if (h->count >= h->capacity) {
        INT capacity = h->capacity * 2;
        LocalUnlock(stack);
        // The block keeps its handle; on failure it keeps its entries too.
        if (!LocalReAlloc(stack, sizeof(TransformStackHeader) + capacity * sizeof(TransformStackEntry), LMEM_MOVEABLE))
            return kErrNoContext;
        h = static_cast<TransformStackHeader*>(LocalLock(stack));
        h->capacity = capacity;
    }
    auto* entries = reinterpret_cast<TransformStackEntry*>(h + 1);
    entries[h->count].current = *current;
    entries[h->count].device = *device;
    ++h->count;
    LocalUnlock(stack);
    return 0;
}

ErrorCode PopTransformStack(HLOCAL stack, AffineMatrix* current, AffineMatrix* device) {
    if (!stack) return kErrNoContext;
    auto* h = static_cast<TransformStackHeader*>(LocalLock(stack));
    if (!h) return kErrNoContext;
    ErrorCode e = kErrNoContext;
    // An empty stack gives an error and leaves both matrices alone. The block keeps its capacity
    // after a pop.
    if (h->count > 0) {
        const auto* entries = reinterpret_cast<const TransformStackEntry*>(h + 1);
        --h->count;
        *current = entries[h->count].current;
        *device = entries[h->count].device;
        e = 0;
    }
    LocalUnlock(stack);
    return e;
}

// Saves the two matrices but not the mapping or the scales. If the mapping changes before the pop,
// the device matrix that comes back still belongs to the old mapping.
ErrorCode PushRenderTransform(RenderContext* ctx) {
    ErrorCode e = PushTransformStack(ctx->transformStack, &ctx->current, &ctx->device);
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

ErrorCode PopRenderTransform(RenderContext* ctx) {
    ErrorCode e = PopTransformStack(ctx->transformStack, &ctx->current, &ctx->device);
    return e ? ReportError(e, nullptr, kLine + 4) : 0;
}

// ---------------------------------------------------------------------------
// Matrices.

XformRecord XformFromTransformRow(const TransformRow& row) {
    // Turns the flip bytes into factors of 1 or -1, so they can be multiplied into matrices and
    // compared by product. Width and height are not carried over.
    return XformRecord{row.Angle.value, row.LocPinX.value, row.LocPinY.value, row.PinX.value,
                       row.PinY.value,  FlipFactor(row.FlipX), FlipFactor(row.FlipY)};
}

namespace {

// The shape transform, scaled, multiplied into the current matrix; the
// device matrix is the caller's to recompute (once after several).
ErrorCode ConcatIntoCurrent(RenderContext* ctx, const XformRecord& x, double sx, double sy) {
    AffineMatrix& m = ctx->current;
    bool domain = false;
    UINT faults = FpGuard([&] {
        double a[4], l[4], t[2], at[2];
        Linear(m, a);
        // Without rotation or flips, L is just diag(sx, sy), so the columns are scaled in place
        // and no cosine is needed. From an identity matrix with unit scales, pin (3, 2) and local
        // pin (1, 1) give a translation of (2, 1).
        if (x.flipX == 1 && x.flipY == 1 && x.angle == 0.0) {
            ApplyMatrix2x2(a, x.pinX - x.locPinX * sx, x.pinY - x.locPinY * sy, &at[0], &at[1]);
            m.tx += at[0];
            m.ty += at[1];
            m.m00 *= sx;
            m.m10 *= sx;
            m.m01 *= sy;
            m.m11 *= sy;
            return;
        }
        // cos and sin fail (EDOM) only for an infinite angle; tested on the
        // angle itself, as optimised code need not set errno.
        if ((domain = std::isinf(x.angle))) return;
        LocalToParentMatrix(x, sx, sy, l, t);
        double p[4];
        // The shape's matrix goes on the right, so points pass through it before the old current
        // matrix. Its translation is therefore turned by the old linear part, kept in `a`, and
        // added to the old tx and ty.
        MultiplyMatrix2x2(p, a, l);
        ApplyMatrix2x2(a, t[0], t[1], &at[0], &at[1]);
        SetLinear(&m, p);
        m.tx += at[0];
        m.ty += at[1];
    });
    // A bad argument to cos or sin is "Number overflow.", whatever else it raised.
    ErrorCode e = domain ? kErrFpOverflow : FaultCode(faults, m.m00, m.m01, m.m10, m.m11, m.tx, m.ty);
    return e ? RaiseProgramError(e) : 0;
}

}  // namespace

ErrorCode ConcatScaledShapeTransform(RenderContext* ctx, const XformRecord& x, double sx, double sy) {
    // On an error the device matrix is not recomputed and may no longer match `current`; a caller
    // that goes on has to restore both, for instance by a pop.
    ErrorCode e = ConcatIntoCurrent(ctx, x, sx, sy);
    return e ? e : RecomputeDevice(ctx);
}

ErrorCode ConcatShapeTransform(RenderContext* ctx, const XformRecord& x) {
    return ConcatScaledShapeTransform(ctx, x, 1.0, 1.0);
}

ErrorCode ConcatTransformRow(RenderContext* ctx, const TransformRow& row) {
    return ConcatShapeTransform(ctx, XformFromTransformRow(row));
}

// Besides reading the row, this multiplies its transform into ctx. The cursor is put back where it
// was, also after an error, so it can be called in the middle of a walk over the sheet's cells.
ErrorCode GetShapeLocalTransformRow(SheetCursor* cursor, WORD shape, RenderContext* ctx, TransformRow* out) {
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    ErrorCode e = SeekSheetCell(cursor, shape, 1, 1, kNoCell);
    // A shape without the row counts as untransformed: ctx stays as it is, the call succeeds, and
    // `out` is not written.
    if (e == 1) {
        e = 0;
    } else if (e) {
        ReportError(e, nullptr, kLine + 5);
    } else {
        TransformRow row;
        std::memcpy(&row, cursor->rowRef->address, sizeof row);
        if (out) std::memcpy(out, &row, offsetof(TransformRow, FlipX));  // the seven cells
        e = ConcatTransformRow(ctx, row);
    }
    ErrorCode r = SeekCellAddress(cursor, &saved);
    // An error in moving back is reported only if nothing failed earlier, so the first cause is
    // kept.
    if (!e && r) e = ReportError(r, nullptr, kLine + 6);
    return e;
}

ErrorCode GetShapeLocalTransform(SheetCursor* cursor, WORD shape, RenderContext* ctx) {
    return GetShapeLocalTransformRow(cursor, shape, ctx, nullptr);
}

ErrorCode GetShapeToAncestorMatrix(AffineMatrix* out, BlockRef* store, WORD shape, WORD stop) {
    // a and t map the shape's local coordinates to the level reached so far. They start as
    // identity, which is also the result when the walk visits nothing.
    double a[4] = {1, 0, 0, 1}, t[2] = {0, 0};
    ErrorCode e = WalkChain(store, shape, stop, false, [&](WORD id, WORD type, const TransformRow& row) -> ErrorCode {
        XformRecord x = XformFromTransformRow(row);
        // The picture's own angle and flips are replaced, not added to. The cancelling values
        // cover the groups up to id 0, whatever `stop` the caller gave.
        if (type == kSheetForeign) {
            // Pictures stay upright and unmirrored: the groups' rotation and
            // mirroring are cancelled, their pins still followed.
            ErrorCode g = GetGroupFlipsAndAngle(&x.angle, &x.flipX, &x.flipY, store, id, 0);
            if (g) return g;
        }
        double l[4], lt[2];
        LocalToParentMatrix(x, 1.0, 1.0, l, lt);
        // With no rotation, flip or scale on either side the translations simply add. A shape
        // offset of (1, 0) in a group offset by (8, 3) gives (9, 3).
        if (IsIdentity2x2(a) && IsIdentity2x2(l)) {
            t[0] += lt[0];
            t[1] += lt[1];
            return 0;
        }
        double p[4], q[2];
        // The parent's matrix goes on the left, since it applies after what has been gathered. The
        // old t passes through l before the parent's own offset is added.
        MultiplyMatrix2x2(p, l, a);
        ApplyMatrix2x2(l, t[0], t[1], &q[0], &q[1]);
        std::memcpy(a, p, sizeof a);
        t[0] = lt[0] + q[0];
        t[1] = lt[1] + q[1];
        return 0;
    });
    if (e) return ReportError(e, nullptr, kLine + 7);
    *out = AffineMatrix{a[0], a[1], a[2], a[3], t[0], t[1]};
    return 0;
}

ErrorCode SetRenderShapeTransform(RenderContext* ctx, BlockRef* store, WORD shape, WORD stop) {
    AffineMatrix m;
    ErrorCode e = GetShapeToAncestorMatrix(&m, store, shape, stop);
    if (e) return e;
    // Replaces the current matrix, whatever was multiplied into it before. If the walk fails, the
    // context is left as it was.
    ctx->current = m;
    return RecomputeDevice(ctx);
}

ErrorCode SetPaperSpaceTransform(RenderContext* ctx) {
    double r = ctx->drawingScale / ctx->pageScale;
    // The negative y factor meets the negative yScale, so paper y runs downwards on the device:
    // with the starting mapping, paper (1, 1) lands on (96, 96). The origins are zeroed in the
    // mapping itself, so a later pop does not bring them back.
    ctx->current = AffineMatrix{r, 0, 0, -r, 0, 0};
    ctx->mapping.pageOriginX = ctx->mapping.pageOriginY = 0;
    ctx->mapping.deviceOriginX = ctx->mapping.deviceOriginY = 0;
    return RecomputeDevice(ctx);
}

namespace {

const KnownShapeSheet* g_knownSheet = nullptr;  // the innermost scope

// The groups from `parent` up to the stop.
ErrorCode WalkGroups(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD parent, WORD stop) {
    // Adds to the caller's values, which have to start at angle 0 and flips 1.
    if (parent == stop) return 0;
    INT k = 1;
    return WalkChain(store, parent, stop, true, [&](WORD, WORD, const TransformRow& row) -> ErrorCode {
        INT gx = FlipFactor(row.FlipX), gy = FlipFactor(row.FlipY);
        // Builds the inverse of the groups' combined rotation and mirroring. k is the product of
        // the flips met so far, as a single mirroring reverses the sense of a turn. An inner group
        // at 0.5 with FlipX makes k -1 and the angle 0.5; an unflipped outer group at 0.2 then
        // makes it 0.7, with flipX -1.
        k *= gx * gy;
        *flipX *= gx;
        *flipY *= gy;
        *angle -= row.Angle.value * k;
        return 0;
    });
}

}  // namespace

KnownShapeSheet::KnownShapeSheet(const RenderContext* ctx, const BlockRef* store, WORD shape, ShapeSheetFacts facts)
    : ctx_(ctx), store_(store), shape_(shape), facts_(facts), outer_(g_knownSheet) {
    // Scopes form a chain through outer_, and the destructor puts the previous one back. They have
    // to end in the reverse order of their creation, as local variables do.
    g_knownSheet = this;
}

KnownShapeSheet::~KnownShapeSheet() { g_knownSheet = outer_; }

ShapeSheetFacts KnownShapeSheet::Find(const RenderContext* ctx, const BlockRef* store, WORD shape) {
    const KnownShapeSheet* k = g_knownSheet;
    // Looks at the innermost scope alone; a match further out is not found. Context, store and
    // shape must all agree, otherwise the default facts come back.
    if (!k || k->ctx_ != ctx || k->store_ != store || k->shape_ != shape || !store) return ShapeSheetFacts{};
    return k->facts_;
}

namespace {
const WalkStoreHandle* g_walkStore = nullptr;  // the innermost scope
}  // namespace

WalkStoreHandle::WalkStoreHandle(BlockRef* store)
    : store_(store), handle_(store ? AddressToHandle32(store) : 0), outer_(g_walkStore) {
    g_walkStore = this;
}

WalkStoreHandle::~WalkStoreHandle() {
    g_walkStore = outer_;
    // Unlinked first, so Find can no longer return this handle once it has been released.
    if (handle_) ReleaseHandle32(handle_);
}

DWORD WalkStoreHandle::Find(const BlockRef* store) {
    // Unlike KnownShapeSheet::Find, this searches the outer scopes too, as a handle depends on the
    // store alone. 0 means that none was found.
    for (const WalkStoreHandle* w = g_walkStore; w && store; w = w->outer_)
        if (w->store_ == store) return w->handle_;
    return 0;
}

ShapeStoreHandle::ShapeStoreHandle(BlockRef* store) : handle_(WalkStoreHandle::Find(store)), own_(false) {
    // Borrows the handle of an enclosing WalkStoreHandle if there is one and makes its own
    // otherwise. own_ records which, so a borrowed handle is left for its scope to release; this
    // object must not outlive that scope.
    if (!handle_) {
        handle_ = AddressToHandle32(store);
        own_ = true;
    }
}

ShapeStoreHandle::~ShapeStoreHandle() {
    if (own_) ReleaseHandle32(handle_);
}

ErrorCode GetGroupFlipsAndAngle(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD shape, WORD stop) {
    *angle = 0;
    *flipX = *flipY = 1;
    ErrorCode e = 0;
    // The shape's own angle and flips do not count; the walk begins at its parent.
    WORD parent = ParentOf(store, shape, &e);
    if (!e) e = WalkGroups(angle, flipX, flipY, store, parent, stop);
    return e ? ReportError(e, nullptr, kLine + 9) : 0;
}

ErrorCode GetParentGroupFlipsAndAngle(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD parent, WORD stop) {
    *angle = 0;
    *flipX = *flipY = 1;
    // The same result as GetGroupFlipsAndAngle for a caller that already knows the parent, which
    // saves reading the shape's sheet.
    ErrorCode e = WalkGroups(angle, flipX, flipY, store, parent, stop);
    return e ? ReportError(e, nullptr, kLine + 9) : 0;
}

ErrorCode GetChainAngleAndFlips(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD shape, WORD stop) {
    *angle = 0;
    *flipX = *flipY = 1;
    ErrorCode e = WalkChain(store, shape, stop, false, [&](WORD, WORD, const TransformRow& row) -> ErrorCode {
        // Gathers the actual total, the shape itself included, not the cancelling values that
        // WalkGroups builds. Each level's flips mirror the angle gathered below it before its own
        // is added: a shape at 0.3 in a group at 0.1 with FlipX gives -0.3 + 0.1 = -0.2.
        INT gx = FlipFactor(row.FlipX), gy = FlipFactor(row.FlipY);
        *angle = gx * gy * *angle + row.Angle.value;
        *flipX *= gx;
        *flipY *= gy;
        return 0;
    });
    return e ? ReportError(e, nullptr, kLine + 10) : 0;
}

void MakeXformRecord(XformRecord* out, const ShapeDrawRecord& info) { *out = XformFromTransformRow(info.transform); }

ErrorCode SetTextLayoutTransform(RenderContext* ctx, double* textAngle, const ShapeDrawRecord& info, WORD stop) {
    INT gx, gy;
    BlockRef* store = ShapeDrawStore(info);
    const WORD parent = KnownShapeSheet::Find(ctx, store, info.sheetId).parent;
    ErrorCode e = 0;
    KeptParentChain chain;
    // 0xFFFF stands for a parent that is not known, so it is read from the sheet. A known parent
    // allows a lookup of the kept chain by store, parent and stop; a fresh result is kept only if
    // the walk succeeded.
    if (parent == 0xFFFF) {
        e = GetGroupFlipsAndAngle(textAngle, &gx, &gy, store, info.sheetId, stop);
    } else if (GetKeptParentChain(ctx->renderCache, store, parent, stop, &chain)) {
        *textAngle = chain.angle;
        gx = chain.flipX;
        gy = chain.flipY;
    } else if ((e = GetParentGroupFlipsAndAngle(textAngle, &gx, &gy, store, parent, stop)) == 0) {
        KeepParentChain(ctx->renderCache, KeptParentChain{store, parent, stop, *textAngle, gx, gy});
    }
    if (e) return e;
    const TransformRow& t = info.textTransform;
    INT fx = gx * FlipFactor(info.transform.FlipX), fy = gy * FlipFactor(info.transform.FlipY);
    *textAngle = (info.transform.Angle.value - *textAngle) * gx * gy + fx * fy * t.Angle.value;
    const double w = t.Width.value, h = t.Height.value;
    // Three steps into the current matrix, the device matrix made once from
    // the last (a failed step leaves both to the caller's pop).
    if ((e = ConcatIntoCurrent(ctx, XformRecord{t.Angle.value, t.LocPinX.value, t.LocPinY.value, t.PinX.value,
                                                t.PinY.value, 1, 1}, 1.0, 1.0)) != 0)
        return e;
    // Mirrors about the centre of the text block by the net flips of groups and shape. As these
    // are already in the current matrix, the second mirroring cancels them and the block keeps its
    // place. Without net flips this step changes nothing.
    if ((e = ConcatIntoCurrent(ctx, XformRecord{0.0, w / 2, h / 2, w / 2, h / 2, fx, fy}, 1.0, 1.0)) != 0) return e;
    double paperHeight;
    DrawingToPaperLength(ctx, h, &paperHeight);
    double r = ctx->drawingScale / ctx->pageScale;
    // Leaves local coordinates in paper units with y running down from the block's top edge. With
    // r = 48, h = 48 and a paperHeight of 1, the translation is h/2 + 48 * 1/2 = 48, so y = 0 maps
    // to 48, the top, and y = 1 to 0.
    e = ConcatIntoCurrent(ctx, XformRecord{0.0, 0.0, paperHeight / 2, 0.0, h / 2, 1, -1}, r, r);
    return e ? e : RecomputeDevice(ctx);
}

// ---------------------------------------------------------------------------
// Group re-expressions.

ErrorCode ExpressRowInGroup(TransformRow* out, const TransformRow& group, const TransformRow& shape) {
    INT gx = FlipFactor(group.FlipX), gy = FlipFactor(group.FlipY);
    double angle = 0, pinX = 0, pinY = 0;
    ErrorCode e = Guarded(
        [&] {
            // Undoes the group's transform: shift by its pin, turn back by its angle, mirror, then
            // add its local pin. For a group with pin (10, 10), local pin (2, 2), angle 0 and
            // FlipX, a shape pin of (11, 12) becomes (-1 + 2, 2 + 2) = (1, 4).
            angle = (shape.Angle.value - group.Angle.value) * gx * gy;
            double c = std::cos(-group.Angle.value), s = std::sin(-group.Angle.value);
            double px = shape.PinX.value - group.PinX.value, py = shape.PinY.value - group.PinY.value;
            pinX = (px * c - py * s) * gx + group.LocPinX.value;
            pinY = (px * s + py * c) * gy + group.LocPinY.value;
        },
        angle, pinX, pinY);
    if (e) return e;
    // `out` is written only after the calculation has passed, so it may be the shape's own row and
    // is untouched on an error. Width and height are not set here.
    out->Angle.value = angle;
    out->FlipX = FlipFactor(shape.FlipX) * gx == -1;
    out->FlipY = FlipFactor(shape.FlipY) * gy == -1;
    out->LocPinX = shape.LocPinX;
    out->LocPinY = shape.LocPinY;
    out->PinX.value = pinX;
    out->PinY.value = pinY;
    return 0;
}

void ExpressRowInParentGroup(TransformRow* out, const TransformRow& group, const TransformRow& shape,
                             INT flipsOnly) {
    INT gx = FlipFactor(group.FlipX), gy = FlipFactor(group.FlipY);
    // Carries over just the mirroring. A group flipped on one axis toggles the shape's FlipY; one
    // flipped on both amounts to a half turn, so the flips stay as they are. Angle and pins are
    // not written.
    if (flipsOnly) {
        out->FlipX = shape.FlipX;
        out->FlipY = gx * gy == -1 ? !shape.FlipY : shape.FlipY;
        return;
    }
    out->FlipX = (shape.FlipX != 0) != (group.FlipX != 0);
    out->FlipY = (shape.FlipY != 0) != (group.FlipY != 0);
    // The reverse of ExpressRowInGroup: a shape at -0.3 in a group at 0.2 with FlipX comes out at
    // 0.3 + 0.2 = 0.5. `out` may be the shape's row, but not the group's, whose angle is still
    // needed after this line.
    out->Angle.value = gx * gy * shape.Angle.value + group.Angle.value;
    out->LocPinX = shape.LocPinX;
    out->LocPinY = shape.LocPinY;
    double dx = (shape.PinX.value - group.LocPinX.value) * gx, dy = (shape.PinY.value - group.LocPinY.value) * gy;
    double c = std::cos(group.Angle.value), s = std::sin(group.Angle.value);
    out->PinX.value = dx * c - dy * s + group.PinX.value;
    out->PinY.value = dx * s + dy * c + group.PinY.value;
}

// ---------------------------------------------------------------------------
// 2 x 2 matrices.

void SetMatrix2x2(double out[4], double a, double b, double c, double d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// An exact comparison: a matrix that is off by a rounding error takes the general path, which
// gives the right result as well.
INT IsIdentity2x2(const double m[4]) { return m[0] == 1.0 && m[1] == 0.0 && m[2] == 0.0 && m[3] == 1.0; }

void MultiplyMatrix2x2(double out[4], const double a[4], const double b[4]) {
    // Computed into r first, so `out` may be the same array as `a` or `b`.
    double r[4] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                   a[2] * b[1] + a[3] * b[3]};
    std::memcpy(out, r, sizeof r);
}

void ApplyMatrix2x2(const double m[4], double x, double y, double* outX, double* outY) {
    double rx = m[0] * x + m[1] * y;
    *outY = m[2] * x + m[3] * y;
    *outX = rx;
}

ErrorCode Solve2x2(const double m[4], double b0, double b1, double* x, double* y) {
    if (IsIdentity2x2(m)) {
        *x = b0;
        *y = b1;
        return 0;
    }
    double rx = 0, ry = 0;
    ErrorCode e = Guarded(
        [&] {
            double r0[3] = {m[0], m[1], b0}, r1[3] = {m[2], m[3], b1};
            // Puts the row with the larger first coefficient on top, so that a zero there is not
            // divided by. For {0, 2, 4, 0} and (6, 8) the rows swap to 4x = 8 and 2y = 6, giving x
            // = 2 and y = 3.
            if (std::fabs(r0[0]) < std::fabs(r1[0])) std::swap(r0, r1);
            double f = -(r1[0] / r0[0]);
            r1[1] += f * r0[1];
            r1[2] += f * r0[2];
            // With a singular matrix the divisor here, or r0[0] above, is zero. The guard and the
            // test of rx and ry turn that into an error, and the caller's x and y are not written.
            ry = r1[2] / r1[1];
            rx = (r0[2] - ry * r0[1]) / r0[0];
        },
        rx, ry);
    if (e) return e;
    *x = rx;
    *y = ry;
    return 0;
}
