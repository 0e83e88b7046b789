// Attributes and Attribute: named texts with a value, a default value and a
// prompt, kept as attribute records.
#include "platform/oleaut/variant.h"
#include "shapedb/objects.h"

namespace {

// Counted in elements of WideText; longer texts are shortened without an error.
constexpr size_t kNameLimit = 1024, kValueLimit = 7168, kPromptLimit = 1024;

WideText Cut(BSTR text, size_t limit) {
    WideText t = TextOfBstr(text);
    if (t.size() > limit) t.resize(limit);
    return SanitizeSeparators(t);
}

// The texts of a VARIANT key without its reference.
bool KeyText(const VARIANT& key, WideText* name) {
    if (key.vt != VT_BSTR) return false;
    *name = TextOfBstr(key.bstrVal);
    return true;
}

// The collection object. It holds a counted reference to the store and reads counts, names and
// positions from it on each call rather than keeping a copy. Beside that it keeps two lists, made
// when first needed: the Attribute objects registered with it, so that a second request for a name
// can return the living one, and the enumerators that ChildNotice passes its keys to.
class CAttributes final : public CVCOMChildObject,
                          public Attributes,
                          public StoreBinding,
                          public ParentLink,
                          public CollectionAccess {
public:
    explicit CAttributes(IUnknown* outer) : CVCOMChildObject(outer) {}
    ~CAttributes() override {
        if (store_) store_->Release();
        if (children_) children_->Release();
        if (enumerators_) enumerators_->Release();
    }
    const VcomClassRecord* ClassRecord() const override { return &g_CAttributesRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(Attributes)

    // Attributes
    STDMETHODIMP_(IDispatch*) Add(BSTR tag) override {
        // Tested before the store, so an empty tag gives kErrEmptyName even on an unbound
        // collection.
        if (!tag || SysStringLen(tag) == 0) {
            SetVcomError(kErrEmptyName, E_FAIL);
            return nullptr;
        }
        if (!store_) {
            SetVcomError(kErrNoDatabase, DISP_E_EXCEPTION);
            return nullptr;
        }
        // The object is made with the same shortened name that goes to the store: a tag of 1500 is
        // cut to 1024 for both.
        WideText name = Cut(tag, kNameLimit);
        AttributeWrite result = AttributeWrite::Absent;
        HRESULT hr = store_->AddAttribute(name, nullptr, nullptr, nullptr, &result);
        if (FAILED(hr)) {
            SetVcomError(store_->LastPutFailed() ? kErrWritingAttribute : kErrAddAttribute, hr);
            return nullptr;
        }
        // A record that was just appended gets a new object without a search; any other result
        // looks for a living object of that name first.
        return ItemOfName(name, result != AttributeWrite::Appended);
    }
    STDMETHODIMP_(LONG) get_Count() override { return store_ ? store_->CountAttributes() : 0; }
    STDMETHODIMP_(IDispatch*) get_Item(VARIANT index) override {
        VARIANT key;
        VariantInit(&key);
        // Follows a by-reference index and makes an own copy, which is why each way out clears
        // key.
        VariantCopyInd(&key, &index);
        IDispatch* item = nullptr;
        WideText name;
        // A number is a position and a text is a name. Other types, and a collection without a
        // store, fall through to the not-found error.
        if (store_ && (key.vt == VT_I2 || key.vt == VT_I4)) {
            long position = key.vt == VT_I2 ? key.iVal : key.lVal;
            if (store_->AttributeAt(position, &name, nullptr)) item = ItemOfName(name, true);
        } else if (store_ && key.vt == VT_BSTR) {
            name = TextOfBstr(key.bstrVal);
            if (name.empty()) {
                VariantClear(&key);
                SetVcomError(kErrEmptyName, E_FAIL);
                return nullptr;
            }
            if (store_->FindAttribute(name, nullptr)) item = ItemOfName(name, true);
        }
        VariantClear(&key);
        if (!item) SetVcomError(kErrAttributeNotFound, DISP_E_EXCEPTION);
        return item;
    }
    STDMETHODIMP_(IUnknown*) get_NewEnum() override {
        return MakeCollectionEnumerator(EnumerationKind::Names, static_cast<CollectionAccess*>(this));
    }

    // StoreBinding
    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText*) override {
        // The new store is counted before the old one is released, so setting the same store again
        // cannot drop its last reference.
        if (store) store->AddRef();
        if (store_) store_->Release();
        store_ = store;
        return S_OK;
    }

    // ParentLink
    STDMETHODIMP RegisterChild(IUnknown* child) override {
        return MakeObjectList(&children_) ? children_->Add(child) : E_OUTOFMEMORY;
    }
    STDMETHODIMP UnregisterChild(IUnknown* child) override { return children_ ? children_->Remove(child) : S_OK; }
    STDMETHODIMP ChildNotice(const VARIANT& key) override {
        WideText name, next;
        VARIANT nextKey;
        VariantInit(&nextKey);
        // With no following name, or a key that is not a text, nextKey stays VT_EMPTY and is
        // passed on like that.
        if (KeyText(key, &name) && store_ && store_->NextAttributeName(&name, &next)) nextKey = NameKey(next);
        NotifyEnumerators(enumerators_, key, nextKey);
        VariantClear(&nextKey);
        return S_OK;
    }

    // CollectionAccess
    STDMETHODIMP RemoveEnumerator(IUnknown* e) override { return enumerators_ ? enumerators_->Remove(e) : S_OK; }
    STDMETHODIMP AddEnumerator(IUnknown* e) override {
        return MakeObjectList(&enumerators_) ? enumerators_->Add(e) : E_OUTOFMEMORY;
    }
    STDMETHODIMP ItemAndNextKey(const VARIANT& key, VARIANT* nextKey, VARIANT* item) override {
        // Both results start empty, so a failure returns nothing to clear. VariantInit does not
        // free old contents, so the caller must not pass in filled variants.
        VariantInit(nextKey);
        VariantInit(item);
        IDispatch* found = get_Item(key);
        if (!found) return E_FAIL;
        item->vt = VT_DISPATCH;
        // The reference from get_Item passes to item; no second one is taken.
        item->pdispVal = found;
        WideText name, next;
        // store_ needs no test here, since get_Item gives null without one.
        if (KeyText(key, &name) && store_->NextAttributeName(&name, &next)) *nextKey = NameKey(next);
        return S_OK;
    }
    STDMETHODIMP SkipKey(const VARIANT& key, long n, VARIANT* newKey) override {
        VariantInit(newKey);
        if (!store_) return S_FALSE;
        WideText name;
        // Position 0 stands before the first item. An empty key starts there, so n = 1 gives the
        // item at position 1; from a name at position 2, n = 3 gives position 5. For other keys 0
        // means not found.
        long position = KeyText(key, &name) ? store_->AttributePosition(name) : 0;
        if (key.vt != VT_EMPTY && position == 0) return S_FALSE;
        if (store_->AttributeAt(position + n, &name, nullptr)) *newKey = NameKey(name);
        return newKey->vt == VT_EMPTY ? S_FALSE : S_OK;
    }

private:
    // The live Attribute of the name, or a new one when none lives (or
    // always, when the caller wants only a new one).
    IDispatch* ItemOfName(const WideText& name, bool live) {
        if (live) {
            if (Attribute* a = FindLiveChild<Attribute>(children_, IID_Attribute, &name, 0)) return a;
        }
        return MakeBoundChild(this, &g_CAttributeRecord, store_, &name, static_cast<ParentLink*>(this));
    }

    ShapeDataStore* store_ = nullptr;
    ObjectListAccess* children_ = nullptr;
    ObjectListAccess* enumerators_ = nullptr;
};

// One attribute, tied to its record in the store by name. No field text is kept here: each get
// reads the record and each put writes it, so two objects bound to one name see each other's
// changes. Delete unbinds the object, after which its name reads as null and the field properties
// report kErrNoDatabase.
class CAttribute final : public CVCOMObject, public Attribute, public StoreBinding {
public:
    explicit CAttribute(IUnknown* outer) : CVCOMObject(outer) {}
    ~CAttribute() override {
        if (store_) store_->Release();
    }
    const VcomClassRecord* ClassRecord() const override { return &g_CAttributeRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(Attribute)

    STDMETHODIMP_(void) Delete() override {
        if (!store_ || !named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return;
        }
        // Leaving the collection comes first, while the name and its record still exist, so a
        // look-up of the following name can still start from them.
        VARIANT key = NameKey(name_);
        LeaveCollection(controlling_, &key);
        VariantClear(&key);
        HRESULT put = S_OK;
        store_->DeleteAttribute(name_, &put);
        store_->Release();
        store_ = nullptr;
        name_.clear();
        named_ = false;
        // Reported last: the object is unbound by then, whether or not the writing failed.
        if (FAILED(put)) SetVcomError(kErrWritingAttribute, put);
    }
    STDMETHODIMP_(BSTR) get_Name() override { return named_ ? BstrOfText(name_) : nullptr; }
    // The last argument picks the field for Write and Field alike: 0 the value, 1 the default
    // value, 2 the prompt.
    STDMETHODIMP_(void) put_Value(BSTR text) override { Write(text, kValueLimit, 0); }
    STDMETHODIMP_(BSTR) get_Value() override { return Field(0); }
    STDMETHODIMP_(void) put_DefaultValue(BSTR text) override { Write(text, kValueLimit, 1); }
    STDMETHODIMP_(BSTR) get_DefaultValue() override { return Field(1); }
    STDMETHODIMP_(void) put_Prompt(BSTR text) override { Write(text, kPromptLimit, 2); }
    STDMETHODIMP_(BSTR) get_Prompt() override { return Field(2); }

    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText* name) override {
        if (store) store->AddRef();
        if (store_) store_->Release();
        store_ = store;
        // A null name leaves the object unnamed, which named_ tells apart from an empty name.
        named_ = name != nullptr;
        name_ = name ? *name : WideText();
        return S_OK;
    }

private:
    void Write(BSTR text, size_t limit, int field) {
        if (!store_) {
            SetVcomError(kErrNoDatabase, DISP_E_EXCEPTION);
            return;
        }
        WideText t = Cut(text, limit);
        AttributeWrite result = AttributeWrite::Absent;
        HRESULT hr = store_->WriteAttribute(name_, field == 0 ? &t : nullptr, field == 1 ? &t : nullptr,
                                            field == 2 ? &t : nullptr, false, &result);
        if (FAILED(hr)) SetVcomError(kErrWritingAttribute, hr);
    }
    BSTR Field(int field) {
        if (!store_) {
            SetVcomError(kErrNoDatabase, DISP_E_EXCEPTION);
            return nullptr;
        }
        AttributeFields f;
        // A missing record gives null without an error, unlike a missing store.
        if (!store_->FindAttribute(name_, &f)) return nullptr;
        return BstrOfText(field == 0 ? f.value : field == 1 ? f.defaultValue : f.prompt);
    }

public:
    IUnknown* collItem_ = nullptr;

private:
    ShapeDataStore* store_ = nullptr;
    WideText name_;
    bool named_ = false;
};

const InterfaceMapEntry kAttributesMap[] = {VCOM_SELF(CAttributes, Attributes, IID_Attributes),
                                            VCOM_SELF(CAttributes, StoreBinding, IID_StoreBinding),
                                            VCOM_SELF(CAttributes, ParentLink, IID_ParentLink),
                                            VCOM_SELF(CAttributes, CollectionAccess, IID_CollectionAccess),
                                            VCOM_CHILD_BASES, VCOM_END};
const InterfaceMapEntry kAttributeMap[] = {VCOM_SELF(CAttribute, Attribute, IID_Attribute),
                                           VCOM_SELF(CAttribute, StoreBinding, IID_StoreBinding),
                                           VCOM_BASE(IID_IUnknown),
                                           VCOM_COLLECTION_ITEM(CAttribute),
                                           VCOM_END};

}  // namespace

// Defined outside the unnamed namespace because ClassRecord above already refers to both records
// by name; definitions inside it would be separate objects.
VCOM_CLASS_RECORD(g_CAttributesRecord, CAttributes, CLSID_CAttributes, &IID_Attributes, g_CVCOMChildObjectRecord, kAttributesMap)
VCOM_CLASS_RECORD(g_CAttributeRecord, CAttribute, CLSID_CAttribute, &IID_Attribute, g_CVCOMObjectRecord, kAttributeMap)
