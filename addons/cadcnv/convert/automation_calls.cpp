// The converter's small helpers over the program's Automation objects:
// texts of code page 1252 as BSTRs, unit arguments and cell access by name.
#include <cstring>

#include "addons/cadcnv/convert/converter.h"
#include "platform/kernel/codepage.h"

BSTR NewBstr(const char* text) {
    if (!text) text = "";
    int n = static_cast<int>(std::strlen(text));
    if (n == 0) return SysAllocStringLen(nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(n) + 1);
    int w = MultiByteToWideChar(1252, 0, text, n, wide.data(), n + 1);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(w > 0 ? w : 0));
}

std::string BstrText(BSTR text) {
    if (!text) return {};
    int n = 0;
    while (text[n]) ++n;
    if (n == 0) return {};
    std::string out(static_cast<size_t>(n) * 2 + 1, '\0');
    int m = WideCharToMultiByte(1252, 0, text, n, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(m > 0 ? static_cast<size_t>(m) : 0);
    return out;
}

VARIANT UnitVariant(short unit) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = unit;
    return v;
}

VARIANT IndexVariant(short index) { return UnitVariant(index); }

VARIANT NameVariant(const char* name) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = NewBstr(name);
    return v;
}

namespace {

ICellProxy* Cell(IShapeProxy* shape, const char* name) {
    if (!shape) return nullptr;
    BSTR b = NewBstr(name);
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

bool PutFormula(ICellProxy* cell, const std::string& formula) {
    if (!cell) return false;
    BSTR b = NewBstr(formula.c_str());
    HRESULT hr = cell->put_Formula(b);
    SysFreeString(b);
    cell->Release();
    return SUCCEEDED(hr);
}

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

bool SetCellResult(IShapeProxy* shape, const char* name, short unit, double value) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    HRESULT hr = cell->put_Result(UnitVariant(unit), value);
    cell->Release();
    return SUCCEEDED(hr);
}

bool CellResult(IShapeProxy* shape, const char* name, short unit, double* value) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return false;
    double v = 0;
    HRESULT hr = cell->Result(UnitVariant(unit), &v);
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

std::string CellFormulaText(IShapeProxy* shape, const char* name) {
    ICellProxy* cell = Cell(shape, name);
    if (!cell) return {};
    BSTR b = nullptr;
    HRESULT hr = cell->Formula(&b);
    cell->Release();
    std::string text = SUCCEEDED(hr) ? BstrText(b) : std::string();
    SysFreeString(b);
    return text;
}
