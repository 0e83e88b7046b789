// Streams on global memory (CreateStreamOnHGlobal). Clones share the block
// and its size; each has its own seek pointer.
#include <memory>
#include <new>

#include "platform/com/hglobal_block.h"
#include "platform/com/storage_objects.h"
#include "platform/com/stream_base.h"

namespace {

// Holds no bytes itself: the block is shared with the clones and goes when the last holder lets
// go. Usable is not overridden, so the base's S_OK stands and there is no reverted state.
class HGlobalStream final : public StreamBase {
public:
    explicit HGlobalStream(std::shared_ptr<HGlobalBlock> block, uint64_t pos = 0)
        : StreamBase(pos), block_(std::move(block)) {}
    HGLOBAL Handle() const { return block_->Handle(); }

    // The seek pointer is left alone, so after shrinking it may lie beyond the end.
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return block_->SetSize(size.QuadPart); }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        // No name is passed, so the default empty one applies and pwcsName stays null.
        HRESULT hr = StgBeginStat(out, flags, STGTY_STREAM);
        if (FAILED(hr)) return hr;
        out->cbSize.QuadPart = block_->Size();
        out->grfMode = STGM_READWRITE;
        return S_OK;
    }
    // Hands the same block to the clone, with this stream's current position as its start.
    STDMETHODIMP Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) HGlobalStream(block_, Position());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Asked of the block each time, so a seek from the end sees a size changed through a clone.
    uint64_t ByteSize() const override { return block_->Size(); }
    HRESULT ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* done) override {
        return block_->ReadAt(offset, pv, cb, done);
    }
    HRESULT WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* done) override {
        return block_->WriteAt(offset, pv, cb, done);
    }

    std::shared_ptr<HGlobalBlock> block_;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
    return NewOnHGlobal<HGlobalStream>(hGlobal, fDeleteOnRelease, ppstm);
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
    return HGlobalUnder<HGlobalStream>(pstm, phglobal);
}
