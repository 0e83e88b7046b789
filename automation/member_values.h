// What the members of the model's objects share: results written into the
// caller's VARIANT, failures raised on the object, requests followed by the
// deferred actions, and texts from BSTRs measured against the fixed fields
// of the request records.
#pragma once

#include <cstring>
#include <string>

#include "automation/automation_object.h"
#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"

namespace member_values {

constexpr WORD kErrStringTooLong = 1214;  // "Supplied string is too long for this action."

inline HRESULT I2(VARIANT* r, LONG v) {
    r->vt = VT_I2;
    r->iVal = static_cast<SHORT>(v);
    return S_OK;
}
inline HRESULT I4(VARIANT* r, LONG v) {
    r->vt = VT_I4;
    r->lVal = v;
    return S_OK;
}
inline HRESULT R8(VARIANT* r, double v) {
    r->vt = VT_R8;
    r->dblVal = v;
    return S_OK;
}
inline HRESULT Bool(VARIANT* r, bool v) {
    r->vt = VT_BOOL;
    r->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
inline HRESULT Dispatch(VARIANT* r, IDispatch* d) {
    r->vt = VT_DISPATCH;
    r->pdispVal = d;
    return S_OK;
}
// A text as a BSTR; 1213 when it cannot be made.
inline HRESULT Text(AutomationObject* o, VARIANT* r, const char* text) {
    r->vt = VT_BSTR;
    r->bstrVal = AnsiToBstrCopy(text ? text : "");
    if (!r->bstrVal) o->RaiseError(kErrAutoNoMemory);
    return S_OK;
}

// The deferred actions, then the error raised: how every member ends.
inline HRESULT Finish(AutomationObject* o, WORD error) {
    RunDeferredActions();
    o->RaiseError(error);
    return S_OK;
}

// The BSTR as ANSI text of at most limit - 1 bytes: false (1214) when it is
// longer, so that a fixed field of limit bytes is never cut or overrun. A
// null BSTR is the empty text.
inline WORD AnsiOfBstr(BSTR text, size_t limit, std::string* out) {
    out->clear();
    if (!text) return 0;
    char* ansi = WideToAnsiAlloc(text);
    if (!ansi) return kErrAutoNoMemory;
    out->assign(ansi);
    FreeAnsiText(ansi);
    return limit && out->size() >= limit ? kErrStringTooLong : 0;
}

}  // namespace member_values
