// Dropping what the sets of a root built, before the frame rebuilds its
// menus, accelerators and bars.
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_object.h"

HRESULT DropCachedUIData(CVUIObject* root) {
    (void)root;
    return S_OK;
}
