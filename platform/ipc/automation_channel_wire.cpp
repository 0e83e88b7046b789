/*
 * Turns channel frames into bytes and back, with every number little-endian whatever the host. A
 * frame is a 4-byte body length, a type byte and the fields of that type. ReadChannelFrame draws
 * fields through a Reader whose first failure sticks, so most fields are read without a check and
 * the outcome is tested once at the end. WriteChannelFrame mirrors it with a Writer that notes
 * unfit values and drops the whole frame at the end. The field order in the two switches, and in
 * ReadValue and WriteValue, must stay the same. The UTF-8 functions serve both directions.
 */
#include "platform/ipc/automation_channel_wire.h"

#include <cstring>

#include "platform/kernel/codepage.h"

namespace {

// Reads fields in order; any read past the end leaves it failed.
class Reader {
public:
    // The bytes are borrowed, not copied, and must outlive the reader.
    Reader(const BYTE* data, size_t size) : p_(data), left_(size) {}
    bool ok() const { return ok_; }
    size_t left() const { return left_; }
    WORD error() const { return error_; }
    // Keeps the first reason only: after a bad text, the reads that follow fail for length, but
    // kChannelBadText is still what gets reported.
    void Fail(WORD why) {
        if (ok_) error_ = why;
        ok_ = false;
    }

    // Compares n with what is left instead of moving the pointer first, so a huge n from the wire
    // cannot overflow. Once failed, it gives null even if bytes remain. Take(0) succeeds with a
    // non-null pointer, which lets empty texts through.
    const BYTE* Take(size_t n) {
        if (!ok_ || n > left_) {
            Fail(kChannelBadLength);
            return nullptr;
        }
        const BYTE* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    // The bytes 78 56 34 12 give 0x12345678. The top byte is widened to unsigned first, since
    // shifting it as an int could run into the sign bit. A failed read gives 0, so callers must
    // look at ok() to tell it from a real zero.
    uint32_t U32() {
        const BYTE* b = Take(4);
        return b ? b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24) : 0;
    }
    WORD U16() {
        const BYTE* b = Take(2);
        return b ? static_cast<WORD>(b[0] | (b[1] << 8)) : 0;
    }
    BYTE U8() {
        const BYTE* b = Take(1);
        return b ? b[0] : 0;
    }
    // Goes from the last byte to the first, so the highest byte of the number ends up on top; a
    // failed read gives 0.0.
    double F64() {
        const BYTE* b = Take(8);
        uint64_t bits = 0;
        if (b)
            for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string Text() {
        const uint32_t n = U32();
        // The length is checked against the remaining bytes before the string is built, so a false
        // length allocates nothing. If U32 itself failed, Take gives null as well.
        const BYTE* b = Take(n);
        if (!b) return {};
        std::string s(reinterpret_cast<const char*>(b), n);
        if (!IsValidUtf8(s) || s.find('\0') != std::string::npos) Fail(kChannelBadText);
        return s;
    }

private:
    const BYTE* p_;
    size_t left_;
    bool ok_ = true;
    WORD error_ = 0;
};

class Writer {
public:
    // Starts with four zero bytes, which WriteChannelFrame overwrites with the body length once it
    // is known.
    std::vector<BYTE> bytes = std::vector<BYTE>(4, 0);
    // Once false it stays false. Writing goes on regardless, because the finished bytes are then
    // thrown away as a whole.
    bool ok = true;
    void U8(BYTE v) { bytes.push_back(v); }
    void U16(WORD v) { U8(BYTE(v)), U8(BYTE(v >> 8)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(BYTE(v >> (8 * i)));
    }
    void F64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) U8(BYTE(bits >> (8 * i)));
    }
    void Text(const std::string& s) {
        if (!IsValidUtf8(s) || s.find('\0') != std::string::npos) ok = false;
        U32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// The first three fields are little-endian numbers and the last eight bytes are copied in order;
// WriteGuid does the same in reverse. Too few bytes leave *out untouched.
void ReadGuid(Reader& r, CLSID* out) {
    if (const BYTE* b = r.Take(16)) {
        out->Data1 = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
        out->Data2 = static_cast<WORD>(b[4] | (b[5] << 8));
        out->Data3 = static_cast<WORD>(b[6] | (b[7] << 8));
        std::memcpy(out->Data4, b + 8, 8);
    }
}
void WriteGuid(Writer& w, const CLSID& g) {
    w.U32(g.Data1), w.U16(g.Data2), w.U16(g.Data3);
    for (BYTE b : g.Data4) w.U8(b);
}

// Fills only the member that belongs to the tag; the others keep their defaults. If the tag itself
// cannot be read, vt is 0 and looks like EMPTY, so ok() has to be checked.
void ReadValue(Reader& r, ChannelValue* v) {
    v->vt = r.U16();
    switch (v->vt) {
    case 0:  // EMPTY
    case 1:  // NULL
        break;
    // The cast to a signed 16-bit number extends the sign: FF FF becomes -1, not 65535.
    case 2: v->integer = static_cast<int16_t>(r.U16()); break;  // I2
    case 3:                                                       // I4
    case 10: v->integer = static_cast<int32_t>(r.U32()); break;  // ERROR
    case 4: {                                                     // R4
        const uint32_t bits = r.U32();
        float f;
        std::memcpy(&f, &bits, 4);
        v->real = f;
        break;
    }
    case 5: v->real = r.F64(); break;  // R8
    case 11: {                         // BOOL
        const WORD b = r.U16();
        // Only the two VARIANT_BOOL values pass, so a received BOOL is exactly 0 or -1.
        if (b != 0 && b != 0xFFFF) r.Fail(kChannelBadValue);
        v->integer = b ? -1 : 0;
        break;
    }
    case 8: v->text = r.Text(); break;  // BSTR
    case kChannelObject:
        v->side = r.U8();
        v->handle = r.U32();
        if (v->side > kHandleOfReceiver) r.Fail(kChannelBadValue);
        break;
    case kChannelR8Array: {
        const uint32_t n = r.U32();
        // The count is held against the bytes present before anything is allocated: with 20 bytes
        // left, n may be 2 at most. Dividing also avoids the overflow that n * 8 could have.
        if (n > r.left() / 8) {
            r.Fail(kChannelBadCount);
            break;
        }
        v->array.resize(n);
        for (double& d : v->array) d = r.F64();
        break;
    }
    default: r.Fail(kChannelBadValue);
    }
}

void WriteValue(Writer& w, const ChannelValue& v) {
    w.U16(v.vt);
    switch (v.vt) {
    case 0:
    case 1: break;
    case 2: w.U16(static_cast<WORD>(v.integer)); break;
    case 3:
    case 10: w.U32(static_cast<uint32_t>(v.integer)); break;
    // The value is kept as a double, so it is narrowed to the 4 bytes of an R4 here.
    case 4: {
        const float f = static_cast<float>(v.real);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        w.U32(bits);
        break;
    }
    case 5: w.F64(v.real); break;
    // Any non-zero integer goes out as 0xFFFF, the one true value ReadValue accepts.
    case 11: w.U16(v.integer ? 0xFFFF : 0); break;
    case 8: w.Text(v.text); break;
    case kChannelObject: w.U8(v.side), w.U32(v.handle); break;
    case kChannelR8Array:
        w.U32(static_cast<uint32_t>(v.array.size()));
        for (double d : v.array) w.F64(d);
        break;
    default: w.ok = false;
    }
}

}  // namespace

// The code page layer's strict UTF-8: overlong forms, surrogates and values
// past the last code point are refused.
bool Utf8ToWide(const std::string& text, std::u16string* out) {
    out->clear();
    // An empty text is settled here because the conversion returns 0 for it, which would look like
    // a failure. WideToUtf8 does the same.
    if (text.empty()) return true;
    if (text.size() > kChannelMaxFrame) return false;
    const int length = static_cast<int>(text.size());
    // The first call only measures; the second must then fill exactly that many units. The size
    // cap above keeps the length within an int.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (n <= 0) return false;
    out->resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out->data(), n) == n;
}

// The same rule as the conversion's, checked in place: no copy is made.
bool IsValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80) continue;
        int more;
        uint32_t cp;
        // C0 and C1 could only begin overlong two-byte forms, and F5 upwards lies past the last
        // code point, so neither is taken as a lead byte. C3 A9 gives 3, then (3 << 6) | 0x29 =
        // 0xE9.
        if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07;
        else return false;
        // Checked before the loop, so a sequence cut off at the end of the text is refused without
        // reading past it.
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        // Catches what the lead byte alone does not show: E0 80 80 decodes to 0, below 0x800, and
        // F4 90 80 80 to 0x110000, above the limit.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    }
    return true;
}

