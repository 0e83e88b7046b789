// The render context's life, its mapping from page to device, the transform
// stack, and the matrices that take a shape's local coordinates to its
// ancestors, the page and the device. The record itself and the arithmetic
// the geometry model needs first live in geometry/base/render_context.h.
//
// Guarded operations run their arithmetic with floating-point faults
// recorded; a fault (or a result that is not finite) is reported and
// returned as the program's error code, and whatever was written before it
// stays written.
#pragma once

#include <cstring>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"

struct SheetCursor;

// A local-to-parent transform: pin + R(angle) * diag(fx, fy) * (q - local pin).
struct XformRecord {
    double angle;  // radians
    double locPinX, locPinY;
    double pinX, pinY;
    INT flipX, flipY;  // +1, or -1 when flipped
};

// Entries of the transform stack: the current matrix, then the device matrix.
struct TransformStackEntry {
    AffineMatrix current;
    AffineMatrix device;
};
static_assert(sizeof(TransformStackEntry) == 96);

// The stack block: {capacity, count}, then capacity entries.
struct TransformStackHeader {
    INT capacity;
    INT count;
};
static_assert(sizeof(TransformStackHeader) == 8);

constexpr INT kTransformStackInitial = 3;
constexpr ErrorCode kErrNoContext = 0xFFFF;  // no stack room, no such row, nothing to pop


// Two mappings describe the same device geometry exactly when their bytes do.
inline bool SameDeviceMapping(const DeviceMapping& a, const DeviceMapping& b) {
    return std::memcmp(&a, &b, sizeof(DeviceMapping)) == 0;
}

// Fills the formula engine's point mapping (MapPointBetweenShapes) with the
// renderer's; done when the library loads.
void RegisterRenderContext();

// Life and device.
ErrorCode InitRenderContext(RenderContext* ctx);
ErrorCode FreeRenderContext(RenderContext* ctx);
ErrorCode CreateRenderContext(RenderContext** out);
ErrorCode DestroyRenderContext(RenderContext* ctx);  // null accepted
ErrorCode SetRenderDevice(RenderContext* ctx, HDC dc, WORD flags);

// What releases an attached render cache when a context is freed; filled in
// by the render caches at start-up. Nothing registered: nothing to release.
struct RenderCacheRelease {
    ErrorCode (*ReleaseRenderCaches)(RenderContext* ctx);
    ErrorCode (*ReleaseRenderShapeCache)(RenderContext* ctx);
};
void RegisterRenderCacheRelease(const RenderCacheRelease* release);

// Mapping; each recomputes the device matrix.
ErrorCode SetRenderViewport(RenderContext* ctx, BlockRef* page, INT deviceOriginX, INT deviceOriginY,
                            INT deviceExtentX, INT deviceExtentY, double pageOriginX, double pageOriginY,
                            double pageExtentX, double pageExtentY);
ErrorCode ApplyDrawingScale(RenderContext* ctx, BlockRef* page);
ErrorCode RemoveDrawingScale(RenderContext* ctx);
ErrorCode SetRenderPageOrigin(RenderContext* ctx, double x, double y);
// Guarded: device = mapping applied to current.
ErrorCode ComputeDeviceMatrix(AffineMatrix* device, const DeviceMapping* mapping, const AffineMatrix* current);

// Points.
void TransformPoint(const RenderContext* ctx, double x, double y, double* outX, double* outY);
void ApplyLinearTransform(const RenderContext* ctx, double x, double y, double* outX, double* outY);
// The inverse of the current matrix; a singular one gives the solve's error
// (reported there) and leaves the outs unwritten.
ErrorCode UntransformPoint(const RenderContext* ctx, double x, double y, double* outX, double* outY);
void MapPointToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY);
void MapVectorToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY);
void PageToDevice(const RenderContext* ctx, double x, double y, INT* outX, INT* outY);
INT MapXToDevice(const RenderContext* ctx, double x);
INT MapYToDevice(const RenderContext* ctx, double y);
void DeviceToPage(const RenderContext* ctx, INT x, INT y, double* outX, double* outY);

// Lengths. The y forms carry the sign of the y scale (negative on a y-up page).
void PageLengthToDeviceX(const RenderContext* ctx, double length, INT* out);
void PageLengthToDeviceY(const RenderContext* ctx, double length, INT* out);
void DeviceLengthToPageY(const RenderContext* ctx, INT pixels, double* out);
void PaperToDrawingLength(const RenderContext* ctx, double length, double* out);
void PaperLengthToDeviceX(const RenderContext* ctx, double length, INT* out);
void PaperLengthToDeviceY(const RenderContext* ctx, double length, INT* out);
void DeviceLengthToPaperX(const RenderContext* ctx, INT pixels, double* out);
void DeviceLengthToPaperY(const RenderContext* ctx, INT pixels, double* out);

SHORT RoundToShort(double x);

// The transform stack.
ErrorCode CreateTransformStack(HLOCAL* out, INT capacity);
ErrorCode PushTransformStack(HLOCAL stack, const AffineMatrix* current, const AffineMatrix* device);
ErrorCode PopTransformStack(HLOCAL stack, AffineMatrix* current, AffineMatrix* device);
ErrorCode PushRenderTransform(RenderContext* ctx);
ErrorCode PopRenderTransform(RenderContext* ctx);

