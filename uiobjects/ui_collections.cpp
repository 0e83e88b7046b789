/*
 * Expands the class records and interface maps of the five collections and their five enumerators,
 * and holds the function that ties all classes of the user-interface objects into the program. The
 * classes themselves are declared in the header; a new family needs its declaration there, its
 * definition here and an entry in the table below.
 */
#include "uiobjects/ui_collections.h"

#include "core/component/collection.h"
#include "core/component/simple_parent.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/custom_commands.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_stream.h"

// The interface named here must be the type the class was declared with, since the map casts to
// CVUIDual of it. VUIListCollection fits CVMenus because VMenus is an alias of it.
PLX_UI_COLLECTION_DEFINITION(CVMenuItems, VUIListCollection, IID_VMenuItems, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVMenus, VUIListCollection, IID_VMenus, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVMenuSets, VUISetCollection, IID_VMenuSets, kClassKindMenus)
PLX_UI_COLLECTION_DEFINITION(CVAccelItems, VAccelItems, IID_VAccelItems, kClassKindAccelerators)
PLX_UI_COLLECTION_DEFINITION(CVAccelTables, VUISetCollection, IID_VAccelTables, kClassKindAccelerators)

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
    // Storing the table's address in a volatile variable and reading it back stops the optimizer
    // from dropping the reference.
    static const ClassInfoRecord* const* volatile kept = kClasses;
    (void)kept;
    LinkBarObjectClasses();  // a root holds toolbars and status bars too
}
