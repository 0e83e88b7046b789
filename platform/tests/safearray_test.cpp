// One-dimensional SAFEARRAYs: bounds, element sizes, access under the lock
// count, elements that own strings, arrays in variants, and an array
// argument reaching a member by reference however the caller passed it.
#include "platform/oleaut/safearray.h"

#include <gtest/gtest.h>

#include "platform/com/hresult.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/typeinfo.h"

namespace {

TEST(SafeArray, BoundsSizesAndAccess) {
    // Five elements from -2 end at -2 + 5 - 1 = 2, the upper bound expected below.
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, -2, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 8u);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &upper), S_OK);
    EXPECT_EQ(lower, -2);
    EXPECT_EQ(upper, 2);
    // Dimensions count from 1, so a one-dimensional array has no dimension 2.
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lower), DISP_E_BADINDEX);
    // Element i holds i * 0.5, from -1.0 at index -2 to 1.0 at index 2. The raw data starts at the
    // lower bound, so index -2 is data[0] and index 2 is data[4].
    for (LONG i = -2; i <= 2; ++i) {
        const double v = i * 0.5;
        ASSERT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
    }
    LONG outside = 3;
    double v = 0;
    EXPECT_EQ(SafeArrayGetElement(a, &outside, &v), DISP_E_BADINDEX);
    void* data = nullptr;
    // Access raises the lock count, and Destroy is refused until the matching Unaccess. The
    // refused Destroy leaves the array usable, and an Unaccess with the count already at zero is
    // an error.
    ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
    EXPECT_EQ(static_cast<double*>(data)[0], -1.0);
    EXPECT_EQ(static_cast<double*>(data)[4], 1.0);
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);  // in use
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);

    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    // Each bound is the element count, then the lower bound: {3, 1} runs from 1 to 3.
    const SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
    SAFEARRAY* two = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(SafeArrayGetDim(two), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(two), 4u);
    EXPECT_EQ(SafeArrayGetUBound(two, 2, &upper), S_OK);
    EXPECT_EQ(upper, 3);
    SafeArrayDestroy(two);
}

TEST(SafeArray, StringElementsAreCopiedAndFreedWithTheArray) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR text = SysAllocString(u"plan");
    LONG i = 1;
    // For VT_BSTR the string itself is passed, not a pointer to it as with the doubles above. The
    // array keeps its own copy, so text can be freed at once.
    ASSERT_EQ(SafeArrayPutElement(a, &i, text), S_OK);
    SysFreeString(text);
    VARIANT v, copy;
    VariantInit(&v);
    VariantInit(&copy);
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = a;
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    ASSERT_NE(copy.parray, a);
    BSTR got = nullptr;
    // The string handed out is a further copy, which the caller must free.
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
    EXPECT_EQ(std::u16string(got), u"plan");
    SysFreeString(got);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);  // frees a and its string (the sanitizer checks)
    EXPECT_EQ(v.vt, VT_EMPTY);
}

// A member that reads the array it is given.
HRESULT Sum(void*, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*) {
    // Only the by-reference form is accepted, so a call with a by-value array succeeds only if
    // DispInvoke has converted the argument first.
    if (args[0].vt != (VT_ARRAY | VT_BYREF | VT_R8)) return E_INVALIDARG;
    SAFEARRAY* a = *args[0].pparray;
    // These starting bounds describe an empty range: if the bound calls fail, the loop does not
    // run and the sum is 0.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(a, 1, &lower);
    SafeArrayGetUBound(a, 1, &upper);
    double total = 0;
    for (LONG i = lower; i <= upper; ++i) {
        double v = 0;
        SafeArrayGetElement(a, &i, &v);
        total += v;
    }
    result->vt = VT_R8;
    result->dblVal = total;
    return S_OK;
}
const MemberParam kArray[] = {{"xyArray", VT_ARRAY | VT_R8 | VT_BYREF, PARAMFLAG_FIN}};
const MemberEntry kMembers[] = {{"Sum", 1, INVOKE_FUNC, kArray, 1, VT_R8, &Sum}};
constexpr IID kIid = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
const InterfaceTable kTable = {&kIid, "ISum", kMembers, 1, 1, 0};

TEST(SafeArray, AnArrayArgumentReachesTheMemberByReference) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(CreateTypeInfoFromTable(&kTable, 0x409, &info), S_OK);
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        const double v = i + 1;
        SafeArrayPutElement(a, &i, &v);
    }
    VARIANT byValue, byRef, inVariant, text;
    VariantInit(&byValue);
    byValue.vt = VT_ARRAY | VT_R8;
    byValue.parray = a;
    VariantInit(&byRef);
    byRef.vt = VT_ARRAY | VT_R8 | VT_BYREF;
    // This points at the variable a itself, so a must stay in scope for as long as byRef is used.
    byRef.pparray = &a;
    VariantInit(&inVariant);
    inVariant.vt = VT_VARIANT | VT_BYREF;
    inVariant.pvarVal = &byValue;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // A null BSTR is still of string type, so the mismatch expected below comes from the type and
    // not from the content.
    text.bstrVal = nullptr;
    // Each form leads to the same three elements, so each call gives 1 + 2 + 3 = 6.
    for (VARIANT* arg : {&byValue, &byRef, &inVariant}) {
        DISPPARAMS params{arg, nullptr, 1, 0};
        VARIANT result;
        ASSERT_EQ(DispInvoke(nullptr, info, 1, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(result.dblVal, 6.0);
    }
    DISPPARAMS params{&text, nullptr, 1, 0};
    VARIANT result;
    EXPECT_EQ(DispInvoke(nullptr, info, 1, DISPATCH_METHOD, &params, &result, nullptr, nullptr), DISP_E_TYPEMISMATCH);
    // A lock left over from a call would make the Destroy below fail with DISP_E_ARRAYISLOCKED.
    EXPECT_EQ(a->cLocks, 0u);
    SafeArrayDestroy(a);  // the caller's, untouched by the calls
    info->Release();
}

}  // namespace
