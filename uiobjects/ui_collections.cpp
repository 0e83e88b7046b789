#include "uiobjects/ui_collections.h"

#include "core/component/collection.h"
#include "core/component/simple_parent.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/custom_commands.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_stream.h"

#define PLX_UI_COLLECTION_DEFINITION(Class, Interface, ownIid, kind)                   \
    PLX_DEFINE_CLASS(Class, CVChild, CLSID_##Class, ownIid, kind, 1)                   \
    PLX_INTERFACE_MAP_BEGIN(Class)                                                     \
    PLX_INTERFACE(0x104, ownIid, CVUIDual<Interface>)                                  \
    PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<Interface>)                           \
    PLX_AGGREGATE_GROUP(CLSID_CVCollection, inner_)                                    \
    PLX_AGGREGATE_CACHED(0x108, IID_IVParentCollection, part_)                         \
    PLX_AGGREGATE_CACHED(0x108, IID_IPersistStream, persist_)                          \
    PLX_INTERFACE_MAP_END()

PLX_UI_COLLECTION_DEFINITION(CVMenuItems, VUIListCollection, IID_VMenuItems, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVMenus, VUIListCollection, IID_VMenus, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVMenuSets, VUISetCollection, IID_VMenuSets, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVAccelItems, VAccelItems, IID_VAccelItems, kClassKindAccelerators)
PLX_UI_COLLECTION_DEFINITION(CVAccelTables, VUISetCollection, IID_VAccelTables, kClassKindAccelerators)

// The change sink is reached only through the framework table, as the
// collection asks for it.
#define PLX_UI_ENUM_DEFINITION(Class, ownIid, kind)                                    \
    PLX_DEFINE_CLASS(Class, CVChild, CLSID_##Class, ownIid, kind, 0)                   \
    PLX_INTERFACE_MAP_BEGIN(Class)                                                     \
    PLX_INTERFACE(0x104, ownIid, CVInterface<VUIEnumerator>)                           \
    PLX_AGGREGATE_GROUP(CLSID_CVEnumChild, inner_)                                     \
    PLX_AGGREGATE_CACHED(0x108, IID_IVTypedEnumerator, typed_)                         \
    PLX_AGGREGATE(kLookupForwarded | kEntryForward, IID_IVChangeSink)                  \
    PLX_INTERFACE_MAP_END()

PLX_UI_ENUM_DEFINITION(CEnumVMenuItem, IID_EnumVMenuItem, kClassKindMenus)
PLX_UI_ENUM_DEFINITION(CEnumVMenu, IID_EnumVMenu, kClassKindMenus)
PLX_UI_ENUM_DEFINITION(CEnumVMenuSet, IID_EnumVMenuSet, kClassKindMenus)
PLX_UI_ENUM_DEFINITION(CEnumVAccelItem, IID_EnumVAccelItem, kClassKindAccelerators)
PLX_UI_ENUM_DEFINITION(CEnumVAccelTable, IID_EnumVAccelTable, kClassKindAccelerators)

void LinkUIObjectClasses() {
    // Kept, so that the linker keeps every class's file and registration.
    [[gnu::used]] static const ClassInfoRecord* const kClasses[] = {
        CVUIObject::ClassInfo(),     CVUIStream::ClassInfo(),      CVUICustomCmd::ClassInfo(),
        CVMenuItem::ClassInfo(),     CVMenu::ClassInfo(),          CVMenuSet::ClassInfo(),
        CVAccelItem::ClassInfo(),    CVAccelTable::ClassInfo(),    CVMenuItems::ClassInfo(),
        CVMenus::ClassInfo(),        CVMenuSets::ClassInfo(),      CVAccelItems::ClassInfo(),
        CVAccelTables::ClassInfo(),  CEnumVMenuItem::ClassInfo(),  CEnumVMenu::ClassInfo(),
        CEnumVMenuSet::ClassInfo(),  CEnumVAccelItem::ClassInfo(), CEnumVAccelTable::ClassInfo(),
        CVSimpleParent::ClassInfo(), CVCollection::ClassInfo(),    CVEnumChild::ClassInfo(),
    };
    static const ClassInfoRecord* const* volatile kept = kClasses;
    (void)kept;
}
