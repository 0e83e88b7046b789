// The framework's building blocks: the root and child classes' records, the
// list of object pointers, parent and child links, the collection item that
// the object model's items aggregate, the class factory and the collection
// enumerators that walk a collection by key.
#pragma once

#include "shapedb/private_interfaces.h"
#include "shapedb/vcom.h"

extern VcomClassRecord g_CVCOMObjectRecord;
extern VcomClassRecord g_CVCOMChildObjectRecord;
extern VcomClassRecord g_CEnumBaseRecord;

// A child linked to its parent's ParentLink with one counted reference.
class CVCOMChildObject : public CVCOMObject, public ChildLink {
public:
    explicit CVCOMChildObject(IUnknown* outer) : CVCOMObject(outer) {}
    ~CVCOMChildObject() override;
    VCOM_FORWARD_UNKNOWN
    STDMETHODIMP SetParent(ParentLink* parent) override;
    STDMETHODIMP Detach() override;

protected:
    ParentLink* parent_ = nullptr;
    IUnknown* self_ = nullptr;
};

// The collection item aggregated into Attribute, EntityApp and Entity.
class CCollItem final : public CVCOMChildObject, public CollectionItem {
public:
    static VcomClassRecord record;
    explicit CCollItem(IUnknown* outer) : CVCOMChildObject(outer) {}
    const VcomClassRecord* ClassRecord() const override { return &record; }
    VCOM_FORWARD_UNKNOWN
    STDMETHODIMP Detach() override { return CVCOMChildObject::Detach(); }
    STDMETHODIMP NotifyParent(const VARIANT& key) override;
};

// A made-on-first-use CObjectList in *list; false without memory.
bool MakeObjectList(ObjectListAccess** list);

// An enumerator of a collection, keyed as the collection says.
enum class EnumerationKind { Names, Generic };
// Makes a CEnumAttribs (names) or a CEnumerator (generic) standing on item 1
// of the collection and registered with it; null when a step failed.
IUnknown* MakeCollectionEnumerator(EnumerationKind kind, CollectionAccess* collection);
// The enumerators of a list told that a key was deleted.
void NotifyEnumerators(ObjectListAccess* enumerators, const VARIANT& deleted, const VARIANT& next);

// DllGetClassObject and DllCanUnloadNow of the module.
HRESULT VcomGetClassObject(REFCLSID clsid, REFIID riid, void** out);
HRESULT VcomCanUnloadNow();
