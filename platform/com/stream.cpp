// Stream elements of a compound file. A stream and its clones share the
// element; each has its own seek pointer.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/storage_objects.h"
#include "platform/com/task_memory.h"

namespace {

struct StreamShared final : StgOpenElement {
    StreamShared(StorageObject* p, StgNodePtr n, DWORD m) : parent(p), node(std::move(n)), mode(m) {
        parent->AddRef();
        node->opener = this;
    }
    ~StreamShared() {
        if (node->opener == this) node->opener = nullptr;
        parent->ForgetChild(this);
        parent->Release();
    }
    void MarkReverted() override { reverted = true; }
    bool Reverted() const { return reverted || parent->Reverted(); }

    StorageObject* parent;
    StgNodePtr node;
    DWORD mode;
    bool reverted = false;
};

class ElementStream final : public IStream {
public:
    ElementStream(std::shared_ptr<StreamShared> shared, uint64_t pos) : s_(std::move(shared)), pos_(pos) {}
    virtual ~ElementStream() = default;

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
        if (pcbRead) *pcbRead = 0;
        if (s_->Reverted()) return STG_E_REVERTED;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!StgModeReads(s_->mode)) return STG_E_ACCESSDENIED;
        const std::vector<BYTE>& data = *s_->node->data;
        ULONG n = 0;
        if (pos_ < data.size()) n = static_cast<ULONG>(std::min<uint64_t>(cb, data.size() - pos_));
        if (n) std::memcpy(pv, data.data() + pos_, n);
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (s_->Reverted()) return STG_E_REVERTED;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!StgModeWrites(s_->mode)) return STG_E_ACCESSDENIED;
        if (cb == 0) return S_OK;
        if (pos_ + cb > kStgMaxStreamSize) return STG_E_MEDIUMFULL;
        std::vector<BYTE>& data = CfbWritableData(*s_->node);
        if (pos_ + cb > data.size()) data.resize(static_cast<size_t>(pos_ + cb));
        std::memcpy(data.data() + pos_, pv, cb);
        pos_ += cb;
        s_->parent->Touch();
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        int64_t base;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
            case STREAM_SEEK_END: base = static_cast<int64_t>(s_->node->data->size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        int64_t target;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<uint64_t>(target);
        if (newPos) newPos->QuadPart = pos_;
        return S_OK;
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        if (!StgModeWrites(s_->mode)) return STG_E_ACCESSDENIED;
        if (size.QuadPart > kStgMaxStreamSize) return STG_E_MEDIUMFULL;
        if (size.QuadPart == s_->node->data->size()) return S_OK;
        CfbWritableData(*s_->node).resize(static_cast<size_t>(size.QuadPart));
        s_->parent->Touch();
        return S_OK;
    }

    STDMETHODIMP CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        return StgCopyStreamBytes(this, dest, cb, pcbRead, pcbWritten);
    }

    STDMETHODIMP Commit(DWORD flags) override {
        if (s_->Reverted()) return STG_E_REVERTED;
        if (flags & ~0xFu) return STG_E_INVALIDFLAG;
        return s_->parent->FlushIfDirect(!(flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE));
    }

    // Streams are always direct: nothing to drop.
    STDMETHODIMP Revert() override { return s_->Reverted() ? STG_E_REVERTED : S_OK; }

    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override {
        if (!out) return STG_E_INVALIDPOINTER;
        if (s_->Reverted()) return STG_E_REVERTED;
        if (flags & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
        std::memset(out, 0, sizeof *out);
        if (!(flags & STATFLAG_NONAME)) {
            out->pwcsName = StgAllocName(s_->node->name);
            if (!out->pwcsName) return STG_E_INSUFFICIENTMEMORY;
        }
        out->type = STGTY_STREAM;
        out->cbSize.QuadPart = s_->node->data->size();
        out->grfMode = s_->mode;
        return S_OK;
    }

    STDMETHODIMP Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (s_->Reverted()) return STG_E_REVERTED;
        *out = new (std::nothrow) ElementStream(s_, pos_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ULONG refs_ = 1;
    std::shared_ptr<StreamShared> s_;
    uint64_t pos_;
};

}  // namespace

IStream* StgNewElementStream(StorageObject* parent, const StgNodePtr& node, DWORD mode) {
    auto shared = std::make_shared<StreamShared>(parent, node, mode);
    parent->AdoptChild(shared.get());
    return new ElementStream(std::move(shared), 0);
}