bool WideToUtf8(const char16_t* text, size_t length, std::string* out) {
    out->clear();
    if (!length) return true;
    // The cap counts UTF-16 units. Each needs at most three bytes, so the result's size also fits
    // an int.
    if (length > kChannelMaxFrame) return false;
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return false;
    out->resize(static_cast<size_t>(n));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), out->data(), n, nullptr,
                               nullptr) == n;
}

// The bytes 00 00 10 00 give 1048576, just the cap, and pass; 01 00 10 00 is one more and gives 0.
size_t ChannelFrameLength(const BYTE (&b)[4]) {
    const size_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return n == 0 || n > kChannelMaxFrame ? 0 : n;
}

// On any code other than 0, *out may be partly filled and must not be used.
WORD ReadChannelFrame(const BYTE* data, size_t size, ChannelFrame* out) {
    *out = ChannelFrame{};
    if (!data || size == 0 || size > kChannelMaxFrame) return kChannelBadLength;
    Reader r(data, size);
    out->type = r.U8();
    switch (out->type) {
    case kFrameHello:
        out->version = r.U32();
        out->pid = r.U32();
        break;
    case kFrameActiveObject:
    case kFrameCreateInstance: ReadGuid(r, &out->clsid); break;
    case kFrameNames: {
        out->handle = r.U32();
        const BYTE n = r.U8();
        if (n == 0 || n > kChannelMaxArguments + 1) r.Fail(kChannelBadCount);
        // The loop also stops at the first failure, so a bad count or text adds no further items.
        for (BYTE i = 0; r.ok() && i < n; ++i) out->names.push_back(r.Text());
        break;
    }
    case kFrameInvoke: {
        out->handle = r.U32();
        out->dispid = static_cast<int32_t>(r.U32());
        out->flags = r.U16();
        const BYTE n = r.U8();
        if (n > kChannelMaxArguments) r.Fail(kChannelBadCount);
        for (BYTE i = 0; r.ok() && i < n; ++i) {
            out->arguments.emplace_back();
            ReadValue(r, &out->arguments.back());
        }
        const BYTE named = r.U8();
        // Named arguments are the first of the arguments, so there cannot be more of them than
        // arguments.
        if (named > n) r.Fail(kChannelBadCount);
        for (BYTE i = 0; r.ok() && i < named; ++i) out->named.push_back(static_cast<int32_t>(r.U32()));
        break;
    }
    case kFrameRelease:
        out->handle = r.U32();
        out->count = r.U32();
        if (out->count == 0) r.Fail(kChannelBadCount);
        break;
    case kFrameValue: ReadValue(r, &out->value); break;
    case kFrameIds: {
        const BYTE n = r.U8();
        if (n == 0 || n > kChannelMaxArguments + 1) r.Fail(kChannelBadCount);
        for (BYTE i = 0; r.ok() && i < n; ++i) out->ids.push_back(static_cast<int32_t>(r.U32()));
        break;
    }
    case kFrameException:
        out->wCode = r.U16();
        out->scode = static_cast<int32_t>(r.U32());
        out->source = r.Text();
        out->description = r.Text();
        out->helpFile = r.Text();
        out->helpContext = r.U32();
        break;
    case kFrameResult:
        out->scode = static_cast<int32_t>(r.U32());
        out->helpContext = r.U32();
        break;
    case kFrameRetryLater: break;
    case kFrameBad:
        out->wCode = r.U16();
        out->description = r.Text();
        break;
    default: return kChannelBadType;
    }
    // Every field failure from the switch surfaces here. Leftover bytes are judged only after
    // that, as a failed read usually leaves some too.
    if (!r.ok()) return r.error();
    return r.left() ? kChannelBadTrailer : 0;
}

