// Smart dimensions: the master of a dimension style dropped into the target
// document once, an instance of it on the page, its ends and control points
// set from the definition points by the dimension's type, the page's units
// cells from the drawing's unit settings.
#include "addons/cadcnv/convert/dimensions.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns a CAD dimension into an instance of a stencil master whose ends and control points follow
// the dimension's definition points. ConvertSmartDimension picks the stencil master by type,
// MasterForStyle finds or makes the document's master for that type and dimension style, and Place
// positions the dropped instance. The angular types depend on NormaliseRays, which orders the two
// rays so that the angle runs counterclockwise over the dimension's arc. The converter context
// carries what these steps share: the drawing, the transform, the masters and the flag that the
// page's units cells are written.
constexpr short kSectionControls = 9;
constexpr int kUnnamed = 975;

double Cross(DimPoint a, DimPoint b) { return a.x * b.y - a.y * b.x; }
DimPoint Minus(DimPoint a, DimPoint b) { return {a.x - b.x, a.y - b.y}; }
// The point opposite p through c, used to extend a ray beyond its vertex: (3, 1) through (1, 1)
// gives (-1, 1).
DimPoint Reflect(DimPoint p, DimPoint c) { return {2 * c.x - p.x, 2 * c.y - p.y}; }

struct DimensionKind {
    int stencil;  // string id of the stencil master
    int code;     // string id of the short code
};

// Keeps x and y of definition point n and drops z. On failure *p is left unset, so callers must
// check the result before using it.
bool ReadPoint(DXEGRIP e, int n, DimPoint* p) {
    double v[3];
    if (!DXE_GetEntityPoint(e, n, v)) return false;
    *p = {v[0], v[1]};
    return true;
}

bool SetUnit(IShapeProxy* s, const char* cell, short unit, double v) { return SetCellResult(s, cell, unit, v); }

// Writes a cell of the control points section in the given unit; the cell proxy is released on
// both outcomes of the write.
bool SetControl(IShapeProxy* s, short row, short column, short unit, double v) {
    ICellProxy* cell = nullptr;
    if (FAILED(s->CellsSRC(kSectionControls, row, column, &cell)) || !cell) return false;
    HRESULT hr = cell->put_Result(ShortVariant(unit), v);
    cell->Release();
    return SUCCEEDED(hr);
}

bool ControlValue(IShapeProxy* s, short row, short column, short unit, double* v) {
    ICellProxy* cell = nullptr;
    if (FAILED(s->CellsSRC(kSectionControls, row, column, &cell)) || !cell) return false;
    HRESULT hr = cell->Result(ShortVariant(unit), v);
    cell->Release();
    return SUCCEEDED(hr);
}

// Local coordinates of p from b along direction t.
DimPoint Local(DimPoint p, DimPoint b, double t) {
    // Turns the offset from b by -t, so x is the distance along the direction and y the distance
    // to its left. With t at 90 degrees, a point 3 above b becomes (3, 0).
    const double c = std::cos(t), s = std::sin(t);
    return {(p.x - b.x) * c + (p.y - b.y) * s, -(p.x - b.x) * s + (p.y - b.y) * c};
}

// PagePoint yields internal inches for the setters with IU in their names, UnitPoint yields values
// in the transform's length unit for SetUnit and SetControl. The two must not be mixed, as they
// scale by different factors.
DimPoint PagePoint(const DrawingTransform& t, DimPoint p) { return {PageX(t, p.x), PageY(t, p.y)}; }
DimPoint UnitPoint(const DrawingTransform& t, DimPoint p) { return {UnitX(t, p.x), UnitY(t, p.y)}; }

std::string StyleOf(ConverterContext* c, DXEGRIP e, int* index) {
    char name[64] = {};
    DXE_GetDimensionStyleName(e, name, sizeof name);
    *index = name[0] ? DXE_GetTableNumber(c->drawing, kDxfDimStyleTable, name) : -1;
    return name;
}

double StyleReal(ConverterContext* c, int style, int code, double otherwise) {
    double v = otherwise;
    if (style >= 0) DXE_GetTableEntryReal(c->drawing, kDxfDimStyleTable, style, code, &v);
    return v;
}

