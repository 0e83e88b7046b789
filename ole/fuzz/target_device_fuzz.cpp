// Feeds a caller's target device to its conversion: a record is converted
// only when its size, offsets, names and device mode lie within the bytes;
// what comes out names only places inside itself, each name ended by its
// zero, the device mode's size one of the two the wide size allows.
#include <cstring>
#include <vector>

#include "ole/target_device.h"
#include "platform/fuzz/fuzz_support.h"

namespace {

bool Check(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);  // exactly their size
    DVTARGETDEVICE* out = nullptr;
    const HRESULT hr = TargetDeviceBytesToAnsi(bytes.empty() ? nullptr : bytes.data(), size, &out);
    if (FAILED(hr)) return out ? FuzzCheckFailed("a refused record gives nothing") : true;
    if (!out) return size == 0 ? true : FuzzCheckFailed("a converted record is given");
    const BYTE* b = reinterpret_cast<const BYTE*>(out);
    const DWORD total = out->tdSize;
    bool ok = total >= 12;
    const WORD names[3] = {out->tdDriverNameOffset, out->tdDeviceNameOffset, out->tdPortNameOffset};
    for (WORD at : names) {
        if (!at) continue;
        if (at < 12 || at >= total || !std::memchr(b + at, 0, total - at)) ok = FuzzCheckFailed("a name lies inside, ended");
    }
    if (const WORD at = out->tdExtDevmodeOffset) {
        WORD modeSize = 0;
        if (at < 12 || at + 40u > total) {
            ok = FuzzCheckFailed("the device mode lies inside");
        } else {
            std::memcpy(&modeSize, b + at + 36, 2);
            if (modeSize < kDevModeAnsiBase || at + size_t{modeSize} > total) ok = FuzzCheckFailed("the mode's size holds");
        }
    }
    FreeTargetDevice(out);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