std::vector<BYTE> WriteChannelFrame(const ChannelFrame& f) {
    Writer w;
    w.U8(f.type);
    switch (f.type) {
    case kFrameHello: w.U32(f.version), w.U32(f.pid); break;
    case kFrameActiveObject:
    case kFrameCreateInstance: WriteGuid(w, f.clsid); break;
    case kFrameNames:
        // Counts are checked before they are cut to one byte; 256 names would otherwise go out as
        // 0.
        if (f.names.empty() || f.names.size() > kChannelMaxArguments + 1) return {};
        w.U32(f.handle);
        w.U8(static_cast<BYTE>(f.names.size()));
        for (const std::string& n : f.names) w.Text(n);
        break;
    case kFrameInvoke:
        if (f.arguments.size() > kChannelMaxArguments || f.named.size() > f.arguments.size()) return {};
        w.U32(f.handle), w.U32(static_cast<uint32_t>(f.dispid)), w.U16(f.flags);
        w.U8(static_cast<BYTE>(f.arguments.size()));
        for (const ChannelValue& v : f.arguments) WriteValue(w, v);
        w.U8(static_cast<BYTE>(f.named.size()));
        for (int32_t id : f.named) w.U32(static_cast<uint32_t>(id));
        break;
    case kFrameRelease: w.U32(f.handle), w.U32(f.count); break;
    case kFrameValue: WriteValue(w, f.value); break;
    case kFrameIds:
        if (f.ids.empty() || f.ids.size() > kChannelMaxArguments + 1) return {};
        w.U8(static_cast<BYTE>(f.ids.size()));
        for (int32_t id : f.ids) w.U32(static_cast<uint32_t>(id));
        break;
    case kFrameException:
        w.U16(f.wCode), w.U32(static_cast<uint32_t>(f.scode));
        w.Text(f.source), w.Text(f.description), w.Text(f.helpFile);
        w.U32(f.helpContext);
        break;
    case kFrameResult: w.U32(static_cast<uint32_t>(f.scode)), w.U32(f.helpContext); break;
    case kFrameRetryLater: break;
    case kFrameBad: w.U16(f.wCode), w.Text(f.description); break;
    default: return {};
    }
    const size_t body = w.bytes.size() - 4;
    // The one place where texts and values marked unfit by the Writer, and bodies over the cap,
    // turn into an empty result.
    if (!w.ok || body > kChannelMaxFrame) return {};
    // A kFrameRetryLater has only its type byte, so the body is 1 and the frame is 01 00 00 00 0B.
    for (int i = 0; i < 4; ++i) w.bytes[i] = BYTE(body >> (8 * i));
    // A member of a local is not moved on return by itself; without std::move the bytes would be
    // copied.
    return std::move(w.bytes);
}
