/*
 * Reads the Geometry sections of a sheet into a list of path objects, answers length,
 * nearest-point and extent questions from that list, and writes a list of paths out as a new
 * shape. ReadShape does the reading; ReadFromSheet and CreateShapeGeometry are two ways into it,
 * one opening its own cursor and the other using the caller's. The methods that measure walk the
 * list and skip its null entries, so a path object is not made just to find that it is empty. The
 * two extent functions first build a single transform and then share TraceWithTransform, which
 * creates a temporary shape object and releases it before returning.
 */
#include "geometry/shapes/geom_shape.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/component/class_table.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/base/render_context.h"
#include "geometry/base/transform.h"
#include "platform/kernel/handles.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {
// Base of the third argument to ReportError. The calls below add 1 to 5, a different offset for
// each, so a new call needs an offset of its own.
constexpr SHORT kLine = 28700;
}  // namespace

PLX_DEFINE_CLASS(CShape, CVCOMObject, CLSID_CShape, IID_IGeomShape, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CShape)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IGeomShape, IGeomShape)
PLX_INTERFACE_MAP_END()

CPathList::~CPathList() {
    // The entries are interface pointers stored under the base list's element type, so the
    // references are given back here before RemoveAll drops the entries. Null entries hold no
    // reference.
    for (INT i = 0; i < count; ++i)
        if (items[i]) Path(i)->Release();
    RemoveAll();
}

// Appends one entry per child block without clearing the list first, so an index equals its child
// block number only when the object starts with no paths. On failure the entries added so far stay
// in the list.
STDMETHODIMP CShape::ReadShape(const ShapeDrawRecord* record, SheetCursor* cursor) {
    lineRow = record->line;
    fillBytes = record->fill;
    // Both scales start at 1, so the ratio is 1 unless GetDrawingScale changes them. A page scale
    // of 1 with a drawing scale of 48 gives 1/48.
    double pageScale = 1, drawingScale = 1;
    GetDrawingScale(ShapeDrawStore(*record), &pageScale, nullptr, &drawingScale, nullptr);
    scaleRatio = pageScale / drawingScale;
    // As ReadGeometrySection reads a section, on the shape's sheet where the
    // cursor stands, the cursor left as it was: one cursor (the caller's, put
    // back once, or a sibling of it) goes through all the sections, each read
    // in one pass. Most child blocks are no Geometry section: their (empty)
    // paths are made when asked for.
    return WithMovableCursor(cursor, kNoSection, [&](SheetCursor* c) -> HRESULT {
        const WORD sheet = c->sheet;
        // Past the sheet's ordered children no Geometry section stands: the
        // seek that would find none there is not made.
        const WORD sections = GeometrySectionBound(c);
        // Once set, this stays set: the remaining child blocks get null entries without another
        // seek or header read. Either the section bound or ReadGeometryHeader can set it.
        bool noLater = false;
        for (WORD i = 0; i < record->childCount; ++i) {
            if (i >= sections) noLater = true;
            // Reading a section can leave the cursor on another sheet, so it is brought back
            // before the next header is read. When it has not moved, the seek is saved.
            if (!noLater && c->sheet != sheet && SeekSheet(c, sheet) != 0) return E_UNEXPECTED;
            BYTE header = 0;
            if (noLater || !ReadGeometryHeader(c, i, &header, &noLater)) {
                // The null entry keeps later sections at their own index. With sections at child
                // blocks 0 and 2, entry 1 must exist or section 2 would be found at index 1.
                if (paths.AppendPath(nullptr)) return E_UNEXPECTED;
                continue;
            }
            IGeomPath* path = nullptr;
            HRESULT hr =
                CreateRegisteredObject(CLSID_CPath, nullptr, IID_IGeomPath, reinterpret_cast<void**>(&path));
            if (FAILED(hr)) return hr;
            if (!path) return E_UNEXPECTED;
            // The list takes over the path's reference only when AddPath succeeds. If reading the
            // rows or adding fails, the reference still belongs to this function and is released
            // here.
            if (path->GetPathObject()->ReadSectionRows(record, i, c, header) != 0 || FAILED(AddPath(path))) {
                path->Release();
                return E_UNEXPECTED;
            }
        }
        return S_OK;
    });
}

// Two references are in play when an entry is made on demand: the one from creation stays with the
// list, and the AddRef below is the caller's to release. The new path is stored, so a second call
// for the same index returns the same object.
STDMETHODIMP_(IGeomPath*) CShape::GetPath(INT index) {
    if (index < 0 || index >= paths.count) return nullptr;
    IGeomPath* p = paths.Path(index);
    if (!p) {
        p = NewGeomPath();  // the list's reference
        if (!p) return nullptr;
        paths.items[index] = reinterpret_cast<CGeomObject*>(p);
    }
    p->AddRef();
    return p;
}

