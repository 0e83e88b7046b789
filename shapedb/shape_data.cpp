// ShapeData: one shape's attributes and extended data, kept as records in
// its Data2 and Data3 cells, read and written through the shape's IDispatch.
#include <cstring>

#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"
#include "shapedb/objects.h"

namespace {

constexpr LCID kShapeLocale = 0x0800;

// Every operation passes the two cell texts to the function of the same name in records.h. Outside
// a transaction the cells are read for each call, and a change writes back just the cells whose
// bit the function set. Between BeginTransaction and EndTransaction the work is done on held_ and
// the shape is not touched. The object owns a reference to the shape but none to its two child
// collections.
class CShapeData final : public CVCOMObject,
                         public ShapeData,
                         public ShapeDataTag,
                         public ShapeDataStore,
                         public ParentLink {
public:
    explicit CShapeData(IUnknown* outer) : CVCOMObject(outer) {}
    ~CShapeData() override {
        // The two collection pointers carry no reference, so the shape is the one pointer to
        // release here.
        if (shape_) shape_->Release();
    }
    const VcomClassRecord* ClassRecord() const override { return &g_CShapeDataRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(ShapeData)

    // ShapeData
    STDMETHODIMP_(IDispatch*) get_Attributes() override { return Collection(&attributes_, &g_CAttributesRecord, IID_Attributes); }
    STDMETHODIMP_(IDispatch*) get_EntityApps() override { return Collection(&entityApps_, &g_CEntityAppsRecord, IID_EntityApps); }
    STDMETHODIMP_(VARIANT_BOOL) get_Inherit() override {
        SetVcomError(kErrNotImplemented, E_NOTIMPL);
        return VARIANT_FALSE;
    }
    STDMETHODIMP_(void) put_Inherit(VARIANT_BOOL) override { SetVcomError(kErrNotImplemented, E_NOTIMPL); }
    // Binds once: a later call returns without error and the first shape stays. The method has no
    // return value, so a caller learns of a refused shape from the error set here or from a null
    // get_Shape.
    STDMETHODIMP_(void) PutShape(IDispatch* shape) override {
        if (shape_) return;
        if (!shape) {
            SetVcomError(kErrInvalidPointer, E_POINTER);
            return;
        }
        static const char16_t* const names[3] = {u"Data1", u"Data2", u"Data3"};
        // ids_[i] belongs to the cell "Data" plus i + 1, so ids_[1] is Data2 and ids_[2] is Data3.
        // The id of Data1 is looked up as part of the test for a shape; the cell itself is not
        // read or written here.
        for (int i = 0; i < 3; ++i) {
            LPOLESTR name = const_cast<LPOLESTR>(names[i]);
            if (FAILED(shape->GetIDsOfNames(GUID_NULL, &name, 1, kShapeLocale, &ids_[i]))) {
                SetVcomError(kErrNotAShape, E_POINTER);
                return;
            }
        }
        // Reached after all three names were found, so a non-null shape_ means that ids_ is
        // complete.
        shape->AddRef();
        shape_ = shape;
    }
    // The caller gets a reference of its own and must release it; null while no shape is bound.
    STDMETHODIMP_(IDispatch*) get_Shape() override {
        if (shape_) shape_->AddRef();
        return shape_;
    }
    // Transactions don't nest: a second call changes nothing, and the first EndTransaction closes.
    // If the cells can't be read, no transaction starts and later operations still go to the cells
    // directly. Without a shape the transaction starts on empty texts.
    STDMETHODIMP_(void) BeginTransaction() override {
        if (inTransaction_) return;
        CellTexts texts;
        if (shape_ && FAILED(ReadCells(&texts))) return;
        held_ = std::move(texts);
        inTransaction_ = true;
    }
    STDMETHODIMP_(void) EndTransaction() override {
        if (!inTransaction_) return;
        inTransaction_ = false;
        // Both cells are written whether or not they changed, because Change drops the change bits
        // while a transaction is open.
        WriteCells(held_, kChangedData2 | kChangedData3);
        held_ = CellTexts();
    }

    // ShapeDataStore
    STDMETHODIMP_(long) CountAttributes() override {
        long n = 0;
        // The :: is needed, since the member of the same name hides the function of records.h. If
        // the cells can't be read the lambda does not run and the preset 0 is returned; the other
        // queries below use their presets in the same way.
        Read([&](const CellTexts& t) { n = ::CountAttributes(t); });
        return n;
    }
    STDMETHODIMP AddAttribute(const WideText& name, const WideText* value, const WideText* defaultValue,
                              const WideText* prompt, AttributeWrite* result) override {
        // Same as a write with create set, so *result tells whether a record was updated, left as
        // it was or appended.
        return WriteAttribute(name, value, defaultValue, prompt, true, result);
    }
    // The two outcomes are separate: the return value counts the record taken out of the texts,
    // *put tells whether the cells took the change. A return of 1 with a failed *put means that
    // the removal did not fully reach the shape.
    STDMETHODIMP_(int) DeleteAttribute(const WideText& name, HRESULT* put) override {
        int removed = 0;
        *put = Change([&](CellTexts& t, unsigned* changed) {
            removed = ::DeleteAttribute(t, name, changed);
            return S_OK;
        });
        return removed;
    }
    STDMETHODIMP_(bool) FindAttribute(const WideText& name, AttributeFields* fields) override {
        bool found = false;
        Read([&](const CellTexts& t) { found = ::FindAttribute(t, name, fields); });
        return found;
    }
    STDMETHODIMP_(bool) AttributeAt(long position, WideText* name, AttributeFields* fields) override {
        bool found = false;
        Read([&](const CellTexts& t) { found = ::AttributeAt(t, position, name, fields); });
        return found;
    }
    // *result stays Absent when the cells can't be read, so the HRESULT has to be looked at first.
    STDMETHODIMP WriteAttribute(const WideText& name, const WideText* value, const WideText* defaultValue,
                                const WideText* prompt, bool create, AttributeWrite* result) override {
        *result = AttributeWrite::Absent;
        return Change([&](CellTexts& t, unsigned* changed) {
            *result = ::WriteAttribute(t, name, value, defaultValue, prompt, create, changed);
            // A failure code makes Change return before it writes, so with NoRoom the cells keep
            // their old texts. *result still holds NoRoom for the caller.
            return *result == AttributeWrite::NoRoom ? E_OUTOFMEMORY : S_OK;
        });
    }
    STDMETHODIMP_(bool) NextAttributeName(const WideText* name, WideText* next) override {
        bool found = false;
        Read([&](const CellTexts& t) { found = ::NextAttributeName(t, name, next); });
        return found;
    }
    STDMETHODIMP_(long) AttributePosition(const WideText& name) override {
        long n = 0;
        Read([&](const CellTexts& t) { n = ::AttributePosition(t, name); });
        return n;
    }
    STDMETHODIMP_(long) CountApps() override {
        long n = 0;
        Read([&](const CellTexts& t) { n = ::CountApps(t); });
        return n;
    }
    STDMETHODIMP DeleteApp(const WideText& name) override {
        return Change([&](CellTexts& t, unsigned* changed) {
            ::DeleteApp(t, name, changed);
            return S_OK;
        });
    }
    STDMETHODIMP_(bool) NextAppName(const WideText& name, WideText* next) override {
        bool found = false;
        Read([&](const CellTexts& t) { found = ::NextAppName(t, name, next); });
        return found;
    }
    STDMETHODIMP_(bool) AppPosition(const WideText& name, long* position) override {
        bool found = false;
        *position = 0;
        Read([&](const CellTexts& t) { found = ::AppPosition(t, name, position); });
        return found;
    }
    STDMETHODIMP_(bool) AppNameAt(long position, WideText* name) override {
        bool found = false;
        Read([&](const CellTexts& t) { found = ::AppNameAt(t, position, name); });
        return found;
    }
    // Gives a zero-based array of BSTR that the caller destroys; it has no elements when no
    // application has a value.
    STDMETHODIMP AppNames(SAFEARRAY** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::vector<WideText> names;
        // Here a failed read is reported, so an empty array does mean that there are no
        // applications.
        if (!Read([&](const CellTexts& t) { names = ::AppNames(t); })) return E_FAIL;
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
        if (!array) return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
            BSTR b = SysAllocStringLen(names[static_cast<size_t>(i)].data(), static_cast<UINT>(names[static_cast<size_t>(i)].size()));
            SafeArrayPutElement(array, &i, b);
            // SafeArrayPutElement stores its own copy of the string, so this one must be freed in
            // each round.
            SysFreeString(b);
        }
        *out = array;
        return S_OK;
    }
    STDMETHODIMP_(long) CountAppValues(const WideText& name) override {
        long n = 0;
        Read([&](const CellTexts& t) { n = ::CountAppValues(t, name); });
        return n;
    }
    STDMETHODIMP AppendAppValue(const WideText& name, long position, const XDataValue& value) override {
        return Change([&](CellTexts& t, unsigned* changed) { return ::AppendAppValue(t, name, position, value, changed); });
    }
    STDMETHODIMP ReplaceAppValue(const WideText& name, long position, const XDataValue& value) override {
        return Change([&](CellTexts& t, unsigned* changed) { return ::ReplaceAppValue(t, name, position, value, changed); });
    }
    STDMETHODIMP DeleteAppValue(const WideText& name, long position) override {
        return Change([&](CellTexts& t, unsigned* changed) { return ::DeleteAppValue(t, name, position, changed); });
    }
    STDMETHODIMP ReadAppValue(const WideText& name, long position, int wanted, XDataValue* out, int* stored) override {
        // This value is what the caller gets when the cells can't be read and the lambda is not
        // run.
        HRESULT hr = E_FAIL;
        Read([&](const CellTexts& t) { hr = ::ReadAppValue(t, name, position, wanted, out, stored); });
        return hr;
    }
    STDMETHODIMP ChangeAppValueType(const WideText& name, long position, int group) override {
        return Change([&](CellTexts& t, unsigned* changed) { return ::ChangeAppValueType(t, name, position, group, changed); });
    }

    // True when the latest change got as far as writing and a put failed. A failed read, an
    // operation refused by records.h and a change inside a transaction all leave it false, which
    // lets a caller tell a rejecting cell from the other errors.
    STDMETHODIMP_(bool) LastPutFailed() override { return putFailed_; }

    // ParentLink
    STDMETHODIMP RegisterChild(IUnknown* child) override {
        // QueryInterface serves as a type test that picks the slot, so the probe is released at
        // once. The child is stored without AddRef: the pointer is valid until UnregisterChild,
        // which must come before the child is destroyed.
        IUnknown* probe = nullptr;
        if (SUCCEEDED(child->QueryInterface(IID_Attributes, reinterpret_cast<void**>(&probe)))) {
            probe->Release();
            attributes_ = child;
            return S_OK;
        }
        if (SUCCEEDED(child->QueryInterface(IID_EntityApps, reinterpret_cast<void**>(&probe)))) {
            probe->Release();
            entityApps_ = child;
            return S_OK;
        }
        return E_FAIL;
    }
    STDMETHODIMP UnregisterChild(IUnknown* child) override {
        // The comparison matters when a newer collection has taken the slot: an older one that
        // leaves must not clear it. The child has to pass the same IUnknown pointer that it
        // registered.
        if (attributes_ == child) attributes_ = nullptr;
        if (entityApps_ == child) entityApps_ = nullptr;
        return S_OK;
    }
    STDMETHODIMP ChildNotice(const VARIANT&) override { return S_OK; }

private:
    // Hands out the registered collection while there is one, with a new reference from
    // QueryInterface, else makes another. *last is not set here; that happens in RegisterChild.
    IDispatch* Collection(IUnknown** last, const VcomClassRecord* record, const IID& iid) {
        IDispatch* result = nullptr;
        if (*last && SUCCEEDED((*last)->QueryInterface(iid, reinterpret_cast<void**>(&result)))) return result;
        return MakeBoundChild(this, record, static_cast<ShapeDataStore*>(this), nullptr, static_cast<ParentLink*>(this));
    }

    HRESULT ReadCell(int which, WideText* text) {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = shape_->Invoke(ids_[which], GUID_NULL, kShapeLocale, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none,
                                    &v, nullptr, nullptr);
        // A cell may answer with another type, which is turned into text in place: a VT_I4 of 12
        // reads as "12", an empty variant as an empty text.
        if (SUCCEEDED(hr) && v.vt != VT_BSTR) hr = VariantChangeType(&v, &v, 0, VT_BSTR);
        // The text has to be taken before VariantClear frees the string.
        if (SUCCEEDED(hr)) *text = TextOfBstr(v.bstrVal);
        VariantClear(&v);
        return hr;
    }
    HRESULT ReadCells(CellTexts* texts) {
        // This is why an unbound object answers queries with their presets and refuses changes,
        // unless a transaction is open.
        if (!shape_) return E_FAIL;
        HRESULT hr = ReadCell(1, &texts->data2);
        if (SUCCEEDED(hr)) hr = ReadCell(2, &texts->data3);
        return hr;
    }
    HRESULT WriteCell(int which, const WideText& text) {
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        arg.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!arg.bstrVal) return E_OUTOFMEMORY;
        // IDispatch requires the new value of a property put to be passed as the named argument
        // DISPID_PROPERTYPUT.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&arg, &named, 1, 1};
        HRESULT hr = shape_->Invoke(ids_[which], GUID_NULL, kShapeLocale, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                    nullptr);
        VariantClear(&arg);
        return hr;
    }
    // Writes the changed cells, Data2 first; the first failed put's HRESULT.
    HRESULT WriteCells(const CellTexts& texts, unsigned changed) {
        // Change can't get here without a shape, as its read fails first. EndTransaction can, and
        // then the held texts are simply dropped.
        if (!shape_) return S_OK;
        HRESULT result = S_OK;
        if (changed & kChangedData2) result = WriteCell(1, texts.data2);
        // Data3 is written even if Data2 failed. With changed = 3 both puts are tried and the
        // Data2 error wins; with changed = 0 nothing is written and the result is S_OK.
        if (changed & kChangedData3) {
            HRESULT hr = WriteCell(2, texts.data3);
            if (SUCCEEDED(result)) result = hr;
        }
        return result;
    }
    // The texts of the operation: the held ones, else both cells read now.
    template <class F>
    bool Read(F&& work) {
        // False means that work was not called, so whatever the caller preset for its results
        // still stands.
        if (inTransaction_) {
            work(static_cast<const CellTexts&>(held_));
            return true;
        }
        CellTexts texts;
        if (FAILED(ReadCells(&texts))) return false;
        work(static_cast<const CellTexts&>(texts));
        return true;
    }
    template <class F>
    HRESULT Change(F&& work) {
        // Cleared before anything can fail, so that LastPutFailed speaks of this call and not of
        // an earlier one.
        putFailed_ = false;
        if (inTransaction_) {
            // These bits are not kept: EndTransaction writes both cells anyway.
            unsigned changed = 0;
            return work(held_, &changed);
        }
        CellTexts texts;
        if (FAILED(ReadCells(&texts))) return E_FAIL;
        unsigned changed = 0;
        HRESULT hr = work(texts, &changed);
        // The texts are local copies, so a failed operation leaves the shape as it was.
        if (FAILED(hr)) return hr;
        hr = WriteCells(texts, changed);
        putFailed_ = FAILED(hr);
        return hr;
    }

