// A global memory block as the byte arrays and streams on global memory use
// it: a logical size within the block, grown on writes and freed with the
// last user when asked to.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/com/storage_interfaces.h"

class HGlobalBlock {
public:
    HGlobalBlock(HGLOBAL h, bool deleteOnRelease, uint64_t size)
        : h_(h), deleteOnRelease_(deleteOnRelease), size_(size) {}
    ~HGlobalBlock();
    HGlobalBlock(const HGlobalBlock&) = delete;
    HGlobalBlock& operator=(const HGlobalBlock&) = delete;

    // hGlobal 0 allocates a movable block of size 0. E_INVALIDARG for a bad handle.
    static HRESULT Make(HGLOBAL hGlobal, bool deleteOnRelease, std::shared_ptr<HGlobalBlock>* out);

    HGLOBAL Handle() const { return h_; }
    uint64_t Size() const { return size_; }
    // Sets the size exactly (the block is reallocated to it).
    HRESULT SetSize(uint64_t size);
    HRESULT ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* read);
    // Grows the block with room to spare when the write passes its end.
    HRESULT WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* written);

private:
    HRESULT Reserve(uint64_t capacity);

    HGLOBAL h_;
    bool deleteOnRelease_;
    uint64_t size_;
};

// Blocks on global memory stay below 2 GB.
constexpr uint64_t kHGlobalMaxSize = 0x7FFFFFFF;

// The body of CreateStreamOnHGlobal and CreateILockBytesOnHGlobal: a new
// Object (made from the block) over hGlobal. E_INVALIDARG for a null out.
template <class Object, class Interface>
HRESULT NewOnHGlobal(HGLOBAL hGlobal, BOOL deleteOnRelease, Interface** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::shared_ptr<HGlobalBlock> block;
    HRESULT hr = HGlobalBlock::Make(hGlobal, deleteOnRelease != FALSE, &block);
    if (FAILED(hr)) return hr;
    *out = new Object(std::move(block));
    return S_OK;
}

// The body of GetHGlobalFromStream and GetHGlobalFromILockBytes: the block
// under an Object. E_INVALIDARG for any other object.
template <class Object, class Interface>
HRESULT HGlobalUnder(Interface* object, HGLOBAL* out) {
    if (!out) return E_INVALIDARG;
    *out = 0;
    auto* mine = dynamic_cast<Object*>(object);
    if (!mine) return E_INVALIDARG;
    *out = mine->Handle();
    return S_OK;
}
