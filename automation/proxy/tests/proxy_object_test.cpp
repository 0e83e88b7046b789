// Proxies forwarding typed slot calls to the object behind them.
#include <gtest/gtest.h>

#include "automation/proxy/proxy_object.h"
#include "automation/proxy/tests/fake_dispatch.h"
#include "platform/oleaut/active_object.h"

namespace {

// Sends typed slot calls through proxies made by CreateProxy and checks the DISPPARAMS that reach
// the FakeDispatch, the converted results and the reference counts. MakeProxy adds the reference
// that CreateProxy takes over, so releasing the proxy brings the fake back to its starting count.
// The tests follow a call from argument order and named arguments through returned objects, result
// types and errors to unwrapped proxy arguments and look-ups by name. The last ones cover the
// entry interface and the choice of type by class.
template <class I>
I* MakeProxy(FakeDispatch& object, LONG type) {
    object.AddRef();  // passes to the proxy
    void* out = nullptr;
    EXPECT_EQ(CreateProxy(&object, type, &out, IID_TypedProxyInterface, nullptr), S_OK);
    return static_cast<I*>(static_cast<TypedProxyInterface*>(out));
}

// typeCode is the record's index from 0, the object types start at 1: index 9 is a Document, type
// 10.
DWORD TypeOf(TypedProxyInterface* proxy) { return TypedPartFields(proxy).type->typeCode + 1; }

// Finds a member's description by name, so the tests compare ids with the table and not with
// literals. A property's get and put share one name and are told apart by flags; 0 takes the first
// of that name. A missing member fails the test but still returns a valid reference.
const METHODDATA& Member(DWORD type, const char16_t* name, WORD flags) {
    const INTERFACEDATA* d = FindProxyType(type)->members;
    for (UINT k = 0; k < d->cMembers; ++k)
        if (std::u16string_view(d->pmethdata[k].szName) == name && (d->pmethdata[k].wFlags == flags || !flags))
            return d->pmethdata[k];
    ADD_FAILURE() << "no member";
    return d->pmethdata[0];
}

class ProxyObjectTest : public ::testing::Test {
protected:
    // Runs after each test's body, so a test that forgets to release a proxy, or a proxy that
    // drops one reference too many, fails here.
    void TearDown() override {
        EXPECT_EQ(ProxyObjectCount(), 0);
        EXPECT_EQ(object.refs, 1u);
    }
    FakeDispatch object;
};

TEST_F(ProxyObjectTest, PutSendsItsValueAsTheOneNamedArgument) {
    IWindowProxy* window = MakeProxy<IWindowProxy>(object, 21);
    ASSERT_EQ(window->put_Zoom(1.5), S_OK);
    ASSERT_EQ(object.calls.size(), 1u);
    const FakeDispatch::Call& c = object.calls[0];
    EXPECT_EQ(c.id, Member(21, u"Zoom", DISPATCH_PROPERTYPUT).dispid);
    EXPECT_EQ(c.flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(c.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    ASSERT_EQ(c.args.size(), 1u);
    EXPECT_EQ(c.args[0].vt, VT_R8);
    EXPECT_EQ(c.args[0].dblVal, 1.5);
    EXPECT_FALSE(c.wantsResult);
    window->Release();
}

TEST_F(ProxyObjectTest, ParametersGoInReverseOrderAndGetsHaveNoNamedArgument) {
    ICellProxy* cell = MakeProxy<ICellProxy>(object, 4);
    object.answer.vt = VT_I4;
    VARIANT units = {};
    units.vt = VT_I2;
    units.iVal = 65;
    LONG value = 0;
    object.answer.lVal = 7;
    ASSERT_EQ(cell->ResultInt(units, 1, &value), S_OK);
    EXPECT_EQ(value, 7);
    const FakeDispatch::Call& c = object.calls[0];
    EXPECT_TRUE(c.named.empty());
    // The second parameter, 1, is in args[0] and the units are in args[1].
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(c.args[1].vt, VT_I2);  // the caller's VARIANT, its type kept
    EXPECT_EQ(c.args[1].iVal, 65);
    EXPECT_EQ(c.args[0].vt, VT_I2);
    EXPECT_EQ(c.args[0].iVal, 1);
    cell->Release();
}

TEST_F(ProxyObjectTest, ReturnedObjectsComeBackAsProxiesOfTheirTypes) {
    // Three fakes form a chain: object answers with document, and document answers with pages.
    // Each returned proxy holds the next fake, so all of them must be released before the counts
    // are checked at the end.
    FakeDispatch document, pages;
    IApplicationProxy* app = MakeProxy<IApplicationProxy>(object, kProxyTypeApplication);
    object.answer.vt = VT_DISPATCH;
    object.answer.pdispVal = &document;
    IDocumentProxy* doc = nullptr;
    ASSERT_EQ(app->ActiveDocument(&doc), S_OK);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(TypeOf(doc), kProxyTypeDocument);
    EXPECT_EQ(Member(3, u"ActiveDocument", 0).iMeth, 8u);  // the returned-type entry's member slot
    document.answer.vt = VT_DISPATCH;
    document.answer.pdispVal = &pages;
    IPagesProxy* pagesProxy = nullptr;
    ASSERT_EQ(doc->Pages(&pagesProxy), S_OK);
    EXPECT_EQ(TypeOf(pagesProxy), kProxyTypePages);
    EXPECT_EQ(document.calls[0].id, Member(10, u"Pages", 0).dispid);

    // A member with no returned type gives the bare object.
    IShapeProxy* shape = MakeProxy<IShapeProxy>(document, 17);
    IDispatch* parent = nullptr;
    ASSERT_EQ(shape->Parent(&parent), S_OK);
    EXPECT_EQ(parent, &pages);
    parent->Release();
    // Nothing returned is Nothing, without error.
    document.answer.pdispVal = nullptr;
    IPagesProxy* none = reinterpret_cast<IPagesProxy*>(1);
    EXPECT_EQ(doc->Pages(&none), S_OK);
    EXPECT_EQ(none, nullptr);

    shape->Release();
    pagesProxy->Release();
    doc->Release();
    app->Release();
    EXPECT_EQ(document.refs, 1u);
    EXPECT_EQ(pages.refs, 1u);
}

TEST_F(ProxyObjectTest, ResultsByType) {
    ICellProxy* cell = MakeProxy<ICellProxy>(object, 4);
    object.answer.vt = VT_BOOL;
    object.answer.boolVal = VARIANT_TRUE;
    LONG flag = 0;
    ASSERT_EQ(cell->IsConstant(&flag), S_OK);
    // VARIANT_TRUE is -1 and keeps its sign when widened to LONG, so callers must not compare with
    // 1.
    EXPECT_EQ(flag, -1);

    // A result of another type than the member's is refused and freed.
    object.answer.vt = VT_BSTR;
    // A literal will do although it is no real BSTR: the fake hands out an allocated copy, and
    // only that copy is ever freed.
    object.answer.bstrVal = const_cast<BSTR>(u"x");
    double value = 3;
    EXPECT_EQ(cell->ResultIU(&value), E_UNEXPECTED);

    // No result pointer: the call still runs and its HRESULT comes back.
    object.answer.vt = VT_R8;
    object.answer.dblVal = 2.5;
    EXPECT_EQ(cell->ResultIU(nullptr), S_OK);
    // IsConstant, the refused ResultIU and the one without a result pointer: a refused result does
    // not mean that the object was not called.
    EXPECT_EQ(object.calls.size(), 3u);
    ASSERT_EQ(cell->ResultIU(&value), S_OK);
    EXPECT_EQ(value, 2.5);

    object.answer.vt = VT_BSTR;
    object.answer.bstrVal = const_cast<BSTR>(u"x");
    BSTR formula = nullptr;
    ASSERT_EQ(cell->Formula(&formula), S_OK);
    EXPECT_EQ(std::u16string_view(formula), u"x");
    // The returned string belongs to the caller.
    SysFreeString(formula);
    cell->Release();
}

TEST_F(ProxyObjectTest, ProgramErrorsArriveInTheLowWord) {
    ICellProxy* cell = MakeProxy<ICellProxy>(object, 4);
    object.failCode = 2211;  // error 1211 + 1000
    double value = 1;
    // 2211 is 0x08A3, so the HRESULT is 0x80040000 with 0x08A3 in its low word.
    EXPECT_EQ(cell->ResultIU(&value), static_cast<HRESULT>(0x800408A3u));
    object.answer.vt = VT_DISPATCH;
    object.answer.pdispVal = nullptr;
    IShapeProxy* shape = reinterpret_cast<IShapeProxy*>(1);
    // failCode is still set, so the answer above is not reached. A failing member that returns an
    // object clears the caller's pointer.
    EXPECT_EQ(cell->Shape(&shape), static_cast<HRESULT>(0x800408A3u));
    EXPECT_EQ(shape, nullptr);
    cell->Release();
}

TEST_F(ProxyObjectTest, ProxyArgumentsPassTheObjectBehindThem) {
    FakeDispatch other, foreign;
    ICellProxy* cell = MakeProxy<ICellProxy>(object, 4);
    ICellProxy* target = MakeProxy<ICellProxy>(other, 4);
    // The target is itself a proxy, so what must arrive is the object it wraps; a foreign object
    // in the next call arrives as it is.
    ASSERT_EQ(cell->GlueTo(target), S_OK);
    ASSERT_EQ(cell->GlueTo(static_cast<IDispatch*>(&foreign)), S_OK);
    EXPECT_EQ(object.calls[0].args[0].vt, VT_DISPATCH);
    EXPECT_EQ(object.calls[0].args[0].pdispVal, &other);
    EXPECT_EQ(object.calls[1].args[0].pdispVal, &foreign);
    // Passing an object as an argument leaves no reference behind.
    EXPECT_EQ(foreign.refs, 1u);
    target->Release();
    cell->Release();
    EXPECT_EQ(other.refs, 1u);
}

TEST_F(ProxyObjectTest, MembersWithoutFixedIdAreLookedUpByName) {
    IExcelApplicationProxy* excel = MakeProxy<IExcelApplicationProxy>(object, 43);
    object.answer.vt = VT_BOOL;
    object.answer.boolVal = VARIANT_FALSE;
    LONG tips = 5;
    ASSERT_EQ(excel->ToolTips(&tips), S_OK);
    EXPECT_EQ(tips, 0);
    ASSERT_EQ(object.lookups.size(), 1u);
    EXPECT_EQ(object.lookups[0], std::vector<std::string>{"ToolTips"});
    EXPECT_EQ(object.calls[0].id, 42);
    // The second call fails although the first one found the id, so the name is looked up anew for
    // each call. After a failed look-up Invoke is not reached and the number of calls stays at 1.
    object.lookupId = DISPID_UNKNOWN;
    EXPECT_EQ(excel->ToolTips(&tips), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(object.calls.size(), 1u);
    excel->Release();
}

TEST_F(ProxyObjectTest, EntryInterfaceVersionsAndTheEmptyProxy) {
    void* out = nullptr;
    // A null object with type 0 gives the empty proxy, which has an entry interface but no typed
    // part.
    ASSERT_EQ(CreateProxy(nullptr, 0, &out, IID_ProxyEntryInterface, nullptr), S_OK);
    auto* entry = static_cast<ProxyEntryInterface*>(out);
    EXPECT_EQ(entry->GetProxyVersion(), 0x00040100u);
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00020003), 1u);
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00040100), 1u);
    // Versions up to and including the module's own are supported; 0x00040101 is the first one
    // beyond 0x00040100.
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00040101), 0u);
    EXPECT_EQ(entry->GetProxyDispatch(), nullptr);
    void* typed = reinterpret_cast<void*>(1);
    EXPECT_EQ(entry->QueryInterface(IID_TypedProxyInterface, &typed), E_NOINTERFACE);
    EXPECT_EQ(typed, nullptr);
    // A null out pointer is answered with an error and not written through.
    EXPECT_EQ(entry->QueryInterface(IID_ProxyEntryInterface, nullptr), E_NOINTERFACE);

    // No running program: GetActiveObject's failure and no proxy.
    TypedProxyInterface* app = reinterpret_cast<TypedProxyInterface*>(1);
    EXPECT_EQ(entry->GetApplicationProxy(1, &app), MK_E_UNAVAILABLE);
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(entry->GetApplicationProxy(1, nullptr), E_INVALIDARG);
    entry->Release();

    // A typed proxy answers the entry interface and gives its object back.
    ICellProxy* cell = MakeProxy<ICellProxy>(object, 4);
    ASSERT_EQ(cell->QueryInterface(IID_ProxyEntryInterface, &out), S_OK);
    entry = static_cast<ProxyEntryInterface*>(out);
    IDispatch* inner = entry->GetProxyDispatch();
    EXPECT_EQ(inner, &object);
    // GetProxyDispatch adds a reference for the caller.
    inner->Release();
    entry->Release();
    cell->Release();

    // Aggregation asks for IUnknown only.
    object.AddRef();
    EXPECT_EQ(CreateProxy(&object, 4, &out, IID_TypedProxyInterface, reinterpret_cast<IUnknown*>(&object)), E_FAIL);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ProxyObjectTest, ProxyFromObjectTypesByClass) {
    object.hasClass = true;
    TypedProxyInterface* proxy = nullptr;
    // No class is passed, so the one the fake reports through IPersist decides. Two of these
    // classes lead to the same type, Document.
    for (const auto& [clsid, type] : {std::pair{CLSID_PlexaDrawing, kProxyTypeDocument},
                                      std::pair{CLSID_PlexaDocumentObject, kProxyTypeDocument},
                                      std::pair{CLSID_WordBasic, kProxyTypeWordBasic},
                                      std::pair{CLSID_ExcelWorkSheet, kProxyTypeExcelWorkSheet}}) {
        object.classId = clsid;
        ASSERT_EQ(ProxyFromObject(static_cast<IDispatch*>(&object), nullptr, &proxy), S_OK);
        EXPECT_EQ(TypeOf(proxy), type);
        proxy->Release();
    }
    const CLSID unknown = PlexaIid(0x12345678);
    // The class passed in counts, not the object's own, which is still the known one from the last
    // round of the loop.
    EXPECT_EQ(ProxyFromObject(static_cast<IDispatch*>(&object), &unknown, &proxy), E_INVALIDARG);
    EXPECT_EQ(proxy, nullptr);
    object.hasClass = false;
    // Without IPersist there is no class to go by, and the object's QueryInterface failure comes
    // back.
    EXPECT_EQ(ProxyFromObject(static_cast<IDispatch*>(&object), nullptr, &proxy), E_NOINTERFACE);
}

}  // namespace