    IDispatch* shape_ = nullptr;
    DISPID ids_[3] = {};
    // Has a meaning while inTransaction_ is true; emptied again by EndTransaction.
    CellTexts held_;
    bool inTransaction_ = false;
    bool putFailed_ = false;
    // Uncounted pointers to the last registered collections, null when none is registered.
    IUnknown* attributes_ = nullptr;
    IUnknown* entityApps_ = nullptr;
};

const InterfaceMapEntry kShapeDataMap[] = {VCOM_SELF(CShapeData, ShapeData, IID_ShapeData),
                                           VCOM_SELF(CShapeData, ShapeDataTag, IID_ShapeDataTag),
                                           VCOM_SELF(CShapeData, ShapeDataStore, IID_ShapeDataStore),
                                           VCOM_SELF(CShapeData, ParentLink, IID_ParentLink),
                                           VCOM_BASE(IID_IUnknown), VCOM_END};

}  // namespace

VCOM_CLASS_RECORD(g_CShapeDataRecord, CShapeData, CLSID_CShapeData, &IID_ShapeData, g_CVCOMObjectRecord, kShapeDataMap)

// ---- helpers of the object model -------------------------------------------------

namespace {
// Takes over the caller's reference to made and releases it on every path. What is returned is a
// separate reference to the iid interface, or null with the error set on reporter.
IDispatch* LinkChild(CVCOMObject* reporter, IUnknown* made, const IID& iid, ParentLink* parent) {
    IDispatch* result = nullptr;
    ChildLink* link = nullptr;
    if (FAILED(made->QueryInterface(iid, reinterpret_cast<void**>(&result))) ||
        FAILED(made->QueryInterface(IID_ChildLink, reinterpret_cast<void**>(&link)))) {
        // The first query may have succeeded and the second failed, so result can hold a reference
        // here.
        if (result) result->Release();
        made->Release();
        reporter->SetVcomError(kErrNoInterface, E_NOINTERFACE);
        return nullptr;
    }
    // Without a parent the object is returned unlinked.
    HRESULT hr = parent ? link->SetParent(parent) : S_OK;
    link->Release();
    made->Release();
    if (FAILED(hr)) {
        result->Release();
        reporter->SetVcomError(kErrOutOfMemory, E_OUTOFMEMORY);
        return nullptr;
    }
    return result;
}
}  // namespace

