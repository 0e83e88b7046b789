// Stream elements of a compound file. A stream and its clones share the
// element; each has its own seek pointer.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/storage_objects.h"
#include "platform/com/stream_base.h"

namespace {

// Lives as long as any stream or clone holds it. It keeps the parent alive by a reference, while
// the parent holds only a raw pointer back, which the destructor must withdraw.
struct StreamShared final : StgOpenElement {
    StreamShared(StorageObject* p, StgNodePtr n, DWORD m) : parent(p), node(std::move(n)), mode(m) {
        parent->AddRef();
        node->opener = this;
    }
    ~StreamShared() {
        // Another element may have become the node's opener since; its mark must stay.
        if (node->opener == this) node->opener = nullptr;
        // Before Release, which may destroy the parent.
        parent->ForgetChild(this);
        parent->Release();
    }
    void MarkReverted() override { reverted = true; }
    // Asks the parent too, so a reverted storage disables its streams.
    bool Reverted() const { return reverted || parent->Reverted(); }

    StorageObject* parent;
    StgNodePtr node;
    DWORD mode;
    bool reverted = false;
};

class ElementStream final : public StreamBase {
public:
    ElementStream(std::shared_ptr<StreamShared> shared, uint64_t pos) : StreamBase(pos), s_(std::move(shared)) {}

    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        if (!StgModeWrites(s_->mode)) return STG_E_ACCESSDENIED;
        if (size.QuadPart > kStgMaxStreamSize) return STG_E_MEDIUMFULL;
        // An unchanged size returns before Touch, so it does not count as a change. Growing below
        // fills with zeros.
        if (size.QuadPart == s_->node->data->size()) return S_OK;
        CfbWritableData(*s_->node).resize(static_cast<size_t>(size.QuadPart));
        s_->parent->Touch();
        return S_OK;
    }

    STDMETHODIMP Commit(DWORD flags) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        if (flags & ~0xFu) return STG_E_INVALIDFLAG;
        // The flag is inverted: committing merely to the cache passes sync as false.
        return s_->parent->FlushIfDirect(!(flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE));
    }

    // Streams are always direct: nothing to drop.
    STDMETHODIMP Revert() override { return Usable(); }

    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        if (s_->Reverted()) return STG_E_REVERTED;
        HRESULT hr = StgBeginStat(out, flags, STGTY_STREAM, s_->node->name);
        if (FAILED(hr)) return hr;
        out->cbSize.QuadPart = s_->node->data->size();
        out->grfMode = s_->mode;
        return S_OK;
    }

    // The clone starts at this stream's position and then moves independently; data, mode and
    // reverted state stay shared.
    STDMETHODIMP Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (s_->Reverted()) return STG_E_REVERTED;
        *out = new (std::nothrow) ElementStream(s_, Position());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    HRESULT Usable() const override { return s_->Reverted() ? STG_E_REVERTED : S_OK; }
    uint64_t ByteSize() const override { return s_->node->data->size(); }

    HRESULT ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* done) override {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!StgModeReads(s_->mode)) return STG_E_ACCESSDENIED;
        const std::vector<BYTE>& data = *s_->node->data;
        ULONG n = 0;
        // The minimum is taken in 64 bits, and being at most cb it fits a ULONG. With 10 bytes,
        // offset 8 and cb 5, n is 2; at or past the end it stays 0 and the read succeeds.
        if (offset < data.size()) n = static_cast<ULONG>(std::min<uint64_t>(cb, data.size() - offset));
        if (n) std::memcpy(pv, data.data() + offset, n);
        *done = n;
        return S_OK;
    }

    HRESULT WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* done) override {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!StgModeWrites(s_->mode)) return STG_E_ACCESSDENIED;
        // Leaves before the resize, so an empty write beyond the end does not lengthen the stream.
        if (cb == 0) return S_OK;
        if (offset + cb > kStgMaxStreamSize) return STG_E_MEDIUMFULL;
        std::vector<BYTE>& data = CfbWritableData(*s_->node);
        // A write past the end zero-fills the gap: 4 bytes at offset 20 of a 10-byte stream make
        // 24, with 10 to 19 zero.
        if (offset + cb > data.size()) data.resize(static_cast<size_t>(offset + cb));
        std::memcpy(data.data() + offset, pv, cb);
        s_->parent->Touch();
        *done = cb;
        return S_OK;
    }

    std::shared_ptr<StreamShared> s_;
};

}  // namespace

IStream* StgNewElementStream(StorageObject* parent, const StgNodePtr& node, DWORD mode) {
    auto shared = std::make_shared<StreamShared>(parent, node, mode);
    // Registers the raw pointer that ~StreamShared later takes back through ForgetChild.
    parent->AdoptChild(shared.get());
    return new ElementStream(std::move(shared), 0);
}
