#include "uiobjects/ui_stream.h"

#include <algorithm>
#include <cstring>

#include "core/component/class_table.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"

PLX_DEFINE_CLASS(CVUIStream, CVCOMObject, CLSID_CVUIStream, IID_IVUIStream, kClassKindUIStream, 0)
PLX_INTERFACE_MAP_BEGIN(CVUIStream)
PLX_INTERFACE(0x104, IID_IStream, CVInterface<IStream>)
PLX_INTERFACE(0x104, IID_IVUIStream, CVInterface<IVUIStream>)
PLX_INTERFACE_MAP_END()

CVUIStream::~CVUIStream() { ReleaseMemory(); }

void CVUIStream::ReleaseMemory() {
    if (memory_) {
        if (fromResource_) {
            FreeResource(memory_);
        } else {
            GlobalUnlock(memory_);
            GlobalFree(memory_);
        }
    }
    memory_ = 0;
    data_ = nullptr;
    position_ = size_ = 0;
    fromResource_ = false;
}

STDMETHODIMP CVUIStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!data_) return STG_E_ACCESSDENIED;
    const ULONG n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    if (read) *read = n;
    return S_OK;
}

STDMETHODIMP CVUIStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!data_ || fromResource_) return STG_E_ACCESSDENIED;
    ULONG room = size_ - position_;
    if (count > room) {
        const ULONGLONG want = static_cast<ULONGLONG>(position_) + count - size_;
        const ULONGLONG grown = static_cast<ULONGLONG>(size_) + std::max<ULONGLONG>(want, kUIStreamStep);
        if (grown <= 0xFFFFFFFFull) {
            GlobalUnlock(memory_);
            data_ = nullptr;
            if (HGLOBAL bigger = GlobalReAlloc(memory_, static_cast<SIZE_T>(grown), GMEM_MOVEABLE | GMEM_ZEROINIT)) {
                memory_ = bigger;
                size_ = static_cast<ULONG>(grown);
            }
            data_ = static_cast<BYTE*>(GlobalLock(memory_));
            if (!data_) return E_OUTOFMEMORY;
        }
        room = size_ - position_;
    }
    const ULONG n = std::min(count, room);
    std::memcpy(data_ + position_, buffer, n);
    position_ += n;
    if (written) *written = n;
    return S_OK;
}

STDMETHODIMP CVUIStream::AttachGlobal(HGLOBAL block, ULONG size) {
    ReleaseMemory();
    if (!block) return E_UNEXPECTED;
    memory_ = block;
    const SIZE_T own = GlobalSize(block);
    size_ = static_cast<ULONG>(size == 0 || size > own ? own : size);
    data_ = static_cast<BYTE*>(GlobalLock(block));
    if (!data_) {
        memory_ = 0;
        size_ = 0;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

STDMETHODIMP CVUIStream::AttachResource(HGLOBAL resource, ULONG size) {
    ReleaseMemory();
    if (!resource) return E_UNEXPECTED;
    data_ = static_cast<BYTE*>(LockResource(resource));
    if (!data_) return E_OUTOFMEMORY;
    memory_ = resource;
    size_ = size;
    fromResource_ = true;
    return S_OK;
}

STDMETHODIMP CVUIStream::DetachGlobal(HGLOBAL* block) {
    if (!block) return E_UNEXPECTED;
    *block = 0;
    if (memory_ && !fromResource_) {
        GlobalUnlock(memory_);
        *block = memory_;
        memory_ = 0;
    }
    ReleaseMemory();
    return S_OK;
}

STDMETHODIMP CVUIStream::CreateNew(ULONG size) {
    ReleaseMemory();
    HGLOBAL block = GlobalAlloc(GHND, size ? size : kUIStreamStep);
    if (!block) return E_OUTOFMEMORY;
    return AttachGlobal(block, 0);
}

STDMETHODIMP CVUIStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    LONGLONG base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = position_;
    else if (origin == STREAM_SEEK_END)
        base = size_;
    else if (origin != STREAM_SEEK_SET)
        return STG_E_INVALIDFUNCTION;
    const LONGLONG at = base + move.QuadPart;
    if (at < 0 || at > static_cast<LONGLONG>(size_)) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONG>(at);
    if (position) position->QuadPart = position_;
    return S_OK;
}

STDMETHODIMP CVUIStream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    return S_OK;
}

CVUIStream* NewUIStream() {
    CVCOMObject* object = CVUIStream::Create(nullptr);
    return static_cast<CVUIStream*>(object);
}

void ReleaseUIStream(CVUIStream* stream) {
    if (stream) stream->OwnUnknown()->Release();
}
