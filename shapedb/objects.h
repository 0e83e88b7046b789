// The object model's classes as the server makes them: records for the
// registry and the helpers the classes share.
#pragma once

#include "platform/oleaut/bstr.h"
#include "shapedb/vcom_parts.h"

// The map entries of a collection's item (its CCollItem answers both) and
// of a collection (a child of its owner).
#define VCOM_COLLECTION_ITEM(T)                                             \
    VCOM_AGGREGATE(T, collItem_, IID_CollectionItem, CLSID_CCollItem),      \
        VCOM_AGGREGATE(T, collItem_, IID_ChildLink, CLSID_CCollItem)
#define VCOM_CHILD_BASES VCOM_BASE(IID_IUnknown), VCOM_BASE(IID_ChildLink)

template <class T>
long LiveIndex(T*) { return 0; }
inline long LiveIndex(Entity* e) { return e->get_Index(); }

extern VcomClassRecord g_CShapeDataRecord;
extern VcomClassRecord g_CAttributesRecord;
extern VcomClassRecord g_CAttributeRecord;
extern VcomClassRecord g_CEntityAppsRecord;
extern VcomClassRecord g_CEntityAppRecord;
extern VcomClassRecord g_CEntitiesRecord;
extern VcomClassRecord g_CEntityRecord;

// A new object of the record, bound through StoreBinding (store and name)
// and linked to the parent: the IDispatch of its default interface. On
// failure the member's error is set on reporter (2 not made, 7 an interface
// missing) and null returned.
IDispatch* MakeBoundChild(CVCOMObject* reporter, const VcomClassRecord* record, ShapeDataStore* store,
                          const WideText* name, ParentLink* parent);
// The same for the entity classes, through AppBinding.
IDispatch* MakeAppChild(CVCOMObject* reporter, const VcomClassRecord* record, ShapeDataStore* store,
                        const WideText& app, long index, ParentLink* parent);
// The live child answering T whose Name (without case; with a name) or
// Index (without) matches: counted, null when none.
template <class T>
T* FindLiveChild(ObjectListAccess* children, const IID& iid, const WideText* name, long index) {
    if (!children) return nullptr;
    for (long i = 0; i < children->Count(); ++i) {
        IUnknown* child = children->GetAt(i);
        if (!child) continue;
        T* item = nullptr;
        bool match = false;
        if (SUCCEEDED(child->QueryInterface(iid, reinterpret_cast<void**>(&item)))) {
            if (name) {
                BSTR n = item->get_Name();
                match = n && CompareNoCase(TextOfBstr(n), *name);
                SysFreeString(n);
            } else {
                match = LiveIndex(item) == index;
            }
        }
        child->Release();
        if (match) return item;
        if (item) item->Release();
    }
    return nullptr;
}
// An item leaving its collection: the collection told of its key (when one
// is given), so that enumerators standing on it move on, then unlinked.
void LeaveCollection(IUnknown* controlling, const VARIANT* key);
// The VARIANT key of a name or an index.
VARIANT NameKey(const WideText& name);
VARIANT IndexKey(long index);
