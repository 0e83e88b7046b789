// IPersist: the class id of an object's persistent form, the base of the
// persistence interfaces.
#pragma once

#include "platform/com/unknown.h"

constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* clsid) PURE;
};
