// The page's shapes written out: each on its export layer, an instance of a
// master the output already has a block of as an INSERT of that block, a
// shape of several parts as a block of its own with its properties as
// attributes, the rest as polylines and solids from the shape's outline,
// then its text.
#include <cmath>
#include <cstdio>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/export/export.h"
#include "geometry/shapes/vertex_list.h"

// Defined in export_file.cpp and not declared in export.h, so a change to its parameters has to be
// made in both places.
int ExportProgress(ExportContext* context, const std::string& text);

namespace {

constexpr short kSectionProperties = 243;
constexpr int kPageSheet = 949;

// The cells that place a shape in its parent's frame, in internal units. Values that cannot be
// read stay 0.
struct ShapeCells {
    double pinX = 0, pinY = 0, locPinX = 0, locPinY = 0, angle = 0, flipX = 0, flipY = 0, width = 0, height = 0;
};

// Reads a cell in internal units. A cell that is missing, or whose value is infinite or not a
// number, gives the fallback, so no such value gets into the transforms.
double IU(IShapeProxy* shape, const char* cell, double otherwise = 0) {
    double v = 0;
    return CellResultIU(shape, cell, &v) && std::isfinite(v) ? v : otherwise;
}

ShapeCells ReadCells(IShapeProxy* shape) {
    ShapeCells s;
    s.pinX = IU(shape, "PinX");
    s.pinY = IU(shape, "PinY");
    s.locPinX = IU(shape, "LocPinX");
    s.locPinY = IU(shape, "LocPinY");
    s.angle = IU(shape, "Angle");
    s.flipX = IU(shape, "FlipX");
    s.flipY = IU(shape, "FlipY");
    s.width = IU(shape, "Width");
    s.height = IU(shape, "Height");
    return s;
}

void PushCells(ExportTransform* t, const ShapeCells& s) {
    PushShapeTransform(t, s.angle, s.flipX, s.flipY, s.pinX, s.pinY, s.locPinX, s.locPinY);
}

// The shape's own export status: the first of its layers that is exported,
// else none; a shape on no layer takes entry 0.
bool ExportLayerOf(ExportContext* c, IShapeProxy* shape, int* layer) {
    short count = 0;
    if (FAILED(shape->LayerCount(&count)) || count <= 0) {
        *layer = 0;
        return !c->layers.entries.empty() && c->layers.entries[0].status == 3;
    }
    for (short i = 1; i <= count; ++i) {
        ProxyRef<ILayerProxy> l;
        short index = 0;
        if (FAILED(shape->Layer(i, l.Out())) || !l || FAILED(l->Index(&index))) continue;
        // A layer's number is its position in the list built by ReadExportLayers. Numbers below 1
        // are refused, since entry 0 is meant for shapes on no layer: a shape whose layers are all
        // switched off stays out even if entry 0 is exported.
        if (index > 0 && static_cast<size_t>(index) < c->layers.entries.size() &&
            c->layers.entries[static_cast<size_t>(index)].status == 3) {
            *layer = index;
            return true;
        }
    }
    return false;
}

std::string ShapeName(IShapeProxy* shape) {
    OwnedBstr name;
    return SUCCEEDED(shape->Name(name.Out())) ? name.Ansi() : std::string();
}

// Member of a group by its number, counted from 1. The result is empty past the last member, which
// is how the loops over members find their end.
ProxyRef<IShapeProxy> MemberAt(IShapeProxy* group, short index) {
    ProxyRef<IShapesProxy> shapes;
    ProxyRef<IShapeProxy> member;
    if (SUCCEEDED(group->Shapes(shapes.Out())) && shapes) shapes->Item(ShortVariant(index), member.Out());
    return member;
}

short ShapeType(IShapeProxy* shape) {
    short type = 0;
    shape->Type(&type);
    return type;
}

bool HasProperties(IShapeProxy* shape) {
    LONG exists = 0;
    short rows = 0;
    return SUCCEEDED(shape->SectionExists(kSectionProperties, 0, &exists)) && exists &&
           SUCCEEDED(shape->RowCount(kSectionProperties, &rows)) && rows > 0;
}

// Counts what a shape would put out: geometry sections, a text, a set of properties, and for a
// group (type 2) the parts of its members. A plain rectangle counts 1 and is written directly;
// with a text it counts 2 and becomes a block.
int CountParts(IShapeProxy* shape) {
    int parts = 0;
    if (ShapeType(shape) == 2) {
        for (short i = 1;; ++i) {
            ProxyRef<IShapeProxy> member = MemberAt(shape, i);
            if (!member) break;
            parts += CountParts(member.Get());
            // The caller asks just whether there are two or more, so a large group need not be
            // walked to its end.
            if (parts >= 2) return parts;
        }
    }
    short geometry = 0;
    shape->GeometryCount(&geometry);
    parts += geometry;
    LONG characters = 0;
    if (SUCCEEDED(shape->CharCount(&characters)) && characters > 0) ++parts;
    if (HasProperties(shape)) ++parts;
    return parts;
}

// Makes an entity that is not yet written. On failure the error is cleared and 0 comes back, and
// the callers then leave that entity out.
DXEGRIP NewEntity(ExportContext* c, int type) {
    DXEGRIP e = DXE_NewEntity(c->output, type);
    if (!e) DXE_GetError(1);
    return e;
}

void SetPoint(DXEGRIP e, int n, double x, double y, double z) {
    const double p[3] = {x, y, z};
    DXE_SetEntityPoint(e, n, p);
}

// The walk of a shape's outline into polylines, vertices and solids.
class OutlineWriter {
public:
    OutlineWriter(ExportContext* c, IShapeProxy* shape, const std::string& linetype, int color, double width, double sign)
        : c_(c), shape_(shape), linetype_(linetype), color_(color), width_(width), sign_(sign) {}