// Creates an object from its class record, gives it the store through StoreBinding and links it to
// the parent. The store is set first, so the object is already bound when SetParent runs. The
// interface returned is the default one of the record. The collections of CShapeData pass a null
// name.
IDispatch* MakeBoundChild(CVCOMObject* reporter, const VcomClassRecord* record, ShapeDataStore* store,
                          const WideText* name, ParentLink* parent) {
    IUnknown* made = nullptr;
    if (FAILED(CreateVcomObject(record, nullptr, IID_IUnknown, reinterpret_cast<void**>(&made))) || !made) {
        reporter->SetVcomError(kErrOutOfMemory, E_OUTOFMEMORY);
        return nullptr;
    }
    StoreBinding* binding = nullptr;
    if (FAILED(made->QueryInterface(IID_StoreBinding, reinterpret_cast<void**>(&binding)))) {
        made->Release();
        reporter->SetVcomError(kErrNoInterface, E_NOINTERFACE);
        return nullptr;
    }
    binding->SetStore(store, name);
    binding->Release();
    return LinkChild(reporter, made, *record->defaultIid, parent);
}

// The same steps as MakeBoundChild, for classes that are bound through AppBinding to an
// application name and an index.
IDispatch* MakeAppChild(CVCOMObject* reporter, const VcomClassRecord* record, ShapeDataStore* store,
                        const WideText& app, long index, ParentLink* parent) {
    IUnknown* made = nullptr;
    if (FAILED(CreateVcomObject(record, nullptr, IID_IUnknown, reinterpret_cast<void**>(&made))) || !made) {
        reporter->SetVcomError(kErrOutOfMemory, E_OUTOFMEMORY);
        return nullptr;
    }
    AppBinding* binding = nullptr;
    if (FAILED(made->QueryInterface(IID_AppBinding, reinterpret_cast<void**>(&binding)))) {
        made->Release();
        reporter->SetVcomError(kErrNoInterface, E_NOINTERFACE);
        return nullptr;
    }
    binding->SetStore(store, app, index);
    binding->Release();
    return LinkChild(reporter, made, *record->defaultIid, parent);
}

// Takes an object out of its collection. The notice is sent before Detach, while the item still
// has its place; with a null key it is detached without notice. An object that has no
// CollectionItem is left alone.
void LeaveCollection(IUnknown* controlling, const VARIANT* key) {
    CollectionItem* item = nullptr;
    if (FAILED(controlling->QueryInterface(IID_CollectionItem, reinterpret_cast<void**>(&item)))) return;
    if (key) item->NotifyParent(*key);
    item->Detach();
    item->Release();
}

// The variant owns a newly allocated string, so the caller must clear it with VariantClear.
VARIANT NameKey(const WideText& name) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    return v;
}
// Holds a plain number, VT_I4, and so owns nothing that needs freeing.
VARIANT IndexKey(long index) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(index);
    return v;
}
