/*
 * Moves integers, class identifiers and child records between objects and an IStream, low byte
 * first whatever the machine's byte order. The integer and identifier helpers go through
 * ReadStreamBytes and WriteStreamBytes, which turn a short transfer into an error, so callers need
 * to test only the HRESULT. A child is loaded by creating it from its class identifier, letting
 * its IPersistStream read the record, then asking it for its child link; the identifier itself is
 * read and written apart from that record.
 */
#include "core/component/child_blocks.h"

#include "core/component/class_table.h"

// Shared by all guards, so nested blocks of different objects count together: the 33rd live guard
// raises it to 33 and gets false from Entered().
int BlockNestingGuard::depth_ = 0;

HRESULT ReadStreamBytes(IStream* stream, void* data, ULONG size) {
    if (size == 0) return S_OK;
    ULONG read = 0;
    HRESULT hr = stream->Read(data, size, &read);
    if (FAILED(hr)) return hr;
    // IStream::Read may report success with fewer bytes at the end of the stream, so the count
    // decides.
    return read == size ? S_OK : STG_E_DOCFILECORRUPT;
}

HRESULT WriteStreamBytes(IStream* stream, const void* data, ULONG size) {
    if (size == 0) return S_OK;
    ULONG written = 0;
    HRESULT hr = stream->Write(data, size, &written);
    if (FAILED(hr)) return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadStreamU16(IStream* stream, WORD* value) {
    BYTE b[2];
    HRESULT hr = ReadStreamBytes(stream, b, 2);
    *value = SUCCEEDED(hr) ? static_cast<WORD>(b[0] | b[1] << 8) : 0;
    return hr;
}

HRESULT WriteStreamU16(IStream* stream, WORD value) {
    const BYTE b[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    return WriteStreamBytes(stream, b, 2);
}

// Only the top byte is widened to DWORD before its shift, since 0x80 << 24 as an int would reach
// the sign bit. Bytes 78 56 34 12 give 0x12345678; a failed read gives 0.
HRESULT ReadStreamU32(IStream* stream, DWORD* value) {
    BYTE b[4];
    HRESULT hr = ReadStreamBytes(stream, b, 4);
    *value = SUCCEEDED(hr) ? static_cast<DWORD>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24) : 0;
    return hr;
}

HRESULT WriteStreamU32(IStream* stream, DWORD value) {
    const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                       static_cast<BYTE>(value >> 24)};
    return WriteStreamBytes(stream, b, 4);
}

HRESULT ReadStreamClsid(IStream* stream, CLSID* value) {
    WORD w2 = 0, w3 = 0;
    HRESULT hr = ReadStreamU32(stream, &value->Data1);
    if (SUCCEEDED(hr)) hr = ReadStreamU16(stream, &w2);
    if (SUCCEEDED(hr)) hr = ReadStreamU16(stream, &w3);
    value->Data2 = w2;
    value->Data3 = w3;
    if (SUCCEEDED(hr)) hr = ReadStreamBytes(stream, value->Data4, 8);
    return hr;
}

// Field by field, 4 + 2 + 2 + 8 bytes: the three integers go low byte first, Data4 as it stands.
HRESULT WriteStreamClsid(IStream* stream, REFCLSID value) {
    HRESULT hr = WriteStreamU32(stream, value.Data1);
    if (SUCCEEDED(hr)) hr = WriteStreamU16(stream, value.Data2);
    if (SUCCEEDED(hr)) hr = WriteStreamU16(stream, value.Data3);
    if (SUCCEEDED(hr)) hr = WriteStreamBytes(stream, value.Data4, 8);
    return hr;
}

// Position 10 in a stream of 64 bytes gives 54; a position past the end gives 0 instead of a
// wrapped difference.
HRESULT StreamRemainingBytes(IStream* stream, ULONGLONG* left) {
    *left = 0;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER here{}, end{};
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_CUR, &here);
    if (FAILED(hr)) return hr;
    hr = stream->Seek(zero, STREAM_SEEK_END, &end);
    if (FAILED(hr)) return hr;
    // Finding the end moved the stream, so the old position must be restored before the caller
    // reads on.
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(here.QuadPart);
    hr = stream->Seek(back, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    *left = end.QuadPart > here.QuadPart ? end.QuadPart - here.QuadPart : 0;
    return S_OK;
}

HRESULT ReadBlockCount(IStream* stream, const BlockNestingGuard& level, DWORD* count) {
    *count = 0;
    if (!stream) return E_POINTER;
    if (!level.Entered()) return STG_E_DOCFILECORRUPT;
    return ReadStreamU32(stream, count);
}

HRESULT ChildLinkOf(IUnknown* object, IVChildLink** out) {
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    IVFrameworkObject* framework = nullptr;
    if (FAILED(object->QueryInterface(IID_IVFrameworkObject, reinterpret_cast<void**>(&framework))) || !framework)
        return E_INVALIDARG;
    // The link's map entry carries only the child lookup bit (2), which an ordinary query (kind 1)
    // does not select; kind 6 includes it.
    HRESULT hr = framework->InternalQueryInterface(kLookupKindForward, IID_IVChildLink, reinterpret_cast<void**>(out));
    framework->Release();
    if (FAILED(hr) || !*out) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT StoredClassOf(IVChildLink* child, CLSID* out) {
    *out = GUID_NULL;
    IPersistStream* persist = nullptr;
    HRESULT hr = child->QueryObject(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    hr = persist->GetClassID(out);
    persist->Release();
    return hr;
}

HRESULT SaveChildRecord(IStream* stream, IVChildLink* child, BOOL clearDirty) {
    IPersistStream* persist = nullptr;
    HRESULT hr = child->QueryObject(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    hr = persist->Save(stream, clearDirty);
    persist->Release();
    return hr;
}

HRESULT LoadChildRecord(IStream* stream, REFCLSID clsid, IVChildLink** out) {
    *out = nullptr;
    IPersistStream* persist = nullptr;
    HRESULT hr = CreateRegisteredObject(clsid, nullptr, IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    if (!persist) return E_NOINTERFACE;
    hr = persist->Load(stream);
    // The link is taken only after a successful load, so after a failed one the Release below
    // drops the sole reference held here.
    if (SUCCEEDED(hr)) hr = ChildLinkOf(persist, out);
    // The object lives on through the link's internal reference alone.
    persist->Release();
    return hr;
}
