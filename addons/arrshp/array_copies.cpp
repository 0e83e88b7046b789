// Making the arrays: plain copies placed by value, or copies whose cells
// refer to guides at the grid's first and last row and column and to the
// primary's size, angle and flips.
#include <cstdio>
#include <vector>

#include "addons/arrshp/array_shapes.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

void RepaintActiveWindow() { UpdateWindow(GetActiveWindow()); }

double ReadIU(IShapeProxy* shape, const char* cell) {
    double v = 0;
    ProxyRef<ICellProxy> c = ShapeCell(shape, cell);
    if (c) c->ResultIU(&v);
    return v;
}

// The value set in internal units, then again in the cell's own unit, so
// that the cell keeps showing its unit.
void SetKeepingUnit(IShapeProxy* shape, const char* cell, double value) {
    ProxyRef<ICellProxy> c = ShapeCell(shape, cell);
    if (!c || FAILED(c->put_ResultIU(value))) return;
    SHORT unit = 0;
    double shown = 0;
    if (SUCCEEDED(c->Units(&unit)) && SUCCEEDED(CellResult(c.Get(), unit, &shown))) SetCellResult(c.Get(), unit, shown);
}

bool PutFormula(IShapeProxy* shape, const char* cell, const std::string& formula) {
    // An empty formula means that a reference could not be built; the cell is then left untouched
    // and the caller learns of it by false.
    if (formula.empty()) return false;
    ProxyRef<ICellProxy> c = ShapeCell(shape, cell);
    return c && SUCCEEDED(SetCellFormula(c.Get(), formula));
}

// The formula, or the plain value when it cannot be built or is refused.
bool FormulaOrValue(IShapeProxy* shape, const char* cell, const std::string& formula, double value) {
    if (PutFormula(shape, cell, formula)) return true;
    SetKeepingUnit(shape, cell, value);
    return false;
}

std::string NameOf(IShapeProxy* shape) {
    OwnedBstr name;
    if (!shape || FAILED(shape->Name(name.Out()))) return {};
    return name.Ansi();
}

std::string Reference(const std::string& shape, const char* cell) {
    // An empty name gives an empty reference, which Spread, Stepped and PutFormula pass along
    // until FormulaOrValue falls back to the value.
    return shape.empty() ? std::string() : shape + "!" + cell;
}

// first + (n/d) * (last - first), or nothing without a last reference.
std::string Spread(const std::string& first, unsigned n, unsigned d, const std::string& last) {
    // For n = 1 and d = 3 the result is first+(1/3)*(last-first), with the two reference texts in
    // place. A d of 0 comes from a single row or column, which has nothing to spread over.
    if (first.empty() || last.empty() || d == 0) return {};
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, "%s+(%u/%u)*(%s-%s)", first.c_str(), n, d, last.c_str(), first.c_str());
    return buffer;
}

std::string Stepped(const std::string& origin, unsigned n, const std::string& step) {
    if (origin.empty() || step.empty()) return {};
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, "%s + %u * %s", origin.c_str(), n, step.c_str());
    return buffer;
}

// The spacing written as formula text: the cell's result set in inches, its
// formula read, the old one put back.
std::string SpacingText(IShapeProxy* shape, const char* cell, double spacing) {
    ProxyRef<ICellProxy> c = ShapeCell(shape, cell);
    if (!c) return {};
    // The shape's own cell serves for a moment as the converter, so its formula must be read
    // before the result overwrites it, and put back before a copy is taken.
    const std::string old = CellFormula(c.Get());
    if (FAILED(SetCellResult(c.Get(), kUnitInches, spacing))) return {};
    const std::string text = CellFormula(c.Get());
    SetCellFormula(c.Get(), old);
    return text;
}

// One shape's array. rows and columns include the place the shape itself holds, dx and dy are the
// steps between neighbouring origins, and the three pointers are borrowed, so their owner must
// hold them until the copies are made.
struct Grid {
    IApplicationProxy* app;
    IShapesProxy* target;
    IShapeProxy* shape;
    int rows, columns;
    double dx, dy;
    bool oneD;
    int kind;
    // The origin: PinX/PinY, GuidePosX/GuidePosY, or BeginX/BeginY with EndX/EndY.
    double x = 0, y = 0, endX = 0, endY = 0;
};

