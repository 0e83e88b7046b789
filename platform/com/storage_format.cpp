/*
 * Keeps two small records in a storage, one holding a clipboard format with a user type name, the
 * other a flag word. Each writer builds the full byte image in a vector with Put before WriteWhole
 * creates the stream, so a refused argument leaves the storage untouched. Each reader loads the
 * stream through ReadWhole under a size cap, then walks it with Reader, which will not step past
 * the end. Writer and reader must agree on field order, since the bytes carry no tags.
 */
#include "platform/com/storage_format.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/format_etc.h"
#include "platform/com/task_memory.h"
#include "platform/user/messages/message_queue.h"

namespace {

constexpr OLECHAR kCompObjName[] = u"\1CompObj";
constexpr OLECHAR kOleName[] = u"\1Ole";
constexpr DWORD kCompObjVersion = 1;
// How the format is kept: none, a standard number, a registered name.
constexpr DWORD kFormatNone = 0;
constexpr DWORD kFormatNumber = 0xFFFFFFFFu;
constexpr DWORD kFormatName = 0xFFFFFFFEu;
constexpr WORD kFirstRegisteredFormat = 0xC000;
constexpr DWORD kConvertBit = 0x4;
constexpr DWORD kOleVersion = 0x02000001;

// Appends the four bytes in memory order, which Reader::Dword copies back the same way. A WORD
// argument widens first, so it also takes four bytes.
void Put(std::vector<BYTE>& out, DWORD v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    out.insert(out.end(), p, p + 4);
}

HRESULT WriteWhole(IStorage* storage, LPCOLESTR name, const std::vector<BYTE>& bytes) {
    IStream* s = nullptr;
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // A write can succeed yet store fewer bytes; this turns that into a failure so a cut-off
    // record is not reported as saved.
    if (SUCCEEDED(hr) && written != bytes.size()) hr = STG_E_MEDIUMFULL;
    s->Release();
    return hr;
}

// The whole stream, up to cap bytes (longer ones are damaged).
HRESULT ReadWhole(IStorage* storage, LPCOLESTR name, ULONG cap, std::vector<BYTE>* out) {
    IStream* s = nullptr;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (FAILED(hr)) return hr;
    STATSTG st{};
    hr = s->Stat(&st, STATFLAG_NONAME);
    // Checked before the resize, so a damaged size cannot force a huge allocation.
    if (SUCCEEDED(hr) && st.cbSize.QuadPart > cap) hr = STG_E_DOCFILECORRUPT;
    if (SUCCEEDED(hr)) {
        out->resize(static_cast<size_t>(st.cbSize.QuadPart));
        ULONG read = 0;
        // An empty stream skips Read and succeeds with no bytes; the callers then fail on their
        // first Dword.
        hr = out->empty() ? S_OK : s->Read(out->data(), static_cast<ULONG>(out->size()), &read);
        if (SUCCEEDED(hr) && read != out->size()) hr = STG_E_READFAULT;
    }
    s->Release();
    return hr;
}

// Reads within the bytes only.
struct Reader {
    // A reference, so the vector must outlive the Reader and keep its size. at never passes
    // bytes.size(), which keeps the subtractions below from wrapping.
    const std::vector<BYTE>& bytes;
    size_t at = 0;
    bool Dword(DWORD* v) {
        if (bytes.size() - at < 4) return false;
        std::memcpy(v, bytes.data() + at, 4);
        at += 4;
        return true;
    }
    // count units of size bytes each.
    bool Take(size_t count, size_t unit, const BYTE** p) {
        // Dividing what is left avoids overflow in count * unit: with 7 bytes left and unit 2, a
        // count of 3 passes and 4 is refused.
        if (count > (bytes.size() - at) / unit) return false;
        *p = bytes.data() + at;
        at += count * unit;
        return true;
    }
};

}  // namespace

