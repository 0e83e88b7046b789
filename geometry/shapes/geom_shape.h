// A shape's geometry as a whole, in its local coordinates: one path per
// Geometry section index, with the line format row, the fill and shadow
// colours and the page's scale ratio as they stood when it was read. A
// framework object behind IGeomShape.
#pragma once

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/shape_draw_record.h"

class CShape;

constexpr CLSID CLSID_CShape = FrameworkGuid(0x000D0005);
constexpr IID IID_IGeomShape = FrameworkGuid(0x000D0006);

// Path interfaces, one reference held on each and released with the list:
// the object list's storage and growth, holding interfaces in place of
// owned objects. A null entry stands for an empty path not yet made. A
// shape's first child blocks (its Geometry sections and a few others) fit in
// the list itself.
class CPathList : public CInlineGeomObjectList<8> {
public:
    CPathList() = default;
    ~CPathList() override;
    // The list takes over the caller's reference; 2 when it cannot grow.
    ErrorCode AppendPath(IGeomPath* path) { return Append(reinterpret_cast<CGeomObject*>(path)); }
    IGeomPath* Path(INT i) const { return reinterpret_cast<IGeomPath*>(items[i]); }
};

struct IGeomShape : IUnknown {
    // One path per child block of the shape's sheet (index i: Geometry
    // section i + 10, empty when there is none).
    STDMETHOD(ReadShape)(const ShapeDrawRecord* record, SheetCursor* cursor) PURE;  // 3
    STDMETHOD_(INT, GetPathCount)() PURE;                                            // 4
    // One reference added for the caller; null for an index outside the list.
    STDMETHOD_(IGeomPath*, GetPath)(INT index) PURE;  // 5
    STDMETHOD(AddPath)(IGeomPath* path) PURE;         // 6
    // A new two-dimensional shape in the parent sheet holding every path.
    STDMETHOD_(ErrorCode, CreateShapeFromPaths)(WORD parent, ActionContext* action, WORD* shape) PURE;  // 7
    STDMETHOD(GetStyle)(LineFormatRow* line, FillFormatBytes* fill, double* scaleRatio) PURE;           // 8
    STDMETHOD(GetShapeLength)(double* length) PURE;                                                    // 9
    STDMETHOD(ReadFromSheet)(DWORD store, WORD sheet) PURE;                                            // 10
    STDMETHOD(NearestPointOnShape)(const double point[2], double nearest[2], double* distance) PURE;   // 11
    STDMETHOD_(CShape*, GetShapeObject)() PURE;                                                        // 12
    virtual CVCOMObject* OwnerObject() PURE;
};

class CShape : public CVCOMObject, public CVInterface<IGeomShape> {
    PLX_FRAMEWORK_CLASS(CShape)

public:
    CShape() = default;
    ~CShape() = default;

    STDMETHODIMP ReadShape(const ShapeDrawRecord* record, SheetCursor* cursor) override;
    STDMETHODIMP_(INT) GetPathCount() override { return paths.count; }
    STDMETHODIMP_(IGeomPath*) GetPath(INT index) override;
    STDMETHODIMP AddPath(IGeomPath* path) override;
    STDMETHODIMP_(ErrorCode) CreateShapeFromPaths(WORD parent, ActionContext* action, WORD* shape) override;
    STDMETHODIMP GetStyle(LineFormatRow* line, FillFormatBytes* fill, double* scaleRatio) override;
    STDMETHODIMP GetShapeLength(double* length) override;
    STDMETHODIMP ReadFromSheet(DWORD store, WORD sheet) override;
    STDMETHODIMP NearestPointOnShape(const double point[2], double nearest[2], double* distance) override;
    STDMETHODIMP_(CShape*) GetShapeObject() override { return this; }

    CPathList paths;
    LineFormatRow lineRow{};
    FillFormatBytes fillBytes{};
    double scaleRatio = 1;
};

// A CShape filled from the Geometry sections of the sheet the cursor stands
// on; any failure gives 1 (and a null *out). The empty path of a section
// without a header row is made only when GetPath asks for it.
// IsUnreadPath tells such a path (an index outside the list is none).
ErrorCode CreateShapeGeometry(const ShapeDrawRecord* record, SheetCursor* cursor, IGeomShape** out);
bool IsUnreadPath(IGeomShape* shape, INT index);
// A new, empty shape object by class identifier; null when it cannot be made.
IGeomShape* NewGeomShape();
// The point of the shape's geometry nearest to a point of its local frame
// (a sheet that cannot be read has none: the distance is the largest
// double). 0xFFFF (reported) when a step fails, 2 when no shape object can
// be made.
ErrorCode FindNearestPointOnShape(DWORD store, WORD sheet, const double point[2], double nearest[2],
                                  double* distance);

// The extents {xmin, xmax, ymin, ymax} of the shape's shown geometry (no
// line ends) in its local frame turned by -angle about its local pin; all
// four 0 when it has none.
ErrorCode TraceShapeGeometry(BlockRef* store, WORD sheet, double angle, double extents[4]);
// The same in the coordinates of an ancestor sheet (the shape itself, its
// parent, or a group or page above), through the transforms between; empty
// extents (+DBL_MAX minima, -DBL_MAX maxima) when there is no geometry, and
// 0xFFFF when the stop sheet is not above the shape.
ErrorCode MeasureShapeInAncestor(BlockRef* store, WORD sheet, WORD stop, double extents[4]);