    void Item(int kind, double x, double y, double value, int count) {
        switch (kind) {
        case kVertexStrokeStart:
        case kVertexSplineStart: StartPolyline(kind == kVertexSplineStart); break;
        // The vertex flags are DXF's own: 16 marks a control point of the spline's frame, 8 a
        // point on the fitted curve.
        case kVertexControl: Vertex(x, y, 0, 16); break;
        case kVertexSample: Vertex(x, y, 0, 8); break;
        // A bulge is positive for a counter-clockwise arc, so in a mirrored frame its sign has to
        // turn round: a half circle of bulge 1 becomes -1.
        case kVertexPoint: Vertex(x, y, value * sign_, 0); break;
        case kVertexClosed:
            // The mark is noted here and used up by the next polyline started, because the closed
            // flag belongs in the POLYLINE entity, which is written before its vertices. A list of
            // fewer than four items ends the walk at this mark.
            closePending_ = true;
            if (count < 4) stopped_ = true;
            break;
        case kVertexFillStart:
            EndPolyline();
            corners_ = 0;
            break;
        case kVertexFillPoint: FillCorner(x, y); break;
        default: break;
        }
    }
    void Finish() { EndPolyline(); }
    bool Stopped() const { return stopped_; }

private:
    void StartPolyline(bool spline) {
        EndPolyline();
        DXEGRIP p = NewEntity(c_, kDxfPolyline);
        if (!p) return;
        int flags = closePending_ ? 1 : 0;
        closePending_ = false;
        if (spline) {
            // Flag 4 says that spline-fit vertices follow, and 6 in group 75 names the curve as a
            // cubic B-spline.
            flags |= 4;
            DXE_SetEntityInt(p, 75, 6);
        }
        DXE_SetEntityInt(p, 70, flags);
        // The point of a POLYLINE has x and y of 0 and carries just the elevation; the real
        // positions are in the vertices.
        SetPoint(p, 0, 0, 0, c_->transform.z);
        if (color_) DXE_SetEntityColor(p, color_);
        if (!linetype_.empty()) DXE_SetEntityLinetype(p, linetype_.c_str());
        if (width_ != 0) {
            DXE_SetEntityReal(p, 40, width_);
            DXE_SetEntityReal(p, 41, width_);
        }
        // The shape's data goes on its first polyline alone, so that an outline of several
        // polylines does not repeat it.
        if (!dataWritten_) {
            WriteExtendedData(c_, p, shape_);
            dataWritten_ = true;
        }
        SetExportLayer(c_, p);
        WriteAndRelease(c_, p);
        open_ = true;
        vertices_ = 0;
    }
    void Vertex(double x, double y, double bulge, int flags) {
        // A point that comes without a start item opens a plain polyline of its own.
        if (!open_) StartPolyline(false);
        // Kept in the shape's own coordinates, so that EndPolyline can write the same vertex a
        // second time through WriteVertex.
        last_ = {x, y, bulge, static_cast<double>(flags)};
        WriteVertex();
    }
    void WriteVertex() {
        DXEGRIP v = NewEntity(c_, kDxfVertex);
        if (!v) return;
        double px, py;
        ExportPoint(c_->transform, last_[0], last_[1], &px, &py);
        SetPoint(v, 0, px, py, c_->transform.z);
        if (last_[2] != 0) DXE_SetEntityReal(v, 42, last_[2]);
        if (last_[3] != 0) DXE_SetEntityInt(v, 70, static_cast<int>(last_[3]));
        SetExportLayer(c_, v);
        WriteAndRelease(c_, v);
        ++vertices_;
    }
    void EndPolyline() {
        if (!open_) return;
        // Every polyline has two vertices at least: a lone one is repeated.
        if (vertices_ == 1) WriteVertex();
        DXEGRIP end = NewEntity(c_, kDxfSeqEnd);
        if (end) {
            SetExportLayer(c_, end);
            WriteAndRelease(c_, end);
        }
        open_ = false;
    }
    void FillCorner(double x, double y) {
        double px, py;
        ExportPoint(c_->transform, x, y, &px, &py);
        // The first two corners are just stored; a triangle needs a third. Corners A, B, C, D give
        // the solids ABC and ACD, with corner_[1] moving on after each one.
        if (corners_ < 2) {
            corner_[corners_][0] = px, corner_[corners_][1] = py;
            ++corners_;
            return;
        }
        // A fan of triangles from the first corner.
        if (DXEGRIP s = NewEntity(c_, kDxfSolid)) {
            SetPoint(s, 0, corner_[0][0], corner_[0][1], c_->transform.z);
            SetPoint(s, 1, corner_[1][0], corner_[1][1], c_->transform.z);
            SetPoint(s, 2, px, py, c_->transform.z);
            // A SOLID has four corners, and repeating the third makes it a triangle.
            SetPoint(s, 3, px, py, c_->transform.z);
            SetExportLayer(c_, s);
            WriteAndRelease(c_, s);
        }
        corner_[1][0] = px, corner_[1][1] = py;
    }