// Matrices.
XformRecord XformFromTransformRow(const TransformRow& row);
ErrorCode ConcatShapeTransform(RenderContext* ctx, const XformRecord& xform);
ErrorCode ConcatScaledShapeTransform(RenderContext* ctx, const XformRecord& xform, double sx, double sy);
ErrorCode ConcatTransformRow(RenderContext* ctx, const TransformRow& row);
// Enters the shape's stored transform below the current one; no such sheet
// or row leaves the matrix as it is. The cursor ends where it began.
ErrorCode GetShapeLocalTransform(SheetCursor* cursor, WORD shape, RenderContext* ctx);
ErrorCode GetShapeLocalTransformRow(SheetCursor* cursor, WORD shape, RenderContext* ctx, TransformRow* out);
// Local coordinates of the shape to those of the stop sheet (0: the page).
// 65535 for a sheet on the way without a transform row.
ErrorCode GetShapeToAncestorMatrix(AffineMatrix* out, BlockRef* store, WORD shape, WORD stop);
ErrorCode SetRenderShapeTransform(RenderContext* ctx, BlockRef* store, WORD shape, WORD stop);
ErrorCode SetPaperSpaceTransform(RenderContext* ctx);

// The record of the shape's transform row inside the info.
void MakeXformRecord(XformRecord* out, const ShapeDrawRecord& info);
// Appends the map from the text layout space (origin at the text block's
// top left, y down, paper units) to the shape's coordinates, with the text
// block mirrored back so that text is never drawn mirrored; *textAngle is
// the angle at which the text shows on the page.
ErrorCode SetTextLayoutTransform(RenderContext* ctx, double* textAngle, const ShapeDrawRecord& info, WORD stop);

// What the sheet record of a shape being measured or drawn says, known to
// whoever set it (from the sheet the cache's fill is on, or what the fill
// kept for drawing, which serves only while the shape's box entry is
// valid); 65535 for what is not known. While the scope lives,
// SetTextLayoutTransform reads no sheet to find the shape's parent (and a
// shape whose parent is the stop walks no chain), and a shape known not to
// be a foreign object has no foreign object record read.
struct ShapeSheetFacts {
    WORD parent = 0xFFFF;
    WORD type = 0xFFFF;  // the sheet's block type
    // The shape's box entry was valid when these were given (a drawing from
    // the record a pass cache kept): within that drawing it stays so.
    bool boxValid = false;
};
class KnownShapeSheet {
public:
    KnownShapeSheet(const RenderContext* ctx, const BlockRef* store, WORD shape, ShapeSheetFacts facts);
    ~KnownShapeSheet();
    KnownShapeSheet(const KnownShapeSheet&) = delete;
    KnownShapeSheet& operator=(const KnownShapeSheet&) = delete;
    // What is known of the shape of the context's store; all unknown when
    // no scope for it lives.
    static ShapeSheetFacts Find(const RenderContext* ctx, const BlockRef* store, WORD shape);

private:
    const RenderContext* ctx_;
    const BlockRef* store_;
    WORD shape_;
    ShapeSheetFacts facts_;
    const KnownShapeSheet* outer_;
};

// A 32-bit handle of a store, held by a walk over its shapes from start to
// end, so that the records of its shapes name the store without a handle
// (and its look-up) of their own. Scopes nest; the innermost of the store
// serves.
class WalkStoreHandle {
public:
    explicit WalkStoreHandle(BlockRef* store);
    ~WalkStoreHandle();
    WalkStoreHandle(const WalkStoreHandle&) = delete;
    WalkStoreHandle& operator=(const WalkStoreHandle&) = delete;
    // The handle a walk holds for the store; 0 when none does.
    static DWORD Find(const BlockRef* store);

private:
    const BlockRef* store_;
    DWORD handle_;
    const WalkStoreHandle* outer_;
};
// A handle of the store for one shape's record: the walk's, or one of its
// own (released with it) when no walk holds one.
class ShapeStoreHandle {
public:
    explicit ShapeStoreHandle(BlockRef* store);
    ~ShapeStoreHandle();
    ShapeStoreHandle(const ShapeStoreHandle&) = delete;
    ShapeStoreHandle& operator=(const ShapeStoreHandle&) = delete;
    DWORD get() const { return handle_; }

private:
    DWORD handle_;
    bool own_;
};

// Angles and flips along the chain of parents.
ErrorCode GetGroupFlipsAndAngle(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD shape, WORD stop);
// As GetGroupFlipsAndAngle, from the shape's parent as given.
ErrorCode GetParentGroupFlipsAndAngle(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD parent, WORD stop);
ErrorCode GetChainAngleAndFlips(double* angle, INT* flipX, INT* flipY, BlockRef* store, WORD shape, WORD stop);

// Re-expressing a shape's row when it enters a group (out in the group's
// local coordinates) and when the group is taken apart (out in the group's
// parent's coordinates).
ErrorCode ExpressRowInGroup(TransformRow* out, const TransformRow& group, const TransformRow& shape);
void ExpressRowInParentGroup(TransformRow* out, const TransformRow& group, const TransformRow& shape,
                             INT flipsOnly);

// 2 x 2 matrices, row by row.
void SetMatrix2x2(double out[4], double a, double b, double c, double d);
INT IsIdentity2x2(const double m[4]);
void MultiplyMatrix2x2(double out[4], const double a[4], const double b[4]);
void ApplyMatrix2x2(const double m[4], double x, double y, double* outX, double* outY);
// Guarded; a singular matrix gives the fault's code.
ErrorCode Solve2x2(const double m[4], double b0, double b1, double* x, double* y);
