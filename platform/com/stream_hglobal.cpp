// Streams on global memory (CreateStreamOnHGlobal). Clones share the block
// and its size; each has its own seek pointer.
#include <cstring>
#include <memory>
#include <new>

#include "platform/com/hglobal_block.h"
#include "platform/com/storage_objects.h"

namespace {

class HGlobalStream final : public IStream {
public:
    HGlobalStream(std::shared_ptr<HGlobalBlock> block, uint64_t pos) : block_(std::move(block)), pos_(pos) {}
    virtual ~HGlobalStream() = default;
    HGLOBAL Handle() const { return block_->Handle(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *ppv = static_cast<IStream*>(this);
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

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        ULONG n = 0;
        HRESULT hr = block_->ReadAt(pos_, pv, cb, &n);
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return hr;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        ULONG n = 0;
        HRESULT hr = block_->WriteAt(pos_, pv, cb, &n);
        pos_ += n;
        if (pcbWritten) *pcbWritten = n;
        return hr;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
        int64_t base;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
            case STREAM_SEEK_END: base = static_cast<int64_t>(block_->Size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        int64_t target;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<uint64_t>(target);
        if (newPos) newPos->QuadPart = pos_;
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return block_->SetSize(size.QuadPart); }
    STDMETHODIMP CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) override {
        return StgCopyStreamBytes(this, dest, cb, pcbRead, pcbWritten);
    }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        if (flags & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
        std::memset(out, 0, sizeof *out);
        out->type = STGTY_STREAM;
        out->cbSize.QuadPart = block_->Size();
        out->grfMode = STGM_READWRITE;
        return S_OK;
    }
    STDMETHODIMP Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) HGlobalStream(block_, pos_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ULONG refs_ = 1;
    std::shared_ptr<HGlobalBlock> block_;
    uint64_t pos_;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
    if (!ppstm) return E_INVALIDARG;
    *ppstm = nullptr;
    HGlobalBlock* block = nullptr;
    HRESULT hr = HGlobalBlock::Make(hGlobal, fDeleteOnRelease != FALSE, &block);
    if (FAILED(hr)) return hr;
    *ppstm = new HGlobalStream(std::shared_ptr<HGlobalBlock>(block), 0);
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
    if (!phglobal) return E_INVALIDARG;
    *phglobal = 0;
    auto* mine = dynamic_cast<HGlobalStream*>(pstm);
    if (!mine) return E_INVALIDARG;
    *phglobal = mine->Handle();
    return S_OK;
}
