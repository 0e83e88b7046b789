/*
 * Reads and writes the primitive fields of the stream and converts client strings to and from
 * stored texts. The reader counts down the bytes left, when the stream can tell them, and checks
 * each length against that before reading. A text's length travels apart from its bytes, so
 * callers write length() first and hand it back to Text when reading.
 */
#include "uiobjects/ui_record.h"

#include <cstring>
#include <vector>

#include "core/component/child_blocks.h"
#include "core/text/text_helpers.h"

HRESULT UIText::Put(const char* text) {
    if (!text || !*text) {
        clear();
        return S_OK;
    }
    const size_t n = std::strlen(text);
    // With its NUL, the longest text has a stored length of 32767, the largest a SHORT holds; one
    // byte more would turn negative.
    if (n > kUITextMax) return E_INVALIDARG;
    text_.assign(text, n);
    present_ = true;
    PadShortAmpersand();
    return S_OK;
}

// Adds one space per call: "&" becomes "& ", while "&1 " already has three bytes and is left
// alone.
void UIText::PadShortAmpersand() {
    if (present_ && !text_.empty() && text_.size() < 3 && text_[0] == '&') text_.push_back(' ');
}

UIRecordReader::UIRecordReader(IStream* stream) : stream_(stream), left_(0) {
    // If the stream cannot tell its size, the checks against left_ are skipped and a short read
    // has to be caught by the read itself.
    sized_ = SUCCEEDED(StreamRemainingBytes(stream, &left_));
}

HRESULT UIRecordReader::Bytes(void* out, ULONG count) {
    if (count == 0) return S_OK;
    if (sized_ && count > left_) return STG_E_DOCFILECORRUPT;
    const HRESULT hr = ReadStreamBytes(stream_, out, count);
    if (SUCCEEDED(hr) && sized_) left_ -= count;
    return hr;
}

HRESULT UIRecordReader::U16(WORD* out) { return Bytes(out, 2); }
HRESULT UIRecordReader::I16(SHORT* out) { return Bytes(out, 2); }
HRESULT UIRecordReader::U32(DWORD* out) { return Bytes(out, 4); }
HRESULT UIRecordReader::Clsid(CLSID* out) {
    if (sized_ && left_ < 16) return STG_E_DOCFILECORRUPT;
    const HRESULT hr = ReadStreamClsid(stream_, out);
    if (SUCCEEDED(hr) && sized_) left_ -= 16;
    return hr;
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
    // The stored length counts the NUL, so 5 bytes give the four characters of "Main". A length of
    // 1 gives a text that is present but empty.
    if (bytes[n - 1] != '\0') return STG_E_DOCFILECORRUPT;
    out->Assign(std::string(bytes.data(), n - 1));
    return S_OK;
}

HRESULT UIRecordReader::CheckCount(DWORD count, ULONG minBytes) {
    if (count >= kUIIdLimit) return STG_E_DOCFILECORRUPT;
    // Multiplied in 64 bits so that a large product cannot wrap and pass: 1000 records of 8 bytes
    // with 6000 left are refused.
    if (sized_ && static_cast<ULONGLONG>(count) * minBytes > left_) return STG_E_DOCFILECORRUPT;
    return S_OK;
}

HRESULT UIRecordWriter::Bytes(const void* data, ULONG count) { return WriteStreamBytes(stream_, data, count); }

HRESULT UIRecordWriter::Clsid(const CLSID& id) { return WriteStreamClsid(stream_, id); }

HRESULT UIRecordWriter::Text(const UIText& text) {
    // Nothing is written because the length stored for an absent text is 0, and the reader then
    // reads no bytes.
    if (!text.present()) return S_OK;
    return Bytes(text.c_str(), static_cast<ULONG>(text.str().size() + 1));
}

HRESULT PutClientText(UIText* text, const OLECHAR* value) {
    if (!value) return text->Put(nullptr);
    char* ansi = WideToAnsiAlloc(value);
    if (!ansi) return E_OUTOFMEMORY;
    const HRESULT hr = text->Put(ansi);
    FreeAnsiText(ansi);
    return hr;
}

HRESULT GetClientText(const UIText& text, OLECHAR** out) {
    if (!out) return E_POINTER;
    *out = text.present() ? AnsiToBstr(text.c_str()) : nullptr;
    return S_OK;
}
