#include "uiobjects/bar_collections.h"

#include "core/component/collection.h"
#include "core/component/enum_child.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"

PLX_UI_COLLECTION_DEFINITION(CVToolbarItems, VToolbarItems, IID_VToolbarItems, kClassKindToolbars)
PLX_UI_COLLECTION_DEFINITION(CVToolbars, VToolbars, IID_VToolbars, kClassKindToolbars)
PLX_UI_COLLECTION_DEFINITION(CVToolbarSets, VToolbarSets, IID_VToolbarSets, kClassKindToolbars)
PLX_UI_COLLECTION_DEFINITION(CVStatusBarItems, VStatusBarItems, IID_VStatusBarItems, kClassKindStatusBars)
PLX_UI_COLLECTION_DEFINITION(CVStatusBars, VStatusBars, IID_VStatusBars, kClassKindStatusBars)

PLX_UI_ENUM_DEFINITION(CEnumVToolbarItem, IID_EnumVToolbarItem, kClassKindToolbars)
PLX_UI_ENUM_DEFINITION(CEnumVToolbar, IID_EnumVToolbar, kClassKindToolbars)
PLX_UI_ENUM_DEFINITION(CEnumVToolbarSet, IID_EnumVToolbarSet, kClassKindToolbars)
PLX_UI_ENUM_DEFINITION(CEnumVStatusBarItem, IID_EnumVStatusBarItem, kClassKindStatusBars)
PLX_UI_ENUM_DEFINITION(CEnumVStatusBar, IID_EnumVStatusBar, kClassKindStatusBars)

void LinkBarObjectClasses() {
    // Kept, so that the linker keeps every class's file and registration.
    [[gnu::used]] static const ClassInfoRecord* const kClasses[] = {
        CVToolbarItem::ClassInfo(),     CVStatusBarItem::ClassInfo(),   CVToolbar::ClassInfo(),
        CVStatusBar::ClassInfo(),       CVToolbarSet::ClassInfo(),      CVToolbarItems::ClassInfo(),
        CVToolbars::ClassInfo(),        CVToolbarSets::ClassInfo(),     CVStatusBarItems::ClassInfo(),
        CVStatusBars::ClassInfo(),      CEnumVToolbarItem::ClassInfo(), CEnumVToolbar::ClassInfo(),
        CEnumVToolbarSet::ClassInfo(),  CEnumVStatusBarItem::ClassInfo(), CEnumVStatusBar::ClassInfo(),
    };
    static const ClassInfoRecord* const* volatile kept = kClasses;
    (void)kept;
}
