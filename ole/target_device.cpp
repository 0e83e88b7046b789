#include "ole/target_device.h"

#include <cstring>
#include <string>

#include "core/base/heap.h"
#include "platform/kernel/codepage.h"

namespace {

constexpr size_t kHeader = 12;  // the size and the four offsets
constexpr size_t kNameChars = 32;
// Where the fields of a wide device mode lie.
constexpr size_t kWideFields = 64, kWideSize = 68, kWideExtra = 70, kWideCollate = 100, kWideForm = 102,
                 kWideRest = 166;
// And of an ANSI one.
constexpr size_t kAnsiFields = 32, kAnsiSize = 36, kAnsiCollate = 68, kAnsiForm = 70, kAnsiRest = 102;
constexpr size_t kFieldBytes = 36;
// A wide device mode holds at least its name and its own size words.
constexpr WORD kWideModeLeast = 72;

WORD Word(const BYTE* p) {
    WORD w;
    std::memcpy(&w, p, 2);
    return w;
}
void PutWord(BYTE* p, WORD w) { std::memcpy(p, &w, 2); }

// The wide name at an offset, ended by its zero inside the record; false
// when it runs past the end.
bool ReadName(const BYTE* b, size_t size, WORD offset, std::u16string* out) {
    out->clear();
    if (!offset) return true;
    if (offset < kHeader || offset >= size) return false;
    for (size_t at = offset; at + 1 < size; at += 2) {
        const char16_t c = static_cast<char16_t>(Word(b + at));
        if (!c) return true;
        out->push_back(c);
    }
    return false;
}

// The wide device mode at an offset: its size and driver-extra count lie
// inside the record, and so does all they claim.
bool CheckMode(const BYTE* b, size_t size, WORD offset, WORD* modeSize, WORD* extra) {
    if (!offset) return true;
    if (offset < kHeader || offset + size_t{kWideModeLeast} > size) return false;
    *modeSize = Word(b + offset + kWideSize);
    *extra = Word(b + offset + kWideExtra);
    return *modeSize >= kWideModeLeast && offset + size_t{*modeSize} + *extra <= size;
}

// A wide text of up to max characters (ended by a zero or by the count)
// into an ANSI buffer of max bytes; false when it does not convert.
bool ConvertFixed(const char16_t* wide, size_t max, BYTE* to) {
    size_t n = 0;
    while (n < max && wide[n]) ++n;
    if (!n) return true;
    return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide), static_cast<int>(n),
                               reinterpret_cast<LPSTR>(to), static_cast<int>(max), nullptr, nullptr) > 0;
}

// The wide characters of a fixed name of the device mode, as many as lie
// inside the bytes given.
std::u16string FixedName(const BYTE* p, size_t bytes) {
    std::u16string s;
    for (size_t i = 0; i + 1 < bytes && s.size() < kNameChars; i += 2) s.push_back(static_cast<char16_t>(Word(p + i)));
    return s;
}

// The ANSI device mode at to from the wide one at from; false when a name
// does not convert.
bool ConvertMode(const BYTE* from, WORD size, WORD extra, BYTE* to) {
    const std::u16string device = FixedName(from, kWideFields);
    if (!ConvertFixed(device.c_str(), device.size(), to)) return false;
    if (size > kWideForm) {
        std::memcpy(to + kAnsiFields, from + kWideFields, kFieldBytes);
        std::memcpy(to + kAnsiCollate, from + kWideCollate, 2);
        // A short mode holds part of its form name only.
        const std::u16string form = FixedName(from + kWideForm, size - kWideForm);
        if (!ConvertFixed(form.c_str(), form.size(), to + kAnsiForm)) return false;
        if (size > kWideRest) std::memcpy(to + kAnsiRest, from + kWideRest, size - kWideRest);
    } else {
        std::memcpy(to + kAnsiFields, from + kWideFields, size - kWideFields);
    }
    const WORD ansiSize = size > kDevModeWideBase ? static_cast<WORD>(size - 64) : kDevModeAnsiBase;
    PutWord(to + kAnsiSize, ansiSize);
    std::memcpy(to + ansiSize, from + size, extra);
    return true;
}

}  // namespace

HRESULT ConvertAlloc(size_t size, void** out) {
    *out = MemNew(size);
    if (!*out) return E_OUTOFMEMORY;
    std::memset(*out, 0, size);
    return S_OK;
}

void FreeTargetDevice(DVTARGETDEVICE* device) {
    if (device) MemDelete(device);
}

HRESULT TargetDeviceBytesToAnsi(const void* bytes, size_t size, DVTARGETDEVICE** out) {
    *out = nullptr;
    if (!bytes) return S_OK;
    const auto* b = static_cast<const BYTE*>(bytes);
    if (size < kHeader) return DV_E_DVTARGETDEVICE;
    DWORD total;
    std::memcpy(&total, b, 4);
    if (total < kHeader || total > size) return DV_E_DVTARGETDEVICE;
    const WORD offsets[4] = {Word(b + 4), Word(b + 6), Word(b + 8), Word(b + 10)};
    std::u16string names[3];
    for (int i = 0; i < 3; ++i)
        if (!ReadName(b, total, offsets[i], &names[i])) return DV_E_DVTARGETDEVICE;
    WORD modeSize = 0, extra = 0;
    if (!CheckMode(b, total, offsets[3], &modeSize, &extra)) return DV_E_DVTARGETDEVICE;

    // Two bytes a character leaves room for a double-byte page.
    size_t need = kHeader;
    for (int i = 0; i < 3; ++i)
        if (offsets[i]) need += 2 * (names[i].size() + 1);
    if (offsets[3])
        need += kDevModeAnsiBase + (modeSize > kDevModeWideBase ? modeSize - kDevModeWideBase : 0) + extra;
    void* block = nullptr;
    if (ConvertAlloc(need, &block) != S_OK) return E_OUTOFMEMORY;
    BYTE* to = static_cast<BYTE*>(block);
    size_t at = kHeader;
    for (int i = 0; i < 3; ++i) {
        if (!offsets[i]) continue;
        PutWord(to + 4 + 2 * i, static_cast<WORD>(at));
        const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(names[i].c_str()), -1,
                                          reinterpret_cast<LPSTR>(to + at), static_cast<int>(need - at), nullptr,
                                          nullptr);
        if (n <= 0) {
            MemDelete(block);
            return E_UNEXPECTED;
        }
        at += static_cast<size_t>(n);
    }
    if (offsets[3]) {
        PutWord(to + 10, static_cast<WORD>(at));
        if (!ConvertMode(b + offsets[3], modeSize, extra, to + at)) {
            MemDelete(block);
            return E_UNEXPECTED;
        }
        WORD ansiSize = 0;
        std::memcpy(&ansiSize, to + at + kAnsiSize, 2);
        at += ansiSize + size_t{extra};
    }
    const DWORD reached = static_cast<DWORD>(at);
    std::memcpy(to, &reached, 4);
    *out = static_cast<DVTARGETDEVICE*>(block);
    return S_OK;
}

HRESULT TargetDeviceToAnsi(const DVTARGETDEVICE* wide, DVTARGETDEVICE** out) {
    // A record in memory is as long as it says.
    return TargetDeviceBytesToAnsi(wide, wide ? wide->tdSize : 0, out);
}
