/*
 * Saves an object's metafile picture in a storage and loads it back, with one stream for the
 * content aspect and one for the icon aspect. Writer and reader get the stream name from the same
 * function, so a picture is found again under its aspect. A stream is a header followed by exactly
 * the number of picture bytes the header gives.
 */
#include "platform/com/presentation_cache.h"

#include <cstring>

#include "platform/com/format_etc.h"

namespace {

constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kLargestPicture = 0x10000000;

}  // namespace

LPCOLESTR PresentationStreamName(DWORD aspect) {
    switch (aspect) {
        case DVASPECT_CONTENT: return u"\x0002OlePres000";
        case DVASPECT_ICON: return u"\x0002OlePres001";
        // Null for other aspects makes both callers return E_INVALIDARG.
        default: return nullptr;
    }
}

HRESULT WritePresentation(IStorage* storage, const CachedPicture& picture) {
    LPCOLESTR name = PresentationStreamName(picture.aspect);
    if (!storage || !name) return E_INVALIDARG;
    if (picture.bits.size() > kLargestPicture) return E_INVALIDARG;
    IStream* s = nullptr;
    // STGM_CREATE replaces an earlier stream, so no old tail can break the reader's exact size
    // check.
    HRESULT hr = storage->CreateStream(name, kMode | STGM_CREATE, 0, 0, &s);
    if (FAILED(hr)) return hr;
    PresentationHeader h{CF_METAFILEPICT, picture.aspect, -1, 0, picture.cx, picture.cy,
                         static_cast<DWORD>(picture.bits.size())};
    ULONG n = 0;
    hr = s->Write(&h, sizeof h, &n);
    if (SUCCEEDED(hr) && !picture.bits.empty())
        hr = s->Write(picture.bits.data(), static_cast<ULONG>(picture.bits.size()), &n);
    s->Release();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadPresentation(IStorage* storage, DWORD aspect, CachedPicture* out) {
    LPCOLESTR name = PresentationStreamName(aspect);
    if (!storage || !name || !out) return E_INVALIDARG;
    *out = CachedPicture{};
    IStream* s = nullptr;
    // Every failure to open, not just a missing stream, comes back as OLE_E_BLANK.
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return OLE_E_BLANK;
    PresentationHeader h{};
    ULONG n = 0;
    HRESULT hr = s->Read(&h, sizeof h, &n);
    STATSTG st{};
    if (SUCCEEDED(hr)) hr = s->Stat(&st, STATFLAG_NONAME);
    // The size must be what the stream holds after the header.
    if (SUCCEEDED(hr) && (n != sizeof h || h.format != CF_METAFILEPICT || h.aspect != aspect ||
                          h.size > kLargestPicture || st.cbSize.QuadPart != sizeof h + static_cast<ULONGLONG>(h.size)))
        hr = STG_E_DOCFILECORRUPT;
    if (SUCCEEDED(hr)) {
        out->bits.resize(h.size);
        if (h.size) hr = s->Read(out->bits.data(), h.size, &n);
        // With h.size 0, n still holds the header's length, so comparing it would reject a valid
        // empty picture.
        if (SUCCEEDED(hr) && h.size && n != h.size) hr = STG_E_DOCFILECORRUPT;
    }
    s->Release();
    // A failed read leaves an empty picture, never a partly filled one.
    if (FAILED(hr)) {
        *out = CachedPicture{};
        return hr;
    }
    out->aspect = aspect;
    out->cx = h.cx;
    out->cy = h.cy;
    return S_OK;
}