    ExportContext* c_;
    IShapeProxy* shape_;
    std::string linetype_;
    int color_;
    double width_, sign_;
    bool open_ = false, closePending_ = false, stopped_ = false, dataWritten_ = false;
    int vertices_ = 0;
    std::array<double, 4> last_{};
    int corners_ = 0;
    double corner_[2][2] = {};
};

// Tells whether the stacked transforms mirror the shape: 1 if not, -1 if so. The two unit vectors
// are sent through the stack without the offsets, and the sign of their cross product shows the
// turn. One flip gives -1, while a flipped shape in a flipped group gives 1 again.
double Orientation(const ExportTransform& t) {
    double ax = 1, ay = 0, bx = 0, by = 1;
    for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it) {
        const auto& m = *it;
        double nax = m[0] * ax + m[1] * ay, nay = m[3] * ax + m[4] * ay;
        double nbx = m[0] * bx + m[1] * by, nby = m[3] * bx + m[4] * by;
        ax = nax, ay = nay, bx = nbx, by = nby;
    }
    return ax * by - ay * bx < 0 ? -1 : 1;
}

// Writes a shape's own outline through the current stack. Failing calls leave the shape without an
// outline but do not stop the export.
void ExportShapeGeometry(ExportContext* c, IShapeProxy* shape) {
    // Pattern 0 means no line or no fill, and with neither there is nothing to draw. The patterns
    // arrive as floating-point values, so the test is for more than 0.95 and not for 1 exactly.
    if (!(IU(shape, "LinePattern") > 0.95 || IU(shape, "FillPattern") > 0.95)) return;
    ProxyRef<IUnknown> object;
    IUnknown* raw = nullptr;
    if (FAILED(shape->GeomExIf(0, c->transform.tolerance, &raw)) || !raw) return;
    object = ProxyRef<IUnknown>(raw);
    IVertexList* list = nullptr;
    if (FAILED(object->QueryInterface(IID_IVertexList, reinterpret_cast<void**>(&list))) || !list) return;
    const int count = list->GetItemCount();
    if (count > 2) {
        std::string linetype = ExportLinetype(c, shape);
        // Rounds to the nearest whole index; a plain cast would make 3 out of 3.9999.
        int color = MapColorToAci(c, static_cast<int>(std::floor(IU(shape, "LineColor") + 0.5)));
        double weight = IU(shape, "LineWeight"), points = 0;
        // The weight is read in two units: as points it decides whether the polyline gets a width
        // at all, which takes more than 1, and in internal inches it gives that width. 0.05 inch
        // at 48 drawing units per inch of paper becomes 2.4.
        double width = CellResult(shape, "LineWeight", 50, &points) && points > 1 ? weight * c->transform.paper : 0;
        OutlineWriter writer(c, shape, linetype, color, width, Orientation(c->transform));
        for (int i = 0; i < count && !writer.Stopped(); ++i) {
            INT kind = 0;
            double x = 0, y = 0, v = 0;
            if (FAILED(list->GetItem(i, &kind, &x, &y, &v))) break;
            writer.Item(kind, x, y, v, count);
        }
        writer.Finish();
    }
    // The pointer from QueryInterface is a plain one, so its reference has to be given back by
    // hand; the loop above therefore breaks and does not return.
    list->Release();
}

