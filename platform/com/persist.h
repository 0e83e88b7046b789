// IPersist: the class id of an object's persistent form, the base of the
// persistence interfaces.
#pragma once

#include "platform/com/unknown.h"

constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* clsid) PURE;
};

struct IStream;
union ULARGE_INTEGER;

constexpr IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// An object that saves itself into and loads itself from a stream.
struct IPersistStream : IPersist {
    STDMETHOD(IsDirty)() PURE;                                 // S_OK when changed, else S_FALSE
    STDMETHOD(Load)(IStream* stream) PURE;
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) PURE;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) PURE;
};

constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// An object that loads itself from and saves itself to a named file.
struct IPersistFile : IPersist {
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(LPCOLESTR fileName, DWORD mode) PURE;
    STDMETHOD(Save)(LPCOLESTR fileName, BOOL remember) PURE;
    STDMETHOD(SaveCompleted)(LPCOLESTR fileName) PURE;
    STDMETHOD(GetCurFile)(LPOLESTR* fileName) PURE;
};

struct IStorage;

constexpr IID IID_IPersistStorage = {0x0000010A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// An object that keeps itself in a storage: made new in one, loaded from
// one, saved into one (the same it was loaded from, or another), told when
// the save is complete, and told to let go of its storage for a while.
struct IPersistStorage : IPersist {
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(InitNew)(IStorage* storage) PURE;
    STDMETHOD(Load)(IStorage* storage) PURE;
    STDMETHOD(Save)(IStorage* storage, BOOL sameAsLoad) PURE;
    STDMETHOD(SaveCompleted)(IStorage* storage) PURE;
    STDMETHOD(HandsOffStorage)() PURE;
};
