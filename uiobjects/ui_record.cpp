#include "uiobjects/ui_record.h"

#include <cstring>
#include <vector>

#include "uiobjects/ui_stream.h"

HRESULT UIText::Put(const char* text) {
    if (!text || !*text) {
        clear();
        return S_OK;
    }
    const size_t n = std::strlen(text);
    if (n > kUITextMax) return E_INVALIDARG;
    text_.assign(text, n);
    present_ = true;
    PadShortAmpersand();
    return S_OK;
}

void UIText::PadShortAmpersand() {
    if (present_ && !text_.empty() && text_.size() < 3 && text_[0] == '&') text_.push_back(' ');
}

bool StreamBytesLeft(IStream* stream, ULONGLONG* left) {
    IVUIStream* own = nullptr;
    if (SUCCEEDED(stream->QueryInterface(IID_IVUIStream, reinterpret_cast<void**>(&own))) && own) {
        ULONG n = 0;
        const HRESULT hr = own->BytesLeft(&n);
        own->Release();
        if (SUCCEEDED(hr)) {
            *left = n;
            return true;
        }
        return false;
    }
    LARGE_INTEGER zero{};
    ULARGE_INTEGER at{};
    STATSTG stat{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &at))) return false;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    *left = stat.cbSize.QuadPart > at.QuadPart ? stat.cbSize.QuadPart - at.QuadPart : 0;
    return true;
}

UIRecordReader::UIRecordReader(IStream* stream) : stream_(stream), left_(0) {
    sized_ = StreamBytesLeft(stream, &left_);
}

HRESULT UIRecordReader::Bytes(void* out, ULONG count) {
    if (count == 0) return S_OK;
    if (sized_ && count > left_) return STG_E_DOCFILECORRUPT;
    ULONG read = 0;
    const HRESULT hr = stream_->Read(out, count, &read);
    if (FAILED(hr)) return hr;
    if (read != count) return STG_E_DOCFILECORRUPT;
    if (sized_) left_ -= count;
    return S_OK;
}

HRESULT UIRecordReader::U16(WORD* out) { return Bytes(out, 2); }
HRESULT UIRecordReader::I16(SHORT* out) { return Bytes(out, 2); }
HRESULT UIRecordReader::U32(DWORD* out) { return Bytes(out, 4); }
HRESULT UIRecordReader::Clsid(CLSID* out) {
    BYTE b[16];
    if (HRESULT hr = Bytes(b, 16); FAILED(hr)) return hr;
    std::memcpy(&out->Data1, b, 4);
    std::memcpy(&out->Data2, b + 4, 2);
    std::memcpy(&out->Data3, b + 6, 2);
    std::memcpy(out->Data4, b + 8, 8);
    return S_OK;
}

HRESULT UIRecordReader::Version(WORD expected) {
    WORD v = 0;
    if (HRESULT hr = U16(&v); FAILED(hr)) return hr;
    return v == expected ? S_OK : STG_E_OLDFORMAT;
}

HRESULT UIRecordReader::Text(SHORT length, UIText* out) {
    out->clear();
    if (length == 0) return S_OK;
    if (length < 0) return STG_E_DOCFILECORRUPT;
    const ULONG n = static_cast<ULONG>(length);
    if (sized_ && n > left_) return STG_E_DOCFILECORRUPT;
    std::vector<char> bytes(n);
    if (HRESULT hr = Bytes(bytes.data(), n); FAILED(hr)) return hr;
    if (bytes[n - 1] != '\0') return STG_E_DOCFILECORRUPT;
    out->Assign(std::string(bytes.data(), n - 1));
    return S_OK;
}

HRESULT UIRecordReader::CheckCount(DWORD count, ULONG minBytes) {
    if (count >= kUIIdLimit) return STG_E_DOCFILECORRUPT;
    if (sized_ && static_cast<ULONGLONG>(count) * minBytes > left_) return STG_E_DOCFILECORRUPT;
    return S_OK;
}

HRESULT UIRecordWriter::Bytes(const void* data, ULONG count) {
    if (count == 0) return S_OK;
    ULONG written = 0;
    const HRESULT hr = stream_->Write(data, count, &written);
    if (FAILED(hr)) return hr;
    return written == count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT UIRecordWriter::Clsid(const CLSID& id) {
    BYTE b[16];
    std::memcpy(b, &id.Data1, 4);
    std::memcpy(b + 4, &id.Data2, 2);
    std::memcpy(b + 6, &id.Data3, 2);
    std::memcpy(b + 8, id.Data4, 8);
    return Bytes(b, 16);
}

HRESULT UIRecordWriter::Text(const UIText& text) {
    if (!text.present()) return S_OK;
    return Bytes(text.c_str(), static_cast<ULONG>(text.str().size() + 1));
}

namespace {
int g_nesting = 0;
}

UINestingGuard::UINestingGuard() : status_(++g_nesting > kUINestingMax ? STG_E_DOCFILECORRUPT : S_OK) {}
UINestingGuard::~UINestingGuard() { --g_nesting; }