// Geometry and text of a shape and, for a group, of its members in their frames.
void ExportGeometryAndText(ExportContext* c, IShapeProxy* shape) {
    ExportShapeGeometry(c, shape);
    if (ShapeType(shape) == 2) {
        for (short i = 1;; ++i) {
            ProxyRef<IShapeProxy> member = MemberAt(shape, i);
            if (!member) break;
            PushCells(&c->transform, ReadCells(member.Get()));
            ExportGeometryAndText(c, member.Get());
            c->transform.stack.pop_back();
        }
    }
    ExportShapeText(c, shape);
}

// Tries the base name, then numbered ones until the block table has no such name: VALVE, VALVE_2,
// VALVE_3. The suffix is put on the base each time and not on the last attempt. An empty base
// becomes SHAPE.
std::string UniqueBlockName(ExportContext* c, const std::string& base) {
    std::string name = base.empty() ? std::string("SHAPE") : base;
    for (int n = 2; DXE_GetTableNumber(c->output, kDxfBlockTable, name.c_str()) >= 0; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%d", n);
        name = (base.empty() ? std::string("SHAPE") : base) + suffix;
    }
    return name;
}

// An INSERT of a block at the shape's pin (its own frame, without the stack).
DXEGRIP NewInsert(ExportContext* c, const char* block, const ShapeCells& s, double xScale, double yScale) {
    DXEGRIP insert = NewEntity(c, kDxfInsert);
    if (!insert) return 0;
    // The pin is already given in page coordinates, so the stack must not be applied to it.
    // Clearing a copy leaves the caller's stack as it was.
    ExportTransform plain = c->transform;
    plain.stack.clear();
    double x, y;
    ExportPoint(plain, s.pinX, s.pinY, &x, &y);
    DXE_SetEntityString(insert, 2, block);
    SetPoint(insert, 0, x, y, c->transform.z);
    if (s.angle != 0) DXE_SetEntityReal(insert, 50, s.angle);
    if (xScale != 1) DXE_SetEntityReal(insert, 41, xScale);
    if (yScale != 1) DXE_SetEntityReal(insert, 42, yScale);
    SetExportLayer(c, insert);
    return insert;
}