// The order of the tests, 1-D before guide before plain shape, is the same in PlaceByValue; x and
// y must mean there what was read here.
void ReadOrigin(Grid* g) {
    if (g->oneD) {
        g->x = ReadIU(g->shape, "BeginX");
        g->y = ReadIU(g->shape, "BeginY");
        g->endX = ReadIU(g->shape, "EndX");
        g->endY = ReadIU(g->shape, "EndY");
    } else if (g->kind != kNoGuide) {
        g->x = ReadIU(g->shape, "GuidePosX");
        g->y = ReadIU(g->shape, "GuidePosY");
    } else {
        g->x = ReadIU(g->shape, "PinX");
        g->y = ReadIU(g->shape, "PinY");
    }
}

ProxyRef<IShapeProxy> DuplicateShape(const Grid& g) {
    ProxyRef<IShapeProxy> copy;
    SHORT count = 0;
    // The new shape is found as the last item of target, whose index is the count since items are
    // numbered from 1. target must therefore be the collection that Duplicate adds to.
    if (FAILED(g.shape->Duplicate()) || FAILED(g.target->Count(&count)) || count < 1) return copy;
    if (FAILED(g.target->Item(ShortVariant(count), copy.Out()))) copy.Reset();
    return copy;
}

void PlaceByValue(const Grid& g, IShapeProxy* copy, int r, int c) {
    if (g.oneD) {
        // Both ends move by the same step, so a line keeps its length and direction. With x = 2
        // and dx = 1.5 the begin of column 2 lands at 5.
        copy->SetBegin(g.x + c * g.dx, g.y + r * g.dy);
        copy->SetEnd(g.endX + c * g.dx, g.endY + r * g.dy);
    } else if (g.kind != kNoGuide) {
        if (g.kind != kGuideMovesInY) SetKeepingUnit(copy, "GuidePosX", g.x + c * g.dx);
        if (g.kind != kGuideMovesInX) SetKeepingUnit(copy, "GuidePosY", g.y + r * g.dy);
    } else {
        SetKeepingUnit(copy, "PinX", g.x + c * g.dx);
        SetKeepingUnit(copy, "PinY", g.y + r * g.dy);
    }
}

// Every place of the grid but the shape's own, by rows; with nine places or
// more the screen is updated once a row, else after each copy.
template <class Place>
void EachPlace(const Grid& g, int rows, int columns, bool skipLast, Place place) {
    // The count uses the full grid in g, not the shortened rows and columns passed in: 3 by 3
    // updates by rows, 2 by 4 after each copy.
    const bool byRows = g.rows * g.columns >= 9;
    for (int r = 0; r < rows; ++r) {
        if (byRows) g.app->put_ScreenUpdating(0);
        for (int c = 0; c < columns; ++c) {
            if (r == 0 && c == 0) continue;
            // A guide that moves in one direction repeats only along it: a grid of 3 rows and 4
            // columns of kGuideMovesInX is filled in row 0 alone.
            if (g.kind == kGuideMovesInX && r > 0) continue;
            if (g.kind == kGuideMovesInY && c > 0) continue;
            if (skipLast && r == g.rows - 1 && c == g.columns - 1) continue;
            ProxyRef<IShapeProxy> copy = DuplicateShape(g);
            if (copy) place(copy.Get(), r, c);
            if (!byRows) RepaintActiveWindow();
        }
        if (byRows) {
            g.app->put_ScreenUpdating(1);
            RepaintActiveWindow();
        }
    }
}

void PlainCopies(const Grid& g) {
    EachPlace(g, g.rows, g.columns, false, [&](IShapeProxy* copy, int r, int c) { PlaceByValue(g, copy, r, c); });
}

// Formula texts shared by the copies. An empty one means that there is no such reference; the
// cells that would use it get a plain value or stay as duplicated.
struct References {
    std::string width, height, angle, flipX, flipY;
    std::string beginX, beginY, endX, endY, dxText, dyText;
    std::string firstX, lastX, firstY, lastY;
};

// Adds a guide to the page and returns a reference to one of its cells, or an empty text on
// failure. A guide point yields its other coordinate through second, which a failed call leaves
// unchanged.
std::string AddGuide(IPageProxy* page, SHORT type, double x, double y, const char* cell, std::string* second = nullptr,
                     const char* secondCell = nullptr) {
    ProxyRef<IShapeProxy> guide;
    if (!page || FAILED(page->AddGuide(type, x, y, guide.Out())) || !guide) return {};
    const std::string name = NameOf(guide.Get());
    if (second) *second = Reference(name, secondCell);
    return Reference(name, cell);
}

