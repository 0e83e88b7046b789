// What every stream of this layer is, whatever holds its bytes: a seek
// pointer of its own, reads and writes at it, copies to another stream, and
// no region locks. A stream says where its bytes are and whether they can
// still be used; size, commit, stat and clone are its own.
#pragma once

#include <cstdint>

#include "platform/com/storage_interfaces.h"
#include "platform/com/unknown_impl.h"

class StreamBase : public UnknownImpl<IStream, IID_ISequentialStream, IID_IStream> {
public:
    STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override;
    // Copies cb bytes (or up to the end) from the seek pointer to dest's.
    STDMETHOD(CopyTo)(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                      ULARGE_INTEGER* pcbWritten) override;
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

protected:
    explicit StreamBase(uint64_t pos) : pos_(pos) {}

    // S_OK while the bytes may be used; every call but the stream's own
    // answers this failure otherwise.
    virtual HRESULT Usable() const { return S_OK; }
    virtual uint64_t ByteSize() const = 0;
    // Reads and writes at an offset, *done 0 on entry; a failure moves nothing.
    virtual HRESULT ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* done) = 0;
    virtual HRESULT WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* done) = 0;

    uint64_t Position() const { return pos_; }

private:
    uint64_t pos_;
};
