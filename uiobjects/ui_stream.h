// CVUIStream: the memory stream through which a root of the user-interface
// objects is saved into and loaded from global memory, a file image or a
// resource. Read and Write move the position forward; a write past the end
// grows the block in steps of at least 8,192 bytes, so a saved image is a
// whole number of steps long with zeros after the tree. Seek moves within the
// block and Stat gives its size, so that readers check every length against
// the bytes left before allocating.
#pragma once

#include "core/component/com_object.h"
#include "platform/com/storage_interfaces.h"
#include "uiobjects/ui_ids.h"

constexpr ULONG kUIStreamStep = 8192;

// The stream's own interface, after IUnknown.
struct IVUIStream : IUnknown {
    // Takes the block (size 0: the block's own size) and locks it.
    // E_UNEXPECTED without a block, E_OUTOFMEMORY when it cannot be locked.
    STDMETHOD(AttachGlobal)(HGLOBAL block, ULONG size) PURE;  // 3
    // The same for a loaded resource, read only.
    STDMETHOD(AttachResource)(HGLOBAL resource, ULONG size) PURE;  // 4
    // Unlocks the block and hands it over; the stream is empty after.
    STDMETHOD(DetachGlobal)(HGLOBAL* block) PURE;  // 5
    // A new zero-filled movable block of size bytes (0: one step).
    STDMETHOD(CreateNew)(ULONG size) PURE;  // 6
};

class CVUIStream : public CVCOMObject, public CVInterface<IStream>, public CVInterface<IVUIStream> {
    PLX_FRAMEWORK_CLASS(CVUIStream)

public:
    ~CVUIStream();

    // IStream.
    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_FAIL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_FAIL; }
    STDMETHODIMP Commit(DWORD) override { return E_FAIL; }
    STDMETHODIMP Revert() override { return E_FAIL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    STDMETHODIMP Stat(STATSTG* stat, DWORD flags) override;
    STDMETHODIMP Clone(IStream**) override { return E_FAIL; }

    // IVUIStream.
    STDMETHODIMP AttachGlobal(HGLOBAL block, ULONG size) override;
    STDMETHODIMP AttachResource(HGLOBAL resource, ULONG size) override;
    STDMETHODIMP DetachGlobal(HGLOBAL* block) override;
    STDMETHODIMP CreateNew(ULONG size) override;

    ULONG Position() const { return position_; }

private:
    void ReleaseMemory();

    HGLOBAL memory_ = 0;
    BYTE* data_ = nullptr;
    ULONG position_ = 0;
    ULONG size_ = 0;
    bool fromResource_ = false;
};

// A new stream with one reference on each interface asked, or null.
CVUIStream* NewUIStream();
void ReleaseUIStream(CVUIStream* stream);
