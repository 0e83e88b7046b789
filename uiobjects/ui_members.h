// The member callbacks through which the type library "UIObject" calls the
// dual interfaces of the user-interface objects: one template per shape of
// member (a put of a short or a text, a get of a short, a long, a text, an
// object, a flag, a method of no argument or of a long), over the member function
// of the interface. The arguments arrive converted to the declared types.
#pragma once

#include "platform/oleaut/typeinfo.h"

namespace ui_members {

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)()>
HRESULT Call(void* o, VARIANT*, UINT, VARIANT*, EXCEPINFO*) {
    return (static_cast<I*>(o)->*M)();
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(BSTR)>
HRESULT PutText(void* o, VARIANT* args, UINT count, VARIANT*, EXCEPINFO*) {
    return (static_cast<I*>(o)->*M)(count ? args[0].bstrVal : nullptr);
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(SHORT)>
HRESULT PutShort(void* o, VARIANT* args, UINT count, VARIANT*, EXCEPINFO*) {
    return (static_cast<I*>(o)->*M)(count ? args[0].iVal : 0);
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(BOOL)>
HRESULT PutFlag(void* o, VARIANT* args, UINT count, VARIANT*, EXCEPINFO*) {
    return (static_cast<I*>(o)->*M)(count ? args[0].boolVal : 0);
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(BOOL*)>
HRESULT GetFlag(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    BOOL value = 0;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&value);
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : 0;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(BSTR*)>
HRESULT GetText(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    BSTR text = nullptr;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&text);
    result->vt = VT_BSTR;
    result->bstrVal = text;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(SHORT*)>
HRESULT GetShort(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    SHORT value = 0;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&value);
    result->vt = VT_I2;
    result->iVal = value;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(LONG*)>
HRESULT GetLong(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    LONG value = 0;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&value);
    result->vt = VT_I4;
    result->lVal = value;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(IDispatch**)>
HRESULT GetDispatch(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    IDispatch* object = nullptr;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&object);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(IUnknown**)>
HRESULT GetUnknown(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    IUnknown* object = nullptr;
    const HRESULT hr = (static_cast<I*>(o)->*M)(&object);
    result->vt = VT_UNKNOWN;
    result->punkVal = object;
    return hr;
}

template <class I, HRESULT (STDMETHODCALLTYPE I::*M)(LONG, IDispatch**)>
HRESULT ObjectOfLong(void* o, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO*) {
    IDispatch* object = nullptr;
    const HRESULT hr = (static_cast<I*>(o)->*M)(count ? args[0].lVal : 0, &object);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return hr;
}

}  // namespace ui_members
