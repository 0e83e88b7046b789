// EntityApps, EntityApp, Entities and Entity: extended-data values grouped
// under application names, kept as value records.
#include <cstring>

#include "platform/oleaut/variant.h"
#include "shapedb/objects.h"

namespace {

bool KeyText(const VARIANT& key, WideText* name) {
    if (key.vt != VT_BSTR) return false;
    *name = TextOfBstr(key.bstrVal);
    return true;
}
bool KeyIndex(const VARIANT& key, long* index) {
    if (key.vt == VT_I4) *index = key.lVal;
    else if (key.vt == VT_I2) *index = key.iVal;
    else return false;
    return true;
}

// The live children told something, each through the interface T.
template <class T, class F>
void ForEachChild(ObjectListAccess* list, const IID& iid, F&& tell) {
    if (!list) return;
    // A told child may leave the list: walk a copy.
    std::vector<IUnknown*> items;
    for (long i = 0; i < list->Count(); ++i)
        if (IUnknown* c = list->GetAt(i)) items.push_back(c);
    for (IUnknown* c : items) {
        T* t = nullptr;
        if (SUCCEEDED(c->QueryInterface(iid, reinterpret_cast<void**>(&t)))) {
            tell(t);
            t->Release();
        }
        c->Release();
    }
}

// What the collections share: the store, the live children and enumerators.
class CollectionState {
protected:
    ~CollectionState() {
        if (store_) store_->Release();
        if (children_) children_->Release();
        if (enumerators_) enumerators_->Release();
    }
    void BindStore(ShapeDataStore* store) {
        if (store) store->AddRef();
        if (store_) store_->Release();
        store_ = store;
    }
    HRESULT AddChild(IUnknown* child) { return MakeObjectList(&children_) ? children_->Add(child) : E_OUTOFMEMORY; }
    HRESULT RemoveChild(IUnknown* child) { return children_ ? children_->Remove(child) : S_OK; }
    HRESULT AddEnum(IUnknown* e) { return MakeObjectList(&enumerators_) ? enumerators_->Add(e) : E_OUTOFMEMORY; }
    HRESULT RemoveEnum(IUnknown* e) { return enumerators_ ? enumerators_->Remove(e) : S_OK; }

    ShapeDataStore* store_ = nullptr;
    ObjectListAccess* children_ = nullptr;
    ObjectListAccess* enumerators_ = nullptr;
};

// ---- EntityApps ------------------------------------------------------------------

class CEntityApps final : public CVCOMChildObject,
                          public EntityApps,
                          public StoreBinding,
                          public ParentLink,
                          public CollectionAccess,
                          private CollectionState {
public:
    explicit CEntityApps(IUnknown* outer) : CVCOMChildObject(outer) {}
    const VcomClassRecord* ClassRecord() const override { return &g_CEntityAppsRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(EntityApps)

    STDMETHODIMP_(IDispatch*) Add(BSTR tag) override {
        if (!tag || SysStringLen(tag) == 0) {
            SetVcomError(kErrEmptyName, E_FAIL);
            return nullptr;
        }
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        return AppOfName(SanitizeSeparators(TextOfBstr(tag)));
    }
    STDMETHODIMP_(LONG) get_Count() override {
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return 0;
        }
        return store_->CountApps();
    }
    STDMETHODIMP_(IDispatch*) get_Item(VARIANT index) override {
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        VARIANT key;
        VariantInit(&key);
        VariantCopyInd(&key, &index);
        IDispatch* item = nullptr;
        WideText name;
        long position = 0;
        if (key.vt == VT_BSTR) {
            name = SanitizeSeparators(TextOfBstr(key.bstrVal));
            if (name.empty()) SetVcomError(kErrEmptyName, E_FAIL);
            else item = AppOfName(name);
        } else if (KeyIndex(key, &position) && store_->AppNameAt(position, &name)) {
            item = AppOfName(name);
        }
        VariantClear(&key);
        return item;
    }
    STDMETHODIMP_(IUnknown*) get_NewEnum() override {
        return MakeCollectionEnumerator(EnumerationKind::Generic, static_cast<CollectionAccess*>(this));
    }

    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText*) override {
        BindStore(store);
        return S_OK;
    }
    STDMETHODIMP RegisterChild(IUnknown* child) override { return AddChild(child); }
    STDMETHODIMP UnregisterChild(IUnknown* child) override { return RemoveChild(child); }
    STDMETHODIMP ChildNotice(const VARIANT& key) override {
        WideText name, next;
        VARIANT nextKey;
        VariantInit(&nextKey);
        if (KeyText(key, &name) && store_ && store_->NextAppName(name, &next)) nextKey = NameKey(next);
        NotifyEnumerators(enumerators_, key, nextKey);
        VariantClear(&nextKey);
        return S_OK;
    }
    STDMETHODIMP RemoveEnumerator(IUnknown* e) override { return RemoveEnum(e); }
    STDMETHODIMP AddEnumerator(IUnknown* e) override { return AddEnum(e); }
    STDMETHODIMP ItemAndNextKey(const VARIANT& key, VARIANT* nextKey, VARIANT* item) override {
        VariantInit(nextKey);
        VariantInit(item);
        WideText name, next;
        if (!store_ || !KeyText(key, &name)) return E_FAIL;
        IDispatch* found = get_Item(key);
        if (!found) return E_FAIL;
        item->vt = VT_DISPATCH;
        item->pdispVal = found;
        if (store_->NextAppName(name, &next)) *nextKey = NameKey(next);
        return S_OK;
    }
    STDMETHODIMP SkipKey(const VARIANT& key, long n, VARIANT* newKey) override {
        VariantInit(newKey);
        if (!store_) return S_FALSE;
        WideText name;
        long position = 0;
        if (KeyText(key, &name) && !store_->AppPosition(name, &position)) return S_FALSE;
        if (store_->AppNameAt(position + n, &name)) *newKey = NameKey(name);
        return newKey->vt == VT_EMPTY ? S_FALSE : S_OK;
    }

private:
    IDispatch* AppOfName(const WideText& name) {
        if (EntityApp* live = FindLiveChild<EntityApp>(children_, IID_EntityApp, &name, 0)) return live;
        return MakeAppChild(this, &g_CEntityAppRecord, store_, name, 0, static_cast<ParentLink*>(this));
    }
};

