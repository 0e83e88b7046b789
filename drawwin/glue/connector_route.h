// The connector route object: resolves a connector's glued ends to
// connection points or coordinates, tells from which side a route leaves a
// shape, and computes the bend points of right-angle connectors. It also
// answers the routing formulas' connection geometry of a drawing.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "model/glue/shape_ends.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

constexpr CLSID CLSID_ConnectorRoute = {0x00021A10, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IConnectorRoute = {0x00021A8F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr WORD kGlueUnexamined = 32768;
constexpr WORD kRouteStraight = 0, kRouteThreeLegs = 1, kRouteFiveLegs = 2;
constexpr WORD kEndBegin = 0, kEndEnd = 1;
constexpr WORD kMaxRoutePoints = 6;

// The path GetRoute fills: a point count, then the points.
struct RoutePath {
    WORD count;
    double points[kMaxRoutePoints][2];
};

// The interface, in its slot order after the three shared ones.
struct IConnectorRoute : IUnknown {
    STDMETHOD_(WORD, SetRouteEnd)(WORD end, const SnapResult* record) PURE;                   // 3
    STDMETHOD_(WORD, SetConnector)(WORD shape) PURE;                                          // 4
    STDMETHOD_(WORD, SetWalkPreference)(WORD bits) PURE;                                      // 5
    STDMETHOD_(WORD, SetRouteStyle)(WORD style) PURE;                                         // 6
    STDMETHOD_(WORD, GetRouteEnd)(WORD end, SnapResult* out) PURE;                            // 7
    STDMETHOD_(WORD, GetEndAsConnection)(WORD end, SnapResult* out) PURE;                     // 8
    STDMETHOD_(WORD, GetEndAsPoint)(WORD end, SnapResult* out) PURE;                          // 9
    STDMETHOD_(WORD, GetEndExtremePoint)(WORD end, WORD which, double* x, double* y) PURE;    // 10
    STDMETHOD_(WORD, GetPointToward)(WORD end, WORD walkBits, double* x, double* y) PURE;     // 11
    STDMETHOD_(WORD, GetLeavingDirections)() PURE;                                            // 12
    STDMETHOD_(WORD, GetTargetBox)(WORD end, double* l, double* b, double* r, double* t) PURE;  // 13
    STDMETHOD_(WORD, GetConnectionPointToward)(WORD end, WORD side, double* x, double* y) PURE;  // 14
    STDMETHOD_(WORD, GetEndGlueState)(WORD end, WORD* twoD, WORD* onHorizontal, WORD* onVertical) PURE;  // 15
    STDMETHOD_(WORD, GetRoute)(RoutePath* out) PURE;                                          // 16

protected:
    ~IConnectorRoute() = default;
};

// A route object on the store (not owned): style 0, walk preference 2, no
// connector, both ends empty. 2 when none could be made; a null store makes
// none (0xFFFF). A null out releases the object at once.
ErrorCode NewListCOMObject(BlockRef* store, IConnectorRoute** out);

// A drag record keeps its route object as a 32-bit handle: the object of a
// handle (null for 0), and the handle released with the object (set to 0).
IConnectorRoute* RouteOfHandle(DWORD handle);
void ReleaseRouteHandle(DWORD* handle);

// The routing formulas' connection geometry from route objects (start-up).
void RegisterConnectorRouting();

// The sides of a box: 0 right, 1 top, 2 left, 3 bottom.
// The region of a local point in a box of w by h: 0 bottom, 1 lower-left,
// 2 left, 4 lower-right, 5 centre, 6 upper-left, 8 right, 9 upper-right,
// 10 top.
int BoxRegion(double x, double y, double w, double h);