// The target's master for the style, dropped from the stencil when new.
IMasterProxy* MasterForStyle(ConverterContext* c, int stencilId, int codeId, DXEGRIP e) {
    int style = -1;
    // StyleOf also sets style here, which the lookups further down need.
    const std::string name = DimensionMasterName(CadString(codeId), StyleOf(c, e, &style));
    VARIANT v = TextVariant(name);
    IMasterProxy* master = nullptr;
    HRESULT hr = c->masters->Item(v, &master);
    VariantClear(&v);
    // An existing master is returned as it is, so the looks below are set once per name. The
    // caller owns the reference in either case and releases it.
    if (SUCCEEDED(hr) && master) return master;
    master = nullptr;
    SetUnitsCells(c);
    IMastersProxy* stencilMasters = nullptr;
    if (!c->dimensionStencil || FAILED(c->dimensionStencil->Masters(&stencilMasters)) || !stencilMasters) return nullptr;
    VARIANT sv = TextVariant(CadString(stencilId));
    IMasterProxy* source = nullptr;
    stencilMasters->Item(sv, &source);
    VariantClear(&sv);
    stencilMasters->Release();
    if (!source) return nullptr;
    short k = 0;
    c->masters->Count(&k);
    const int cw = c->masterCellWidth, ch = c->masterCellHeight;
    IShapeProxy* dropped = nullptr;
    // Lays the new masters out in rows of three, each in the middle of its cell. With cells of 50
    // by 60 and four masters present, k is 4: column 1, row 1, so the position is 75, 90.
    hr = c->document->Drop(source, static_cast<short>((k % 3) * cw + cw / 2), static_cast<short>((k / 3) * ch + ch / 2),
                           &dropped);
    source->Release();
    ReleaseProxy(dropped);
    // k was counted before the drop and Item counts from 1, so the new master is looked up at k +
    // 1.
    if (FAILED(hr) || FAILED(c->masters->Item(ShortVariant(static_cast<short>(k + 1)), &master)) || !master) return nullptr;
    BSTR b = AnsiToBstr(name.c_str());
    master->put_Name(b);
    SysFreeString(b);
    // Its shape: the text size and the style's looks.
    IShapesProxy* shapes = nullptr;
    IShapeProxy* shape = nullptr;
    if (SUCCEEDED(master->Shapes(&shapes)) && shapes) shapes->Item(ShortVariant(1), &shape);
    ReleaseProxy(shapes);
    // Without a shape the master is still usable; it only keeps the stencil's looks.
    if (!shape) return master;
    const DrawingTransform& t = *c->transform;
    // With the defaults and a paper factor of 1 this is 0.18 * 1 * 4/3 = 0.24.
    const double size = StyleReal(c, style, 140, 0.18) * StyleReal(c, style, 40, 1) * 4.0 / 3.0 * t.paper;
    ICellProxy* cell = nullptr;
    if (SUCCEEDED(shape->CellsSRC(kSectionChar, 0, 7, &cell)) && cell) {
        double points = 0;
        cell->put_Result(ShortVariant(t.paperUnit), size);
        // The size is written in the paper unit and read back in points, so the cell does the
        // conversion. It is then rounded to whole points and kept at 1 or more: 0.24 inches is
        // 17.28 points and becomes 17.
        if (SUCCEEDED(cell->Result(ShortVariant(50), &points)))
            cell->put_Result(ShortVariant(50), points <= 1 ? 1 : std::floor(points + 0.5));
        cell->Release();
    }
    const bool linear = stencilId == 800, angular = stencilId == 802 || stencilId == 804;
    if (style >= 0 && linear) {
        const bool horizontal = StyleReal(c, style, 73, 0) != 0 || StyleReal(c, style, 74, 0) != 0;
        // "-Angle" cancels the shape's rotation, so the text stays level. GRAVITY lets it turn
        // with the line but keeps it from standing upside down.
        SetCellFormula(shape, "TxtAngle", horizontal ? "-Angle" : "GRAVITY(Angle)");
        char arrow[40] = {};
        DXE_GetTableEntryString(c->drawing, kDxfDimStyleTable, style, 5, arrow, sizeof arrow);
        // A positive value of code 142 takes precedence; the arrow's name is looked at only
        // without it.
        if (StyleReal(c, style, 142, 0) > 0) SetCellFormula(shape, "EndArrow", "9");
        else if (StyleReal(c, style, 173, 0) == 0 && LowerName(arrow) == "dot") SetCellFormula(shape, "EndArrow", "10");
        SetCellFormulaSRC(shape, static_cast<short>(kSectionGeometry1 + 4), 0, 2, "TRUE");
        SetCellFormula(shape, "Scratch.B10", "0");
    }
    if (style >= 0 && (linear || angular)) {
        // Two flags packed into an index from 0 to 3 into the property's list of choices: code 75
        // adds 1 and code 76 adds 2, so 76 alone gives INDEX(2,Prop.Extensions.Format).
        const int suppressed = (StyleReal(c, style, 75, 0) != 0 ? 1 : 0) + 2 * (StyleReal(c, style, 76, 0) != 0 ? 1 : 0);
        char formula[64];
        std::snprintf(formula, sizeof formula, "INDEX(%1d,Prop.Extensions.Format)", suppressed);
        SetCellFormula(shape, "Prop.Extensions", formula);
    }
    SetCellFormula(shape, "ArrowSize", "4");
    shape->Release();
    return master;
}