// ---- EntityApp -----------------------------------------------------------------

class CEntityApp final : public CVCOMObject, public EntityApp, public AppBinding, public ParentLink, public OwnerNotice {
public:
    explicit CEntityApp(IUnknown* outer) : CVCOMObject(outer) {}
    ~CEntityApp() override {
        TellEntitiesGone();
        if (store_) store_->Release();
    }
    const VcomClassRecord* ClassRecord() const override { return &g_CEntityAppRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(EntityApp)

    STDMETHODIMP_(void) Delete() override {
        if (!store_ || !named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return;
        }
        VARIANT key = NameKey(name_);
        LeaveCollection(controlling_, &key);
        VariantClear(&key);
        TellEntitiesGone();
        HRESULT put = store_->DeleteApp(name_);
        Drop();
        if (FAILED(put)) SetVcomError(kErrWritingEntity, put);
    }
    STDMETHODIMP_(BSTR) get_Name() override {
        if (!store_ || !named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return nullptr;
        }
        return BstrOfText(name_);
    }
    STDMETHODIMP_(IDispatch*) get_Entities() override {
        if (!named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return nullptr;
        }
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        IDispatch* live = nullptr;
        if (entities_ && SUCCEEDED(entities_->QueryInterface(IID_Entities, reinterpret_cast<void**>(&live)))) return live;
        return MakeAppChild(this, &g_CEntitiesRecord, store_, name_, 0, static_cast<ParentLink*>(this));
    }

    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText& app, long) override {
        if (store) store->AddRef();
        if (store_) store_->Release();
        store_ = store;
        name_ = app;
        named_ = true;
        return S_OK;
    }
    STDMETHODIMP EntityDeleted(long) override { return S_OK; }
    STDMETHODIMP RegisterChild(IUnknown* child) override {
        if (entities_) return E_FAIL;
        entities_ = child;
        return S_OK;
    }
    STDMETHODIMP UnregisterChild(IUnknown* child) override {
        if (entities_ == child) entities_ = nullptr;
        return S_OK;
    }
    STDMETHODIMP ChildNotice(const VARIANT&) override { return S_OK; }
    STDMETHODIMP OwnerGone(bool) override {
        LeaveCollection(controlling_, nullptr);
        TellEntitiesGone();
        Drop();
        return S_OK;
    }