// Works in three steps: collect the references and add the guides, make the copies between them
// with EachPlace, then tie a plain shape to the first guides. Positions refer to this shape or the
// guides, while size, angle and flips refer to the primary.
void ReferencedCopies(const Grid& g, IWindowProxy* window, const ArraySettings& s) {
    References refs;
    const std::string name = NameOf(g.shape);
    const bool primaryIsGuide = s.guideKind != kNoGuide;
    const double lastX = g.x + (g.columns - 1) * g.dx, lastY = g.y + (g.rows - 1) * g.dy;
    if (!primaryIsGuide) {
        const std::string primary = NameOf(s.primary);
        refs.width = Reference(primary, "Width");
        refs.height = Reference(primary, "Height");
        refs.angle = Reference(primary, "Angle");
        refs.flipX = Reference(primary, "FlipX");
        refs.flipY = Reference(primary, "FlipY");
    }
    if (g.oneD) {
        refs.beginX = Reference(name, "BeginX");
        refs.beginY = Reference(name, "BeginY");
        refs.endX = Reference(name, "EndX");
        refs.endY = Reference(name, "EndY");
        // dx is added to internal-unit positions elsewhere and set as inches here, so the code
        // relies on the two units being the same.
        refs.dxText = SpacingText(g.shape, "BeginX", g.dx);
        refs.dyText = SpacingText(g.shape, "BeginY", g.dy);
    }
    if (g.kind == kGuideMovesInX || g.kind == kGuidePoint) refs.firstX = Reference(name, "GuidePosX");
    if (g.kind == kGuideMovesInY || g.kind == kGuidePoint) refs.firstY = Reference(name, "GuidePosY");
    if (!g.oneD) {
        ProxyRef<IPageProxy> page;
        if (window) window->Page(page.Out());
        constexpr SHORT kGuideAtX = 3, kGuideAtY = 2, kGuidePointType = 1;
        if (g.kind == kNoGuide) {
            refs.firstX = AddGuide(page.Get(), kGuideAtX, g.x, 0, "GuidePosX");
            refs.firstY = AddGuide(page.Get(), kGuideAtY, 0, g.y, "GuidePosY");
        }
        if (g.columns > 1 && g.kind != kGuideMovesInY && g.kind != kGuidePoint)
            refs.lastX = AddGuide(page.Get(), kGuideAtX, lastX, 0, "GuidePosX");
        if (g.rows > 1 && g.kind != kGuideMovesInX && g.kind != kGuidePoint)
            refs.lastY = AddGuide(page.Get(), kGuideAtY, 0, lastY, "GuidePosY");
        if (g.kind == kGuidePoint)
            refs.lastX = AddGuide(page.Get(), kGuidePointType, lastX, lastY, "GuidePosX", &refs.lastY, "GuidePosY");
        RepaintActiveWindow();
    }
    // The last guide was just added and already fills the last place, so the loop stops one short:
    // with 5 columns of kGuideMovesInX it makes columns 1 to 3. For a guide point EachPlace skips
    // the far corner instead.
    const int rows = g.rows - (g.kind == kGuideMovesInY ? 1 : 0);
    const int columns = g.columns - (g.kind == kGuideMovesInX ? 1 : 0);
    EachPlace(g, rows, columns, g.kind == kGuidePoint, [&](IShapeProxy* copy, int r, int c) {
        const auto ur = static_cast<unsigned>(r), uc = static_cast<unsigned>(c);
        if (g.oneD) {
            FormulaOrValue(copy, "BeginX", Stepped(refs.beginX, uc, refs.dxText), g.x + c * g.dx);
            if (FormulaOrValue(copy, "BeginY", Stepped(refs.beginY, ur, refs.dyText), g.y + r * g.dy))
                PutFormula(copy, "LockBegin", "1");
            FormulaOrValue(copy, "EndX", Stepped(refs.endX, uc, refs.dxText), g.endX + c * g.dx);
            if (FormulaOrValue(copy, "EndY", Stepped(refs.endY, ur, refs.dyText), g.endY + r * g.dy))
                PutFormula(copy, "LockEnd", "1");
        } else if (g.kind != kNoGuide) {
            const bool oneColumn = g.columns == 1, oneRow = g.rows == 1;
            if (g.kind != kGuideMovesInY) {
                // A single column of points spreads x by rows, so the points stay on the line
                // between first and last when either is moved sideways: in 4 rows, row 1 takes
                // 1/3.
                const unsigned n = oneColumn ? ur : uc, d = static_cast<unsigned>(oneColumn ? g.rows - 1 : g.columns - 1);
                FormulaOrValue(copy, "GuidePosX", Spread(refs.firstX, n, d, refs.lastX), g.x + c * g.dx);
                PutFormula(copy, "LockMoveX", "1");
            }
            if (g.kind != kGuideMovesInX) {
                const unsigned n = oneRow ? uc : ur, d = static_cast<unsigned>(oneRow ? g.columns - 1 : g.rows - 1);
                FormulaOrValue(copy, "GuidePosY", Spread(refs.firstY, n, d, refs.lastY), g.y + r * g.dy);
                PutFormula(copy, "LockMoveY", "1");
            }
        } else {
            // Of 4 columns, 0 takes the first guide, 3 the last, and 1 and 2 stand at 1/3 and 2/3
            // between them. With a count of 1, i is 0 and the division is not reached.
            const auto along = [](int i, int count, const std::string& first, const std::string& last) {
                if (i == 0) return first;
                if (i == count - 1 && !last.empty()) return last;
                return Spread(first, static_cast<unsigned>(i), static_cast<unsigned>(count - 1), last);
            };
            FormulaOrValue(copy, "PinX", along(c, g.columns, refs.firstX, refs.lastX), g.x + c * g.dx);
            FormulaOrValue(copy, "PinY", along(r, g.rows, refs.firstY, refs.lastY), g.y + r * g.dy);
            PutFormula(copy, "LockMoveX", "1");
            PutFormula(copy, "LockMoveY", "1");
        }
        if (!primaryIsGuide) {
            // A 1-D shape takes its width from its two ends, so none is set there. The lock
            // follows only when the formula was accepted.
            if (!g.oneD && PutFormula(copy, "Width", refs.width)) PutFormula(copy, "LockWidth", "1");
            if (PutFormula(copy, "Height", refs.height)) PutFormula(copy, "LockHeight", "1");
            if (PutFormula(copy, "Angle", refs.angle)) PutFormula(copy, "LockRotate", "1");
            PutFormula(copy, "FlipX", refs.flipX);
            PutFormula(copy, "FlipY", refs.flipY);
        }
    });
    // This comes after the copies, because a duplicate taken later would carry the GUARD formulas
    // and the locks with it.
    if (!g.oneD && g.kind == kNoGuide) {
        // The grid's own shape stands at the first guides and keeps there.
        if (!refs.firstX.empty()) PutFormula(g.shape, "PinX", "GUARD(" + refs.firstX + ")");
        if (!refs.firstY.empty()) PutFormula(g.shape, "PinY", "GUARD(" + refs.firstY + ")");
        PutFormula(g.shape, "LockMoveX", "1");
        PutFormula(g.shape, "LockMoveY", "1");
    }
}