// Looks at the stored entry directly, because asking GetPath would create the very path being
// tested for. A null shape gives false.
bool IsUnreadPath(IGeomShape* shape, INT index) {
    const CShape* s = shape ? shape->GetShapeObject() : nullptr;
    return s && index >= 0 && index < s->paths.count && !s->paths.Path(index);
}

// On failure the reference is not taken over, and the caller still has to release the path.
STDMETHODIMP CShape::AddPath(IGeomPath* path) { return paths.AppendPath(path) ? E_UNEXPECTED : S_OK; }

// Null output pointers are skipped, so a caller can ask for just the values it needs.
STDMETHODIMP CShape::GetStyle(LineFormatRow* line, FillFormatBytes* fill, double* ratio) {
    if (line) *line = lineRow;
    if (fill) *fill = fillBytes;
    if (ratio) *ratio = scaleRatio;
    return S_OK;
}

// Sums the lengths of the paths present; a shape with none gives 0 and success. If a path fails,
// *length keeps the sum of the paths before it.
STDMETHODIMP CShape::GetShapeLength(double* length) {
    *length = 0;
    for (INT i = 0; i < paths.count; ++i) {
        if (!paths.Path(i)) continue;  // empty
        double l = 0;
        HRESULT hr = paths.Path(i)->GetLength(&l);
        if (FAILED(hr)) return hr;
        *length += l;
    }
    return S_OK;
}

STDMETHODIMP CShape::ReadFromSheet(DWORD store, WORD sheet) {
    // A shape whose record cannot be read (reported there) has no child
    // count, and so no paths.
    ShapeDrawRecord record;
    // The result is not tested here: an unreadable record still goes through ReadShape with no
    // child blocks, which gives an empty shape.
    GetShapeDrawInfo(store, sheet, &record);
    BlockRef* s = ShapeDrawStore(record);
    if (!s) return E_UNEXPECTED;
    SheetCursor c;
    InitSheetCursor(&c, s, 0);
    // A sheet that cannot be sought counts as an empty shape and gives S_OK. A failed cursor
    // release is an error even when the reading went well.
    HRESULT hr = SeekSheet(&c, sheet) == 0 ? ReadShape(&record, &c) : S_OK;
    if (ReleaseSheetCursor(&c) != 0) return E_UNEXPECTED;
    return hr;
}

// Keeps the smallest of the paths' own nearest distances; on a tie the earlier path wins, because
// the comparison is strict. With no paths the result is success with the point (0, 0) and the
// distance DBL_MAX, so test the distance before using the point. If a path fails, the best result
// so far is still stored and the failure is returned.
STDMETHODIMP CShape::NearestPointOnShape(const double point[2], double nearest[2], double* distance) {
    double best = DBL_MAX, at[2] = {0, 0};
    HRESULT hr = S_OK;
    for (INT i = 0; i < paths.count; ++i) {
        if (!paths.Path(i)) continue;  // empty: nothing is near
        double q[2], d = DBL_MAX;
        if (FAILED(hr = paths.Path(i)->NearestPointOnPath(point, q, &d))) break;
        if (d < best) {
            best = d;
            at[0] = q[0];
            at[1] = q[1];
        }
    }
    if (nearest) {
        nearest[0] = at[0];
        nearest[1] = at[1];
    }
    if (distance) *distance = best;
    return hr;
}

