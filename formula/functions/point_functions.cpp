#include "formula/functions/point_functions.h"

#include <cmath>

#include "core/base/service_tables.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/values/value_coerce.h"
#include "formula/values/value_context.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

namespace {

using namespace function_routines;

constexpr WORD kFnPntX = FunctionIdOfIndex(12);
constexpr WORD kFnPntY = FunctionIdOfIndex(13);
constexpr WORD kFnLoc = FunctionIdOfIndex(14);
constexpr WORD kFnGlueLoc = FunctionIdOfIndex(47);
constexpr WORD kFnGluePar = FunctionIdOfIndex(48);
constexpr WORD kFnPar = FunctionIdOfIndex(51);
constexpr WORD kFnGlueLocPct = FunctionIdOfIndex(56);
constexpr WORD kFnGlueParPct = FunctionIdOfIndex(57);
constexpr WORD kFnRectSect = FunctionIdOfIndex(97);

constexpr double kFlat = 1e-9;  // a rectangle side at most this long counts as none

const PointMappingServices* g_mapping = nullptr;

// A coordinate's unit code: its own when it is a length or a percentage,
// else the document's default drawing unit.
BYTE CoordinateUnit(BYTE tag) { return HasUnit(tag) ? tag : kUnitDefaultDrawing; }

// A coordinate argument as the value it stands for: a reference is replaced
// by its cell's value, so that the point takes that value's unit.
BYTE CoordinateValue(ValueRecord* v, CoercedValue* out) {
    if (v->tag >= 112 && v->tag <= 121) {
        BYTE err = DereferenceValue(v, false);
        if (err) return err;
    }
    return CoerceValue(v, 'B', out);
}

void MakePoint(ValueRecord* v, BYTE xUnit, double x, BYTE yUnit, double y) {
    FreeValue(v);
    v->tag = kTagPoint;
    v->point = ValuePoint{xUnit, x, yUnit, y};
}

FunctionResult Pnt(const FunctionCall& call) {
    ValueRecord* x = call.args[0].value;
    ValueRecord* y = call.args[1].value;
    if (!x) {
        FreeValue(y);
        return ErrorResult(call.result, kErrorValue);
    }
    CoercedValue cx{}, cy{};
    BYTE err = CoordinateValue(x, &cx);
    if (!err) err = y ? CoordinateValue(y, &cy) : kErrorValue;
    BYTE xUnit = CoordinateUnit(x->tag), yUnit = y ? CoordinateUnit(y->tag) : kUnitDefaultDrawing;
    FreeValue(y);
    if (err)
        SetErrorValue(x, err);
    else
        MakePoint(x, xUnit, cx.number, yUnit, cy.number);
    return Value(x);
}

FunctionResult PointPart(const FunctionCall& call, bool yPart) {
    ValueRecord* p = call.args[0].value;
    if (!p) return ErrorResult(call.result, kErrorValue);
    BYTE err = p->tag >= 112 && p->tag <= 121 ? DereferenceValue(p, false) : 0;
    if (err) {
        SetErrorValue(p, err);
    } else if (p->tag == kTagPoint) {
        ValuePoint pt = p->point;
        SetNumberValue(p, yPart ? pt.y : pt.x, yPart ? pt.yUnit : pt.xUnit);
    } else if (!IsNumberTag(p->tag)) {
        CoercedValue c{};
        err = CoerceValue(p, 'B', &c);
        if (err)
            SetErrorValue(p, err);
        else
            SetNumberValue(p, c.number, kUnitDefaultDrawing);
    }
    return Value(p);
}
FunctionResult PntX(const FunctionCall& call) { return PointPart(call, false); }
FunctionResult PntY(const FunctionCall& call) { return PointPart(call, true); }

// The parent of a sheet (the group or page that holds it) from its record.
bool ParentOfSheet(BlockRef* store, WORD sheet, WORD* parent) {
    if (!store || sheet == kNoSheet) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool ok = SeekSheet(&c, sheet) == 0 && c.sheetRef && c.sheetRef->address;
    if (ok) *parent = reinterpret_cast<const SheetRecord*>(c.sheetRef->address)->parent;
    ReleaseSheetCursor(&c);
    return ok;
}

// LOC and PAR: the point, whose coordinates came from the sheet of the last
// cell read, in the coordinates of the sheet in work or of its parent. The
// units stay.
FunctionResult MapPoint(const FunctionCall& call, bool toParent) {
    ValueRecord* p = call.args[0].value;
    if (!p) return ErrorResult(call.result, kErrorValue);
    const ValueContext* top = TopValueContext();
    bool ok = p->tag == kTagPoint && top;
    WORD to = ok ? top->sheet : kNoSheet;
    if (ok && toParent) ok = ParentOfSheet(top->store, top->sheet, &to);
    double x = 0, y = 0;
    if (ok) ok = MapPointBetweenShapes(&x, &y, p->point.x, p->point.y, top->lastSheet, to, top->store) == 0;
    if (!ok) {
        SetErrorValue(p, kErrorValue);
    } else {
        p->point.x = x;
        p->point.y = y;
    }
    return Value(p);
}
FunctionResult Loc(const FunctionCall& call) { return MapPoint(call, false); }
FunctionResult Par(const FunctionCall& call) { return MapPoint(call, true); }

// The number a glue reference stands for (its cell's value).
bool ReferenceNumber(ValueRecord* v, double* out) {
    CoercedValue c{};
    if (CoerceValue(v, 'B', &c)) return false;
    *out = c.number;
    return true;
}

// _GLUELOC and _GLUEPAR: the glued end at the referenced coordinates of the
// target shape, plus the offset, in the coordinates of the sheet in work. A
// coordinate given by no reference keeps the stay point's, mapped into the
// target shape. The result goes into the stay point's record.
FunctionResult GlueLoc(const FunctionCall& call) {
    ValueRecord* xRef = call.args[0].value;
    ValueRecord* yRef = call.args[1].value;
    ValueRecord* stay = call.args[2].value;
    ValueRecord* offset = call.args[3].value;
    const ValueContext* top = TopValueContext();
    WORD xSheet = ReferencedSheetOfValue(xRef), ySheet = ReferencedSheetOfValue(yRef);
    WORD target = xSheet != kNoSheet ? xSheet : ySheet;
    WORD work = top ? top->sheet : kNoSheet;
    BlockRef* store = top ? top->store : nullptr;
    bool ok = stay && top && target != kNoSheet;
    double x = 0, y = 0;
    if (ok && (xSheet == kNoSheet || ySheet == kNoSheet)) {
        ok = stay->tag == kTagPoint &&
             MapPointBetweenShapes(&x, &y, stay->point.x, stay->point.y, work, target, store) == 0;
    }
    double dx = 0, dy = 0;
    if (ok && offset && offset->tag == kTagPoint) {
        dx = offset->point.x;
        dy = offset->point.y;
    } else if (ok && !(offset && offset->tag == kTagOmitted)) {
        ok = false;
    }
    if (ok && xSheet != kNoSheet) {
        ok = ReferenceNumber(xRef, &x);
        x += dx;
    }
    if (ok && ySheet != kNoSheet) {
        ok = ReferenceNumber(yRef, &y);
        y += dy;
    }
    double rx = 0, ry = 0;
    if (ok) ok = MapPointBetweenShapes(&rx, &ry, x, y, target, work, store) == 0;
    FreeValue(xRef);
    FreeValue(yRef);
    FreeValue(offset);
    if (!stay) return ErrorResult(call.result, kErrorValue);
    if (!ok) {
        SetErrorValue(stay, kErrorValue);
    } else if (stay->tag == kTagPoint) {
        stay->point.x = rx;
        stay->point.y = ry;
    } else {
        // Both coordinates came from references: a stay value that is no
        // point has no units to keep.
        MakePoint(stay, kUnitDefaultDrawing, rx, kUnitDefaultDrawing, ry);
    }
    return Value(stay);
}

FunctionResult GlueLocPct(const FunctionCall& call) {
    if (!call.result) return Value(nullptr);
    MakePoint(call.result, kUnitDefaultDrawing, 0, kUnitDefaultDrawing, 0);
    return Value(call.result);
}

FunctionResult RectSect(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    int region = RectangleRegion(g[0].number, g[1].number, g[2].number, g[3].number);
    return Integer(RectangleSide(region, g[4].integer));
}

}  // namespace

