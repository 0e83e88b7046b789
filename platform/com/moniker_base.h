// What the layer's monikers share: their class id, no persistent state
// read back, themselves as their reduction, generic composition, and the
// operations none of them offers.
#pragma once

#include <cstring>
#include <string>

#include "platform/com/item_moniker.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"

namespace moniker_text {

// Names compare without case: ASCII and the Latin-1 letters.
inline char16_t Fold(char16_t c) {
    // Both cases of a letter lie 32 apart here: 'a' (0x61) becomes 'A' (0x41).
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    // 0xE9 becomes 0xC9. 0xF7 is the division sign, not a letter, and 0xDF and 0xFF stay outside
    // the range because their capitals do not lie 32 below them.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    return c;
}
inline std::u16string Folded(std::u16string s) {
    for (char16_t& c : s) c = Fold(c);
    return s;
}
// Expects text already passed through Folded; otherwise names that differ only in case would hash
// differently. The sum wraps as unsigned arithmetic: "AB" gives 65 * 31 + 66 = 2081.
inline DWORD Hash(const std::u16string& folded) {
    DWORD h = 0;
    for (char16_t c : folded) h = h * 31 + c;
    return h;
}
// A copy in task memory, or null.
inline LPOLESTR TaskCopy(const std::u16string& s) {
    // The extra unit holds the terminating NUL, which c_str() supplies to the copy. The caller
    // frees the block with CoTaskMemFree.
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (p) std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(OLECHAR));
    return p;
}

}  // namespace moniker_text

// The class id is a template argument, so no instance stores it. Binding, equality, hashing,
// enumeration, the running test, the display name and the system kind are left to the derived
// class.
template <CLSID const* Class>
class MonikerBase : public UnknownImpl<IMoniker, IID_IMoniker, IID_IPersistStream, IID_IPersist> {
public:
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = *Class;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker** toLeft, IMoniker** reduced) override {
        if (toLeft) *toLeft = nullptr;
        if (!reduced) return E_POINTER;
        // The result is this same object, so the caller needs a reference of its own to release.
        AddRef();
        *reduced = this;
        return MK_S_REDUCED_TO_SELF;
    }
    STDMETHODIMP ComposeWith(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) override {
        if (!composite) return E_POINTER;
        *composite = nullptr;
        // There is no special composition to offer, so a caller that refuses a generic one gets
        // this error and a null composite.
        if (onlyIfNotGeneric) return MK_E_NEEDGENERIC;
        return CreateGenericComposite(this, right, composite);
    }
    STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return MK_E_UNAVAILABLE; }
    STDMETHODIMP Inverse(IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker** prefix) override {
        if (prefix) *prefix = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP RelativePathTo(IMoniker*, IMoniker** path) override {
        if (path) *path = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten, IMoniker** out) override {
        if (eaten) *eaten = 0;
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
};