STDMETHODIMP_(ErrorCode) CShape::CreateShapeFromPaths(WORD parent, ActionContext* action, WORD* shape) {
    if (shape) *shape = kNoShape;
    const GeometryModelServices* sv = GeometryServices();
    // The services are tested before anything is created, so a missing one leaves the store
    // untouched. SuspendEvents is left out of this test because it is optional.
    if (!sv || !sv->ActionStore || !sv->ActionUndoLog || !sv->GetUndoMark || !sv->UndoToMark || !sv->CreateShape ||
        !sv->DeleteSheet || !sv->UpdateShapeBounds)
        return kErrGeomUnsupported;
    BlockRef* store = sv->ActionStore(action);
    UndoLog* log = sv->ActionUndoLog(action);
    // The mark is taken before the shape is created, so that it stands ahead of the changes made
    // below. Without an undo log it is 0.
    const int mark = log ? sv->GetUndoMark(log) : 0;
    const int suspended = sv->SuspendEvents ? sv->SuspendEvents() : 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD id = kNoShape;
    ErrorCode e = sv->CreateShape(&c, parent, 0.5, 0.5, 1, 1, log, &id);
    for (INT i = 0; !e && i < paths.count; ++i) {
        // Writing a section may move the cursor, so it is put on the new sheet again before each
        // path and once more before the bounds are updated.
        if ((e = SeekSheet(&c, id)) != 0) break;
        IGeomPath* p = paths.Path(i);
        // A null entry or a path without segments writes no section, so section numbers in the new
        // shape need not match list indexes.
        if (p && p->GetSegmentCount() > 0) e = p->WriteSection(&c);
    }
    if (!e && (e = SeekSheet(&c, id)) == 0) e = sv->UpdateShapeBounds(&c, id, nullptr);
    // Called on success and on failure alike, with the first error, the mark and the suspension
    // state. It receives the address of id, which is why *shape is assigned after it.
    ErrorCode released = FinishShapeCreation(e, store, &id, &c, log, mark, suspended);
    if (shape) *shape = id;
    // An error from building the shape takes precedence; a failure in finishing alone is returned
    // as 1.
    if (e) return e;
    return released ? 1 : 0;
}

IGeomShape* NewGeomShape() {
    IGeomShape* shape = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&shape))))
        return nullptr;
    return shape;
}

ErrorCode CreateShapeGeometry(const ShapeDrawRecord* record, SheetCursor* cursor, IGeomShape** out) {
    *out = nullptr;
    IGeomShape* shape = NewGeomShape();
    if (!shape) return 1;
    // Nothing is handed out until the read succeeds, so a failing caller has no object to release.
    if (FAILED(shape->ReadShape(record, cursor))) {
        shape->Release();
        return 1;
    }
    *out = shape;
    return 0;
}

ErrorCode FindNearestPointOnShape(DWORD store, WORD sheet, const double point[2], double nearest[2],
                                  double* distance) {
    IGeomShape* shape = NewGeomShape();
    if (!shape) return ReportError(kErrOutOfMemory, nullptr, kLine + 1);
    HRESULT hr = shape->ReadFromSheet(store, sheet);
    if (SUCCEEDED(hr)) hr = shape->NearestPointOnShape(point, nearest, distance);
    // The object is released before the result is examined, so both outcomes share one release.
    shape->Release();
    return FAILED(hr) ? ReportError(kErrGeomUnsupported, nullptr, kLine + 2) : 0;
}

// ---------------------------------------------------------------------------
// Tracing the geometry of a shape.

namespace {

// The extents of the shown paths through the context's current transform.
ErrorCode TraceWithTransform(BlockRef* store, WORD sheet, const CTransform& m, CGeomRect* rect) {
    // The draw record is fetched through a 32-bit handle to the store. The handle, like the
    // cursor, is given back at the end on every path; errors are carried in e rather than returned
    // early for that reason.
    DWORD handle = AddressToHandle32(store);
    ShapeDrawRecord record;
    ErrorCode e = GetShapeDrawInfo(handle, sheet, &record);
    IGeomShape* shape = nullptr;
    IGeomContext* context = nullptr;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!e) e = SeekSheet(&c, sheet);
    if (!e) e = CreateShapeGeometry(&record, &c, &shape);
    if (!e && (context = NewGeomContext(0.001)) == nullptr) e = kErrOutOfMemory;
    if (!e) {
        *context->GetCurrentTransform() = m;
        for (INT i = 0; i < shape->GetPathCount() && !e; ++i) {
            // Tested before GetPath, which would otherwise create an object for each empty
            // section.
            if (IsUnreadPath(shape, i)) continue;  // empty
            IGeomPath* path = shape->GetPath(i);
            if (!path) continue;
            // A path whose geometry is hidden adds nothing to the extents.
            if (!path->GetHidden() &&
                FAILED(path->AddPathBounds(context, &rect->xmin, &rect->xmax, &rect->ymin, &rect->ymax)))
                e = kErrGeomUnsupported;
            path->Release();
        }
    }
    if (context) context->Release();
    if (shape) shape->Release();
    ReleaseSheetCursor(&c);
    ReleaseHandle32(handle);
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

// Leaves the cursor on the sheet it sought, and MeasureShapeInAncestor depends on this when it
// reads the parent from the same cursor.
ErrorCode ReadTransformRow(SheetCursor* c, WORD sheet, TransformRow* row) {
    BYTE buffer[512];
    ErrorCode e = SeekSheet(c, sheet);
    if (!e) e = GetRowWithInheritance(c, kSectionSingleRows, 1, buffer, sizeof buffer, nullptr, nullptr);
    // A row longer than the buffer is accepted, because only the first sizeof *row bytes are used.
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) std::memcpy(row, buffer, sizeof *row);
    return e;
}

