/*
 * Builds arrays as two heap blocks, a header with the bounds and a zeroed data block, and reaches
 * elements through the index arithmetic of ElementAt. The feature flags set at creation decide how
 * FreeElement and CopyElement treat an element: as a string, a reference, a variant or plain
 * bytes. Get, put, copy and destroy all go through those two helpers, so ownership is handled in
 * one place. The lock count blocks destroying an array and putting elements, but not reading them.
 */
#include "platform/oleaut/safearray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"

namespace {

// The element size of a type an array may hold, 0 for another.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// Only types that own something get a flag. With no flag an element is copied as bytes and needs
// no freeing.
USHORT FeaturesOf(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
    }
}

// The struct already declares one bound, so the size is counted from the offset of the bounds and
// not from sizeof(SAFEARRAY).
size_t HeaderSize(UINT dims) { return offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND); }

// The product of all dimensions, so one empty dimension makes the whole array empty.
size_t ElementCount(const SAFEARRAY* a) {
    size_t n = 1;
    for (USHORT d = 0; d < a->cDims; ++d) n *= a->rgsabound[d].cElements;
    return n;
}

// The element's address; null outside the bounds. indexes[0] is the first
// dimension, whose bounds are the last entry.
BYTE* ElementAt(SAFEARRAY* a, const LONG* indexes) {
    // The first dimension varies fastest. With 2 by 3 elements, lower bounds 0 and indexes {1, 2},
    // the offset is 1 * 1 + 2 * 2 = 5, the last of the six.
    size_t offset = 0, stride = 1;
    for (USHORT d = 0; d < a->cDims; ++d) {
        const SAFEARRAYBOUND& b = a->rgsabound[a->cDims - 1 - d];
        // Widened first, because an index minus a negative lower bound can exceed a LONG.
        const long long i = static_cast<long long>(indexes[d]) - b.lLbound;
        if (i < 0 || i >= static_cast<long long>(b.cElements)) return nullptr;
        offset += static_cast<size_t>(i) * stride;
        stride *= b.cElements;
    }
    return static_cast<BYTE*>(a->pvData) + offset * a->cbElements;
}

void FreeElement(const SAFEARRAY* a, BYTE* e) {
    if (a->fFeatures & FADF_BSTR) {
        BSTR b;
        std::memcpy(&b, e, sizeof b);
        SysFreeString(b);
    } else if (a->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* u;
        std::memcpy(&u, e, sizeof u);
        if (u) u->Release();
    } else if (a->fFeatures & FADF_VARIANT) {
        VariantClear(reinterpret_cast<VARIANT*>(e));
    }
    // Zeroed so that the slot reads as a null string, null reference or empty variant and a second
    // free does nothing.
    std::memset(e, 0, a->cbElements);
}

