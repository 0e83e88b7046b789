// SAFEARRAY: a counted array of one element type with its bounds, as
// Automation passes arrays. Arrays of any number of dimensions are laid out
// (the bounds of the first dimension last, as the callers index them), but
// the callers here use one: xy lists of doubles and lists of values.
// Access is guarded by a lock count: an array in use cannot be destroyed.
#pragma once

#include "platform/oleaut/variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// Features.
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];  // cDims entries
};

// An array of vt elements (numbers, booleans, dates, BSTR, VARIANT,
// IUnknown, IDispatch), zeroed; null for another type, no dimension or no
// memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the elements' strings, references and variants, and the array;
// DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);       // 0 for null
UINT SafeArrayGetElemsize(SAFEARRAY* array);  // 0 for null
// Bounds of dimension 1..cDims; DISP_E_BADINDEX for another dimension.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// Counted locks; E_UNEXPECTED when unlocking an array that is not locked.
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks and gives the data; unaccess unlocks.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// The element at the indexes (one per dimension, first dimension first),
// copied (a string copied, a reference added); DISP_E_BADINDEX outside the
// bounds. A put takes a BSTR or an interface itself, other values by address.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indexes, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indexes, const void* value);
// A copy of the array with copies of its elements.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out);
