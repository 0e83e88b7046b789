// The department of a shape: the shapes that hang below it through glued
// connectors and control handles, selected by a walk over who selects whom.
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "addons/doclnk/doc_links.h"

namespace {

// The decimal number after the first "." of the shape's NameID; 0 when none.
long SheetNumber(const ShapeHolder& shape) {
    std::string name;
    if (FAILED(shape.NameID(&name))) return 0;
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return 0;
    const long n = std::strtol(name.c_str() + dot + 1, nullptr, 10);
    return n > 0 ? n : 0;
}

double PinY(const ShapeHolder& shape) {
    CellHolder cell;
    double y = 0;
    if (SUCCEEDED(shape.Cells("PinY", &cell))) cell.ResultIU(&y);
    return y;
}

bool ConnectTarget(const ConnectsHolder& connects, SHORT index, ShapeHolder* to) {
    ConnectHolder connect;
    return SUCCEEDED(connects.Item(index, &connect)) && SUCCEEDED(connect.ToSheet(to)) && to->Get();
}

}  // namespace

bool SelectDepartment(const ShapeHolder& source, const WindowHolder& window, const ShapesHolder& shapes) {
    SHORT n = 0;
    if (FAILED(shapes.Count(&n))) return false;
    // Per sheet number, the sheets that selecting it also selects.
    std::map<long, std::vector<long>> selects;
    std::map<long, ShapeHolder> bySheet;
    for (SHORT i = 1; i <= n; ++i) {
        ShapeHolder shape;
        if (FAILED(shapes.Item(ShortVariant(i), &shape))) return false;
        const long self = SheetNumber(shape);
        if (self) bySheet[self] = shape;
        ConnectsHolder connects;
        SHORT k = 0;
        if (FAILED(shape.Connects(&connects)) || FAILED(connects.Count(&k)) || k == 0) continue;
        if (k == 1) {
            ShapeHolder to;
            if (!ConnectTarget(connects, 1, &to)) return false;
            const long t = SheetNumber(to);
            if (t && self) selects[t].push_back(self);
            continue;
        }
        ShapeHolder a, b;
        if (!ConnectTarget(connects, 1, &a) || !ConnectTarget(connects, 2, &b)) return false;
        const double ya = PinY(a), yb = PinY(b);
        if (ya == yb) continue;
        const long high = SheetNumber(ya > yb ? a : b), low = SheetNumber(ya > yb ? b : a);
        if (high && low && self) {
            selects[self].push_back(low);
            selects[high].push_back(self);
        }
    }
    // Each sheet once, however the connections loop.
    const long first = SheetNumber(source);
    std::vector<long> pending{first};
    std::set<long> visited{first};
    constexpr SHORT kAddToSelection = 2;
    while (!pending.empty()) {
        const long s = pending.back();
        pending.pop_back();
        auto shape = bySheet.find(s);
        if (shape == bySheet.end() || FAILED(window.Select(shape->second, kAddToSelection))) return false;
        for (long k : selects[s])
            if (visited.insert(k).second) pending.push_back(k);
    }
    return true;
}