// An instance of a master the output has a block of: an INSERT of it.
bool ExportMasterInsert(ExportContext* c, IShapeProxy* shape, const ShapeCells& s) {
    ProxyRef<IMasterProxy> master;
    if (FAILED(shape->Master(master.Out())) || !master) return false;
    OwnedBstr name;
    if (FAILED(master->Name(name.Out()))) return false;
    const std::string block = SanitisedName(name.Ansi());
    const int index = DXE_GetTableNumber(c->output, kDxfBlockTable, block.c_str());
    // Blocks added during this run have an index of startBlocks or more and are not used, even if
    // the name agrees.
    if (index < 0 || index >= c->startBlocks) return false;
    double mw = 0, mh = 0;
    ProxyRef<IShapesProxy> shapes;
    ProxyRef<IShapeProxy> masterShape;
    if (SUCCEEDED(master->Shapes(shapes.Out())) && shapes && SUCCEEDED(shapes->Item(ShortVariant(1), masterShape.Out())) &&
        masterShape) {
        mw = IU(masterShape.Get(), "Width");
        mh = IU(masterShape.Get(), "Height");
    }
    // The block is stretched from the master's size to that of the instance: 3 wide against a
    // master of 1.5 gives 2, and -2 when flipped. If the master's size cannot be read, the factor
    // is 1.
    double xs = mw > 0 ? s.width / mw : 1, ys = mh > 0 ? s.height / mh : 1;
    if (s.flipX >= 0.00001) xs = -xs;
    if (s.flipY >= 0.00001) ys = -ys;
    DXEGRIP insert = NewInsert(c, block.c_str(), s, xs, ys);
    if (!insert) return true;
    WriteExtendedData(c, insert, shape);
    WriteAndRelease(c, insert);
    return true;
}

// A shape of several parts: a block of its own, then an INSERT of it with
// its properties as attributes.
void ExportShapeBlock(ExportContext* c, IShapeProxy* shape, const ShapeCells& s) {
    std::string name = SanitisedName(ShapeName(shape));
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    name = UniqueBlockName(c, name);
    // A new file gets its block section with the first block; an appended one has it from
    // OpenAppendTarget.
    if (!c->blockSection) c->blockSection = DXE_StartBlockSection(c->output);
    DXE_GetError(1);
    const bool attributes = HasProperties(shape);
    ExportTransform plain = c->transform;
    plain.stack.clear();
    double base[3] = {0, 0, c->transform.z};
    // The block's base point is the shape's pin in drawing units, worked out the same way as the
    // insertion point in NewInsert.
    ExportPoint(plain, s.pinX, s.pinY, &base[0], &base[1]);
    // While c->block is set, WriteAndRelease sends entities into the block. The flag 2 announces
    // attribute definitions in it.
    c->block = DXE_StartBlock(c->output, name.c_str(), base, attributes ? 2 : 0);
    if (!c->block) {
        DXE_GetError(1);
        ExportGeometryAndText(c, shape);  // no block: the parts go out as they are
        return;
    }
    if (attributes) ExportAttributes(c, shape, kDxfAttDef);
    ExportGeometryAndText(c, shape);
    DXE_EndBlock(c->block);
    DXE_ReleaseGrip(c->block);
    // Has to be cleared before the INSERT is written, which would otherwise land inside the block
    // it refers to.
    c->block = 0;
    DXEGRIP insert = NewInsert(c, name.c_str(), s, 1, 1);
    if (!insert) return;
    // Group 66 tells a reader that ATTRIB entities follow the INSERT, and DXF ends such a run with
    // a SEQEND, written below.
    if (attributes) DXE_SetEntityInt(insert, 66, 1);
    WriteExtendedData(c, insert, shape);
    WriteAndRelease(c, insert);
    if (attributes && ExportAttributes(c, shape, kDxfAttrib) >= 0) {
        if (DXEGRIP end = NewEntity(c, kDxfSeqEnd)) {
            SetExportLayer(c, end);
            WriteAndRelease(c, end);
        }
    }
}

}  // namespace

