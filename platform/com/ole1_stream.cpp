/*
 * Converts in two phases. ReadObject first parses the stream into an Ole1Object through Reader,
 * and the class is looked up; only then is the storage touched, so a bad stream or an unregistered
 * class leaves it as it was. After that the class id, the native or link stream and the picture
 * are written in turn, each step running only while the ones before it succeeded. The stream has
 * no index, so fields must be consumed strictly in order, including those whose values are not
 * kept.
 */
#include "platform/com/ole1_stream.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/presentation_cache.h"
#include "platform/com/storage.h"
#include "platform/registry/registry.h"

namespace {

constexpr DWORD kFormatLink = 1;
constexpr DWORD kFormatEmbedded = 2;
constexpr DWORD kFormatStatic = 3;
constexpr DWORD kPresentationNone = 0;
constexpr DWORD kPresentationStandard = 5;
constexpr DWORD kMetafileHeaderBytes = 8;  // the 16-bit picture header: mode, extents, handle
constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Reads through the caller's Get; every read is whole or a failure.
struct Reader {
    OLESTREAM* s;
    // A zero-length read succeeds without calling Get.
    bool Bytes(void* to, DWORD n) { return n == 0 || s->lpstbl->Get(s, to, n) == n; }
    bool U32(DWORD* v) { return Bytes(v, 4); }
    // A length-prefixed ANSI text; its length counts the NUL.
    bool Text(std::string* out) {
        DWORD n = 0;
        // The length comes from the stream, so it is checked before the string is allocated.
        if (!U32(&n) || n > kOle1MaxName) return false;
        std::string t(n, '\0');
        if (!Bytes(t.data(), n)) return false;
        // The last counted byte must be the NUL, which keeps strlen below inside the text. A
        // length of 6 with "Paint" and its NUL gives "Paint"; a length of 0 gives an empty text.
        if (n && t[n - 1] != '\0') return false;
        t.resize(n ? std::strlen(t.c_str()) : 0);
        *out = std::move(t);
        return true;
    }
    bool Data(std::vector<BYTE>* out, DWORD max) {
        DWORD n = 0;
        if (!U32(&n) || n > max) return false;
        // Read in pieces, so that a stated size is never allocated ahead of the bytes.
        out->clear();
        BYTE piece[4096];
        // 10000 bytes arrive as pieces of 4096, 4096 and 1808; a short piece fails the whole read.
        while (n) {
            DWORD k = n < sizeof piece ? n : static_cast<DWORD>(sizeof piece);
            if (!Bytes(piece, k)) return false;
            out->insert(out->end(), piece, piece + k);
            n -= k;
        }
        return true;
    }
};

struct Ole1Object {
    DWORD format = 0;
    std::string className, topic, item;
    std::vector<BYTE> native;
    bool hasPicture = false;
    CachedPicture picture;
};

// The presentation after the object; a picture other than a metafile is
// passed over (the object draws itself once it runs).
HRESULT ReadPresentationPart(Reader& r, Ole1Object* o, DWORD format) {
    std::string cls;
    if (format == kPresentationNone) return S_OK;
    if (format != kPresentationStandard) return CONVERT10_E_OLESTREAM_FMT;
    if (!r.Text(&cls)) return CONVERT10_E_OLESTREAM_GET;
    DWORD w = 0, h = 0;
    std::vector<BYTE> data;
    // Bitmaps are read in full as well, so a truncated one still fails, and are dropped only
    // afterwards.
    if (cls == "METAFILEPICT" || cls == "BITMAP" || cls == "DIB") {
        if (!r.U32(&w) || !r.U32(&h) || !r.Data(&data, kOle1MaxData)) return CONVERT10_E_OLESTREAM_GET;
    } else {
        // A clipboard format's data: its number (0 then a name), then the data.
        DWORD cf = 0;
        std::string name;
        // The short-circuit order is the stream order: the name is read only after a zero number,
        // and the data last.
        if (!r.U32(&cf) || (cf == 0 && !r.Text(&name)) || !r.Data(&data, kOle1MaxData))
            return CONVERT10_E_OLESTREAM_GET;
        return S_OK;
    }
    if (cls != "METAFILEPICT") return S_OK;
    // Guarantees that the header skip below stays inside the data; exactly 8 bytes leave an empty
    // picture.
    if (data.size() < kMetafileHeaderBytes) return CONVERT10_E_OLESTREAM_FMT;
    o->hasPicture = true;
    o->picture.aspect = DVASPECT_CONTENT;
    o->picture.cx = static_cast<LONG>(w);
    // The height is stored negative (HIMETRIC grows upwards).
    const LONG sh = static_cast<LONG>(h);
    // A stored 0xFFFFF830 is -2000 and becomes 2000. INT32_MIN has no positive counterpart, so it
    // is clamped instead of negated.
    o->picture.cy = sh < 0 ? (sh == INT32_MIN ? INT32_MAX : -sh) : sh;
    o->picture.bits.assign(data.begin() + kMetafileHeaderBytes, data.end());
    return S_OK;
}

HRESULT ReadObject(OLESTREAM* stream, Ole1Object* o) {
    Reader r{stream};
    DWORD version = 0;
    if (!r.U32(&version) || !r.U32(&o->format)) return CONVERT10_E_OLESTREAM_GET;
    if (o->format == kFormatStatic) {
        // A static picture: the object is its presentation.
        o->className = "StaticMetafile";
        // No presentation version or format is read for a static object: its class text follows
        // the header directly, so the standard format is passed in.
        return ReadPresentationPart(r, o, kPresentationStandard);
    }
    if (o->format != kFormatLink && o->format != kFormatEmbedded) return CONVERT10_E_OLESTREAM_FMT;
    if (!r.Text(&o->className) || !r.Text(&o->topic) || !r.Text(&o->item)) return CONVERT10_E_OLESTREAM_GET;
    if (o->className.empty()) return CONVERT10_E_OLESTREAM_FMT;
    if (o->format == kFormatEmbedded) {
        if (!r.Data(&o->native, kOle1MaxData)) return CONVERT10_E_OLESTREAM_GET;
    } else {
        // These link fields are read only to move the stream on to the presentation.
        std::string network;
        DWORD reserved = 0, update = 0;
        if (!r.Text(&network) || !r.U32(&reserved) || !r.U32(&update)) return CONVERT10_E_OLESTREAM_GET;
    }
    DWORD pversion = 0, pformat = 0;
    if (!r.U32(&pversion) || !r.U32(&pformat)) return CONVERT10_E_OLESTREAM_GET;
    return ReadPresentationPart(r, o, pformat);
}

// Writes a then b into a newly created stream; a part of zero size is skipped, so two empty parts
// still leave an empty stream. The stream is released whether or not the writes succeed, and any
// success code is returned as S_OK.
HRESULT PutStream(IStorage* storage, LPCOLESTR name, const void* a, DWORD na, const void* b, DWORD nb) {
    IStream* s = nullptr;
    HRESULT hr = storage->CreateStream(name, kMode | STGM_CREATE, 0, 0, &s);
    if (FAILED(hr)) return hr;
    ULONG n = 0;
    if (na) hr = s->Write(a, na, &n);
    if (SUCCEEDED(hr) && nb) hr = s->Write(b, nb, &n);
    s->Release();
    return FAILED(hr) ? hr : S_OK;
}

std::u16string Widen(const std::string& s) {
    std::u16string w;
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (unsigned char c : s) w += static_cast<char16_t>(c);
    return w;
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out) {
    if (!out) return E_INVALIDARG;
    *out = GUID_NULL;
    if (!progId || !*progId) return CO_E_CLASSSTRING;
    std::string key;
    for (const OLECHAR* c = progId; *c; ++c) {
        // A backslash would reach into a deeper key, so it is refused. The size is tested before
        // appending, which limits the name to 256 characters.
        if (*c > 0x7F || *c == '\\' || key.size() > 255) return CO_E_CLASSSTRING;
        key += static_cast<char>(*c);
    }
    key += "\\CLSID";
    char text[64] = {};
    LONG size = sizeof text;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return CO_E_CLASSSTRING;
    // Ends the text even if the value filled the whole buffer.
    text[sizeof text - 1] = '\0';
    return GuidFromStringA(text, out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT OleConvertOLESTREAMToIStorage(OLESTREAM* stream, IStorage* storage, const DVTARGETDEVICE*) {
    // Put is not required, since the conversion only reads.
    if (!stream || !stream->lpstbl || !stream->lpstbl->Get || !storage) return E_INVALIDARG;
    Ole1Object o;
    HRESULT hr = ReadObject(stream, &o);
    if (FAILED(hr)) return hr;
    CLSID clsid = GUID_NULL;
    // A static picture has no server to look up, so its storage keeps the null class id.
    if (o.format != kFormatStatic) {
        hr = CLSIDFromProgID(Widen(o.className).c_str(), &clsid);
        if (FAILED(hr)) return REGDB_E_CLASSNOTREG;
    }
    hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr) && o.format == kFormatEmbedded) {
        // The cast loses nothing, as reading capped the data at kOle1MaxData.
        const DWORD n = static_cast<DWORD>(o.native.size());
        // The size goes first as four bytes, so 3 native bytes make a 7-byte stream.
        hr = PutStream(storage, u"\x0001Ole10Native", &n, 4, o.native.data(), n);
    }
    if (SUCCEEDED(hr) && o.format == kFormatLink) {
        // Topic "A.XLS" with item "R1C1" gives "A.XLS!R1C1"; an empty item leaves the topic alone.
        // No NUL is written, so the stream's size is the text's length.
        const std::string source = o.topic + (o.item.empty() ? "" : "!" + o.item);
        hr = PutStream(storage, u"\x0001Ole10Link", source.data(), static_cast<DWORD>(source.size()), nullptr, 0);
    }
    if (SUCCEEDED(hr) && o.hasPicture) hr = WritePresentation(storage, o.picture);
    return hr;
}
