/*
 * Static tables of members and parameters become ITypeInfo and ITypeLib objects, and calls made
 * through DispInvoke end in plain functions that act on a Counter. The fixture builds the type
 * information for one interface and passes its own Counter as the object, so a test can check the
 * returned VARIANT, the error code and the state the callee left behind. Member ids, row positions
 * and parameter positions in the tables are repeated as numbers in the tests, so the two must
 * change together. The last test works on a whole library instead, made twice from the same tables
 * under different locales.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/oleaut/typeinfo.h"
#include "platform/tests/variant_values.h"

namespace {

// The object behind the void* that the table functions receive. lastOptional keeps the VARTYPE in
// which Add got its second argument, the one trace of how an omitted argument was delivered.
struct Counter {
    LONG value = 0;
    int resets = 0;
    VARTYPE lastOptional = VT_EMPTY;
};

// All table functions share this signature: object, arguments in declared order, their count,
// result, exception details. The cast holds only because Call passes a Counter to DispInvoke.
HRESULT GetValue(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    result->vt = VT_I4;
    result->lVal = static_cast<Counter*>(o)->value;
    return S_OK;
}
HRESULT PutValue(void* o, VARIANT* args, UINT n, VARIANT*, EXCEPINFO*) {
    EXPECT_EQ(n, 1u);
    // lVal is read without a look at vt, because the argument has already been converted to the
    // VT_I4 of kValueParam: the text "41" arrives here as the number 41.
    static_cast<Counter*>(o)->value = args[0].lVal;
    return S_OK;
}
HRESULT Add(void* o, VARIANT* args, UINT n, VARIANT* result, EXCEPINFO*) {
    auto* c = static_cast<Counter*>(o);
    c->lastOptional = args[1].vt;
    // An omitted Extra arrives as VT_ERROR, not VT_I4, and then counts as 1. With "2.5" alone,
    // Amount is 2 after rounding to even, so the sum is 3 and a value of 41 becomes 44.
    LONG sum = args[0].lVal + (args[1].vt == VT_I4 ? args[1].lVal : 1);
    c->value += sum;
    result->vt = VT_I4;
    result->lVal = c->value;
    return S_OK;
}
HRESULT GetName(void*, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    result->vt = VT_BSTR;
    // The new string belongs to whoever receives the result, which is why the test ends with
    // VariantClear.
    result->bstrVal = SysAllocString(u"Counter");
    return S_OK;
}
// Leaves result untouched. The table gives this member VT_VOID, and the caller must still find
// VT_EMPTY there.
HRESULT Reset(void* o, VARIANT*, UINT, VARIANT* result, EXCEPINFO*) {
    static_cast<Counter*>(o)->resets++;
    static_cast<Counter*>(o)->value = 0;
    return S_OK;
}
HRESULT Swap(void* o, VARIANT* args, UINT, VARIANT*, EXCEPINFO*) {
    auto* c = static_cast<Counter*>(o);
    // plVal points at the caller's own variable, so its old content has to be saved before the
    // next statement overwrites it.
    LONG old = *args[0].plVal;
    *args[0].plVal = c->value;
    c->value = old;
    return S_OK;
}
HRESULT Fail(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO* e) {
    // The details are optional for the caller, so the pointer is tested first; the return code
    // alone already reports the exception.
    if (e) e->scode = E_ACCESSDENIED;
    return DISP_E_EXCEPTION;
}

const MemberParam kValueParam[] = {{"NewValue", VT_I4, PARAMFLAG_FIN}};
// A parameter's position in the array is also its id for named arguments: Amount is 0, Extra is 1.
// With PARAMFLAG_FOPT on Extra alone, Add accepts one or two arguments.
const MemberParam kAddParams[] = {{"Amount", VT_I4, PARAMFLAG_FIN}, {"Extra", VT_I4, PARAMFLAG_FIN | PARAMFLAG_FOPT}};
// VT_BYREF makes the callee work on the caller's variable; in a FUNCDESC the same parameter shows
// as VT_PTR to VT_I4.
const MemberParam kSwapParam[] = {{"Other", VT_I4 | VT_BYREF, PARAMFLAG_FIN | PARAMFLAG_FOUT}};
// The second column is the id used for calls, while the row number is the index for GetFuncDesc.
// Value takes rows 0 and 1 under the single id 1, so from Add on the two numbers agree: Swap is id
// 5 and row 5. A row inserted higher up shifts the indexes DescribesItsMembers relies on.
const MemberEntry kMembers[] = {
    {"Value", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_I4, GetValue},
    {"Value", 1, INVOKE_PROPERTYPUT, kValueParam, 1, VT_VOID, PutValue},
    {"Add", 2, INVOKE_FUNC, kAddParams, 2, VT_I4, Add},
    {"Name", 3, INVOKE_PROPERTYGET, nullptr, 0, VT_BSTR, GetName},
    {"Reset", 4, INVOKE_FUNC, nullptr, 0, VT_VOID, Reset},
    {"Swap", 5, INVOKE_FUNC, kSwapParam, 1, VT_VOID, Swap},
    {"Fail", 6, INVOKE_FUNC, nullptr, 0, VT_VOID, Fail},
};
// The three GUIDs differ in their last byte only, so a lookup has to compare all 16 bytes to tell
// ICounter from IOther.
constexpr IID kCounterIid = {0x3C0E1A7B, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x01}};
constexpr IID kOtherIid = {0x3C0E1A7B, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x02}};
constexpr GUID kLibId = {0x3C0E1A7B, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x03}};
const InterfaceTable kCounterTable = {&kCounterIid, "ICounter", kMembers, std::size(kMembers), 1, 0};
const InterfaceTable kEmptyTable = {&kOtherIid, "IOther", nullptr, 0, 1, 0};
// ICounter stands second on purpose of the checks below: its index must come back as 1, which a
// lookup that just took the first entry would miss.
const InterfaceTable* const kInterfaces[] = {&kEmptyTable, &kCounterTable};
const TypeLibTable kLib = {&kLibId, "CounterLib", kInterfaces, 2, 2, 1};

class TypeInfo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateTypeInfoFromTable(&kCounterTable, 0x0409, &info), S_OK); }
    void TearDown() override { info->Release(); }

    // Takes arguments in reading order and owns them from then on: strings made with Str are freed
    // here, so callers must not clear them. The result stays the caller's to clear.
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> argsFirstToLast, VARIANT* result = nullptr,
                 UINT* argErr = nullptr, DISPID* named = nullptr, UINT namedCount = 0) {
        // DISPPARAMS wants the last argument first, so {10, 100} is passed as {100, 10}. The copy
        // is shallow: both vectors hold the same string pointers, and only this one is cleared.
        std::vector<VARIANT> reversed(argsFirstToLast.rbegin(), argsFirstToLast.rend());
        // Named arguments come first in rgvarg. After the reversal, a single named id therefore
        // belongs to the last argument given.
        DISPPARAMS p = {reversed.empty() ? nullptr : reversed.data(), named, static_cast<UINT>(reversed.size()),
                        namedCount};
        HRESULT hr = DispInvoke(&counter, info, id, flags, &p, result, nullptr, argErr);
        for (VARIANT& v : reversed) VariantClear(&v);
        return hr;
    }

    ITypeInfo* info = nullptr;
    // A new fixture object is made for each test, so value and resets start at 0 every time.
    Counter counter;
};

TEST_F(TypeInfo, FindsNamesWithoutCase) {
    std::u16string add = W("aDD"), amount = W("AMOUNT"), extra = W("extra"), nothing = W("Nothing");
    // The first name is the member, the others are its parameters in free order, and they yield
    // positions: "extra" gives 1 although it comes before "AMOUNT". The buffers are writable
    // strings because LPOLESTR is not const.
    LPOLESTR names[] = {add.data(), extra.data(), amount.data(), nothing.data()};
    DISPID ids[4];
    EXPECT_EQ(DispGetIDsOfNames(info, names, 3, ids), S_OK);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    // One unknown name fails the call, yet the known ones still get their ids and the unknown one
    // gets MEMBERID_NIL.
    EXPECT_EQ(info->GetIDsOfNames(names, 4, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[3], MEMBERID_NIL);
    LPOLESTR unknown[] = {nothing.data()};
    EXPECT_EQ(info->GetIDsOfNames(unknown, 1, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], MEMBERID_NIL);
    // The put's parameter name is found through the property's name.
    std::u16string value = W("value"), newValue = W("newvalue");
    LPOLESTR put[] = {value.data(), newValue.data()};
    EXPECT_EQ(info->GetIDsOfNames(put, 2, ids), S_OK);
    EXPECT_EQ(ids[1], 0);
}

TEST_F(TypeInfo, InvokesThroughTheTableWithConvertedArguments) {
    // A property put passes its new value as a named argument under this reserved id.
    DISPID putId = DISPID_PROPERTYPUT;
    EXPECT_EQ(Call(1, DISPATCH_PROPERTYPUT, {Str("41")}, nullptr, nullptr, &putId, 1), S_OK);
    EXPECT_EQ(counter.value, 41);
    VARIANT r;
    // With both flags set, the get row has to be found, as it is the only row of id 1 that matches
    // either of them.
    EXPECT_EQ(Call(1, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, 41);

    // The optional argument left out arrives as VT_ERROR / DISP_E_PARAMNOTFOUND.
    EXPECT_EQ(Call(2, DISPATCH_METHOD, {Str("2.5")}, &r), S_OK);
    EXPECT_EQ(counter.lastOptional, VT_ERROR);
    EXPECT_EQ(r.lVal, 41 + 2 + 1);
    EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(10), I4(100)}, &r), S_OK);
    EXPECT_EQ(r.lVal, 44 + 110);
    // A named argument by its position.
    DISPID extraId = 1;
    // The reversal puts 1000 at index 0, where the named id 1 assigns it to Extra; 1 remains for
    // Amount. The value grows from 154 by 1001.
    EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(1), I4(1000)}, &r, nullptr, &extraId, 1), S_OK);
    EXPECT_EQ(r.lVal, 154 + 1001);

    EXPECT_EQ(Call(3, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(r.bstrVal), u"Counter");
    VariantClear(&r);

    // A method without a result leaves the result empty.
    r = I4(5);
    EXPECT_EQ(Call(4, DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_EMPTY);
    EXPECT_EQ(counter.resets, 1);

    // By reference: the callee writes through the caller's variable.
    counter.value = 7;
    LONG other = 9;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &other;
    // Clearing a by-reference VARIANT does not touch what it points to, so other survives the
    // cleanup in Call and holds the swapped value.
    EXPECT_EQ(Call(5, DISPATCH_METHOD, {ref}), S_OK);
    EXPECT_EQ(other, 7);
    EXPECT_EQ(counter.value, 9);
}

TEST_F(TypeInfo, RefusesBadCalls) {
    struct Case {
        DISPID id;
        WORD flags;
        // A function rather than a ready vector, so that a row's strings are allocated only when
        // the row runs, just before Call takes them over.
        std::vector<VARIANT> (*args)();
        HRESULT hr;
        UINT argErr;
    } cases[] = {
        {99, DISPATCH_METHOD, [] { return std::vector<VARIANT>{}; }, DISP_E_MEMBERNOTFOUND, ~0u},
        {3, DISPATCH_PROPERTYPUT, [] { return std::vector<VARIANT>{I4(1)}; }, DISP_E_MEMBERNOTFOUND, ~0u},
        {4, DISPATCH_PROPERTYGET, [] { return std::vector<VARIANT>{}; }, DISP_E_MEMBERNOTFOUND, ~0u},
        {2, DISPATCH_METHOD, [] { return std::vector<VARIANT>{}; }, DISP_E_PARAMNOTOPTIONAL, ~0u},
        {2, DISPATCH_METHOD, [] { return std::vector<VARIANT>{I4(1), I4(2), I4(3)}; }, DISP_E_BADPARAMCOUNT, ~0u},
        // rgvarg holds the last argument first: the bad second argument is index 0.
        {2, DISPATCH_METHOD, [] { return std::vector<VARIANT>{I4(1), Str("many")}; }, DISP_E_TYPEMISMATCH, 0},
        {2, DISPATCH_METHOD, [] { return std::vector<VARIANT>{Str("1e12"), I4(1)}; }, DISP_E_OVERFLOW, 1},
        {5, DISPATCH_METHOD, [] { return std::vector<VARIANT>{I4(1)}; }, DISP_E_TYPEMISMATCH, 0},
        {6, DISPATCH_METHOD, [] { return std::vector<VARIANT>{}; }, DISP_E_EXCEPTION, ~0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts at a value that is no argument index, so rows that expect ~0u prove that argErr
        // was not written.
        UINT argErr = ~0u;
        VARIANT r;
        VariantInit(&r);
        EXPECT_EQ(Call(c.id, c.flags, c.args(), &r, &argErr), c.hr);
        EXPECT_EQ(argErr, c.argErr);
        EXPECT_EQ(r.vt, VT_EMPTY);
    }
    // None of the refused calls got as far as Add. Fail does run, but leaves the counter alone.
    EXPECT_EQ(counter.value, 0);
}

TEST_F(TypeInfo, DescribesItsMembers) {
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, kCounterIid);
    EXPECT_EQ(attr->lcid, 0x0409u);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attr->cFuncs, std::size(kMembers));
    info->ReleaseTypeAttr(attr);

    FUNCDESC* fd = nullptr;
    // Index 2, not id 2: the row of Add, after the two rows of Value.
    ASSERT_EQ(info->GetFuncDesc(2, &fd), S_OK);
    EXPECT_EQ(fd->memid, 2);
    EXPECT_EQ(fd->invkind, INVOKE_FUNC);
    EXPECT_EQ(fd->cParams, 2);
    EXPECT_EQ(fd->cParamsOpt, 1);
    EXPECT_EQ(fd->lprgelemdescParam[1].tdesc.vt, VT_I4);
    EXPECT_EQ(fd->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
    EXPECT_EQ(fd->elemdescFunc.tdesc.vt, VT_I4);
    info->ReleaseFuncDesc(fd);
    ASSERT_EQ(info->GetFuncDesc(5, &fd), S_OK);
    // By reference is described in two steps, a pointer type whose lptdesc names the type pointed
    // to.
    EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.vt, VT_PTR);
    EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_I4);
    info->ReleaseFuncDesc(fd);
    EXPECT_EQ(info->GetFuncDesc(std::size(kMembers), &fd), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(fd, nullptr);

    BSTR names[3] = {};
    UINT count = 0;
    // The member's name comes first and its parameters follow in declared order: Add, Amount,
    // Extra. Each string is the caller's to free.
    ASSERT_EQ(info->GetNames(2, names, 3, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::u16string(names[0]), u"Add");
    EXPECT_EQ(std::u16string(names[2]), u"Extra");
    for (BSTR b : names) SysFreeString(b);
    BSTR name = nullptr;
    // MEMBERID_NIL asks about the interface itself instead of one of its members.
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), u"ICounter");
    SysFreeString(name);
}

TEST(TypeLib, GivesTypeInformationPerLocale) {
    ITypeLib* english = nullptr;
    ITypeLib* german = nullptr;
    ASSERT_EQ(CreateTypeLibFromTables(&kLib, 0x0409, &english), S_OK);
    ASSERT_EQ(CreateTypeLibFromTables(&kLib, 0x0407, &german), S_OK);
    EXPECT_EQ(english->GetTypeInfoCount(), 2u);
    for (auto [lib, lcid] : {std::pair{english, 0x0409u}, std::pair{german, 0x0407u}}) {
        ITypeInfo* ti = nullptr;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(kCounterIid, &ti), S_OK);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->lcid, lcid);
        EXPECT_EQ(attr->guid, kCounterIid);
        ti->ReleaseTypeAttr(attr);
        ITypeLib* container = nullptr;
        // A start value that is no valid index here, so the 1 checked below must have been written
        // by the call.
        UINT index = 9;
        ASSERT_EQ(ti->GetContainingTypeLib(&container, &index), S_OK);
        // The type information leads back to the very library it came from, with a reference of
        // its own that is released below.
        EXPECT_EQ(container, lib);
        EXPECT_EQ(index, 1u);
        container->Release();
        ti->Release();
    }
    // Starts as a non-null pointer that must not be used, to show that a failed lookup sets it to
    // null.
    ITypeInfo* ti = reinterpret_cast<ITypeInfo*>(1);
    const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(english->GetTypeInfoOfGuid(unknown, &ti), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(ti, nullptr);
    EXPECT_EQ(english->GetTypeInfo(2, &ti), TYPE_E_ELEMENTNOTFOUND);

    TLIBATTR* la = nullptr;
    ASSERT_EQ(german->GetLibAttr(&la), S_OK);
    EXPECT_EQ(la->guid, kLibId);
    EXPECT_EQ(la->lcid, 0x0407u);
    EXPECT_EQ(la->wMajorVerNum, 2);
    german->ReleaseTLibAttr(la);

    std::u16string name = W("newVALUE");
    BOOL found = FALSE;
    // The search ignores case, covers parameter names too, and writes the table's spelling back
    // into the buffer, so "newVALUE" turns into "NewValue" in place.
    EXPECT_EQ(english->IsName(name.data(), 0, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(name, u"NewValue");
    name = W("absent");
    EXPECT_EQ(english->IsName(name.data(), 0, &found), S_OK);
    EXPECT_FALSE(found);
    english->Release();
    german->Release();
}

}  // namespace
