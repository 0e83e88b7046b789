/*
 * Initialises, frees and copies VARIANTs, with the type code as the sole record of what a variant
 * owns. A by-value string, interface or array belongs to the variant, while a by-reference one is
 * borrowed and left alone on clearing. A copy is put together in a separate variant and then moved
 * over the destination, which is cleared just before. Type codes are checked before the union is
 * followed, because the code decides which member is read.
 */
#include "platform/oleaut/variant.h"

#include <cstring>

#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant_types.h"
#include "platform/oleaut/safearray.h"

bool IsVariantValueType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

// Moves value into dest bit by bit, so ownership passes to dest and the caller must not clear
// value afterwards. If dest cannot be cleared, value is freed here, which leaves the caller
// nothing to clean up on either path.
HRESULT VariantReplace(VARIANTARG* dest, VARIANT* value) {
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(value);
        return hr;
    }
    *dest = *value;
    return S_OK;
}

namespace {

// Types a VARIANT may hold by reference.
bool IsByRefType(VARTYPE base) {
    return base == VT_VARIANT || (IsVariantValueType(base) && base != VT_EMPTY && base != VT_NULL);
}

// Element types of arrays.
bool IsArrayElementType(VARTYPE base) {
    return base == VT_VARIANT || (IsVariantValueType(base) && base != VT_EMPTY && base != VT_NULL);
}

bool IsValidVariantType(VARTYPE vt) {
    // The mask refuses stray modifier bits: 0x2003 (array of VT_I4) passes, but 0x3003 leaves
    // 0x1000 over and fails.
    if (vt & VT_ARRAY) return (vt & ~(VT_ARRAY | VT_BYREF | VT_TYPEMASK)) == 0 && IsArrayElementType(vt & VT_TYPEMASK);
    if (vt & VT_BYREF) return (vt & ~(VT_BYREF | VT_TYPEMASK)) == 0 && IsByRefType(vt & VT_TYPEMASK);
    return IsVariantValueType(vt);
}

}  // namespace

void VariantInit(VARIANTARG* v) {
    if (!v) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    std::memset(&v->dblVal, 0, sizeof(CY));
}

HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    if (!IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
    // An array is destroyed before the variant is reset, so that a failure returns with the type
    // and pointer still in place.
    if ((v->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
        if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr)) return hr;  // an array in use stays
    } else if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        default: break;
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT copy = *src;
    if ((src->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
        if (HRESULT hr = SafeArrayCopy(src->parray, &copy.parray); FAILED(hr)) return hr;
        if (HRESULT hr = VariantClear(dest); FAILED(hr)) {
            SafeArrayDestroy(copy.parray);
            return hr;
        }
        *dest = copy;
        return S_OK;
    }
    if (src->vt == VT_BSTR && src->bstrVal) {
        // Copying by byte length keeps embedded nulls and an odd number of bytes, which a copy up
        // to the terminator would lose.
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src->bstrVal), SysStringByteLen(src->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    }
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        // The duplicate was made before dest was cleared, so it has to be freed here; a null BSTR
        // is harmless to SysFreeString.
        if (copy.vt == VT_BSTR) SysFreeString(copy.bstrVal);
        return hr;
    }
    if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal) copy.punkVal->AddRef();
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
    // A by-value source needs no indirection. Past this point the value lies behind a pointer,
    // hence the null check that follows.
    if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
    if (!src->byref) return E_INVALIDARG;
    VARTYPE base = src->vt & VT_TYPEMASK;
    VARIANT value;
    VariantInit(&value);
    if (src->vt & VT_ARRAY) {
        value.vt = src->vt & static_cast<VARTYPE>(~VT_BYREF);
        value.parray = *src->pparray;
    } else if (base == VT_VARIANT) {
        // A variant referring to a variant that is itself by reference is refused.
        if (src->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
        // A shallow copy that takes no reference; VariantCopy below validates the inner type code,
        // so a bad one is still refused.
        value = *src->pvarVal;
    } else {
        value.vt = base;
        switch (base) {
        case VT_I2: value.iVal = *src->piVal; break;
        case VT_I4: case VT_ERROR: value.lVal = *src->plVal; break;
        case VT_R4: value.fltVal = *src->pfltVal; break;
        case VT_R8: value.dblVal = *src->pdblVal; break;
        case VT_CY: value.cyVal = *src->pcyVal; break;
        case VT_DATE: value.date = *src->pdate; break;
        case VT_BSTR: value.bstrVal = *src->pbstrVal; break;
        case VT_DISPATCH: case VT_UNKNOWN: value.punkVal = *src->ppunkVal; break;
        case VT_BOOL: value.boolVal = *src->pboolVal; break;
        case VT_I1: value.cVal = *src->pcVal; break;
        case VT_UI1: value.bVal = *src->pbVal; break;
        case VT_UI2: value.uiVal = *src->puiVal; break;
        case VT_UI4: value.ulVal = *src->pulVal; break;
        case VT_INT: value.intVal = *src->pintVal; break;
        case VT_UINT: value.uintVal = *src->puintVal; break;
        default: return DISP_E_BADVARTYPE;
        }
    }
    // value borrows what src refers to; the copy owns its own.
    VARIANT owned;
    // The deep copy is complete before dest is touched, so dest may be src itself or the very
    // variant src refers to. value must not be cleared, as that would free the caller's data.
    VariantInit(&owned);
    HRESULT hr = VariantCopy(&owned, &value);
    if (FAILED(hr)) return hr;
    return VariantReplace(dest, &owned);
}