    IUnknown* collItem_ = nullptr;

private:
    void TellEntitiesGone() {
        if (!entities_) return;
        OwnerNotice* notice = nullptr;
        if (SUCCEEDED(entities_->QueryInterface(IID_OwnerNotice, reinterpret_cast<void**>(&notice)))) {
            notice->OwnerGone(true);
            notice->Release();
        }
    }
    void Drop() {
        if (store_) store_->Release();
        store_ = nullptr;
        name_.clear();
        named_ = false;
    }

    ShapeDataStore* store_ = nullptr;
    WideText name_;
    bool named_ = false;
    IUnknown* entities_ = nullptr;
};

// ---- Entities -------------------------------------------------------------------

class CEntities final : public CVCOMChildObject,
                        public Entities,
                        public StoreBinding,
                        public AppBinding,
                        public ParentLink,
                        public CollectionAccess,
                        public OwnerNotice,
                        private CollectionState {
public:
    explicit CEntities(IUnknown* outer) : CVCOMChildObject(outer) {}
    const VcomClassRecord* ClassRecord() const override { return &g_CEntitiesRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(Entities)

    STDMETHODIMP_(IDispatch*) Add() override {
        if (!store_ || !named_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        long n = store_->CountAppValues(app_);
        XDataValue empty;
        empty.group = 1000;
        HRESULT hr = store_->AppendAppValue(app_, n + 1, empty);
        if (FAILED(hr)) {
            SetVcomError(store_->LastPutFailed() ? kErrWritingEntity : kErrOutOfMemory, hr);
            return nullptr;
        }
        return MakeAppChild(this, &g_CEntityRecord, store_, app_, n + 1, static_cast<ParentLink*>(this));
    }
    STDMETHODIMP_(LONG) get_Count() override {
        if (!store_ || !named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return 0;
        }
        return store_->CountAppValues(app_);
    }
    STDMETHODIMP_(IDispatch*) get_Item(LONG index) override {
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        if (!named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return nullptr;
        }
        if (index < 1 || index > store_->CountAppValues(app_)) {
            SetVcomError(kErrBadIndex, E_FAIL);
            return nullptr;
        }
        if (Entity* live = FindLiveChild<Entity>(children_, IID_Entity, nullptr, index)) return live;
        return MakeAppChild(this, &g_CEntityRecord, store_, app_, index, static_cast<ParentLink*>(this));
    }
    STDMETHODIMP_(BSTR) get_Name() override {
        if (!store_) {
            SetVcomError(kErrNoDatabase, E_FAIL);
            return nullptr;
        }
        if (!named_) {
            SetVcomError(kErrDeleted, E_FAIL);
            return nullptr;
        }
        return BstrOfText(app_);
    }
    STDMETHODIMP_(IUnknown*) get_NewEnum() override {
        return MakeCollectionEnumerator(EnumerationKind::Generic, static_cast<CollectionAccess*>(this));
    }

    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText*) override {
        BindStore(store);
        return S_OK;
    }
    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText& app, long) override {
        BindStore(store);
        app_ = app;
        named_ = true;
        return S_OK;
    }
    STDMETHODIMP EntityDeleted(long) override { return S_OK; }
    STDMETHODIMP RegisterChild(IUnknown* child) override { return AddChild(child); }
    STDMETHODIMP UnregisterChild(IUnknown* child) override { return RemoveChild(child); }
    STDMETHODIMP ChildNotice(const VARIANT& key) override {
        long index = 0;
        if (!KeyIndex(key, &index)) return S_OK;
        VARIANT nextKey;
        VariantInit(&nextKey);
        if (store_ && index < store_->CountAppValues(app_)) nextKey = IndexKey(index + 1);
        NotifyEnumerators(enumerators_, key, nextKey);
        ForEachChild<AppBinding>(children_, IID_AppBinding, [&](AppBinding* e) { e->EntityDeleted(index); });
        return S_OK;
    }
    STDMETHODIMP RemoveEnumerator(IUnknown* e) override { return RemoveEnum(e); }
    STDMETHODIMP AddEnumerator(IUnknown* e) override { return AddEnum(e); }
    STDMETHODIMP ItemAndNextKey(const VARIANT& key, VARIANT* nextKey, VARIANT* item) override {
        VariantInit(nextKey);
        VariantInit(item);
        if (key.vt != VT_I4) return E_FAIL;
        IDispatch* found = get_Item(key.lVal);
        if (!found) return E_FAIL;
        item->vt = VT_DISPATCH;
        item->pdispVal = found;
        if (key.lVal < store_->CountAppValues(app_)) *nextKey = IndexKey(key.lVal + 1);
        return S_OK;
    }
    STDMETHODIMP SkipKey(const VARIANT& key, long n, VARIANT* newKey) override {
        VariantInit(newKey);
        if (!store_ || !named_) return S_FALSE;
        long index = 0;
        if (key.vt != VT_EMPTY && !KeyIndex(key, &index)) return S_FALSE;
        long moved = index + n;
        if (moved >= 1 && moved <= store_->CountAppValues(app_)) *newKey = IndexKey(moved);
        return newKey->vt == VT_EMPTY ? S_FALSE : S_OK;
    }
    STDMETHODIMP OwnerGone(bool) override {
        VARIANT ended = IndexKey(0);
        ForEachChild<EnumeratorKey>(enumerators_, IID_EnumeratorKey, [&](EnumeratorKey* e) { e->SetKey(ended); });
        ForEachChild<OwnerNotice>(children_, IID_OwnerNotice, [](OwnerNotice* e) { e->OwnerGone(true); });
        Detach();
        BindStore(nullptr);
        app_.clear();
        named_ = false;
        return S_OK;
    }

private:
    WideText app_;
    bool named_ = false;
};

