/*
 * Finds single cells of a shape and reads or writes their results and formulas, with HRESULTs
 * carrying failures up to the caller. Each cell access follows one path: a lookup by name or by
 * section, row and column hands its result to WithCell, which runs one operation and then releases
 * the cell. Writes that must reach into groups recurse over the members and end in the same plain
 * write. The box functions stand on the cell reads and take a cell that cannot be read as 0, so
 * they report no failure. No state is kept between calls.
 */
#include "addons/flowconv/shape_cells.h"

#include <cmath>

#include "addons/flowconv/automation_client.h"

namespace {

// The out pointer is cleared on entry and again after a failed lookup, so a caller holds a
// reference to release only when the call succeeded. Success with a null cell can still come back,
// and WithCell deals with that.
HRESULT CellByName(IShapeProxy* shape, const char* name, ICellProxy** cell) {
    *cell = nullptr;
    if (!shape) return E_POINTER;
    BstrArg text(name);
    if (FAILED(text.status())) return text.status();
    HRESULT hr = shape->Cells(text.get(), cell);
    if (FAILED(hr) && *cell) {
        (*cell)->Release();
        *cell = nullptr;
    }
    return hr;
}

HRESULT CellByPlace(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, ICellProxy** cell) {
    *cell = nullptr;
    if (!shape) return E_POINTER;
    HRESULT hr = shape->CellsSRC(section, row, column, cell);
    if (FAILED(hr) && *cell) {
        (*cell)->Release();
        *cell = nullptr;
    }
    return hr;
}

// Runs f on the cell and releases it.
template <class F>
HRESULT WithCell(HRESULT found, ICellProxy* cell, F f) {
    // A lookup that succeeded but gave no cell becomes E_POINTER, so f can use its argument
    // without a null test. A real failure code is passed on unchanged.
    if (FAILED(found) || !cell) return FAILED(found) ? found : E_POINTER;
    const HRESULT hr = f(cell);
    cell->Release();
    return hr;
}

}  // namespace

HRESULT GetResult(ICellProxy* cell, double* value) { return cell ? cell->ResultIU(value) : E_POINTER; }
HRESULT PutResult(ICellProxy* cell, double value) { return cell ? cell->put_ResultIU(value) : E_POINTER; }

HRESULT PutFormula(ICellProxy* cell, const char* formula) {
    if (!cell) return E_POINTER;
    BstrArg text(formula);
    // The converted string has a status of its own, and it is tested before the cell is touched,
    // so a failed conversion leaves the old formula in place.
    if (FAILED(text.status())) return text.status();
    return cell->put_Formula(text.get());
}

HRESULT GetCellResult(IShapeProxy* shape, const char* name, double* value) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByName(shape, name, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) { return GetResult(c, value); });
}

HRESULT GetCellResultSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, double* value) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByPlace(shape, section, row, column, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) { return GetResult(c, value); });
}

HRESULT SetCellResult(IShapeProxy* shape, const char* name, double value) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByName(shape, name, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) {
        double now = 0;
        // The read comes first because the write depends on it: a cell that cannot be read is not
        // written, and the read's failure is returned.
        HRESULT hr = GetResult(c, &now);
        if (FAILED(hr)) return hr;
        // Equal, or unordered (NaN on either side): nothing to write.
        if (!(now < value || now > value)) return hr;
        return PutResult(c, value);
    });
}

HRESULT SetCellResultDeep(IShapeProxy* shape, const char* name, double value) {
    if (!shape) return E_POINTER;
    SHORT type = 0;
    HRESULT hr = shape->Type(&type);
    // A shape whose Type cannot be read takes the plain path too, as if it had no members.
    if (FAILED(hr) || type != 2) return SetCellResult(shape, name, value);
    IShapesProxy* members = nullptr;
    hr = shape->Shapes(&members);
    if (FAILED(hr) || !members) return FAILED(hr) ? hr : E_POINTER;
    SHORT count = 0;
    hr = members->Count(&count);
    // Items are numbered from 1, so the loop includes count. It stops at the first failure, and
    // members already visited keep the new value.
    for (SHORT i = 1; SUCCEEDED(hr) && i <= count; ++i) {
        IShapeProxy* member = nullptr;
        VariantArg index = VariantArg::Short(i);
        hr = members->Item(index.get(), &member);
        // The recursion lets a group inside a group pass the value down to its own members in
        // turn.
        if (SUCCEEDED(hr)) hr = member ? SetCellResultDeep(member, name, value) : E_POINTER;
        if (member) member->Release();
    }
    members->Release();
    return hr;
}