// The target is overwritten without being freed, so it must hold nothing that is owned. On success
// it owns its own string, reference or variant.
HRESULT CopyElement(const SAFEARRAY* a, BYTE* to, const BYTE* from) {
    if (a->fFeatures & FADF_BSTR) {
        BSTR b;
        std::memcpy(&b, from, sizeof b);
        BSTR copy = nullptr;
        // Copied by length, which keeps embedded NULs. A null string stays null, so a null copy
        // means failure only when the source was not null.
        if (b && !(copy = SysAllocStringLen(b, SysStringLen(b)))) return E_OUTOFMEMORY;
        std::memcpy(to, &copy, sizeof copy);
    } else if (a->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* u;
        std::memcpy(&u, from, sizeof u);
        if (u) u->AddRef();
        std::memcpy(to, &u, sizeof u);
    } else if (a->fFeatures & FADF_VARIANT) {
        // VariantCopy clears its target first, so the raw memory must be made a valid empty
        // variant.
        VariantInit(reinterpret_cast<VARIANT*>(to));
        return VariantCopy(reinterpret_cast<VARIANT*>(to), reinterpret_cast<const VARIANT*>(from));
    } else {
        std::memcpy(to, from, a->cbElements);
    }
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = ElementSize(vt);
    if (!size || dims == 0 || dims > 0xFFFF || !bounds) return nullptr;
    size_t count = 1;
    for (UINT d = 0; d < dims; ++d) {
        // Divides rather than multiplies, so the check itself cannot overflow. It caps the running
        // count at 2^40 elements; a zero dimension skips the division.
        if (bounds[d].cElements && count > (size_t{1} << 40) / bounds[d].cElements) return nullptr;
        count *= bounds[d].cElements;
    }
    auto* a = static_cast<SAFEARRAY*>(std::calloc(1, HeaderSize(dims)));
    if (!a) return nullptr;
    a->cDims = static_cast<USHORT>(dims);
    a->fFeatures = FeaturesOf(vt);
    a->cbElements = size;
    for (UINT d = 0; d < dims; ++d) a->rgsabound[dims - 1 - d] = bounds[d];  // the first dimension last
    // An empty array still gets one element of storage, so a null pvData always means that memory
    // ran out.
    a->pvData = std::calloc(count ? count : 1, size);
    if (!a->pvData) {
        std::free(a);
        return nullptr;
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return S_OK;
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    // Plain numbers skip the walk over the elements, as they own nothing.
    if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT)) {
        const size_t n = ElementCount(array);
        for (size_t i = 0; i < n; ++i) FreeElement(array, static_cast<BYTE*>(array->pvData) + i * array->cbElements);
    }
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    *bound = array->rgsabound[array->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
    *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    // The count stops at 0xFFFF, so that many locks can be held at once.
    if (array->cLocks == 0xFFFF) return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indexes, void* value) {
    if (!array || !indexes || !value) return E_INVALIDARG;
    const BYTE* e = ElementAt(array, indexes);
    if (!e) return DISP_E_BADINDEX;
    // The caller's value is written over, not freed, and the caller then owns the copy.
    return CopyElement(array, static_cast<BYTE*>(value), e);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indexes, const void* value) {
    if (!array || !indexes) return E_INVALIDARG;
    BYTE* e = ElementAt(array, indexes);
    if (!e) return DISP_E_BADINDEX;
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    // The new value is built aside first, so a failed copy leaves the old element untouched.
    BYTE* copy = static_cast<BYTE*>(std::calloc(1, array->cbElements));
    if (!copy) return E_OUTOFMEMORY;
    // A string or an interface is given itself, any other element by its address.
    const bool itself = array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH);
    // For a string or interface, value is the pointer itself, so its own address stands in for the
    // address of an element.
    const BYTE* from = itself ? reinterpret_cast<const BYTE*>(&value) : static_cast<const BYTE*>(value);
    // A null value for the other types leaves the zeroed buffer as it is, so the element is reset
    // to zero.
    HRESULT hr = value || itself ? CopyElement(array, copy, from) : S_OK;
    if (SUCCEEDED(hr)) {
        FreeElement(array, e);
        // Moves the bytes, and with them the ownership, into the array. That is why only the
        // buffer is freed below.
        std::memcpy(e, copy, array->cbElements);
    }
    std::free(copy);
    return hr;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!array) return S_OK;
    auto* a = static_cast<SAFEARRAY*>(std::calloc(1, HeaderSize(array->cDims)));
    if (!a) return E_OUTOFMEMORY;
    // Takes over bounds, features and element size. The copied pvData still points to the source's
    // data until it is replaced below.
    std::memcpy(a, array, HeaderSize(array->cDims));
    // Locks belong to the source. A copied count would keep the new array from being destroyed.
    a->cLocks = 0;
    const size_t n = ElementCount(array);
    a->pvData = std::calloc(n ? n : 1, array->cbElements);
    if (!a->pvData) {
        std::free(a);
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < n; ++i) {
        const HRESULT hr = CopyElement(array, static_cast<BYTE*>(a->pvData) + i * a->cbElements,
                                       static_cast<const BYTE*>(array->pvData) + i * array->cbElements);
        if (FAILED(hr)) {
            // Elements not yet copied are still zero, so destroying the partial array frees only
            // what was copied.
            SafeArrayDestroy(a);
            return hr;
        }
    }
    *out = a;
    return S_OK;
}
