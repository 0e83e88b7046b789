// The server loaded as clients load it (its class key, CoCreateInstance),
// driven through the vtable and through Invoke, over a shape whose Data2
// and Data3 cells are kept here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/typeinfo.h"
#include "platform/oleaut/variant.h"
#include "platform/registry/registry.h"
#include "shapedb/private_interfaces.h"
#include "shapedb/shape_data_client.h"

namespace {

// Members get their dispatch ids in slot order from here: the first own member, slot 7, is kBase,
// so EndTransaction in slot 14 is expected at kBase + 7.
constexpr DISPID kBase = 0x60020000;

// The shape's side: Data1 to Data3 by name, their gets and puts.
class FakeShape final : public IDispatch {
public:
    // Indexed by dispatch id less one: cells[0] is Data1, cells[1] is Data2 and cells[2] is Data3.
    WideText cells[3];
    // Counts put attempts, refused ones too, because it goes up before putResult is looked at.
    int puts = 0;
    // A failure code set here makes a put return it before the cell changes, so a test can play a
    // shape that refuses writes.
    HRESULT putResult = S_OK;

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        // The comma expression clears *out before it yields E_NOINTERFACE, so a caller that
        // ignores the result still finds null.
        if (riid != IID_IUnknown && riid != IID_IDispatch) return *out = nullptr, E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // Never deletes: the shape is a fixture member or a local of a test, and the count exists only
    // to be compared at the end.
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        // Looks up the first name only, in exact case. For i = 1 the built name is "Data2" and the
        // id is 2, which Invoke turns back into cells[1].
        for (DISPID i = 0; i < 3; ++i)
            if (WideText(names[0]) == WideText(u"Data") + static_cast<char16_t>(u'1' + i)) return *ids = i + 1, S_OK;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (id < 1 || id > 3) return DISP_E_MEMBERNOTFOUND;
        // The argument is read as a BSTR without a conversion, so a put must pass VT_BSTR. Its
        // length comes from SysStringLen, which keeps characters after an embedded null.
        if (flags & DISPATCH_PROPERTYPUT) {
            ++puts;
            if (FAILED(putResult)) return putResult;
            cells[id - 1] = WideText(params->rgvarg[0].bstrVal, SysStringLen(params->rgvarg[0].bstrVal));
            return S_OK;
        }
        // A call without the put flag is answered as a get. The new BSTR belongs to the caller,
        // who clears the result.
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(cells[id - 1].data(), static_cast<UINT>(cells[id - 1].size()));
        return S_OK;
    }
    ULONG Count() const { return refs_; }

private:
    ULONG refs_ = 1;
};

