// IEnumVARIANT: the enumerator of Automation collections.
#pragma once

#include "platform/oleaut/variant.h"

constexpr IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IEnumVARIANT : IUnknown {
    // Up to count items into items; S_FALSE when fewer than count were left.
    STDMETHOD(Next)(ULONG count, VARIANT* items, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumVARIANT** out) PURE;
};
