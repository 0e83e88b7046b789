// Feeds the small records a transfer carries to their readers: a transfer
// header is its ten bytes when the block holds them and the default of the
// asked format otherwise; a stamp is read only whole; an align box only as
// 32 bytes of four finite values, else all zero; drag data only whole.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "shell/documents/transfer_formats.h"

namespace {

bool Check(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);  // exactly their size
    const WORD format = size ? data[0] % kNativeSlotCount : 0;
    const TransferHeader h = ReadTransferHeader(bytes.data(), size, format, 2, 5);
    if (size >= sizeof h) {
        if (std::memcmp(&h, data, sizeof h) != 0) return FuzzCheckFailed("a whole header reads as it stands");
    } else {
        const TransferHeader d = DefaultTransferHeader(format, 2, 5);
        if (std::memcmp(&h, &d, sizeof h) != 0) return FuzzCheckFailed("a short header reads as the default");
    }
    TransferStamp s;
    if (ReadTransferStamp(bytes.data(), size, &s) != (size >= sizeof s))
        return FuzzCheckFailed("a stamp is read only whole");
    AlignBox box;
    const bool read = ReadAlignBox(bytes.data(), size, &box);
    const double v[4] = {box.left, box.right, box.bottom, box.top};
    for (double x : v) {
        if (!std::isfinite(x)) return FuzzCheckFailed("an align box holds finite values");
        if (!read && x != 0) return FuzzCheckFailed("a refused align box is zero");
    }
    if (read && (size < kAlignBoxSize || std::memcmp(v, data, kAlignBoxSize) != 0))
        return FuzzCheckFailed("an align box read is the block's four values");
    // Drag data: a size only where the block holds the whole record.
    for (int slot : {kSlotStencilDragInfo, kSlotDrawingDragInfo, kSlotTrackInfo, kSlotAlignBox}) {
        const size_t n = DragDataSize(slot, bytes.data(), size);
        if (n > size) return FuzzCheckFailed("a drag record lies inside its block");
        if (slot == kSlotTrackInfo && n && (data[0] | data[1] << 8) != kDragRecordSize)
            return FuzzCheckFailed("a drag record carries its length word");
        if (slot == kSlotAlignBox && n) return FuzzCheckFailed("only drag slots carry drag data");
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
