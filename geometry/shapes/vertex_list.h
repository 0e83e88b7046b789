// Vertex lists: a shape's visible outline as a flat list of items a client
// reads one by one without knowing the geometry classes: figure starts,
// vertices with the bulge of the circular piece they start, spline control
// points and samples, closed-figure markers and the points of filled
// figures. A framework object behind IVertexList.
#pragma once

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/segments/segment.h"

class CVertList;

constexpr CLSID CLSID_CVertList = FrameworkGuid(0x000D0009);
constexpr IID IID_IVertexList = FrameworkGuid(0x000D000A);

// Item kinds (the values a, b, c each carries).
constexpr INT kVertexStrokeStart = 0;  // 0, 0, 0
constexpr INT kVertexSplineStart = 1;  // 0, 0, 0
constexpr INT kVertexControl = 2;      // x, y, 0
constexpr INT kVertexSample = 3;       // x, y, 0
constexpr INT kVertexPoint = 4;        // x, y, bulge of the piece it starts (+-tan(theta / 4))
constexpr INT kVertexClosed = 5;       // 0, 0, 0: before the vertices of a closed figure
constexpr INT kVertexFillStart = 6;    // 0, 0, 0
constexpr INT kVertexFillPoint = 7;    // x, y, 0

class CVertexItem : public CGeomObject {
public:
    CVertexItem() = default;
    CVertexItem(INT k, double x, double y, double z) : kind(k), a(x), b(y), c(z) {}
    ~CVertexItem() override = default;
    virtual void GetValues(INT* k, double* x, double* y, double* z) const {
        *k = kind;
        *x = a;
        *y = b;
        *z = c;
    }

    INT kind = kVertexPoint;
    double a = 0, b = 0, c = 0;
};

// A segment's plan of its items.
struct VertexNode : CGeomObject {
    double t0 = 0;
    double dt = 0;
    INT count = 0;
    INT newFigure = 0;
    INT controlCount = 0;  // splines
};

struct IVertexList : IUnknown {
    // Appends the shape's items; S_OK (items that cannot be made are left out).
    STDMETHOD(BuildVertexList)(IGeomShape* shape, INT withFill, double tolerance) PURE;  // 3
    STDMETHOD_(INT, GetItemCount)() PURE;                                                // 4
    // E_UNEXPECTED (zeros) for an index outside the list.
    STDMETHOD(GetItem)(INT index, INT* kind, double* a, double* b, double* c) PURE;  // 5
    STDMETHOD_(CVertList*, GetVertexListObject)() PURE;                             // 6
    virtual CVCOMObject* OwnerObject() PURE;
};

class CVertList : public CVCOMObject, public CVInterface<IVertexList> {
    PLX_FRAMEWORK_CLASS(CVertList)

public:
    CVertList() = default;
    ~CVertList() = default;

    STDMETHODIMP BuildVertexList(IGeomShape* shape, INT withFill, double tolerance) override;
    STDMETHODIMP_(INT) GetItemCount() override { return itemCount; }
    STDMETHODIMP GetItem(INT index, INT* kind, double* a, double* b, double* c) override;
    STDMETHODIMP_(CVertList*) GetVertexListObject() override { return this; }

    // Appends the item (null skipped; dropped when the list cannot grow).
    void Add(CVertexItem* item);

    INT itemCount = 0;
    CGeomObjectList items;
};

// The sinks through which flattened figures become items: a figure start
// of one kind, then its points of another.
class CVertexSink : public CPointSink {
public:
    CVertexSink(CVertList* l, INT start, INT point) : list(l), startKind(start), pointKind(point) {}
    ErrorCode BeginFigure() override;
    ErrorCode AddPoint(CGeomPoint p, double t) override;
    CVertList* list;
    INT startKind, pointKind;
};

// Stroked figures: kind 0, then vertices of bulge 0.
class CVertexStrokeSink : public CVertexSink {
public:
    explicit CVertexStrokeSink(CVertList* l) : CVertexSink(l, kVertexStrokeStart, kVertexPoint) {}
};

// Filled figures: kind 6, then kind 7 points.
class CVertexFillSink : public CVertexSink {
public:
    explicit CVertexFillSink(CVertList* l) : CVertexSink(l, kVertexFillStart, kVertexFillPoint) {}
};
