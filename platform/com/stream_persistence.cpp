/*
 * Converts a class id to and from 16 stream bytes through a local buffer, and saves an object by
 * writing its class id first and the object's own data after it.
 */
#include "platform/com/stream_persistence.h"

#include <cstring>

namespace {

void PutClass(BYTE* b, const CLSID& c) {
    std::memcpy(b, &c.Data1, 4);
    std::memcpy(b + 4, &c.Data2, 2);
    std::memcpy(b + 6, &c.Data3, 2);
    std::memcpy(b + 8, c.Data4, 8);
}

}  // namespace

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid) {
    if (!stream) return E_INVALIDARG;
    BYTE b[16];
    PutClass(b, clsid);
    ULONG written = 0;
    const HRESULT hr = stream->Write(b, sizeof b, &written);
    if (FAILED(hr)) return hr;
    return written == sizeof b ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid) {
    if (!stream || !clsid) return E_INVALIDARG;
    *clsid = GUID_NULL;
    BYTE b[16];
    ULONG read = 0;
    const HRESULT hr = stream->Read(b, sizeof b, &read);
    if (FAILED(hr)) return hr;
    // A short read leaves *clsid at GUID_NULL, since the fields are copied out only once all 16
    // bytes have arrived.
    if (read != sizeof b) return STG_E_READFAULT;
    std::memcpy(&clsid->Data1, b, 4);
    std::memcpy(&clsid->Data2, b + 4, 2);
    std::memcpy(&clsid->Data3, b + 6, 2);
    std::memcpy(clsid->Data4, b + 8, 8);
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream) {
    if (!object || !stream) return E_INVALIDARG;
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    // Each step needs the one before: a failing GetClassID leaves the stream untouched, a failing
    // Save leaves the class id already written.
    if (SUCCEEDED(hr)) hr = WriteClassStm(stream, clsid);
    if (SUCCEEDED(hr)) hr = object->Save(stream, TRUE);
    return hr;
}
