// The records of the user-interface stream: little-endian fields with no
// padding, texts stored with their NUL under a length kept elsewhere, and
// class identifiers in their in-memory layout. The reader never reads past
// what the stream holds: a negative length, a text without its NUL, a length
// beyond the bytes left or a short read give STG_E_DOCFILECORRUPT.
#pragma once

#include <string>

#include "platform/com/hresult.h"
#include "platform/com/storage_interfaces.h"

// A text of the model: absent, or bytes followed by the NUL that its stored
// length counts.
class UIText {
public:
    bool present() const { return present_; }
    // The stored length, NUL included; 0 when absent.
    SHORT length() const { return present_ ? static_cast<SHORT>(text_.size() + 1) : 0; }
    const char* c_str() const { return present_ ? text_.c_str() : nullptr; }
    const std::string& str() const { return text_; }
    void clear() {
        text_.clear();
        present_ = false;
    }
    // Stores a text as a put does: null or empty clears it (an empty client
    // string stores nothing), 32,767 bytes or more are refused with
    // E_INVALIDARG, and a text of one or two bytes that begins with '&' gets
    // a space appended ("&1" becomes "&1 ").
    HRESULT Put(const char* text);
    // The text as read: bytes before the NUL, the caption rule applied by the
    // caller.
    void Assign(std::string bytes) {
        text_ = std::move(bytes);
        present_ = true;
    }
    // The caption rule on a stored text: one or two bytes beginning with '&'
    // get a space.
    void PadShortAmpersand();

private:
    std::string text_;
    bool present_ = false;
};

// The longest text the model keeps, NUL excluded.
constexpr size_t kUITextMax = 32766;
// Ids a collection may hold.
constexpr DWORD kUIIdLimit = 65536;

class UIRecordReader {
public:
    explicit UIRecordReader(IStream* stream);

    HRESULT Bytes(void* out, ULONG count);
    HRESULT U16(WORD* out);
    HRESULT I16(SHORT* out);
    HRESULT U32(DWORD* out);
    HRESULT Clsid(CLSID* out);
    // The version word: another value than expected gives STG_E_OLDFORMAT.
    HRESULT Version(WORD expected);
    // A text of the stored length (0: absent, nothing read).
    HRESULT Text(SHORT length, UIText* out);
    // A count of records that each need at least minBytes: more than the
    // stream can hold gives STG_E_DOCFILECORRUPT.
    HRESULT CheckCount(DWORD count, ULONG minBytes);

private:
    IStream* stream_;
    bool sized_;
    ULONGLONG left_;
};

class UIRecordWriter {
public:
    explicit UIRecordWriter(IStream* stream) : stream_(stream) {}
    HRESULT Bytes(const void* data, ULONG count);
    HRESULT U16(WORD value) { return Bytes(&value, 2); }
    HRESULT I16(SHORT value) { return Bytes(&value, 2); }
    HRESULT U32(DWORD value) { return Bytes(&value, 4); }
    HRESULT Clsid(const CLSID& id);
    // The text's bytes and NUL; nothing when absent.
    HRESULT Text(const UIText& text);

private:
    IStream* stream_;
};

// A client string put into a text of the model (converted to ANSI, the rules
// of UIText::Put) and a text given back as a new string (null when absent).
HRESULT PutClientText(UIText* text, const OLECHAR* value);
HRESULT GetClientText(const UIText& text, OLECHAR** out);