void RegisterPointMappingServices(const PointMappingServices* services) { g_mapping = services; }
PLEXA_SERVICE_TABLE(PointMappingServices, g_mapping);

ErrorCode MapPointBetweenShapes(double* xOut, double* yOut, double x, double y, WORD fromSheet, WORD toSheet,
                                BlockRef* store) {
    if (g_mapping && g_mapping->MapPointBetweenShapes)
        return g_mapping->MapPointBetweenShapes(xOut, yOut, x, y, fromSheet, toSheet, store);
    if (fromSheet == kNoSheet || fromSheet != toSheet) return kErrNoElement;
    *xOut = x;
    *yOut = y;
    return 0;
}

int RectangleRegion(double w, double h, double x, double y) {
    bool wide = std::fabs(w) > kFlat, tall = std::fabs(h) > kFlat;
    if (wide && tall) {
        double t = x * h / w;
        int a = y > t ? 0 : y < t ? 1 : 2;
        int b = y > -t ? 0 : y < -t ? 1 : 2;
        return a + 3 * b;
    }
    if (wide) return y > 0 ? 0 : y < 0 ? 4 : x > 0 ? 1 : x < 0 ? 3 : 8;
    if (tall) return x > 0 ? 1 : x < 0 ? 3 : y > 0 ? 0 : y < 0 ? 4 : 8;
    return 8;
}

WORD RectangleSide(int region, WORD option) {
    static const BYTE kOption1[9] = {2, 1, 2, 3, 4, 4, 2, 4, 0};
    static const BYTE kOther[9] = {2, 1, 1, 3, 4, 3, 3, 1, 0};
    if (region < 0 || region > 8) region = 8;
    return option == 1 ? kOption1[region] : kOther[region];
}

void RegisterPointFunctions() {
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnPnt, Pnt},         {kFnPntX, PntX},       {kFnPntY, PntY},
        {kFnLoc, Loc},         {kFnPar, Par},         {kFnGlueLoc, GlueLoc},
        {kFnGluePar, GlueLoc}, {kFnGlueLocPct, GlueLocPct}, {kFnGlueParPct, GlueLocPct},
        {kFnRectSect, RectSect},
    };
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}
