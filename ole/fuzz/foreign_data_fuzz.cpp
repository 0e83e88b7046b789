// Another program's data object answering every format with the input's
// bytes: its descriptor is read only when the block holds its head and its
// strings, its align box only as four finite values; nothing read lies
// outside the block.
#include <cmath>
#include <cstring>
#include <vector>

#include "ole/clipboard_queries.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"

namespace {

// Checks the clipboard readers against a data object whose content is wholly the fuzz input. Check
// builds a Foreign on the stack, lets each reader fetch from it through GetData, and compares what
// was read with the input's size. A broken rule makes Check return false, which the entry point
// turns into a fault.
class Foreign final : public DataObjectBase {
public:
    Foreign(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
        *out = static_cast<IDataObject*>(this);
        return S_OK;
    }
    // The counts are fixed because the object lives on Check's stack; no release by a reader may
    // delete it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* m) override {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes_.size());
        if (!h) return E_OUTOFMEMORY;
        if (!bytes_.empty()) std::memcpy(GlobalLock(h), bytes_.data(), bytes_.size()), GlobalUnlock(h);
        *m = STGMEDIUM{TYMED_HGLOBAL, {}, nullptr};
        // Each call hands out a fresh block with no release object, so the receiver owns it and
        // frees it with ReleaseStgMedium.
        m->hGlobal = h;
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }

private:
    std::vector<uint8_t> bytes_;
};

bool Check(const uint8_t* data, size_t size) {
    // Registration runs once per process and its result is kept; if it failed, every input passes
    // unchecked.
    static const bool registered = RegisterTransferFormats() == 0;
    if (!registered) return true;
    Foreign foreign(data, size);
    bool ok = true;
    OBJECTDESCRIPTOR d;
    // The declared size is tested only after a successful read. A 60-byte block that claims a
    // cbSize of 80 has to be refused.
    if (ReadObjectDescriptor(&foreign, &d) && (size < sizeof d || d.cbSize > size))
        ok = FuzzCheckFailed("a descriptor read lies inside its block");
    AlignBox box{};
    const ErrorCode e = ReadAlignBox(&foreign, &box);
    ClearErrorTrace();
    for (double v : {box.left, box.right, box.bottom, box.top}) {
        if (!std::isfinite(v)) ok = FuzzCheckFailed("an align box holds finite values");
        // The box starts zeroed, so a refusal may leave it alone or clear it, but must not leave
        // part of the values behind.
        if (e && v != 0) ok = FuzzCheckFailed("a refused box is zero");
    }
    if (!e && size < kAlignBoxSize) ok = FuzzCheckFailed("a box is read only from 32 bytes");
    IsStaticObjectData(&foreign);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
