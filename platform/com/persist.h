// IPersist: the class id of an object's persistent form, the base of the
// persistence interfaces; IPersistStream: an object that saves itself into,
// and loads itself from, a stream.
#pragma once

#include "platform/com/storage_interfaces.h"
#include "platform/com/unknown.h"

constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* clsid) PURE;
};

constexpr IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IPersistStream : IPersist {
    // S_OK when changed since the last load or clearing save, else S_FALSE.
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(IStream* stream) PURE;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) PURE;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) PURE;
};
