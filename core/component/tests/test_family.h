// A small family of user-interface-like objects for the generic parents'
// tests: an element that stores one 16-bit value, and a collection object
// that aggregates CVCollection as the families do.
#pragma once

#include "core/component/child_blocks.h"
#include "core/component/class_table.h"
#include "core/component/collection.h"
#include "core/component/enum_child.h"
#include "core/component/simple_parent.h"
#include "platform/com/storage.h"

#include <vector>

// The ids differ only in the number given to FrameworkGuid, so a new test class or interface needs
// a number of its own.
constexpr CLSID CLSID_TestElement = FrameworkGuid(0x7E573001);
constexpr CLSID CLSID_TestItems = FrameworkGuid(0x7E573002);
constexpr IID IID_ITestElement = FrameworkGuid(0x7E573010);

class CTestElement : public CVChild, public CVInterface<IPersistStream> {
    PLX_FRAMEWORK_CLASS(CTestElement)

public:
    STDMETHODIMP GetClassID(CLSID* out) override { return CVCOMObject::GetClassID(out); }
    // S_FALSE means unchanged in IPersistStream, so an element never reports itself dirty, even
    // after a test has set value.
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override { return ReadStreamU16(stream, &value); }
    STDMETHODIMP Save(IStream* stream, BOOL) override { return WriteStreamU16(stream, value); }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
        // Exactly the one WORD that Save writes.
        size->QuadPart = 2;
        return S_OK;
    }
    WORD value = 0;
};

// Holds only the pointers that the interface map in the fixture file names: the aggregated object
// and one cached pointer for each interface taken from it.
class CTestItems : public CVChild {
    PLX_FRAMEWORK_CLASS(CTestItems)

public:
    IUnknown* inner_ = nullptr;
    IUnknown* collectionCache_ = nullptr;
    IUnknown* persistCache_ = nullptr;
};

// Returns the object with one reference owned by the caller, or null when creation fails. The
// casts are unchecked: T must be the class registered under clsid, and its IUnknown must be the
// one reached through IVFrameworkObject.
template <class T>
T* NewTestObject(REFCLSID clsid) {
    IUnknown* u = nullptr;
    if (FAILED(CreateRegisteredObject(clsid, nullptr, IID_IUnknown, reinterpret_cast<void**>(&u)))) return nullptr;
    return static_cast<T*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
}
inline CTestElement* NewElement(WORD value) {
    CTestElement* e = NewTestObject<CTestElement>(CLSID_TestElement);
    e->value = value;
    return e;
}
inline ULONG ReleaseObject(CVCOMObject* o) { return o->OwnUnknown()->Release(); }

// The caller owns the reference it gets; null means the object does not answer the interface.
template <class I>
I* QueryAs(CVCOMObject* o, REFIID iid) {
    I* out = nullptr;
    o->OwnUnknown()->QueryInterface(iid, reinterpret_cast<void**>(&out));
    return out;
}

// The value of the element an interface pointer belongs to.
inline WORD ValueOf(IUnknown* element) {
    IVFrameworkObject* framework = nullptr;
    if (FAILED(element->QueryInterface(IID_IVFrameworkObject, reinterpret_cast<void**>(&framework)))) return 0xFFFF;
    auto* e = static_cast<CTestElement*>(static_cast<CVCOMObject*>(framework));
    // Copied before the reference is dropped, since that may be the last one.
    WORD v = e->value;
    framework->Release();
    return v;
}

// A stream holding the bytes, at its start.
inline IStream* StreamOf(const std::vector<BYTE>& bytes) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(0, TRUE, &s);
    ULONG written = 0;
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    // Writing left the position at the end, where a reader would find nothing.
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    return s;
}

// Everything the stream holds.
inline std::vector<BYTE> BytesOf(IStream* s) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // Seeking to the end reports the length as the new position; the next seek rewinds for the
    // read.
    s->Seek(zero, STREAM_SEEK_END, &end);
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(static_cast<size_t>(end.QuadPart));
    ULONG read = 0;
    if (!bytes.empty()) s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}