// ---- Entity -----------------------------------------------------------------------

constexpr size_t kStringLimit = 255, kLayerLimit = 31, kHandleLimit = 8, kBinaryLimit = 127;

WideText Cut(const WideText& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

class CEntity final : public CVCOMObject, public Entity, public AppBinding, public OwnerNotice {
public:
    explicit CEntity(IUnknown* outer) : CVCOMObject(outer) {}
    ~CEntity() override {
        if (store_) store_->Release();
    }
    const VcomClassRecord* ClassRecord() const override { return &g_CEntityRecord; }
    VCOM_FORWARD_UNKNOWN
    VCOM_FORWARD_DISPATCH(Entity)

    STDMETHODIMP_(void) Delete() override {
        if (!Usable()) return;
        VARIANT key = IndexKey(index_);
        LeaveCollection(controlling_, &key);
        HRESULT put = store_->DeleteAppValue(app_, index_);
        Drop();
        if (FAILED(put)) SetVcomError(kErrWritingEntity, put);
    }
    STDMETHODIMP_(BSTR) get_Name() override { return Usable() ? BstrOfText(app_) : nullptr; }
    STDMETHODIMP_(LONG) get_Index() override { return Usable() ? index_ : 0; }
    STDMETHODIMP_(LONG) get_Group() override {
        if (!Usable()) return 0;
        int stored = 0;
        HRESULT hr = store_->ReadAppValue(app_, index_, 0, nullptr, &stored);
        if (stored == 0) {
            SetVcomError(kErrReadingEntity, hr);
            return 0;
        }
        return stored;
    }
    STDMETHODIMP_(void) put_Group(LONG group) override {
        if (!Usable()) return;
        HRESULT hr = store_->ChangeAppValueType(app_, index_, static_cast<int>(group));
        if (FAILED(hr)) SetVcomError(store_->LastPutFailed() ? kErrWritingEntity : kErrConvertingEntity, hr);
    }
    STDMETHODIMP_(BSTR) get_String() override { return TextOf(1000); }
    STDMETHODIMP_(void) put_String(BSTR text) override {
        if (!Usable()) return;
        if (!text) {
            SetVcomError(kErrWritingEntity, E_FAIL);
            return;
        }
        WriteText(1000, Cut(SanitizeSeparators(TextOfBstr(text)), kStringLimit), kErrAddEntity);
    }
    STDMETHODIMP_(BSTR) get_Control() override { return TextOf(1002); }
    STDMETHODIMP_(void) put_Control(BSTR text) override {
        if (!Usable()) return;
        WideText t = SanitizeSeparators(TextOfBstr(text));
        if (t.empty() || (t[0] != u'{' && t[0] != u'}')) {
            SetVcomError(kErrBadControl, E_FAIL);
            return;
        }
        WriteText(1002, t.substr(0, 1), kErrWritingEntity);
    }
    STDMETHODIMP_(BSTR) get_LayerName() override { return TextOf(1003); }
    STDMETHODIMP_(void) put_LayerName(BSTR text) override { PutCutText(text, 1003, kLayerLimit); }
    STDMETHODIMP_(BSTR) get_BinaryData() override {
        XDataValue v;
        if (!Read(1004, &v)) return nullptr;
        BSTR b = SysAllocStringByteLen(v.bytes.data(), static_cast<UINT>(v.bytes.size()));
        if (!b) SetVcomError(kErrOutOfMemory, E_OUTOFMEMORY);
        return b;
    }
    STDMETHODIMP_(void) put_BinaryData(BSTR bytes) override {
        if (!Usable()) return;
        if (!bytes) {
            SetVcomError(kErrWritingEntity, E_FAIL);
            return;
        }
        XDataValue v;
        v.group = 1004;
        v.bytes.assign(reinterpret_cast<const char*>(bytes), std::min<size_t>(SysStringByteLen(bytes), kBinaryLimit));
        Write(v, kErrWritingEntity);
    }
    STDMETHODIMP_(LONG) get_BinaryLength() override {
        XDataValue v;
        return Read(1004, &v) ? static_cast<LONG>(v.bytes.size()) : 0;
    }
    STDMETHODIMP_(BSTR) get_Handle() override { return TextOf(1005); }
    STDMETHODIMP_(void) put_Handle(BSTR text) override { PutCutText(text, 1005, kHandleLimit); }
    STDMETHODIMP_(double) get_VectorX() override { return Coordinate(0); }
    STDMETHODIMP_(double) get_VectorY() override { return Coordinate(1); }
    STDMETHODIMP_(double) get_VectorZ() override { return Coordinate(2); }
    STDMETHODIMP_(double) get_RealValue() override {
        XDataValue v;
        return Read(1040, &v) ? v.real : 0;
    }
    STDMETHODIMP_(void) put_VectorX(double x) override { PutCoordinate(0, x); }
    STDMETHODIMP_(void) put_VectorY(double y) override { PutCoordinate(1, y); }
    STDMETHODIMP_(void) put_VectorZ(double z) override { PutCoordinate(2, z); }
    STDMETHODIMP_(void) put_RealValue(double value) override {
        if (!Usable()) return;
        int stored = 0;
        store_->ReadAppValue(app_, index_, 1040, nullptr, &stored);
        XDataValue v;
        v.group = IsRealCode(stored) ? stored : 1040;
        v.real = value;
        Write(v, kErrWritingEntity);
    }
    STDMETHODIMP_(LONG) get_LongValue() override {
        XDataValue v;
        return Read(1071, &v) ? v.longValue : 0;
    }
    STDMETHODIMP_(void) put_LongValue(LONG value) override { PutInteger(1071, value); }
    STDMETHODIMP_(SHORT) get_ShortValue() override {
        XDataValue v;
        return Read(1070, &v) ? v.shortValue : 0;
    }
    STDMETHODIMP_(void) put_ShortValue(SHORT value) override { PutInteger(1070, value); }

    STDMETHODIMP SetStore(ShapeDataStore* store, const WideText& app, long index) override {
        if (store) store->AddRef();
        if (store_) store_->Release();
        store_ = store;
        app_ = app;
        named_ = true;
        index_ = index;
        return S_OK;
    }
    STDMETHODIMP EntityDeleted(long index) override {
        if (index_ > index) --index_;
        return S_OK;
    }
    STDMETHODIMP OwnerGone(bool) override {
        LeaveCollection(controlling_, nullptr);
        Drop();
        return S_OK;
    }

    IUnknown* collItem_ = nullptr;

private:
    bool Usable() {
        if (store_ && named_) return true;
        SetVcomError(store_ || !named_ ? kErrDeleted : kErrNoDatabase, E_FAIL);
        return false;
    }
    void Drop() {
        if (store_) store_->Release();
        store_ = nullptr;
        app_.clear();
        named_ = false;
        index_ = 0;
    }
    bool Read(int group, XDataValue* v) {
        if (!Usable()) return false;
        int stored = 0;
        HRESULT hr = store_->ReadAppValue(app_, index_, group, v, &stored);
        if (FAILED(hr)) SetVcomError(kErrReadingEntity, hr);
        return SUCCEEDED(hr);
    }
    BSTR TextOf(int group) {
        XDataValue v;
        return Read(group, &v) ? BstrOfText(v.text) : nullptr;
    }
    void Write(const XDataValue& v, UINT error) {
        HRESULT hr = store_->ReplaceAppValue(app_, index_, v);
        if (FAILED(hr)) SetVcomError(store_->LastPutFailed() ? kErrWritingEntity : error, hr);
    }
    void WriteText(int group, const WideText& text, UINT error) {
        XDataValue v;
        v.group = group;
        v.text = text;
        Write(v, error);
    }
    // A 1070 (16-bit) or 1071 (32-bit) value.
    void PutInteger(int group, LONG value) {
        if (!Usable()) return;
        XDataValue v;
        v.group = group;
        v.shortValue = static_cast<int16_t>(value);
        v.longValue = value;
        Write(v, kErrWritingEntity);
    }
    void PutCutText(BSTR text, int group, size_t limit) {
        if (!Usable()) return;
        if (!text) {
            SetVcomError(kErrWritingEntity, E_FAIL);
            return;
        }
        WriteText(group, Cut(SanitizeSeparators(TextOfBstr(text)), limit), kErrWritingEntity);
    }
    double Coordinate(int axis) {
        XDataValue v;
        if (!Read(1010, &v)) return 0;
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    }
    void PutCoordinate(int axis, double value) {
        if (!Usable()) return;
        XDataValue v;
        int stored = 0;
        HRESULT hr = store_->ReadAppValue(app_, index_, 1010, &v, &stored);
        if (hr == E_OUTOFMEMORY) {
            SetVcomError(kErrOutOfMemory, E_OUTOFMEMORY);
            return;
        }
        if (FAILED(hr)) {
            v = XDataValue();
            v.group = 1010;
        }
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
        Write(v, kErrWritingEntity);
    }

    ShapeDataStore* store_ = nullptr;
    WideText app_;
    bool named_ = false;
    long index_ = 0;
};

const InterfaceMapEntry kEntityAppsMap[] = {VCOM_SELF(CEntityApps, EntityApps, IID_EntityApps),
                                            VCOM_SELF(CEntityApps, StoreBinding, IID_StoreBinding),
                                            VCOM_SELF(CEntityApps, ParentLink, IID_ParentLink),
                                            VCOM_SELF(CEntityApps, CollectionAccess, IID_CollectionAccess),
                                            VCOM_CHILD_BASES, VCOM_END};
const InterfaceMapEntry kEntityAppMap[] = {VCOM_SELF(CEntityApp, EntityApp, IID_EntityApp),
                                           VCOM_SELF(CEntityApp, AppBinding, IID_AppBinding),
                                           VCOM_SELF(CEntityApp, ParentLink, IID_ParentLink),
                                           VCOM_SELF(CEntityApp, OwnerNotice, IID_OwnerNotice),
                                           VCOM_BASE(IID_IUnknown),
                                           VCOM_COLLECTION_ITEM(CEntityApp),
                                           VCOM_END};
const InterfaceMapEntry kEntitiesMap[] = {VCOM_SELF(CEntities, Entities, IID_Entities),
                                          VCOM_SELF(CEntities, StoreBinding, IID_StoreBinding),
                                          VCOM_SELF(CEntities, AppBinding, IID_AppBinding),
                                          VCOM_SELF(CEntities, ParentLink, IID_ParentLink),
                                          VCOM_SELF(CEntities, CollectionAccess, IID_CollectionAccess),
                                          VCOM_SELF(CEntities, OwnerNotice, IID_OwnerNotice),
                                          VCOM_CHILD_BASES, VCOM_END};
const InterfaceMapEntry kEntityMap[] = {VCOM_SELF(CEntity, Entity, IID_Entity),
                                        VCOM_SELF(CEntity, AppBinding, IID_AppBinding),
                                        VCOM_SELF(CEntity, OwnerNotice, IID_OwnerNotice),
                                        VCOM_BASE(IID_IUnknown),
                                        VCOM_COLLECTION_ITEM(CEntity),
                                        VCOM_END};

}  // namespace

VCOM_CLASS_RECORD(g_CEntityAppsRecord, CEntityApps, CLSID_CEntityApps, &IID_EntityApps, g_CVCOMChildObjectRecord, kEntityAppsMap)
VCOM_CLASS_RECORD(g_CEntityAppRecord, CEntityApp, CLSID_CEntityApp, &IID_EntityApp, g_CVCOMObjectRecord, kEntityAppMap)
VCOM_CLASS_RECORD(g_CEntitiesRecord, CEntities, CLSID_CEntities, &IID_Entities, g_CVCOMChildObjectRecord, kEntitiesMap)
VCOM_CLASS_RECORD(g_CEntityRecord, CEntity, CLSID_CEntity, &IID_Entity, g_CVCOMObjectRecord, kEntityMap)
