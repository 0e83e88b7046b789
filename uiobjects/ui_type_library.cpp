// The type library "UIObject": the member tables of the dual interfaces of
// the user-interface objects, from which the platform makes their type
// information.
#include "uiobjects/ui_dual.h"

#include "uiobjects/ui_ids.h"

const GUID LIBID_UIObject = UIGuid(0x000D0200);

namespace {
const InterfaceTable* const kInterfaces[] = {nullptr};
constexpr UINT kInterfaceCount = 0;
}  // namespace

const InterfaceTable* UIInterfaceTable(REFIID iid) {
    for (UINT i = 0; i < kInterfaceCount; ++i)
        if (*kInterfaces[i]->iid == iid) return kInterfaces[i];
    return nullptr;
}

HRESULT LoadUITypeInfo(REFIID iid, LCID locale, ITypeInfo** out) {
    *out = nullptr;
    const InterfaceTable* table = UIInterfaceTable(iid);
    if (!table) return TYPE_E_ELEMENTNOTFOUND;
    return CreateTypeInfoFromTable(table, locale, out);
}

HRESULT LoadUITypeLib(LCID locale, ITypeLib** out) {
    static const TypeLibTable kLibrary = {&LIBID_UIObject, "UIObject", kInterfaces, kInterfaceCount, 1, 0};
    return CreateTypeLibFromTables(&kLibrary, locale, out);
}
