// Byte arrays on global memory (CreateILockBytesOnHGlobal).
#include <cstring>
#include <memory>
#include <new>

#include "platform/com/hglobal_block.h"
#include "platform/com/storage.h"

namespace {

class HGlobalLockBytes final : public ILockBytes {
public:
    explicit HGlobalLockBytes(HGlobalBlock* block) : block_(block) {}
    virtual ~HGlobalLockBytes() = default;
    HGLOBAL Handle() const { return block_->Handle(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ILockBytes) {
            *ppv = static_cast<ILockBytes*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* read) override {
        return block_->ReadAt(offset.QuadPart, pv, cb, read);
    }
    STDMETHODIMP WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* written) override {
        return block_->WriteAt(offset.QuadPart, pv, cb, written);
    }
    STDMETHODIMP Flush() override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER cb) override { return block_->SetSize(cb.QuadPart); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        if (flags & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
        std::memset(out, 0, sizeof *out);
        out->type = STGTY_LOCKBYTES;
        out->cbSize.QuadPart = block_->Size();
        return S_OK;
    }

private:
    ULONG refs_ = 1;
    std::unique_ptr<HGlobalBlock> block_;
};

}  // namespace

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
    if (!pplkbyt) return E_INVALIDARG;
    *pplkbyt = nullptr;
    HGlobalBlock* block = nullptr;
    HRESULT hr = HGlobalBlock::Make(hGlobal, fDeleteOnRelease != FALSE, &block);
    if (FAILED(hr)) return hr;
    *pplkbyt = new HGlobalLockBytes(block);
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
    if (!phglobal) return E_INVALIDARG;
    *phglobal = 0;
    auto* mine = dynamic_cast<HGlobalLockBytes*>(plkbyt);
    if (!mine) return E_INVALIDARG;
    *phglobal = mine->Handle();
    return S_OK;
}
