/*
 * Conversions, copies and clearing of VARIANTs are checked here, mostly by one large table. Each
 * row builds a source value, converts it with VariantChangeType and compares the outcome as text
 * made by Describe, so value and type are checked together. Later tests cover conversion in place,
 * sources that are references, and values that own something. Ownership runs through all of them:
 * strings and object references have to be given back with VariantClear, and the object's
 * reference count shows whether the numbers add up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/oleaut/dispatch.h"
#include "platform/oleaut/variant.h"
#include "platform/tests/counting_object.h"
#include "platform/tests/variant_values.h"

namespace {

// Goes by the stored length and not by a terminator, so embedded NULs are kept. Each unit is cut
// to one char, which keeps ASCII text only.
std::string Narrow(BSTR b) {
    std::string s;
    for (UINT i = 0; i < SysStringLen(b); ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

// The converted value as text, for comparing in a table.
std::string Describe(const VARIANT& v) {
    char buf[64];
    switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_NULL: return "null";
    case VT_I2: return "i2:" + std::to_string(v.iVal);
    case VT_I4: return "i4:" + std::to_string(v.lVal);
    // to_string promotes the byte to int, so 255 prints as a number and not as a character.
    case VT_UI1: return "ui1:" + std::to_string(v.bVal);
    case VT_UI4: return "ui4:" + std::to_string(v.ulVal);
    // Prints the raw stored value, so true shows as -1.
    case VT_BOOL: return "bool:" + std::to_string(v.boolVal);
    // The integer counts ten-thousandths: 2.25 prints as cy:22500.
    case VT_CY: return "cy:" + std::to_string(v.cyVal.int64);
    // Nine digits for a float and seventeen for a double are enough to tell any two different
    // finite values apart, so a rounding slip in a conversion shows in the text.
    case VT_R4: std::snprintf(buf, sizeof(buf), "r4:%.9g", v.fltVal); return buf;
    case VT_R8: std::snprintf(buf, sizeof(buf), "r8:%.17g", v.dblVal); return buf;
    // Ten digits leave five decimals on a present-day date, close to one second: 18:30 on
    // 2/29/2000 prints as 36585.77083.
    case VT_DATE: std::snprintf(buf, sizeof(buf), "date:%.10g", v.date); return buf;
    case VT_BSTR: return "bstr:" + Narrow(v.bstrVal);
    default: return "vt" + std::to_string(v.vt);
    }
}

// One row of the conversion table. make is a function, so the source is created when the row runs
// and strings are not shared between rows.
struct Case {
    VARIANT (*make)();
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    // Begins with the type's tag from Describe, such as "i4:2"; failing rows hold nullptr, which
    // the loop never reads.
    const char* expect;  // the converted value, when hr is S_OK
};

TEST(VariantChangeType, ConvertsInTheUnitedStatesLocale) {
    // Halves go to the even neighbour, and the range is checked after rounding: 2147483647.4
    // becomes 2147483647, while 2147483647.5 would become 2147483648 and overflows. Currency is a
    // 64-bit count of ten-thousandths, so 9e14 is stored as 9e18 and fits, but 1e15 would need
    // 1e19, beyond about 9.22e18. True is -1, hence 255 in an unsigned byte, although the number
    // -1 itself overflows there. Text that is a number but too large gives an overflow; text that
    // is no number gives a type mismatch.
    const Case cases[] = {
        // Numbers between themselves, with rounding to even and overflow.
        {[] { return R8(2.5); }, VT_I4, 0, S_OK, "i4:2"},
        {[] { return R8(3.5); }, VT_I4, 0, S_OK, "i4:4"},
        {[] { return R8(-2.5); }, VT_I2, 0, S_OK, "i2:-2"},
        {[] { return R8(2147483647.4); }, VT_I4, 0, S_OK, "i4:2147483647"},
        {[] { return R8(2147483647.5); }, VT_I4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return R8(NAN); }, VT_I4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I4(32768); }, VT_I2, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I4(-32768); }, VT_I2, 0, S_OK, "i2:-32768"},
        {[] { return I4(256); }, VT_UI1, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I4(-1); }, VT_UI1, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I4(-1); }, VT_UI4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return R8(1e39); }, VT_R4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return R8(0.5); }, VT_R4, 0, S_OK, "r4:0.5"},
        {[] { return Cy(25000); }, VT_I4, 0, S_OK, "i4:2"},   // 2.5
        {[] { return Cy(35000); }, VT_I4, 0, S_OK, "i4:4"},   // 3.5
        {[] { return Cy(-15000); }, VT_I4, 0, S_OK, "i4:-2"}, // -1.5
        {[] { return R8(1.23456); }, VT_CY, 0, S_OK, "cy:12346"},
        {[] { return R8(9e14); }, VT_CY, 0, S_OK, "cy:9000000000000000000"},
        {[] { return R8(1e15); }, VT_CY, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I2(-5); }, VT_BSTR, 0, S_OK, "bstr:-5"},
        {[] { return Empty(); }, VT_I4, 0, S_OK, "i4:0"},
        // Booleans are -1 and 0.
        {[] { return Bool(true); }, VT_I4, 0, S_OK, "i4:-1"},
        {[] { return Bool(true); }, VT_UI1, 0, S_OK, "ui1:255"},
        {[] { return Bool(false); }, VT_R8, 0, S_OK, "r8:0"},
        {[] { return I4(7); }, VT_BOOL, 0, S_OK, "bool:-1"},
        {[] { return R8(0.0); }, VT_BOOL, 0, S_OK, "bool:0"},
        {[] { return Bool(true); }, VT_BSTR, 0, S_OK, "bstr:-1"},
        {[] { return Bool(false); }, VT_BSTR, 0, S_OK, "bstr:0"},
        {[] { return Bool(true); }, VT_BSTR, VARIANT_ALPHABOOL, S_OK, "bstr:True"},
        {[] { return Bool(false); }, VT_BSTR, VARIANT_ALPHABOOL, S_OK, "bstr:False"},
        {[] { return Str(" true "); }, VT_BOOL, 0, S_OK, "bool:-1"},
        {[] { return Str("FALSE"); }, VT_BOOL, 0, S_OK, "bool:0"},
        {[] { return Str("-1"); }, VT_BOOL, 0, S_OK, "bool:-1"},
        {[] { return Str("0"); }, VT_BOOL, 0, S_OK, "bool:0"},
        {[] { return Str("yes"); }, VT_BOOL, 0, DISP_E_TYPEMISMATCH, nullptr},
        // Numbers to text.
        {[] { return I4(-42); }, VT_BSTR, 0, S_OK, "bstr:-42"},
        {[] { return R8(0.1); }, VT_BSTR, 0, S_OK, "bstr:0.1"},
        {[] { return R8(1.0 / 3.0); }, VT_BSTR, 0, S_OK, "bstr:0.333333333333333"},
        {[] { return R8(1e20); }, VT_BSTR, 0, S_OK, "bstr:1E+20"},
        {[] { return R8(-1234.5); }, VT_BSTR, 0, S_OK, "bstr:-1234.5"},
        {[] { return R8(-0.0); }, VT_BSTR, 0, S_OK, "bstr:0"},
        {[] { return R4(0.1f); }, VT_BSTR, 0, S_OK, "bstr:0.1"},
        {[] { return Cy(15000); }, VT_BSTR, 0, S_OK, "bstr:1.5"},
        {[] { return Cy(-1); }, VT_BSTR, 0, S_OK, "bstr:-0.0001"},
        {[] { return Empty(); }, VT_BSTR, 0, S_OK, "bstr:"},
        // Text to numbers.
        {[] { return Str("  1,234.5 "); }, VT_R8, 0, S_OK, "r8:1234.5"},
        {[] { return Str("-12"); }, VT_I2, 0, S_OK, "i2:-12"},
        {[] { return Str("+7"); }, VT_I4, 0, S_OK, "i4:7"},
        {[] { return Str("2.5"); }, VT_I4, 0, S_OK, "i4:2"},
        {[] { return Str("1.5E3"); }, VT_I4, 0, S_OK, "i4:1500"},
        {[] { return Str(".5"); }, VT_R8, 0, S_OK, "r8:0.5"},
        {[] { return Str("&H1F"); }, VT_I4, 0, S_OK, "i4:31"},
        {[] { return Str("&O17"); }, VT_I4, 0, S_OK, "i4:15"},
        {[] { return Str("2147483648"); }, VT_I4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return Str("99999999999999999999"); }, VT_I4, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return Str("1e999"); }, VT_R8, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return Str("70000"); }, VT_I2, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return Str("12.50"); }, VT_CY, 0, S_OK, "cy:125000"},
        {[] { return Str(""); }, VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("abc"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("12abc"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("1.2.3"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("1e"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str(",5"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("&HZZ"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        // Dates: the OLE date number, and US text.
        {[] { return Date(36526.5); }, VT_BSTR, 0, S_OK, "bstr:1/1/2000 12:00:00 PM"},
        {[] { return Date(36526.0); }, VT_BSTR, 0, S_OK, "bstr:1/1/2000"},
        {[] { return Date(0.25); }, VT_BSTR, 0, S_OK, "bstr:6:00:00 AM"},
        {[] { return Date(0.0); }, VT_BSTR, 0, S_OK, "bstr:12:00:00 AM"},
        {[] { return Date(-1.25); }, VT_BSTR, 0, S_OK, "bstr:12/29/1899 6:00:00 AM"},
        {[] { return Date(2.0); }, VT_BSTR, 0, S_OK, "bstr:1/1/1900"},
        {[] { return Str("1/1/2000 12:00:00 PM"); }, VT_DATE, 0, S_OK, "date:36526.5"},
        {[] { return Str("12/31/1999"); }, VT_DATE, 0, S_OK, "date:36525"},
        {[] { return Str("2/29/2000 18:30"); }, VT_DATE, 0, S_OK, "date:36585.77083"},
        {[] { return Str("1998-03-02"); }, VT_DATE, 0, S_OK, "date:35856"},
        {[] { return Str("6 AM"); }, VT_DATE, 0, S_OK, "date:0.25"},
        {[] { return Str("3/4/98"); }, VT_DATE, 0, S_OK, "date:35858"},
        {[] { return Str("12/29/1899 6:00 AM"); }, VT_DATE, 0, S_OK, "date:-1.25"},
        {[] { return Str("2/30/1998"); }, VT_DATE, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("13/1/1998"); }, VT_DATE, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("25:00"); }, VT_DATE, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Str("tomorrow"); }, VT_DATE, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return R8(3e6); }, VT_DATE, 0, DISP_E_OVERFLOW, nullptr},
        {[] { return I4(36526); }, VT_DATE, 0, S_OK, "date:36526"},
        {[] { return Date(36526.75); }, VT_I4, 0, S_OK, "i4:36527"},
        // What does not convert.
        {[] { return Null(); }, VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Null(); }, VT_BSTR, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return Empty(); }, VT_NULL, 0, S_OK, "null"},
        {[] { return I4(1); }, VT_NULL, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return I4(1); }, VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return I4(1); }, VT_VARIANT, 0, DISP_E_BADVARTYPE, nullptr},
        {[] { return I4(1); }, static_cast<VARTYPE>(VT_I4 | VT_BYREF), 0, DISP_E_BADVARTYPE, nullptr},
        {[] { return Ui1(200); }, VT_I2, 0, S_OK, "i2:200"},
    };
    // Counts from 0 over the whole table; the trace names the row, as the rows have no names of
    // their own.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(row++));
        VARIANT src = c.make();
        VARIANT dst;
        VariantInit(&dst);
        // For the date rows, day 0 is 12/30/1899 and the fraction is the time of day. Before day 0
        // the whole part counts backwards but the fraction still runs forwards: -1.25 is one day
        // back, 12/29/1899, at 6:00 AM. A whole number prints without a time, and day 0 prints as
        // a time alone, so 0.0 reads "12:00:00 AM".
        HRESULT hr = VariantChangeType(&dst, &src, c.flags, c.to);
        EXPECT_EQ(hr, c.hr) << Describe(src);
        if (c.hr == S_OK) {
            EXPECT_EQ(dst.vt, c.to);
            std::string got = Describe(dst);
            // Dates are compared over the length of the expected text only, so small differences
            // in later digits do not fail a row. A row has to spell out every digit it wants
            // checked.
            if (c.to == VT_DATE) got = got.substr(0, std::strlen(c.expect));
            EXPECT_EQ(got, c.expect);
        } else {
            EXPECT_EQ(dst.vt, VT_EMPTY);  // left alone
        }
        // Source and result are separate values, each with its own string if it has one, so both
        // are cleared.
        VariantClear(&src);
        VariantClear(&dst);
    }
}

TEST(VariantChangeType, InPlaceAndByReference) {
    VARIANT v = Str("12");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the string is freed (the sanitizer checks)
    EXPECT_EQ(Describe(v), "i4:12");
    // A failed conversion in place leaves the value.
    VARIANT s = Str("x");
    // Source and destination are the same VARIANT, so the old string may be given up only once the
    // conversion has succeeded.
    EXPECT_EQ(VariantChangeType(&s, &s, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Describe(s), "bstr:x");
    VariantClear(&s);

    SHORT target = 300;
    VARIANT ref;
    VariantInit(&ref);
    // The value is read through the pointer at the time of the call; the SHORT itself remains the
    // test's variable.
    ref.vt = VT_I2 | VT_BYREF;
    ref.piVal = &target;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(out), "bstr:300");
    VariantClear(&out);
    VARIANT inner = R8(2.25);
    VARIANT vref;
    VariantInit(&vref);
    // A reference to a whole VARIANT: the conversion follows the pointer and takes the type from
    // there, VT_R8, so 2.25 becomes 22500 ten-thousandths.
    vref.vt = VT_VARIANT | VT_BYREF;
    vref.pvarVal = &inner;
    ASSERT_EQ(VariantChangeType(&out, &vref, 0, VT_CY), S_OK);
    EXPECT_EQ(Describe(out), "cy:22500");
}

// An object whose value property answers 17, counting its references.
class ValueObject final : public CountingObject<IDispatch, IID_IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override {
        // Answers just an argument-free get of DISPID_VALUE, the request that VariantChangeType
        // makes to turn an object into a plain value. A different id, flag or argument count is
        // refused.
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || p->cArgs) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = 17;
        return S_OK;
    }
};

TEST(Variant, CopiesAndClearsOwnedValues) {
    // Lives on the stack with a count that starts at 1, its own reference. VARIANTs may add to it,
    // but all of them must be cleared before the object goes out of scope.
    ValueObject obj;
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_DISPATCH;
    a.pdispVal = &obj;
    // Storing the pointer by hand takes no reference, yet VariantClear(&a) will release one, so it
    // is added here.
    obj.AddRef();
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // One for the object itself, one for a, one for the copy in b.
    EXPECT_EQ(obj.refs, 3u);
    // The value property gives the object's value.
    VARIANT n;
    VariantInit(&n);
    // Two steps in one call: the object answers 17 as VT_I4, which is then turned into text.
    ASSERT_EQ(VariantChangeType(&n, &a, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(n), "bstr:17");
    VariantClear(&n);
    // With this flag the value property is not asked, and an object as such has no number to give.
    EXPECT_EQ(VariantChangeType(&n, &a, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    // Going to another interface type keeps the object and takes one more reference, held by n:
    // the count goes from 3 to 4.
    ASSERT_EQ(VariantChangeType(&n, &a, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(obj.refs, 4u);
    VariantClear(&n);
    VariantClear(&a);
    VariantClear(&b);
    // The three clears have released what a, b and n held, which leaves the object's own
    // reference.
    EXPECT_EQ(obj.refs, 1u);

    // Strings are deep copies with embedded NULs kept.
    const OLECHAR text[] = {'x', 0, 'y'};
    VARIANT s;
    VariantInit(&s);
    s.vt = VT_BSTR;
    // The length is passed because the text has a NUL in the middle, where SysAllocString would
    // stop.
    s.bstrVal = SysAllocStringLen(text, 3);
    // Holds a number first, so the copy also has to replace the old type and content.
    VARIANT t = I4(5);
    ASSERT_EQ(VariantCopy(&t, &s), S_OK);
    // Two different buffers, so clearing s and t below frees each string once.
    EXPECT_NE(t.bstrVal, s.bstrVal);
    EXPECT_EQ(SysStringLen(t.bstrVal), 3u);
    EXPECT_EQ(t.bstrVal[2], 'y');
    VariantClear(&s);
    VariantClear(&t);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_ARRAY | VT_NULL;  // no array holds nulls
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    // A type number without a meaning in the VARTYPE list; the copy has to refuse it instead of
    // copying the bytes.
    bad.vt = 0x7F;
    EXPECT_EQ(VariantCopy(&t, &bad), DISP_E_BADVARTYPE);
}

}  // namespace
