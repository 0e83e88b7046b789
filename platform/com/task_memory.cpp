/*
 * Puts a header in front of each malloc block and hands out the address just past it. The
 * CoTaskMem functions do the work, stepping back to the header to resize or free a block. The
 * static IMalloc object forwards to them and reads the header itself for GetSize, so a block from
 * one route can be freed through the other, but its address cannot go to std::free.
 */
#include "platform/com/task_memory.h"

#include <cstdlib>
#include <limits>

#include "platform/com/unknown_impl.h"

namespace {

// Each block carries its requested size in a header of 16 bytes, so that the
// caller's part keeps the 16-byte alignment of malloc and GetSize can answer.
constexpr size_t kHeader = 16;

struct BlockHeader {
    size_t size;
    uint64_t reserved;
};
static_assert(sizeof(BlockHeader) == kHeader);

BlockHeader* HeaderOf(void* pv) { return reinterpret_cast<BlockHeader*>(static_cast<BYTE*>(pv) - kHeader); }

void* UserPart(BlockHeader* h) { return reinterpret_cast<BYTE*>(h) + kHeader; }

class TaskAllocator final : public IMalloc {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<IID_IMalloc>(static_cast<IMalloc*>(this), riid, ppv);
    }
    // The allocator is static: its count never frees it.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
    STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
    STDMETHODIMP_(void) Free(void* pv) override { CoTaskMemFree(pv); }
    STDMETHODIMP_(SIZE_T) GetSize(void* pv) override {
        return pv ? HeaderOf(pv)->size : static_cast<SIZE_T>(-1);
    }
    STDMETHODIMP_(int) DidAlloc(void* pv) override { return -1; }
    STDMETHODIMP_(void) HeapMinimize() override {}
};

TaskAllocator g_taskAllocator;

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T cb) {
    // Without this test cb + kHeader would wrap for a huge request, and malloc would return a
    // block smaller than the one asked for.
    if (cb > std::numeric_limits<size_t>::max() - kHeader) return nullptr;
    auto* h = static_cast<BlockHeader*>(std::malloc(cb + kHeader));
    if (!h) return nullptr;
    h->size = cb;
    h->reserved = 0;
    return UserPart(h);
}

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    if (!pv) return CoTaskMemAlloc(cb);
    if (cb == 0) {
        CoTaskMemFree(pv);
        return nullptr;
    }
    if (cb > std::numeric_limits<size_t>::max() - kHeader) return nullptr;
    // realloc carries the header along with the data, so just the size needs updating. On failure
    // the old block keeps both its place and its recorded size.
    auto* h = static_cast<BlockHeader*>(std::realloc(HeaderOf(pv), cb + kHeader));
    if (!h) return nullptr;
    h->size = cb;
    return UserPart(h);
}

void CoTaskMemFree(LPVOID pv) {
    if (pv) std::free(HeaderOf(pv));
}

HRESULT CoGetMalloc(DWORD memContext, IMalloc** out) {
    if (!out) return E_INVALIDARG;
    if (memContext != MEMCTX_TASK) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    *out = &g_taskAllocator;
    return S_OK;
}
