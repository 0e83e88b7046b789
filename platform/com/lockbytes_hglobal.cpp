// Byte arrays on global memory (CreateILockBytesOnHGlobal).
#include <memory>

#include "platform/com/hglobal_block.h"
#include "platform/com/storage_objects.h"
#include "platform/com/unknown_impl.h"

namespace {

// A thin face over an HGlobalBlock, which does the reading, writing and sizing; offsets arrive
// there as plain 64-bit numbers. No share or access mode is kept, so unlike the file version
// nothing is refused here for its mode.
class HGlobalLockBytes final : public UnknownImpl<ILockBytes, IID_ILockBytes> {
public:
    explicit HGlobalLockBytes(std::shared_ptr<HGlobalBlock> block) : block_(std::move(block)) {}
    HGLOBAL Handle() const { return block_->Handle(); }

    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* read) override {
        return block_->ReadAt(offset.QuadPart, pv, cb, read);
    }
    STDMETHODIMP WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* written) override {
        return block_->WriteAt(offset.QuadPart, pv, cb, written);
    }
    // The bytes live in memory, so there is nothing to force out.
    STDMETHODIMP Flush() override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER cb) override { return block_->SetSize(cb.QuadPart); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        // Called without a name, since memory has none; of the remaining fields only the size is
        // set here.
        HRESULT hr = StgBeginStat(out, flags, STGTY_LOCKBYTES);
        if (FAILED(hr)) return hr;
        out->cbSize.QuadPart = block_->Size();
        return S_OK;
    }

private:
    // Shared ownership: the block lives at least as long as this object, even if other holders let
    // go first.
    std::shared_ptr<HGlobalBlock> block_;
};

}  // namespace

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
    return NewOnHGlobal<HGlobalLockBytes>(hGlobal, fDeleteOnRelease, pplkbyt);
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
    return HGlobalUnder<HGlobalLockBytes>(plkbyt, phglobal);
}
