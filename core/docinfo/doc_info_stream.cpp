/*
 * Holds a property set in memory and ties it to one stream of a compound file. The constructor
 * opens the stream and fills the set; the value methods then work on the set alone. Changes reach
 * the stream only through SaveDocInfoStream.
 */
#include "core/docinfo/doc_info_stream.h"

#include <cstring>

#include "core/docinfo/pictures.h"

const OLECHAR kDocInfoStreamName[] = u"PlexaInformation";

CDocInfoStream::CDocInfoStream(IStorage* storage, bool create) {
    set_ = new CPropertySet;
    HRESULT hr = set_->InitNewPropertySet();
    if (SUCCEEDED(hr) && storage) {
        storage->AddRef();
        storage_ = storage;
        DWORD mode = (create ? STGM_READWRITE : STGM_READ) | STGM_SHARE_EXCLUSIVE;
        hr = storage->OpenStream(kDocInfoStreamName, nullptr, mode, 0, &stream_);
        // A stream just created has nothing to read, so the set stays as InitNewPropertySet left
        // it.
        if (hr == STG_E_FILENOTFOUND && create) {
            hr = storage->CreateStream(kDocInfoStreamName, mode | STGM_CREATE, 0, 0, &stream_);
        } else if (SUCCEEDED(hr)) {
            hr = set_->ReadPropertySet(stream_);
        }
    }
    if (FAILED(hr)) {
        delete set_;
        set_ = nullptr;
    }
    openResult_ = hr;
}

CDocInfoStream::~CDocInfoStream() {
    delete set_;
    if (stream_) stream_->Release();
    if (storage_) storage_->Release();
}

HRESULT CDocInfoStream::SaveDocInfoStream() {
    if (!stream_ || !set_) return E_UNEXPECTED;
    return set_->WritePropertySet(stream_);
}

const BYTE* CDocInfoStream::GetDocInfoValue(DWORD id) {
    return set_ ? set_->GetPropertyValue(FMTID_PlexaInformation, id) : nullptr;
}

HRESULT CDocInfoStream::SetDocInfoValue(DWORD id, const BYTE* value) {
    if (!set_) return E_UNEXPECTED;
    return set_->SetPropertyValue(FMTID_PlexaInformation, id, value);
}

HICON CDocInfoStream::GetDocInfoIcon(int size) {
    const BYTE* value = GetDocInfoValue(kDocInfoIcon);
    if (!value) return 0;
    DWORD type = 0, length = 0;
    // A value starts with a 4-byte type and a 4-byte length, so the icon image begins at byte 8.
    std::memcpy(&type, value, 4);
    if (type != kPropTypeBlob) return 0;
    std::memcpy(&length, value + 4, 4);
    CIconImage image;
    if (!image.LoadIconImageFromMemory(value + 8, length)) return 0;
    return image.MakeIconFromImage(size);
}

HRESULT CopyDocInfoStream(CDocInfoStream* from, IStorage* target) {
    if (!from || !target) return E_INVALIDARG;
    CDocInfoStream to(target, true);
    if (!to.HasSet()) return FAILED(to.OpenResult()) ? to.OpenResult() : E_UNEXPECTED;
    for (DWORD id : {kDocInfoIcon, kDocInfoPicture}) {
        const BYTE* value = from->GetDocInfoValue(id);
        // A property the source lacks is skipped, so a value that the target's existing stream
        // already holds under that id stays.
        if (!value) continue;
        HRESULT hr = to.SetDocInfoValue(id, value);
        if (FAILED(hr)) return hr;
    }
    return to.SaveDocInfoStream();
}
