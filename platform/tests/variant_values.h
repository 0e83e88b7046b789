// VARIANT values and wide texts for the Automation tests.
#pragma once

#include <cstring>
#include <string>

#include "platform/oleaut/variant.h"

// Widens char by char, so it is right for ASCII text only.
inline std::u16string W(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// The base of the helpers below: VariantInit first, then type and value are set.
inline VARIANT Empty() {
    VARIANT x;
    VariantInit(&x);
    return x;
}
inline VARIANT Null() { VARIANT x = Empty(); x.vt = VT_NULL; return x; }
inline VARIANT I2(SHORT v) { VARIANT x = Empty(); x.vt = VT_I2; x.iVal = v; return x; }
inline VARIANT I4(LONG v) { VARIANT x = Empty(); x.vt = VT_I4; x.lVal = v; return x; }
inline VARIANT R4(float v) { VARIANT x = Empty(); x.vt = VT_R4; x.fltVal = v; return x; }
inline VARIANT R8(double v) { VARIANT x = Empty(); x.vt = VT_R8; x.dblVal = v; return x; }
inline VARIANT Bool(bool v) {
    VARIANT x = Empty();
    x.vt = VT_BOOL;
    // An Automation true is VARIANT_TRUE, -1, and not the 1 of a C++ bool.
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}
// Takes the raw count of ten-thousandths, not the amount: Cy(25000) is 2.5.
inline VARIANT Cy(LONGLONG units) { VARIANT x = Empty(); x.vt = VT_CY; x.cyVal.int64 = units; return x; }
inline VARIANT Date(double d) { VARIANT x = Empty(); x.vt = VT_DATE; x.date = d; return x; }
inline VARIANT Ui1(BYTE v) { VARIANT x = Empty(); x.vt = VT_UI1; x.bVal = v; return x; }
// A string the caller frees (VariantClear).
inline VARIANT Str(const char* s) {
    VARIANT x = Empty();
    x.vt = VT_BSTR;
    // The temporary wide string lives until the end of this statement, long enough for
    // SysAllocString to copy it.
    x.bstrVal = SysAllocString(W(s).c_str());
    return x;
}