// Goes through unsigned char so that a byte such as 0xAB becomes U+00AB; a signed char would be
// sign-extended to U+FFAB. The text ends at the first null.
WideText W(const char* s) {
    WideText w;
    for (; *s; ++s) w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return w;
}
// Takes ownership of b and frees it, so pass only a string the caller owns, such as the result of
// a getter. A null BSTR has length 0 and gives an empty string.
std::string A(BSTR b) {
    std::string s;
    for (UINT i = 0; i < SysStringLen(b); ++i) s.push_back(static_cast<char>(b[i]));
    SysFreeString(b);
    return s;
}
// The length is taken from s but the characters from its C string, so s must hold no null
// character. The caller frees the result.
BSTR B(const std::string& s) { return SysAllocStringLen(W(s.c_str()).data(), static_cast<UINT>(s.size())); }
// The variant owns its string: VariantClear frees it, which Call does for the arguments it is
// given.
VARIANT Text(const std::string& s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = B(s);
    return v;
}
VARIANT Long(LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// Item of a collection by a name, the key freed after.
template <class C>
IDispatch* ItemNamed(C* collection, const std::string& name) {
    VARIANT key = Text(name);
    IDispatch* item = collection->get_Item(key);
    VariantClear(&key);
    return item;
}

// Adds a reference that the caller must release; the one already held on object stays. An
// interface the object lacks leaves the result null.
template <class T>
T* As(IUnknown* object, REFIID iid) {
    T* t = nullptr;
    object->QueryInterface(iid, reinterpret_cast<void**>(&t));
    return t;
}
// Trades the reference on d for one on the asked interface, so a getter's result can be wrapped
// directly with nothing left to release but the returned pointer. A null d passes through as null.
template <class T>
T* Take(IDispatch* d, REFIID iid) {
    if (!d) return nullptr;
    T* t = As<T>(d, iid);
    d->Release();
    return t;
}

// A member called through Invoke, by name, arguments in declared order.
struct Answer {
    HRESULT hr = S_OK;
    VARIANT result;
    EXCEPINFO e = {};
    // The destructor clears result even when Call stopped at an unknown name, so the variant has
    // to be valid from the start.
    Answer() { VariantInit(&result); }
    ~Answer() {
        VariantClear(&result);
        SysFreeString(e.bstrSource);
        SysFreeString(e.bstrDescription);
    }
    // Copies the string first because A frees what it gets; e keeps its own string for the
    // destructor and for a second call.
    std::string Source() const { return e.bstrSource ? A(SysAllocString(e.bstrSource)) : ""; }
    std::string Description() const { return e.bstrDescription ? A(SysAllocString(e.bstrDescription)) : ""; }
};
void Call(Answer* a, IDispatch* object, const char16_t* name, WORD flags, std::vector<VARIANT> args = {}) {
    DISPID id = 0;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    a->hr = object->GetIDsOfNames(GUID_NULL, &n, 1, 0, &id);
    if (FAILED(a->hr)) return;
    // DISPPARAMS holds arguments last to first, so declared arguments (a, b) are passed as {b, a}.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must name its value with DISPID_PROPERTYPUT, the one named argument here;
    // methods and gets pass none.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                         static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    a->hr = object->Invoke(id, GUID_NULL, 0, flags, &params, &a->result, &a->e, nullptr);
    // The copies in args and reversed share the caller's strings and object pointers. Clearing
    // args alone releases each once, and the variants the caller passed must not be used or
    // cleared afterwards.
    for (VARIANT& v : args) VariantClear(&v);
}

std::string Win(const std::string& host) {
    std::string w;
    HostPathToWin(host.c_str(), &w);
    return w;
}

class ShapeDbObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitialize(nullptr);
        // The key the program writes at start-up.
        const std::string path = Win(PLEXA_SHAPEDB_LIBRARY);
        // RegSetValueA writes the default value of the key, creating the key if needed. It has to
        // be there before SetUp runs, since CoCreateInstance finds the library through it.
        RegSetValueA(HKEY_CLASSES_ROOT, "CLSID\\{00021AA3-0000-0000-C000-000000000046}\\InprocServer32", REG_SZ,
                     path.c_str(), static_cast<DWORD>(path.size()));
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running, but TearDown still runs and then
        // finds data null.
        ASSERT_EQ(CoCreateInstance(CLSID_CShapeData, nullptr, CLSCTX_INPROC_SERVER, IID_ShapeData,
                                   reinterpret_cast<void**>(&data)),
                  S_OK);
        data->PutShape(&shape);
    }
    void TearDown() override {
        // Null also when a test released the object itself, which it must mark by setting data to
        // null or the release would happen twice.
        if (data) data->Release();
        // Checked after data is gone: a count above the shape's own 1 means that some server
        // object still holds the shape, often because a test forgot a Release.
        EXPECT_EQ(shape.Count(), 1u);
    }
    Attributes* Attrs() { return Take<Attributes>(data->get_Attributes(), IID_Attributes); }
    // Walks from the applications to one application to its values and releases each step on the
    // way, so the returned collection must work without them. The caller releases it.
    Entities* Values(const char* app) {
        EntityApps* apps = Take<EntityApps>(data->get_EntityApps(), IID_EntityApps);
        BSTR name = B(app);
        EntityApp* a = Take<EntityApp>(apps->Add(name), IID_EntityApp);
        SysFreeString(name);
        apps->Release();
        Entities* e = Take<Entities>(a->get_Entities(), IID_Entities);
        a->Release();
        return e;
    }

    FakeShape shape;
    ShapeData* data = nullptr;
};

