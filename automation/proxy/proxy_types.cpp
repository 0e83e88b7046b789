#include "automation/proxy/proxy_types.h"

DWORD FindReturnedType(const ProxyTypeRecord* type, const METHODDATA* member, DWORD kind) {
    if (!type || !member) return 0;
    for (DWORD i = 0; i < type->returnedCount; ++i) {
        const ReturnedTypeEntry& e = type->returned[i];
        if (e.objectType && e.memberSlot == member->iMeth && e.kind == kind) return e.objectType;
    }
    return 0;
}

void FreeTypedPart(TypedProxyInterface* part) { delete dynamic_cast<TypedSlotsBase*>(part); }

const TypedPart& TypedPartFields(TypedProxyInterface* part) { return dynamic_cast<TypedSlotsBase&>(*part).part_; }