// Spacing between edges: the shape's size is added, away from zero.
double AwayFromZero(double spacing, double size) { return spacing < 0 ? spacing - size : spacing + size; }

}  // namespace

// Makes a separate grid for each selected shape. The vector holds the counted references while
// Grid uses the bare pointers, so it must outlive the loop.
void MakeArrays(IApplicationProxy* app, IWindowProxy* window, ISelectionProxy* selection, IShapesProxy* target,
                const ArraySettings& s) {
    SHORT count = 0;
    if (!app || !selection || !target || FAILED(selection->Count(&count))) return;
    // The selection is taken whole first: the copies may change it.
    std::vector<ProxyRef<IShapeProxy>> shapes;
    for (SHORT i = 1; i <= count; ++i) {
        ProxyRef<IShapeProxy> shape;
        if (SUCCEEDED(selection->Item(i, shape.Out())) && shape) shapes.push_back(std::move(shape));
    }
    for (const ProxyRef<IShapeProxy>& shape : shapes) {
        Grid g{app, target, shape.Get(), s.rows, s.columns, s.horizontal, s.vertical, false, GuideKindOf(shape.Get())};
        SHORT oneD = 0;
        g.oneD = SUCCEEDED(shape->OneD(&oneD)) && oneD != 0;
        // rotated swaps which side counts across and which down. A spacing of 0.5 and a width of 2
        // give a step of 2.5, and -0.5 gives -2.5.
        if (s.spacingMode == kArrayEdges) {
            g.dx = AwayFromZero(g.dx, ReadIU(shape.Get(), s.rotated ? "Height" : "Width"));
            g.dy = AwayFromZero(g.dy, ReadIU(shape.Get(), s.rotated ? "Width" : "Height"));
        }
        // The sign turns only after the size was added: spacing 0 and height 1 give 1, then -1.
        // Turned first, the zero would gain a positive height and the rows would climb.
        g.dy = -g.dy;  // rows go downwards
        ReadOrigin(&g);
        if (s.reference) ReferencedCopies(g, window, s);
        else PlainCopies(g);
    }
}