HRESULT SetCellFormulaByName(IShapeProxy* shape, const char* name, const char* formula) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByName(shape, name, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) { return PutFormula(c, formula); });
}

HRESULT SetCellFormulaSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, const char* formula) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByPlace(shape, section, row, column, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) { return PutFormula(c, formula); });
}

// Unlike SetCellResult, this writes without first comparing the value already in the cell.
HRESULT SetCellResultSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, double value) {
    ICellProxy* cell = nullptr;
    HRESULT found = CellByPlace(shape, section, row, column, &cell);
    return WithCell(found, cell, [&](ICellProxy* c) { return PutResult(c, value); });
}

double SnapLineWeight(double weight) {
    // The weight is turned into whole three-hundredths and dropped to a step: 0.02 inch gives
    // about 6, which lies below 9 but not below 5, so the result is 5/300. Anything under 3, zero
    // and negatives included, becomes 1/300, so a snapped line is never given zero width.
    const double w = std::trunc(weight * 300);
    int snapped = 17;
    if (w < 3) snapped = 1;
    else if (w < 5) snapped = 3;
    else if (w < 9) snapped = 5;
    else if (w < 13) snapped = 9;
    else if (w < 18) snapped = 13;
    return snapped / 300.0;
}

HRESULT SetLineWeight(IShapeProxy* shape, double weight, bool snap) {
    return SetCellResultDeep(shape, "LineWeight", snap ? SnapLineWeight(weight) : weight);
}

namespace {
double ReadOr0(IShapeProxy* shape, const char* name) {
    double v = 0;
    // The value is reset because the failed call may have written to it. Callers cannot tell this
    // 0 from a cell that really holds 0.
    if (FAILED(GetCellResult(shape, name, &v))) v = 0;
    return v;
}
}  // namespace

double ShapeWidth(IShapeProxy* shape) { return ReadOr0(shape, "Width"); }
double ShapeHeight(IShapeProxy* shape) { return ReadOr0(shape, "Height"); }

HRESULT IsOneD(IShapeProxy* shape, bool* oneD) {
    *oneD = false;
    if (!shape) return E_POINTER;
    SHORT value = 0;
    // A failed read leaves the flag false, and callers that ignore the HRESULT then treat the
    // shape as two-dimensional.
    const HRESULT hr = shape->OneD(&value);
    *oneD = SUCCEEDED(hr) && value != 0;
    return hr;
}

double ShapeLeft(IShapeProxy* shape) {
    bool oneD = false;
    IsOneD(shape, &oneD);
    // A line may run from right to left, so its left edge is the smaller of its two ends.
    if (oneD) return std::fmin(ReadOr0(shape, "BeginX"), ReadOr0(shape, "EndX"));
    // The pin's place on the page less its offset inside the shape gives the edge: PinX 5 with
    // LocPinX 1 gives 4.
    return ReadOr0(shape, "PinX") - ReadOr0(shape, "LocPinX");
}

double ShapeBottom(IShapeProxy* shape) {
    bool oneD = false;
    IsOneD(shape, &oneD);
    if (oneD) return std::fmin(ReadOr0(shape, "BeginY"), ReadOr0(shape, "EndY"));
    return ReadOr0(shape, "PinY") - ReadOr0(shape, "LocPinY");
}

HRESULT AdjustRows(IShapeProxy* shape, SHORT section, SHORT rowTag, int count) {
    // This test comes before the null test, so a change of zero rows succeeds even without a
    // shape.
    if (count == 0) return S_OK;
    if (!shape) return E_POINTER;
    SHORT n = 0;
    HRESULT hr = shape->RowCount(section, &n);
    if (FAILED(hr)) return hr;
    if (count < 0) {
        // Rows go from the highest index down, so the remaining indexes stay valid: 5 rows and a
        // count of -2 delete rows 4 and then 3. Asking for more than there are stops when none is
        // left.
        while (count < 0 && n > 0) {
            --n;
            hr = shape->DeleteRow(section, n);
            ++count;
        }
        return hr;
    }
    SHORT first = 0;
    // Rows are indexed from 0, so inserting at n, the present count, puts the new ones after the
    // last.
    return shape->AddRows(section, n, rowTag, static_cast<SHORT>(count), &first);
}