// The instance's ends and control points by the dimension's type; false
// when a point the type needs cannot be read.
bool Place(ConverterContext* c, DXEGRIP e, int type, IShapeProxy* s, int style) {
    const DrawingTransform& t = *c->transform;
    const short lu = t.lengthUnit;
    DimPoint p[7];
    bool has[7];
    // All seven points are tried, but a missing one matters only when the type at hand lists it in
    // need.
    for (int i = 0; i < 7; ++i) has[i] = ReadPoint(e, i, &p[i]);
    auto need = [&](std::initializer_list<int> which) {
        for (int i : which)
            if (!has[i]) return false;
        return true;
    };
    switch (type) {
    case 0:
    case 1: {
        if (!need({0, 1, 3, 4})) return false;
        // The direction from point 4 to point 0 is that of the extension line. Projecting point 3
        // onto it gives the end opposite the begin, so the shape spans the measured distance. With
        // point 3 at (0, 0), point 4 at (10, 2) and point 0 at (10, 5), along is -2 and the end is
        // (10, 0).
        const double th = std::atan2(p[0].y - p[4].y, p[0].x - p[4].x);
        const DimPoint u{std::cos(th), std::sin(th)};
        const double along = (p[3].x - p[4].x) * u.x + (p[3].y - p[4].y) * u.y;
        const DimPoint end{p[4].x + along * u.x, p[4].y + along * u.y};
        const DimPoint b = PagePoint(t, p[3]), f = PagePoint(t, end);
        s->SetBegin(b.x, b.y);
        s->SetEnd(f.x, f.y);
        const double dir = std::atan2(f.y - b.y, f.x - b.x);
        // Control points are relative to the shape, so the page points are turned into its own
        // axes, with the begin as origin.
        const DimPoint l0 = Local(PagePoint(t, p[4]), b, dir), l1 = Local(PagePoint(t, p[0]), b, dir),
                       l2 = Local(PagePoint(t, p[1]), b, dir);
        SetCellResultIUSRC(s, kSectionControls, 0, 0, l0.x);
        SetCellResultIUSRC(s, kSectionControls, 0, 1, l0.y);
        // The second control takes its x from the first by formula, so the two stay in line when
        // the first is dragged.
        SetCellFormulaSRC(s, kSectionControls, 1, 0, "CONTROLS.X1");
        SetCellResultIUSRC(s, kSectionControls, 1, 1, l1.y);
        double present = 0, height = 0;
        ICellProxy* cell = nullptr;
        if (SUCCEEDED(s->CellsSRC(kSectionControls, 2, 0, &cell)) && cell) {
            // Written only when it differs, because writing a result would replace a formula the
            // cell has from its master.
            if (SUCCEEDED(cell->ResultIU(&present)) && std::fabs(present - l2.x) > 0.00001) cell->put_ResultIU(l2.x);
            cell->Release();
        }
        CellResultIU(s, "Height", &height);
        cell = nullptr;
        if (SUCCEEDED(s->CellsSRC(kSectionControls, 2, 1, &cell)) && cell) {
            if (SUCCEEDED(cell->ResultIU(&present)) && std::fabs(present - l2.y) > 0.00001)
                SetCellFormulaSRC(s, kSectionControls, 2, 1, "Height+" + Fixed10_5(l2.y - height));
            cell->Release();
        }
        return true;
    }
    case 2:
    case 5: {
        DimPoint v, a, b, probe, arc;
        int answer;
        if (type == 2) {
            if (!need({0, 1, 3, 4, 5, 6})) return false;
            // The vertex: where the lines P13-P14 and P10-P15 meet.
            DimPoint a0 = p[3], a1 = p[4], b0 = p[0], b1 = p[5];
            if (p[4].x == p[5].x && p[4].y == p[5].y) b1 = p[5];
            if (p[3].x == p[0].x && p[3].y == p[0].y) b0 = p[5], a1 = p[4];
            const DimPoint da = Minus(a1, a0), db = Minus(b1, b0);
            const double den = Cross(da, db);
            // Parallel lines have no vertex. The false makes the caller delete the dropped
            // instance.
            if (std::fabs(den) < 1e-12) return false;
            // k is the position of the meeting point along the first line. For (0, 0)-(4, 0) and
            // (2, 3)-(2, 1), den is -8 and the numerator -4, so k is 0.5 and the vertex (2, 0).
            const double k = Cross(Minus(b0, a0), db) / den;
            v = {a0.x + k * da.x, a0.y + k * da.y};
            a = p[0], b = p[3], probe = p[6], arc = p[6];
            answer = NormaliseRays(v, &a, &b, probe, true);
        } else {
            if (!need({0, 1, 3, 4, 5})) return false;
            v = p[5], a = p[3], b = p[4], probe = p[0], arc = p[0];
            // The rays are given by points 3 and 4 themselves, so they may only be swapped, never
            // extended past the vertex.
            answer = NormaliseRays(v, &a, &b, probe, false);
        }
        // Taken after NormaliseRays, which may have changed a and b: the begin is the vertex, the
        // end lies on the first ray and control 0 on the second.
        const DimPoint bu = UnitPoint(t, v), eu = UnitPoint(t, a);
        SetUnit(s, "BeginX", lu, bu.x), SetUnit(s, "BeginY", lu, bu.y);
        SetUnit(s, "EndX", lu, eu.x), SetUnit(s, "EndY", lu, eu.y);
        const double dir = std::atan2(eu.y - bu.y, eu.x - bu.x);
        const DimPoint l0 = Local(UnitPoint(t, b), bu, dir), l1 = Local(UnitPoint(t, p[1]), bu, dir);
        SetControl(s, 0, 0, lu, l0.x), SetControl(s, 0, 1, lu, l0.y);
        SetControl(s, 1, 0, lu, l1.x), SetControl(s, 1, 1, lu, l1.y);
        // The arc's radius, the distance from the vertex to the arc point.
        SetControl(s, 2, 0, lu, std::hypot(arc.x - v.x, arc.y - v.y) * t.unit);
        // An answer above 1 is also what keeps ConvertSmartDimension on master 802, so this
        // control row is written for that master only.
        if (type == 2 && answer > 1) SetControl(s, 3, 0, lu, StyleReal(c, style, 42, 0) * t.unit);
        return true;
    }
    case 3:
    case 4: {
        if (!need({0, 1, 5})) return false;
        // In type 3 points 0 and 5 are opposite ends of a diameter, so the centre lies halfway:
        // (0, 0) and (10, 0) give (5, 0). In type 4 point 0 is the centre itself.
        const DimPoint centre = type == 3 ? DimPoint{(p[5].x + p[0].x) / 2, (p[5].y + p[0].y) / 2} : p[0];
        const DimPoint m = UnitPoint(t, centre), edge = UnitPoint(t, p[5]), text = UnitPoint(t, p[1]);
        const DimPoint end = RadialEnd(m, std::atan2(edge.y - m.y, edge.x - m.x), text);
        SetUnit(s, "BeginX", lu, m.x), SetUnit(s, "BeginY", lu, m.y);
        SetUnit(s, "EndX", lu, end.x), SetUnit(s, "EndY", lu, end.y);
        SetControl(s, 0, 0, lu, edge.x - m.x), SetControl(s, 0, 1, lu, edge.y - m.y);
        return true;
    }
    case 6:
    case 70: {
        if (!need({0, 3, 4})) return false;
        const DimPoint b = UnitPoint(t, p[0]), f = UnitPoint(t, p[3]);
        SetUnit(s, "BeginX", lu, b.x), SetUnit(s, "BeginY", lu, b.y);
        SetUnit(s, "EndX", lu, f.x), SetUnit(s, "EndY", lu, f.y);
        // Types 6 and 70 are the same with x and y exchanged. One coordinate of the control is
        // measured from the begin in the length unit, the other is a formula on Height or Width
        // with its offset scaled by the page factor.
        if (type == 6) {
            SetControl(s, 0, 0, lu, (p[4].x - p[0].x) * t.unit);
            SetCellFormulaSRC(s, kSectionControls, 0, 1, "Height+" + Fixed10_5((p[4].y - p[3].y) * t.page));
        } else {
            SetControl(s, 0, 1, lu, (p[4].y - p[0].y) * t.unit);
            SetCellFormulaSRC(s, kSectionControls, 0, 0, "Width+" + Fixed10_5((p[4].x - p[3].x) * t.page));
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace

// Writes p - c as l times ray a plus m times ray b; the signs of l and m give the sector p lies
// in, from 1 (between the rays) to 4. With choose, the rays are replaced by those bounding p's
// sector, counterclockwise from a to b. For c (0, 0), a (1, 0), b (0, 1) and p (-1, 2), l is -1
// and m is 2, so the answer is 2, a becomes (0, 1) and b (-1, 0).
int NormaliseRays(DimPoint c, DimPoint* a, DimPoint* b, DimPoint p, bool choose) {
    const DimPoint ra = Minus(*a, c), rb = Minus(*b, c), rp = Minus(p, c);
    const double f = Cross(ra, rb);
    if (std::fabs(f) <= 0.00001) {
        // Parallel rays.
        if (Cross(ra, rp) >= 0) return 1;
        std::swap(*a, *b);
        return 3;
    }
    const double l = Cross(rp, rb) / f, m = Cross(ra, rp) / f;
    const int answer = l >= 0 && m >= 0 ? 1 : l < 0 && m >= 0 ? 2 : l < 0 && m < 0 ? 3 : 4;
    // Copies, because a case may overwrite *a before it computes *b from the old value.
    const DimPoint oldA = *a, oldB = *b;
    if (choose) {
        switch (answer) {
        case 1:
            if (f < 0) std::swap(*a, *b);
            break;
        case 2:
            if (f >= 0) *a = oldB, *b = Reflect(oldA, c);
            else *a = Reflect(oldA, c);
            break;
        case 3:
            if (f >= 0) *a = Reflect(oldA, c), *b = Reflect(oldB, c);
            else *a = Reflect(oldB, c), *b = Reflect(oldA, c);
            break;
        default:
            if (f >= 0) *b = oldA, *a = Reflect(oldB, c);
            else *b = Reflect(oldB, c);
            break;
        }
    } else if (!((answer == 1 && f >= 0) || (answer > 1 && f <= 0))) {
        std::swap(*a, *b);
    }
    return answer;
}

// The point on the line through m in direction o that has the text's height. From (0, 0) at 45
// degrees with the text at (5, 2) it is (2, 2).
DimPoint RadialEnd(DimPoint m, double o, DimPoint text) {
    const double s = std::sin(o);
    // A horizontal direction has no cotangent: the end is the text point itself.
    if (std::fabs(s) < 1e-12) return text;
    return {m.x + std::cos(o) / s * (text.y - m.y), text.y};
}

std::string DimensionMasterName(const std::string& code, const std::string& style) {
    std::string name = code + "-" + (style.empty() ? CadString(kUnnamed) : style);
    // MasterForStyle both searches by this name and gives it to the new master, so the cut must
    // happen here for a long style name to be found again.
    if (name.size() > 31) name.resize(31);
    return name;
}

void SetUnitsCells(ConverterContext* c) {
    // The flag is set before the work, so the cells are written once per run. Without a page sheet
    // it stays clear and a later call can still write them.
    if (c->unitsCellsWritten || !c->pageSheet) return;
    c->unitsCellsWritten = true;
    // These values stand when the header or one of its variables cannot be read.
    double lunits = 2, lprec = 4, aunits = 0, aprec = 0;
    if (DXEGRIP header = DXE_GetTable(c->drawing, kDxfHeaderTable)) {
        DXE_GetHeaderReal(header, "$LUNITS", &lunits);
        DXE_GetHeaderReal(header, "$LUPREC", &lprec);
        DXE_GetHeaderReal(header, "$AUNITS", &aunits);
        DXE_GetHeaderReal(header, "$AUPREC", &aprec);
        DXE_ReleaseGrip(header);
    }
    // Limits a precision to whole steps from 0 to 4: 2.7 gives 2, 3.5 gives 4, and anything below
    // 1 gives 0.
    auto limited = [](double v) { return v > 3 ? 4.0 : v < 1 ? 0.0 : std::floor(v); };
    const int lu = static_cast<int>(lunits), au = static_cast<int>(aunits);
    std::vector<std::pair<const char*, double>> cells = {
        {"LUnits", lu == 4 || lu == 5 ? 1 : 0},
        {"ShowUnits", lu == 4 ? 1 : 0},
        {"AUnits", au == 0 ? 1 : au == 1 ? 3 : au == 3 ? 4 : 0},
        {"APrec", limited(aprec)},
    };
    if (lu != 4 && lu != 5) cells.emplace_back("LPrec", limited(lprec));
    for (const auto& [name, value] : cells) {
        const std::string cell = std::string("User.") + name;
        BSTR b = AnsiToBstr(cell.c_str());
        LONG exists = 0;
        c->pageSheet->CellExists(b, 0, &exists);
        SysFreeString(b);
        if (!exists) {
            BSTR row = AnsiToBstr(name);
            short index = 0, added = 0;
            // Adding the row fails when the sheet has no section for user cells yet, so the
            // section is added and the row tried again.
            if (FAILED(c->pageSheet->AddNamedRow(kSectionUser, row, kRowUser, &index))) {
                c->pageSheet->AddSection(kSectionUser, &added);
                c->pageSheet->AddNamedRow(kSectionUser, row, kRowUser, &index);
            }
            SysFreeString(row);
        }
        SetCellFormula(c->pageSheet, cell.c_str(), std::to_string(static_cast<int>(value)));
    }
}

// The result is 0 on every path; whether the dimension was converted shows only in *out, which is
// null when it was not. The caller owns the shape it gets.
int ConvertSmartDimension(ConverterContext* c, DXEGRIP e, IShapeProxy** out) {
    *out = nullptr;
    int type = 0;
    if (!c->dimensionStencil || !c->masters || !DXE_GetDimensionType(e, &type)) return 0;
    type &= ~128;  // 128 to 134 and 198 are the same types
    DimensionKind kind{};
    switch (type) {
    case 0:
    case 1: kind = {800, 801}; break;
    case 2: kind = {802, 803}; break;  // 804/805 when the rays answer more than 1
    case 3: kind = {810, 811}; break;
    case 4: kind = {806, 807}; break;
    case 5: kind = {804, 805}; break;
    case 6: kind = {816, 817}; break;
    case 70: kind = {814, 815}; break;
    default: return 0;
    }
    int style = -1;
    StyleOf(c, e, &style);
    if (type == 2) {
        // The four-point angle's master follows the rays' answer.
        DimPoint p0, p3, p4, p5, p6;
        if (ReadPoint(e, 0, &p0) && ReadPoint(e, 3, &p3) && ReadPoint(e, 4, &p4) && ReadPoint(e, 5, &p5) &&
            ReadPoint(e, 6, &p6)) {
            const DimPoint da = Minus(p4, p3), db = Minus(p5, p0);
            const double den = Cross(da, db);
            // Works out the vertex as Place does, but before the drop, since the master must be
            // known by then. If it cannot be found, Place fails on the same points and the
            // instance is removed.
            if (std::fabs(den) >= 1e-12) {
                const double k = Cross(Minus(p0, p3), db) / den;
                DimPoint v{p3.x + k * da.x, p3.y + k * da.y}, a = p0, b = p3;
                // With the arc point between the rays as given, the dimension uses the same master
                // as type 5; any other answer stays with 802.
                if (NormaliseRays(v, &a, &b, p6, true) == 1) kind = {804, 805};
            }
        }
    }
    IMasterProxy* master = MasterForStyle(c, kind.stencil, kind.code, e);
    if (!master) return 0;
    IShapeProxy* shape = nullptr;
    // While a block is being converted the instance belongs in its master, otherwise on the page.
    // The drop position does not matter, because Place sets both ends.
    HRESULT hr = c->editedMaster ? c->editedMaster->Drop(master, 0, 0, &shape) : c->page->Drop(master, 0, 0, &shape);
    master->Release();
    if (FAILED(hr) || !shape) return 0;
    if (!Place(c, e, type, shape, style)) {
        // Delete takes the half-placed instance out of the document; Release only gives back the
        // reference.
        shape->Delete();
        shape->Release();
        return 0;
    }
    char text[256] = {};
    // An empty text or "<>" stands for the measured value, so the master's own text is left in
    // place. Anything else is an override and replaces it.
    if (DXE_GetDimensionText(e, text, sizeof text) && text[0] && std::string(text) != "<>") {
        ReplaceTextCodes(text);
        BSTR b = AnsiToBstr(text);
        shape->put_Text(b);
        SysFreeString(b);
    }
    *out = shape;
    return 0;
}
