// The converter's small helpers over the program's Automation objects:
// cell access by name (texts and units through the support library).
#include <cstring>

#include "addons/cadcnv/convert/converter.h"
#include "platform/kernel/codepage.h"

namespace {

// Gives a reference the caller must release, or null for a null shape or a failed lookup. The
// setters below pass it on unchecked, because PutFormula and PutIU take null as failure.
ICellProxy* Cell(IShapeProxy* shape, const char* name) {
    if (!shape) return nullptr;
    BSTR b = AnsiToBstr(name);
    ICellProxy* cell = nullptr;
    HRESULT hr = shape->Cells(b, &cell);
    SysFreeString(b);
    return SUCCEEDED(hr) ? cell : nullptr;
}

ICellProxy* CellSRC(IShapeProxy* shape, short section, short row, short column) {
    ICellProxy* cell = nullptr;
    if (!shape || FAILED(shape->CellsSRC(section, row, column, &cell))) return nullptr;
    return cell;
}

// Takes over the reference: the cell is released here whether or not the formula was accepted, so
// callers must not use or release it afterwards.
bool PutFormula(ICellProxy* cell, const std::string& formula) {
    if (!cell) return false;
    BSTR b = AnsiToBstr(formula.c_str());
    HRESULT hr = cell->put_Formula(b);
    SysFreeString(b);
    cell->Release();
    return SUCCEEDED(hr);
}

// Takes over the cell's reference just as PutFormula does.
bool PutIU(ICellProxy* cell, double value) {
    if (!cell) return false;
    HRESULT hr = cell->put_ResultIU(value);
    cell->Release();
    return SUCCEEDED(hr);
}

}  // namespace

bool SetCellFormula(IShapeProxy* shape, const char* cell, const std::string& formula) {
    return PutFormula(Cell(shape, cell), formula);
}

bool SetCellFormulaSRC(IShapeProxy* shape, short section, short row, short column, const std::string& formula) {
    return PutFormula(CellSRC(shape, section, row, column), formula);
}

bool SetCellResultIU(IShapeProxy* shape, const char* cell, double value) { return PutIU(Cell(shape, cell), value); }

bool SetCellResultIUSRC(IShapeProxy* shape, short section, short row, short column, double value) {
    return PutIU(CellSRC(shape, section, row, column), value);
}

// The value is given in the stated unit, where SetCellResultIU takes internal units.
bool SetCellResult(IShapeProxy* shape, const char* name, short unit, double value) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    HRESULT hr = cell->put_Result(ShortVariant(unit), value);
    cell->Release();
    return SUCCEEDED(hr);
}

// The result is read into a local first, so *value keeps its old content when the cell is missing
// or the call fails. A caller can preset a default and ignore the return value. CellResultIU and
// CellUnits work the same way.
bool CellResult(IShapeProxy* shape, const char* name, short unit, double* value) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    double v = 0;
    HRESULT hr = cell->Result(ShortVariant(unit), &v);
    cell->Release();
    if (FAILED(hr)) return false;
    *value = v;
    return true;
}

bool CellResultIU(IShapeProxy* shape, const char* name, double* value) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    double v = 0;
    HRESULT hr = cell->ResultIU(&v);
    cell->Release();
    if (FAILED(hr)) return false;
    *value = v;
    return true;
}

bool CellUnits(IShapeProxy* shape, const char* name, short* unit) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    short u = 0;
    HRESULT hr = cell->Units(&u);
    cell->Release();
    if (FAILED(hr)) return false;
    *unit = u;
    return true;
}

// An empty string stands for a missing cell and a failed read as well as for an empty formula.
std::string CellFormulaText(IShapeProxy* shape, const char* name) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return {};
    BSTR b = nullptr;
    HRESULT hr = cell->Formula(&b);
    cell->Release();
    // The text is copied before the BSTR is freed; freeing a null one does nothing.
    std::string text = SUCCEEDED(hr) ? BstrToAnsi(b) : std::string();
    SysFreeString(b);
    return text;
}
