// The seek pointer, reads, writes and copies every stream shares.
#include "platform/com/stream_base.h"

#include <algorithm>
#include <vector>

STDMETHODIMP StreamBase::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    HRESULT hr = Usable();
    if (FAILED(hr)) return hr;
    ULONG n = 0;
    hr = ReadAt(pos_, pv, cb, &n);
    // ReadAt leaves n at 0 on failure, so the position then stays where it was.
    pos_ += n;
    if (pcbRead) *pcbRead = n;
    return hr;
}

STDMETHODIMP StreamBase::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    HRESULT hr = Usable();
    if (FAILED(hr)) return hr;
    ULONG n = 0;
    hr = WriteAt(pos_, pv, cb, &n);
    pos_ += n;
    if (pcbWritten) *pcbWritten = n;
    return hr;
}

STDMETHODIMP StreamBase::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) {
    HRESULT hr = Usable();
    if (FAILED(hr)) return hr;
    int64_t base;
    switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(ByteSize()); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    int64_t target;
    // Only overflow and positions before the start are refused; one beyond the end is allowed. At
    // position 10, a move of -11 fails and leaves 10.
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<uint64_t>(target);
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
}

STDMETHODIMP StreamBase::CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                ULARGE_INTEGER* pcbWritten) {
    HRESULT hr = Usable();
    if (FAILED(hr)) return hr;
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!dest) return STG_E_INVALIDPOINTER;
    // Copies go through this buffer in pieces: 150,000 bytes take 65,536, 65,536 and 18,928.
    std::vector<BYTE> buf(64 * 1024);
    uint64_t left = cb.QuadPart, readTotal = 0, writtenTotal = 0;
    while (left > 0) {
        ULONG want = static_cast<ULONG>(std::min<uint64_t>(left, buf.size()));
        ULONG got = 0;
        hr = Read(buf.data(), want, &got);
        // Reading nothing means the end of the source. hr is then a success, so asking for more
        // than remains gives S_OK and smaller totals.
        if (FAILED(hr) || got == 0) break;
        readTotal += got;
        ULONG wrote = 0;
        hr = dest->Write(buf.data(), got, &wrote);
        writtenTotal += wrote;
        if (FAILED(hr)) break;
        // readTotal already includes the whole piece, since the source's position has moved past
        // it; the two totals then differ by what dest did not take.
        if (wrote < got) {
            hr = STG_E_MEDIUMFULL;
            break;
        }
        left -= got;
    }
    if (pcbRead) pcbRead->QuadPart = readTotal;
    if (pcbWritten) pcbWritten->QuadPart = writtenTotal;
    // Folds other success codes into S_OK.
    return FAILED(hr) ? hr : S_OK;
}
