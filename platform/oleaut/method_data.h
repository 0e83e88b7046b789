// The published records that describe a dispatch interface member by member
// for callers that reach it by slot: a name, the parameters with their
// types, the DISPID, the slot on the server's interface and the kind of call.
#pragma once

#include "platform/oleaut/typeinfo.h"

struct PARAMDATA {
    const OLECHAR* szName;
    VARTYPE vt;
};

struct METHODDATA {
    const OLECHAR* szName;
    const PARAMDATA* ppdata;
    DISPID dispid;  // DISPID_UNKNOWN: looked up by the name
    UINT iMeth;     // the member's slot on the server's interface
    CALLCONV cc;
    UINT cArgs;
    WORD wFlags;       // DISPATCH_METHOD, DISPATCH_PROPERTYGET, both, or DISPATCH_PROPERTYPUT
    VARTYPE vtReturn;  // VT_EMPTY when the member returns nothing
};

struct INTERFACEDATA {
    const METHODDATA* pmethdata;
    UINT cMembers;
};