TEST_F(ShapeDbObjects, TheFrameworkAnswersAsItsMapsSay) {
    IDispatch* dispatch = As<IDispatch>(data, IID_IDispatch);
    // The object's IDispatch is the ShapeData interface itself, so one vtable serves both kinds of
    // caller.
    EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(data));
    UINT count = 0;
    ITypeInfo* info = nullptr;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    info->Release();
    LPOLESTR name = const_cast<LPOLESTR>(u"EndTransaction");
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kBase + 7);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // Invoke accepts only the null id as its interface argument; Call passes GUID_NULL for that
    // reason.
    EXPECT_EQ(dispatch->Invoke(id, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    dispatch->Release();

    // IDispatch of an Attribute is its Attribute interface.
    Attributes* attributes = Attrs();
    BSTR tag = B("Tag");
    IDispatch* attribute = attributes->Add(tag);
    SysFreeString(tag);
    ASSERT_NE(attribute, nullptr);
    IDispatch* asAttribute = As<IDispatch>(attribute, IID_Attribute);
    IDispatch* asDispatch = As<IDispatch>(attribute, IID_IDispatch);
    EXPECT_EQ(asDispatch, asAttribute);
    asAttribute->Release();
    asDispatch->Release();
    attribute->Release();
    attributes->Release();

    // The module's own factory makes any registered class.
    HMODULE module = GetModuleHandleA(Win(PLEXA_SHAPEDB_LIBRARY).c_str());
    // GetModuleHandleA finds only a library that is already loaded, which the CoCreateInstance in
    // SetUp has seen to.
    ASSERT_NE(module, 0u);
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_TRUE(getClassObject && canUnload);
    IClassFactory* factory = nullptr;
    // Two different refusals: an id that is no registered class, then a registered class asked for
    // an interface its factory does not have.
    EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(getClassObject(CLSID_CAttributes, IID_IDispatch, reinterpret_cast<void**>(&factory)), E_NOINTERFACE);
    ASSERT_EQ(getClassObject(CLSID_CAttributes, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    Attributes* unbound = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_Attributes, reinterpret_cast<void**>(&unbound)), S_OK);
    factory->Release();
    // An object made by its own class id has no database behind it. A vtable caller just sees 0,
    // while the same state raises an error through Invoke.
    EXPECT_EQ(unbound->get_Count(), 0);
    Answer added;
    Call(&added, unbound, u"Add", DISPATCH_METHOD, {Text("x")});
    EXPECT_EQ(added.Description(), "No database available.");
    unbound->Release();

    // A list of object pointers has no default interface; an enumerator
    // made by class id alone is never bound.
    ASSERT_EQ(getClassObject(CLSID_CObjectList, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IUnknown* list = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&list)), S_OK);
    void* noDispatch = nullptr;
    EXPECT_EQ(list->QueryInterface(IID_IDispatch, &noDispatch), E_NOINTERFACE);
    list->Release();
    factory->Release();
    ASSERT_EQ(getClassObject(CLSID_CEnumEntities, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IEnumVARIANT* e = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    IEnumVARIANT* clone = nullptr;
    // Starts at 9 so that the 0 expected below must have been written by Next. With nothing
    // fetched, item is never filled and must not be cleared.
    ULONG fetched = 9;
    VARIANT item;
    EXPECT_EQ(e->Clone(&clone), E_FAIL);
    EXPECT_EQ(e->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    e->Release();
    // The lock has to outlive the objects: with the factory and data released below, it is all
    // that keeps DllCanUnloadNow at S_FALSE.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    data->Release();
    data = nullptr;
    EXPECT_EQ(canUnload(), S_FALSE);  // locked
    // The lock was taken through the factory of another class and is given back through this one,
    // which works because the count belongs to the module. The factory itself must be released too
    // before unloading is allowed.
    ASSERT_EQ(getClassObject(CLSID_CShapeData, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(ShapeDbObjects, FailuresReachInvokeCallersAsExceptions) {
    Attributes* attributes = Attrs();
    Entities* values = Values("APP");
    IDispatch* entity = values->Add();
    ASSERT_NE(entity, nullptr);
    VARIANT real;
    VariantInit(&real);
    real.vt = VT_R8;
    real.dblVal = 1;
    FakeShape other;
    VARIANT otherShape;
    VariantInit(&otherShape);
    otherShape.vt = VT_DISPATCH;
    otherShape.pdispVal = &other;
    // Gives the variant a reference of its own, because Call clears its arguments and that
    // releases the object.
    other.AddRef();
    // Call frees the arguments of a row, so a row can run only once. One value exists, so index 0
    // and index 2 lie just outside the valid range of 1 to 1. That value is a text of group 1000,
    // which can neither become a real (1040) nor be read as one.
    const struct {
        IDispatch* object;
        const char16_t* member;
        WORD flags;
        std::vector<VARIANT> args;
        const char* description;
        HRESULT scode;
    } cases[] = {
        {data, u"Inherit", DISPATCH_PROPERTYGET, {}, "Method or property not implemented.", E_NOTIMPL},
        {attributes, u"Item", DISPATCH_PROPERTYGET, {real}, "Attribute not found.", DISP_E_EXCEPTION},
        {attributes, u"Add", DISPATCH_METHOD, {Text("")}, "Empty string not a valid object name.", E_FAIL},
        {values, u"Item", DISPATCH_PROPERTYGET, {Long(0)}, "Bad index.", E_FAIL},
        {values, u"Item", DISPATCH_PROPERTYGET, {Long(2)}, "Bad index.", E_FAIL},
        {entity, u"Control", DISPATCH_PROPERTYPUT, {Text("abc")},
         "Bad control string.  Must use either left brace { or right brace }.", E_FAIL},
        {entity, u"Group", DISPATCH_PROPERTYPUT, {Long(1040)}, "Error converting entity.", E_FAIL},
        {entity, u"RealValue", DISPATCH_PROPERTYGET, {}, "Error reading entity data.", kXDataTypeMismatch},
    };
    for (const auto& c : cases) {
        Answer a;
        Call(&a, c.object, c.member, c.flags, c.args);
        EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << c.description;
        // wCode and the source are the same for every failure; the description and the scode tell
        // the cases apart.
        EXPECT_EQ(a.e.wCode, 1001);
        EXPECT_EQ(a.Source(), "VCOM");
        EXPECT_EQ(a.Description(), c.description);
        EXPECT_EQ(a.e.scode, c.scode) << c.description;
    }
    // The group stayed; a second shape leaves the first bound, silently.
    EXPECT_EQ(As<Entity>(entity, IID_Entity)->get_Group(), 1000);
    entity->Release();  // the As above
    Answer put;
    Call(&put, data, u"PutShape", DISPATCH_METHOD, {otherShape});
    EXPECT_EQ(put.hr, S_OK);
    IDispatch* bound = data->get_Shape();
    EXPECT_EQ(bound, &shape);
    bound->Release();
    // Back to 1: the server took no reference to the refused shape, and Call released the one the
    // variant held.
    EXPECT_EQ(other.Count(), 1u);
    entity->Release();
    values->Release();
    attributes->Release();
}

TEST_F(ShapeDbObjects, AttributesLiveInTheShapeCells) {
    Attributes* attributes = Attrs();
    BSTR tag = B("Tag");
    Attribute* a = Take<Attribute>(attributes->Add(tag), IID_Attribute);
    SysFreeString(tag);
    // An attribute record is \x01, the digit 0, the name and \x02, then value, default and prompt,
    // each ended by \x02. The literal is split after \x01 because a hex escape would swallow the
    // digits that follow.
    EXPECT_EQ(shape.cells[1], W("\x01" "0Tag\x02\x02\x02\x02"));
    // The value contains a separator character, which is stored as the digit 1: "v", \x01, "1"
    // becomes "v11" and cannot break the record.
    BSTR value = B("v\x01" "1");
    a->put_Value(value);
    SysFreeString(value);
    EXPECT_EQ(shape.cells[1], W("\x01" "0Tag\x02v11\x02\x02\x02"));
    // Added again in another case: the live object, nothing written.
    const int puts = shape.puts;
    BSTR upper = B("TAG");
    IDispatch* again = attributes->Add(upper);
    SysFreeString(upper);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(a));
    again->Release();
    EXPECT_EQ(shape.puts, puts);
    // Ends the live object, so that the lookup by name below has to make a new one; otherwise it
    // would return this one with the name "Tag". The same goes for the release of byName.
    a->Release();
    // Made by name the spelling given, by position the stored one.
    Attribute* byName = Take<Attribute>(ItemNamed(attributes, "tAG"), IID_Attribute);
    EXPECT_EQ(A(byName->get_Name()), "tAG");
    byName->Release();
    Attribute* byPosition = Take<Attribute>(attributes->get_Item(Long(1)), IID_Attribute);
    EXPECT_EQ(A(byPosition->get_Name()), "Tag");
    EXPECT_EQ(A(byPosition->get_Value()), "v11");
    EXPECT_EQ(attributes->get_Count(), 1);
    // Only the record goes. The object stays valid until its Release but is no longer bound: its
    // name reads as null, and Invoke reports an error.
    byPosition->Delete();
    EXPECT_EQ(byPosition->get_Name(), nullptr);
    Answer gone;
    Call(&gone, byPosition, u"Value", DISPATCH_PROPERTYGET);
    EXPECT_EQ(gone.Description(), "No database available.");
    byPosition->Release();
    EXPECT_TRUE(shape.cells[1].empty());
    attributes->Release();
}

TEST_F(ShapeDbObjects, EntitiesKeepTypedValues) {
    Entities* values = Values("APP");
    EXPECT_EQ(values->get_Count(), 0);
    EXPECT_TRUE(shape.cells[1].empty());  // an application exists only through its values
    Entity* text = Take<Entity>(values->Add(), IID_Entity);
    // A new value starts as an empty text of group 1000: \x01, the digit 1, the application's
    // name, \x02, the group, the empty text and \x02.
    EXPECT_EQ(shape.cells[1], W("\x01" "1APP\x02" "1000\x02"));
    BSTR longText = B(std::string(300, 'a'));
    text->put_String(longText);
    SysFreeString(longText);
    // Of the 300 characters put, the first 255 are kept; the put does not fail.
    EXPECT_EQ(A(text->get_String()).size(), 255u);
    // Setting a coordinate on a text turns it into a point of group 1010. The text is dropped and
    // the coordinates not set read as 0.
    text->put_VectorY(2.5);
    EXPECT_EQ(text->get_Group(), 1010);
    EXPECT_EQ(text->get_VectorX(), 0);
    EXPECT_EQ(text->get_VectorY(), 2.5);
    Entity* control = Take<Entity>(values->Add(), IID_Entity);
    // Only the first character counts: "{abc" is stored as "{", while "abc" is refused in the
    // failure test above.
    BSTR brace = B("{abc");
    control->put_Control(brace);
    SysFreeString(brace);
    EXPECT_EQ(A(control->get_Control()), "{");
    Entity* number = Take<Entity>(values->Add(), IID_Entity);
    number->put_ShortValue(-1);
    EXPECT_EQ(number->get_ShortValue(), -1);
    // A length in bytes is needed here, as three bytes are not a whole number of wide characters.
    BSTR bytes = SysAllocStringByteLen("\x01\xAB\xFF", 3);
    number->put_BinaryData(bytes);
    SysFreeString(bytes);
    EXPECT_EQ(number->get_BinaryLength(), 3);
    // The group 1004 followed by the bytes as upper-case hex digits, two for each: 01, AB, FF.
    EXPECT_NE(shape.cells[1].find(u"100401ABFF"), WideText::npos);
    // Deleting value 2 renumbers the live value above it.
    control->Delete();
    // This object was value 3. Its group is checked as well, to show that it still reads its own
    // record and not a neighbour's.
    EXPECT_EQ(number->get_Index(), 2);
    EXPECT_EQ(values->get_Count(), 2);
    EXPECT_EQ(number->get_Group(), 1004);
    control->Release();
    number->Release();
    text->Release();
    EntityApps* apps = Take<EntityApps>(data->get_EntityApps(), IID_EntityApps);
    EXPECT_EQ(apps->get_Count(), 1);
    // A position past the end gives null, but a name that no value uses still gives an application
    // object, whose count is 0.
    EXPECT_EQ(apps->get_Item(Long(2)), nullptr);
    EntityApp* none = Take<EntityApp>(ItemNamed(apps, "other"), IID_EntityApp);
    Entities* noValues = Take<Entities>(none->get_Entities(), IID_Entities);
    EXPECT_EQ(noValues->get_Count(), 0);
    noValues->Release();
    none->Release();
    // Deleting an application ends its live values.
    EntityApp* app = Take<EntityApp>(apps->get_Item(Long(1)), IID_EntityApp);
    Entity* kept = Take<Entity>(values->get_Item(1), IID_Entity);
    app->Delete();
    EXPECT_TRUE(shape.cells[1].empty());
    // Live objects outlast their records: index 0 marks a value that is gone, since real positions
    // start at 1. They must still be released.
    EXPECT_EQ(kept->get_Index(), 0);
    EXPECT_EQ(values->get_Count(), 0);
    kept->Release();
    app->Release();
    apps->Release();
    values->Release();
}

TEST_F(ShapeDbObjects, EnumeratorsWalkByKey) {
    Attributes* attributes = Attrs();
    for (const char* name : {"a", "b", "c"}) {
        BSTR n = B(name);
        IDispatch* made = attributes->Add(n);
        SysFreeString(n);
        made->Release();
    }
    // Consumes the first n items: each holds a reference that VariantClear releases, so the array
    // can be filled again by the next call.
    auto names = [](VARIANT* items, ULONG n) {
        std::string s;
        for (ULONG i = 0; i < n; ++i) {
            s += A(static_cast<Attribute*>(As<Attribute>(items[i].pdispVal, IID_Attribute))->get_Name());
            items[i].pdispVal->Release();  // the As above
            VariantClear(&items[i]);
        }
        return s;
    };
    IEnumVARIANT* e = nullptr;
    IUnknown* made = attributes->get_NewEnum();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    made->Release();
    VARIANT items[10];
    ULONG fetched = 0;
    // Asking for more than is left gives S_FALSE together with the three items there are, so
    // fetched decides how many entries of the uninitialised array may be read.
    EXPECT_EQ(e->Next(10, items, &fetched), S_FALSE);
    EXPECT_EQ(names(items, fetched), "abc");
    EXPECT_EQ(e->Next(10, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), S_OK);
    // Leaves the enumerator before "b", and the clone made next starts from the same place.
    EXPECT_EQ(e->Skip(1), S_OK);
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // Deleting the attribute the enumerator stands on moves it on.
    Attribute* b = Take<Attribute>(ItemNamed(attributes, "b"), IID_Attribute);
    b->Delete();
    b->Release();
    EXPECT_EQ(e->Next(1, items, &fetched), S_OK);
    EXPECT_EQ(names(items, fetched), "c");
    // The clone stood before the deleted "b" as well and was made before the deletion, so its key
    // must lead on to "c" too.
    EXPECT_EQ(clone->Next(2, items, &fetched), S_FALSE);
    EXPECT_EQ(names(items, fetched), "c");
    clone->Release();
    e->Release();
    attributes->Release();

    Entities* values = Values("APP");
    // Dropping the returned object does not remove the value; its record stays in the cell, so the
    // enumeration makes new objects.
    for (int i = 0; i < 5; ++i) values->Add()->Release();
    made = values->get_NewEnum();
    ASSERT_EQ(made->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    made->Release();
    // Returns 0 at the end, which no live value has as its index. Both returns must have type long
    // for the lambda's type to be deduced.
    auto index = [&]() {
        ULONG n = 0;
        VARIANT v;
        if (e->Next(1, &v, &n) != S_OK) return 0L;
        Entity* entity = As<Entity>(v.pdispVal, IID_Entity);
        long i = entity->get_Index();
        entity->Release();
        VariantClear(&v);
        return i;
    };
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(e->Skip(1), S_OK);  // from 2 to 3
    EXPECT_EQ(index(), 3);
    // Positions 4 and 5 are left, so skipping 10 runs out: S_FALSE, and the enumerator stands at
    // the end.
    EXPECT_EQ(e->Skip(10), S_FALSE);
    EXPECT_EQ(index(), 0);
    e->Release();
    values->Release();
}

TEST_F(ShapeDbObjects, TransactionsWriteBothCellsOnce) {
    data->BeginTransaction();
    Attributes* attributes = Attrs();
    BSTR tag = B("T");
    attributes->Add(tag)->Release();
    SysFreeString(tag);
    Entities* values = Values("APP");
    values->Add()->Release();
    // While the transaction is open the changes stay in the server: the shape sees no put, yet
    // reads through the server already count the new attribute.
    EXPECT_EQ(shape.puts, 0);
    EXPECT_EQ(attributes->get_Count(), 1);
    data->EndTransaction();
    // Two changes were made, but the number of puts is that of the cells, Data2 and Data3, and not
    // of the changes.
    EXPECT_EQ(shape.puts, 2);
    EXPECT_EQ(shape.cells[1], W("\x01" "0T\x02\x02\x02\x02\x01" "1APP\x02" "1000\x02"));
    data->EndTransaction();  // none open: nothing
    EXPECT_EQ(shape.puts, 2);
    values->Release();
    attributes->Release();

    // Released with a transaction open: nothing is written.
    data->BeginTransaction();
    Attributes* more = Attrs();
    tag = B("U");
    more->Add(tag)->Release();
    SysFreeString(tag);
    more->Release();
    data->Release();
    // Keeps TearDown from releasing the object a second time.
    data = nullptr;
    EXPECT_EQ(shape.puts, 2);
}

TEST_F(ShapeDbObjects, AFailedPutIsReported) {
    Attributes* attributes = Attrs();
    BSTR tag = B("T");
    Attribute* a = Take<Attribute>(attributes->Add(tag), IID_Attribute);
    SysFreeString(tag);
    Entities* values = Values("APP");
    Entity* e = Take<Entity>(values->Add(), IID_Entity);
    // Set only after the attribute and the value exist, so that the refusal hits the property puts
    // below and not their creation.
    shape.putResult = E_ACCESSDENIED;
    const struct {
        IDispatch* object;
        const char16_t* member;
        const char* description;
    } cases[] = {{a, u"Value", "Error writing Attribute."}, {e, u"String", "Error writing entity data."}};
    for (const auto& c : cases) {
        Answer answer;
        Call(&answer, c.object, c.member, DISPATCH_PROPERTYPUT, {Text("x")});
        EXPECT_EQ(answer.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(answer.Description(), c.description);
        // The shape's own error code arrives as the scode, while the description tells which kind
        // of object failed to write.
        EXPECT_EQ(answer.e.scode, E_ACCESSDENIED);
    }
    e->Release();
    values->Release();
    a->Release();
    attributes->Release();
}

// The converter's client: values added through it read back by group.
TEST_F(ShapeDbObjects, TheClientReadsBackWhatItAdded) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(GetShapeDataFactory(&factory), S_OK);
    FakeShape other;
    ShapeData* client = nullptr;
    // The shape is bound as part of the creation, so no PutShape follows, and the fixture's own
    // shape plays no part in this test.
    ASSERT_EQ(CreateShapeData(factory, &other, &client), S_OK);
    // An item fills only the field of its group; the rest keep their defaults. Comparing every
    // listed field at the end thus also shows that reading puts nothing into the wrong one.
    std::vector<XDataItem> items(9);
    const LONG groups[] = {1000, 1002, 1003, 1004, 1005, 1011, 1041, 1070, 1071};
    for (size_t i = 0; i < items.size(); ++i) items[i].group = groups[i];
    items[0].text = "caf\xe9";
    items[1].text = "}";
    items[2].text = "WALLS";
    // The zero byte first shows that the length is carried and not found by looking for a null.
    items[3].bytes = {0, 1, 255};
    items[4].text = "2F";
    items[5].y = -3.25;
    items[6].real = 0.1;
    items[7].shortValue = -2;
    // More than 16 bits can hold, so a value cut to a short would show; the -2 above checks the
    // sign in the same way.
    items[8].longValue = 70000;
    // Both applications get the same items and only the second is compared, so its positions must
    // be counted apart from those of the first.
    for (const char* app : {"ONE", "TWO"}) {
        EntityApps* apps = Take<EntityApps>(client->get_EntityApps(), IID_EntityApps);
        BSTR name = B(app);
        EntityApp* a = Take<EntityApp>(apps->Add(name), IID_EntityApp);
        SysFreeString(name);
        Entities* values = Take<Entities>(a->get_Entities(), IID_Entities);
        for (const XDataItem& item : items) EXPECT_TRUE(AddExtendedDataItem(values, item)) << item.group;
        values->Release();
        a->Release();
        apps->Release();
    }
    client->EndTransaction();
    std::vector<XDataApplication> read;
    ASSERT_EQ(ReadExtendedData(client, &read), S_OK);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "TWO");
    ASSERT_EQ(read[1].items.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const XDataItem& got = read[1].items[i];
        EXPECT_EQ(got.group, items[i].group);
        EXPECT_EQ(got.text, items[i].text);
        EXPECT_EQ(got.bytes, items[i].bytes);
        EXPECT_EQ(got.y, items[i].y);
        EXPECT_EQ(got.real, items[i].real);
        EXPECT_EQ(got.shortValue, items[i].shortValue);
        EXPECT_EQ(got.longValue, items[i].longValue);
    }
    client->Release();
    factory->Release();
    // The shape is a local, so every reference to it must be gone before the test returns.
    EXPECT_EQ(other.Count(), 1u);
}

}  // namespace