// Layout: version, character count, UTF-16 characters without terminator, kind, then a number or a
// length and name. Format 1 with user type "Ab" gives 4 + 4 + 4 + 4 + 4 = 20 bytes.
HRESULT WriteFmtUserTypeStg(IStorage* storage, WORD format, LPCOLESTR userType) {
    if (!storage) return E_INVALIDARG;
    std::vector<BYTE> out;
    Put(out, kCompObjVersion);
    size_t typeChars = 0;
    if (userType)
        while (userType[typeChars]) ++typeChars;
    if (typeChars > kStgMaxUserTypeChars) return E_INVALIDARG;
    Put(out, static_cast<DWORD>(typeChars));
    const BYTE* t = reinterpret_cast<const BYTE*>(userType);
    if (typeChars) out.insert(out.end(), t, t + typeChars * 2);
    if (format == 0) {
        Put(out, kFormatNone);
    } else if (format < kFirstRegisteredFormat) {
        Put(out, kFormatNumber);
        Put(out, format);
    } else {
        char name[kStgMaxFormatNameChars + 1];
        // The returned length leaves out the terminator; the extra array element makes room for it
        // beside a 256-character name.
        const int length = GetClipboardFormatNameA(format, name, sizeof name);
        if (length <= 0) return DV_E_CLIPFORMAT;
        Put(out, kFormatName);
        Put(out, static_cast<DWORD>(length));
        out.insert(out.end(), name, name + length);
    }
    return WriteWhole(storage, kCompObjName, out);
}

HRESULT ReadFmtUserTypeStg(IStorage* storage, WORD* format, LPOLESTR* userType) {
    if (format) *format = 0;
    if (userType) *userType = nullptr;
    if (!storage) return E_INVALIDARG;
    std::vector<BYTE> bytes;
    // The 16 covers four DWORDs: version, character count, kind and name length. The cap is 16 +
    // 2048 + 256 = 2320 bytes.
    constexpr ULONG kCap = 16 + kStgMaxUserTypeChars * 2 + kStgMaxFormatNameChars;
    HRESULT hr = ReadWhole(storage, kCompObjName, kCap, &bytes);
    if (FAILED(hr)) return hr;
    Reader r{bytes};
    DWORD version = 0, typeChars = 0, kind = 0;
    const BYTE* type = nullptr;
    // The order matters: typeChars is held to its limit before Take uses it, and kind lies
    // directly after the characters.
    if (!r.Dword(&version) || version != kCompObjVersion || !r.Dword(&typeChars) ||
        typeChars > kStgMaxUserTypeChars || !r.Take(typeChars, 2, &type) || !r.Dword(&kind))
        return STG_E_DOCFILECORRUPT;
    WORD found = 0;
    if (kind == kFormatNumber) {
        DWORD n = 0;
        if (!r.Dword(&n) || n == 0 || n >= kFirstRegisteredFormat) return STG_E_DOCFILECORRUPT;
        found = static_cast<WORD>(n);
    } else if (kind == kFormatName) {
        DWORD length = 0;
        const BYTE* name = nullptr;
        if (!r.Dword(&length) || length == 0 || length > kStgMaxFormatNameChars || !r.Take(length, 1, &name))
            return STG_E_DOCFILECORRUPT;
        const std::string text(reinterpret_cast<const char*>(name), length);
        // c_str() would end at an inner zero and register a shorter, different name.
        if (text.find('\0') != std::string::npos) return STG_E_DOCFILECORRUPT;
        found = static_cast<WORD>(RegisterClipboardFormatA(text.c_str()));
    } else if (kind != kFormatNone) {
        return STG_E_DOCFILECORRUPT;
    }
    if (userType && typeChars) {
        // The last step that can fail, and *format is set after it, so running out of memory still
        // leaves both outputs cleared.
        auto* s = static_cast<LPOLESTR>(CoTaskMemAlloc((typeChars + 1) * sizeof(OLECHAR)));
        if (!s) return E_OUTOFMEMORY;
        std::memcpy(s, type, typeChars * 2);
        s[typeChars] = 0;
        *userType = s;
    }
    if (format) *format = found;
    return S_OK;
}

HRESULT GetConvertStg(IStorage* storage) {
    if (!storage) return E_INVALIDARG;
    std::vector<BYTE> bytes;
    // S_FALSE passes SUCCEEDED, so callers must compare with S_OK.
    if (FAILED(ReadWhole(storage, kOleName, 64, &bytes))) return S_FALSE;
    Reader r{bytes};
    DWORD version = 0, flags = 0;
    if (!r.Dword(&version) || !r.Dword(&flags)) return S_FALSE;
    return (flags & kConvertBit) ? S_OK : S_FALSE;
}

// Clearing stores a zero flag word instead of removing the stream; GetConvertStg answers S_FALSE
// either way.
HRESULT SetConvertStg(IStorage* storage, BOOL convert) {
    if (!storage) return E_INVALIDARG;
    std::vector<BYTE> out;
    Put(out, kOleVersion);
    Put(out, convert ? kConvertBit : 0);
    return WriteWhole(storage, kOleName, out);
}
