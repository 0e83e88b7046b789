/*
 * Converts between the add-ons' one-byte texts and BSTRs, and wraps cell access so that callers
 * get an empty reference, an empty text or an error code instead of having to test the proxy
 * first. The cell functions take the reference that ShapeCell yields and build their BSTR or
 * VARIANT argument for the one call.
 */
#include "addons/addonsupport/proxy_refs.h"

#include <vector>

#include "platform/kernel/codepage.h"

namespace {
constexpr UINT kAnsiPage = 1252;

}  // namespace

BSTR AnsiToBstr(std::string_view ansi) {
    if (ansi.empty()) return SysAllocStringLen(u"", 0);
    // The first call only measures. The length is passed explicitly, so the count leaves out a
    // terminator, and SysAllocStringLen adds its own.
    const int n = MultiByteToWideChar(kAnsiPage, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    if (n <= 0) return SysAllocStringLen(u"", 0);
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (b) MultiByteToWideChar(kAnsiPage, 0, ansi.data(), static_cast<int>(ansi.size()), b, n);
    return b;
}

OwnedBstr::OwnedBstr(std::string_view ansi) : b_(AnsiToBstr(ansi)) {}
std::string OwnedBstr::Ansi() const { return BstrToAnsi(b_); }

std::string BstrToAnsi(BSTR text) {
    // SysStringLen gives 0 for a null BSTR, so null and empty both come back as an empty string.
    const UINT length = SysStringLen(text);
    if (!length) return {};
    const int n = WideCharToMultiByte(kAnsiPage, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kAnsiPage, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

VARIANT ShortVariant(SHORT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT TextVariant(std::string_view ansi) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AnsiToBstr(ansi);
    return v;
}

ProxyRef<ICellProxy> ShapeCell(IShapeProxy* shape, std::string_view name) {
    ProxyRef<ICellProxy> cell;
    if (!shape) return cell;
    OwnedBstr n(name);
    // A failed call leaves the reference empty, so callers need only test it.
    if (FAILED(shape->Cells(n.Get(), cell.Out()))) cell.Reset();
    return cell;
}

std::string CellFormula(ICellProxy* cell) {
    OwnedBstr f;
    if (!cell || FAILED(cell->Formula(f.Out()))) return {};
    return f.Ansi();
}

HRESULT SetCellFormula(ICellProxy* cell, std::string_view formula) {
    if (!cell) return E_POINTER;
    OwnedBstr f(formula);
    return cell->put_Formula(f.Get());
}

HRESULT CellResult(ICellProxy* cell, SHORT unit, double* value) {
    if (!cell) return E_POINTER;
    return cell->Result(ShortVariant(unit), value);
}

HRESULT SetCellResult(ICellProxy* cell, SHORT unit, double value) {
    if (!cell) return E_POINTER;
    return cell->put_Result(ShortVariant(unit), value);
}
