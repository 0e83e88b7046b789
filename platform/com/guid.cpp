#include "platform/com/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

#include "platform/com/task_memory.h"

namespace {

int HexValue(unsigned c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Reads 2 * bytes hex digits at text[pos] into value, most significant first.
template <typename Ch>
bool ReadHex(const Ch* text, int pos, int digits, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int h = HexValue(static_cast<unsigned>(text[pos + i]));
        if (h < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(h);
    }
    *value = v;
    return true;
}

// The text must be exactly 38 characters followed by its NUL.
template <typename Ch>
bool ParseGuid(const Ch* text, GUID* out) {
    *out = GUID_NULL;
    for (int i = 0; i < kGuidTextLength; ++i)
        if (text[i] == 0) return false;
    if (text[kGuidTextLength] != 0) return false;
    if (text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-')
        return false;
    GUID g;
    uint32_t v;
    if (!ReadHex(text, 1, 8, &v)) return false;
    g.Data1 = v;
    if (!ReadHex(text, 10, 4, &v)) return false;
    g.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text, 15, 4, &v)) return false;
    g.Data3 = static_cast<WORD>(v);
    static const int kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, &v)) return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    *out = g;
    return true;
}

void FormatGuid(REFGUID g, char text[kGuidTextLength + 1]) {
    std::snprintf(text, kGuidTextLength + 1, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

HRESULT StringFromGuidAlloc(REFGUID guid, LPOLESTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
    if (!text) return E_OUTOFMEMORY;
    StringFromGUID2(guid, text, kGuidTextLength + 1);
    *out = text;
    return S_OK;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out) {
    if (!out) return E_INVALIDARG;
    if (!text) {
        *out = GUID_NULL;
        return S_OK;
    }
    return ParseGuid(text, out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* out) {
    if (!out) return E_INVALIDARG;
    if (!text) {
        *out = GUID_NULL;
        return S_OK;
    }
    return ParseGuid(text, out) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch) {
    if (!buffer || cch < kGuidTextLength + 1) return 0;
    char text[kGuidTextLength + 1];
    FormatGuid(guid, text);
    for (int i = 0; i <= kGuidTextLength; ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
    return kGuidTextLength + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out) { return StringFromGuidAlloc(clsid, out); }
HRESULT StringFromIID(REFIID iid, LPOLESTR* out) { return StringFromGuidAlloc(iid, out); }

bool GuidFromStringA(LPCSTR text, GUID* out) {
    if (!out) return false;
    if (!text) {
        *out = GUID_NULL;
        return false;
    }
    return ParseGuid(text, out);
}

int GuidToStringA(REFGUID guid, LPSTR buffer, int size) {
    if (!buffer || size < kGuidTextLength + 1) return 0;
    FormatGuid(guid, buffer);
    return kGuidTextLength + 1;
}

HRESULT CoCreateGuid(GUID* out) {
    if (!out) return E_INVALIDARG;
    BYTE bytes[16];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return E_FAIL;
        }
        got += static_cast<size_t>(n);
    }
    GUID g;
    std::memcpy(&g, bytes, sizeof(g));
    g.Data3 = static_cast<WORD>((g.Data3 & 0x0FFF) | 0x4000);  // version 4
    g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);  // variant 1
    *out = g;
    return S_OK;
}