// m = the shape's local-to-parent map after m.
void ComposeLocalToParent(const TransformRow& row, CTransform* m) {
    // An affine map is fixed by the images of (0, 0), (1, 0) and (0, 1), so three points are
    // enough to turn the row into a matrix. For a row that shifts by (3, 4) they are (3, 4), (4,
    // 4) and (3, 5), which gives the identity matrix with origin (3, 4).
    double o[2], x[2], y[2];
    LocalToParent(row, 0, 0, o);
    LocalToParent(row, 1, 0, x);
    LocalToParent(row, 0, 1, y);
    CTransform step;
    step.Set(x[0] - o[0], y[0] - o[0], x[1] - o[1], y[1] - o[1], CGeomPoint(o[0], o[1]));
    CGeomPoint po, px, py;
    m->Map(CGeomPoint(0, 0), &po);
    m->Map(CGeomPoint(1, 0), &px);
    m->Map(CGeomPoint(0, 1), &py);
    CGeomPoint so, sx, sy;
    // The points go through the old m first and then through step; the reverse order would apply
    // the parent's transform before the child's. If m shifts by (1, 0) and step by (3, 4), the new
    // origin is (4, 4).
    step.Map(po, &so);
    step.Map(px, &sx);
    step.Map(py, &sy);
    m->Set(sx.x - so.x, sy.x - so.x, sx.y - so.y, sy.y - so.y, so);
}

void CopyExtents(const CGeomRect& r, double extents[4]) {
    extents[0] = r.xmin;
    extents[1] = r.xmax;
    extents[2] = r.ymin;
    extents[3] = r.ymax;
}

}  // namespace

ErrorCode TraceShapeGeometry(BlockRef* store, WORD sheet, double angle, double extents[4]) {
    // Cleared first, so an error or a shape without geometry leaves four zeros.
    std::memset(extents, 0, 4 * sizeof(double));
    CTransform m;
    m.SetIdentity();
    // The transform row is needed only for the local pin, so an angle of 0 does not read it.
    if (angle != 0) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        TransformRow row{};
        ErrorCode e = ReadTransformRow(&c, sheet, &row);
        ReleaseSheetCursor(&c);
        if (e) return ReportError(e, nullptr, kLine + 4);
        // Turned by -angle about the local pin.
        const double cs = std::cos(-angle), sn = std::sin(-angle);
        // The origin is chosen so that the pin maps to itself. With the pin at (2, 1) and an angle
        // of 90 degrees, cs is 0, sn is -1 and the origin is (1, 3): the pin stays at (2, 1), and
        // (3, 1) goes to (2, 0).
        const double px = row.LocPinX.value, py = row.LocPinY.value;
        m.Set(cs, -sn, sn, cs, CGeomPoint(px - cs * px + sn * py, py - sn * px - cs * py));
    }
    CGeomRect rect;
    ErrorCode e = TraceWithTransform(store, sheet, m, &rect);
    if (e) return e;
    // A minimum above its maximum means that no path added to the rectangle, and the zeros stored
    // above stand.
    if (rect.xmin > rect.xmax || rect.ymin > rect.ymax) return 0;
    CopyExtents(rect, extents);
    return 0;
}

ErrorCode MeasureShapeInAncestor(BlockRef* store, WORD sheet, WORD stop, double extents[4]) {
    CGeomRect rect;
    // Stores the empty rectangle before any step can fail, so an error return also leaves empty
    // extents.
    CopyExtents(rect, extents);
    CTransform m;
    m.SetIdentity();
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    // Up the chain of parents, each shape's own transform in turn.
    for (WORD at = sheet, steps = 0; at != stop && !e; ++steps) {
        TransformRow row{};
        // The chain ending before stop is an error, as is one of more than 1001 steps; the step
        // limit ends the loop if the parents form a cycle.
        if (at == kNoShape || steps > 1000 || (e = ReadTransformRow(&c, at, &row)) != 0) {
            if (!e) e = kErrGeomUnsupported;
            break;
        }
        ComposeLocalToParent(row, &m);
        const SheetRecord* record = CursorSheetRecord(&c);
        at = record ? record->parent : kNoShape;
    }
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + 5);
    if ((e = TraceWithTransform(store, sheet, m, &rect)) != 0) return e;
    CopyExtents(rect, extents);
    return 0;
}
