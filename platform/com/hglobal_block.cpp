// Global memory blocks under the byte arrays and streams on global memory.
#include "platform/com/hglobal_block.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/memory.h"

HGlobalBlock::~HGlobalBlock() {
    if (deleteOnRelease_ && h_) GlobalFree(h_);
}

HRESULT HGlobalBlock::Make(HGLOBAL hGlobal, bool deleteOnRelease, std::shared_ptr<HGlobalBlock>* out) {
    out->reset();
    uint64_t size = 0;
    if (hGlobal) {
        if (GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) return E_INVALIDARG;
        size = GlobalSize(hGlobal);
    } else {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
        if (!hGlobal) return E_OUTOFMEMORY;
    }
    *out = std::make_shared<HGlobalBlock>(hGlobal, deleteOnRelease, size);
    return S_OK;
}

HRESULT HGlobalBlock::Reserve(uint64_t capacity) {
    if (capacity > kHGlobalMaxSize) return STG_E_MEDIUMFULL;
    if (capacity == 0 || capacity <= GlobalSize(h_)) return S_OK;
    if (!GlobalReAlloc(h_, static_cast<SIZE_T>(capacity), GMEM_MOVEABLE)) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT HGlobalBlock::SetSize(uint64_t size) {
    if (size > kHGlobalMaxSize) return STG_E_MEDIUMFULL;
    // A block reallocated to 0 would be discarded; an empty stream keeps its block.
    if (size != 0 && size != GlobalSize(h_) &&
        !GlobalReAlloc(h_, static_cast<SIZE_T>(size), GMEM_MOVEABLE))
        return E_OUTOFMEMORY;
    if (size > size_) {
        BYTE* p = static_cast<BYTE*>(GlobalLock(h_));
        if (!p) return E_OUTOFMEMORY;
        std::memset(p + size_, 0, static_cast<size_t>(size - size_));
        GlobalUnlock(h_);
    }
    size_ = size;
    return S_OK;
}

HRESULT HGlobalBlock::ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* read) {
    if (read) *read = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (offset >= size_ || cb == 0) return S_OK;
    ULONG n = static_cast<ULONG>(std::min<uint64_t>(cb, size_ - offset));
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h_));
    if (!p) return E_OUTOFMEMORY;
    std::memcpy(pv, p + offset, n);
    GlobalUnlock(h_);
    if (read) *read = n;
    return S_OK;
}

HRESULT HGlobalBlock::WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* written) {
    if (written) *written = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    uint64_t end = offset + cb;
    if (offset > kHGlobalMaxSize || end > kHGlobalMaxSize) return STG_E_MEDIUMFULL;
    if (end > GlobalSize(h_)) {
        uint64_t room = std::max<uint64_t>(end, std::min<uint64_t>(kHGlobalMaxSize, GlobalSize(h_) * 2));
        HRESULT hr = Reserve(room);
        if (FAILED(hr)) return hr;
    }
    BYTE* p = static_cast<BYTE*>(GlobalLock(h_));
    if (!p) return E_OUTOFMEMORY;
    if (offset > size_) std::memset(p + size_, 0, static_cast<size_t>(offset - size_));
    std::memcpy(p + offset, pv, cb);
    GlobalUnlock(h_);
    size_ = std::max(size_, end);
    if (written) *written = cb;
    return S_OK;
}
