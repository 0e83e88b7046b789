// What the members of the model's objects put into their results and take
// from their text arguments: numbers, booleans, objects and texts as
// VARIANTs, a BSTR converted into a fixed ANSI field of a request record,
// refused when it does not fit, and an Item's argument (a name or a position).
#pragma once

#include <cstring>
#include <string>

#include "automation/base/automation_errors.h"
#include "automation/base/automation_object.h"
#include "core/text/text_helpers.h"
#include "platform/com/hresult.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

constexpr WORD kErrAutoTextTooLong = 1214;

// Every member's end: the deferred actions run, then the member's failure
// (0: none) raised; the member's HRESULT.
HRESULT EndWith(AutomationObject* o, WORD error);

inline HRESULT ResultI2(VARIANT* r, LONG v) {
    r->vt = VT_I2;
    r->iVal = static_cast<SHORT>(v);
    return S_OK;
}
inline HRESULT ResultI4(VARIANT* r, LONG v) {
    r->vt = VT_I4;
    r->lVal = v;
    return S_OK;
}
inline HRESULT ResultR8(VARIANT* r, double v) {
    r->vt = VT_R8;
    r->dblVal = v;
    return S_OK;
}
inline HRESULT ResultBool(VARIANT* r, bool v) {
    r->vt = VT_BOOL;
    r->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
// The member's own TRUE (-1) and FALSE (0) as a 16-bit number.
inline HRESULT ResultTrueFalse(VARIANT* r, bool v) { return ResultI2(r, v ? -1 : 0); }
inline HRESULT ResultDispatch(VARIANT* r, IDispatch* d) {
    r->vt = VT_DISPATCH;
    r->pdispVal = d;
    return S_OK;
}
// A text as a new BSTR (a null text: a null BSTR, "" a zero-length one);
// 1213 raised when it cannot be made.
inline HRESULT ResultText(AutomationObject* o, VARIANT* r, const char* text) {
    r->vt = VT_BSTR;
    r->bstrVal = nullptr;
    if (!text) return S_OK;
    r->bstrVal = AnsiToBstrCopy(text);
    if (!r->bstrVal) o->RaiseError(kErrAutoNoMemory);
    return S_OK;
}
// The text of a fixed field (not necessarily terminated) as a new BSTR.
inline HRESULT ResultField(AutomationObject* o, VARIANT* r, const BYTE* field, size_t size) {
    char text[1025] = {};
    const size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    std::memcpy(text, field, n);
    return ResultText(o, r, text);
}

// The BSTR's ANSI text in a field of size bytes with its terminator: false
// when it does not fit (the field then holds nothing). A null BSTR is "".
inline bool AnsiFieldFits(BSTR text, char* field, int size) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (!text || !text[0]) return true;
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || needed > size) return false;
    WideToAnsiBuf(text, field, size);
    return true;
}
// The same cut to fit with its terminator, for the fields whose members
// keep what fits.
inline void AnsiFieldCut(BSTR text, char* field, int size) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (text) WideToAnsiBuf(text, field, size);
}

// A text's whole ANSI form: false when it cannot be converted. A null or
// empty text is "".
inline bool AnsiOf(const OLECHAR* text, std::string* out) {
    out->clear();
    if (!text || !*text) return true;
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    out->resize(static_cast<size_t>(n));
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, out->data(), n, nullptr, nullptr) <= 0) return false;
    out->resize(std::strlen(out->c_str()));
    return true;
}

// An argument as the caller meant it: what a VARIANT by reference points to.
inline const VARIANT& ArgumentValue(const VARIANT& a) {
    return a.vt == (VT_VARIANT | VT_BYREF) && a.pvarVal ? *a.pvarVal : a;
}
// Whether an argument is a string, by value or by reference; its text (null
// for a null BSTR) into *text.
inline bool ArgumentString(const VARIANT& a, BSTR* text) {
    *text = nullptr;
    if (a.vt == VT_BSTR) *text = a.bstrVal;
    else if (a.vt == (VT_BSTR | VT_BYREF)) *text = a.pbstrVal ? *a.pbstrVal : nullptr;
    else return false;
    return true;
}
// The position from 1 that a number argument gives (an Item's index); 0
// when it gives no number above 0.
inline WORD ArgumentPosition(const VARIANT& a) {
    VARIANT n;
    VariantInit(&n);
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&a), 0, VT_I2)) || n.iVal <= 0) return 0;
    return static_cast<WORD>(n.iVal);
}

// The members every object of the model has, for the member tables.
inline HRESULT MemberApplication(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultDispatch(result, static_cast<AutomationObject*>(object)->GetApplicationMember());
}
inline HRESULT MemberStat(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultI2(result, static_cast<AutomationObject*>(object)->GetStateFlags());
}
inline HRESULT MemberEventList(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultDispatch(result, static_cast<AutomationObject*>(object)->GetEventListMember());
}
inline HRESULT MemberPersistsEvents(void* object, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    return ResultBool(result, static_cast<AutomationObject*>(object)->CanPersistEvents());
}