// Works byte by byte and keeps the length: "Pump-1 A" becomes "Pump_1_A". Different names can thus
// end up equal, which UniqueBlockName sorts out for new blocks. The cast matters because isalnum
// is undefined for negative values.
std::string SanitisedName(const std::string& name) {
    std::string s = name;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ch = '_';
    return s;
}

void ExportPoint(const ExportTransform& t, double x, double y, double* outX, double* outY) {
    // The transform pushed last belongs to the innermost shape and is applied first, hence the
    // walk from the back. With an empty stack just scale and origin act: x = 24 at a scale of 1/12
    // and an origin of 5 gives 7.
    for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it) {
        const auto& m = *it;
        const double nx = m[0] * x + m[1] * y + m[2], ny = m[3] * x + m[4] * y + m[5];
        x = nx, y = ny;
    }
    *outX = t.scale * x + t.originX;
    *outY = t.scale * y + t.originY;
}

void PushShapeTransform(ExportTransform* t, double angle, double flipX, double flipY, double pinX, double pinY,
                        double locPinX, double locPinY) {
    const double fx = flipX >= 0.00001 ? -1 : 1, fy = flipY >= 0.00001 ? -1 : 1;
    const double a = fx * std::cos(angle), b = -fy * std::sin(angle), d = fx * std::sin(angle), e = fy * std::cos(angle);
    // Flips first, then turns by the angle in radians, and picks the offsets so that the local pin
    // lands on the pin. Flipped in x at angle 0, with pin x 4 and local pin x 1, a is -1 and the
    // offset 5: local 1 goes to 4, and local 0 to 5.
    t->stack.push_back({a, b, pinX - (b * locPinY + a * locPinX), d, e, pinY - (d * locPinX + e * locPinY)});
}

int ExportShape(ExportContext* c, IShapeProxy* shape) {
    int layer = 0;
    // A shape on no exported layer is left out, which is no error.
    if (!ExportLayerOf(c, shape, &layer)) return kCadOk;
    // Set before anything is written, since the entities of this shape take their layer from it.
    c->currentLayer = layer;
    const ShapeCells s = ReadCells(shape);
    // Tried before the transform is pushed, because an INSERT of an existing block needs none of
    // the shape's own geometry.
    if (ExportMasterInsert(c, shape, s)) return kCadOk;
    PushCells(&c->transform, s);
    if (CountParts(shape) < 2) ExportGeometryAndText(c, shape);
    else ExportShapeBlock(c, shape, s);
    // Shapes of the page start from an empty stack, so nothing of this one may stay on it.
    c->transform.stack.clear();
    return kCadOk;
}

int ExportPageSheets(ExportContext* c) {
    ProxyRef<IShapesProxy> shapes;
    if (!c->page || FAILED(c->page->Shapes(shapes.Out())) || !shapes) return kCadOk;
    short pageIndex = 1;
    c->page->Index(&pageIndex);
    // Used as a format for two whole numbers, the page's index and the shape's, so the string
    // resource has to match those arguments.
    const std::string pattern = CadString(kPageSheet);
    // Shapes are numbered from 1 and the first one missing ends the loop. The test i > 0 ends it
    // as well should the short counter wrap round to a negative value.
    for (short i = 1; i > 0; ++i) {
        ProxyRef<IShapeProxy> shape;
        if (FAILED(shapes->Item(ShortVariant(i), shape.Out())) || !shape) break;
        // Progress is shown for shapes 1, 20, 40 and so on. This is also where a cancel is
        // noticed, so up to 20 more shapes may be written first; WriteExportFile then abandons the
        // output.
        if (!c->silent && (i == 1 || i % 20 == 0)) {
            char text[80];
            std::snprintf(text, sizeof text, pattern.c_str(), pageIndex, i);
            if (ExportProgress(c, text)) return kCadCancel;
        }
        ExportShape(c, shape.Get());
    }
    return kCadOk;
}
