// A stored object's data read by the compound-file reader through the
// shape's blocks only: the input is either one one-piece block, split into
// pages when opened, or (first byte odd) a paged block whose header and
// pages come from the input as stored, missing or short pages included.
// The compound-file checks of storage_input.h then hold over those blocks.
#include "ole/container/fuzz/fuzz_drawing.h"
#include "platform/fuzz/storage_input.h"

namespace {

using namespace container_fuzz;

// Header (8 bytes), then per page: its id byte, its length (u16) and bytes.
void PutPaged(const uint8_t* data, size_t size) {
    BlockRef* paged = nullptr;
    if (size < 8 || CreateBlock(Drawing().shape, &paged, kPagedDataType, kNoId, kNoIndex) != 0) return;
    std::memcpy(paged->address, data, 8);
    size_t at = 8;
    while (at + 3 <= size) {
        const WORD id = data[at];
        DWORD n = data[at + 1] | (data[at + 2] << 8);
        at += 3;
        if (n > size - at) n = static_cast<DWORD>(size - at);
        BlockRef* page = nullptr;
        // The stated length is the page's, cut to what the input holds.
        if (CreateBlock(paged, &page, kDataPageType, id, kNoIndex) == 0 &&
            ResizeBlock(page, n == 0 ? 1 : (n < 8192 && data[at - 1] & 0x80 ? n : 8192)) == 0)
            std::memcpy(page->address, data + at, std::min<DWORD>(n, page->size));
        if (page) ReleaseBlock(&page, nullptr, 0);
        at += n;
    }
    ReleaseBlock(&paged, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearShapeData();
    if (size && (data[0] & 1)) {
        PutPaged(data + 1, size - 1);
    } else {
        BlockRef* b = PutOnePiece(size ? data + 1 : data, size ? size - 1 : 0);
        if (b) ReleaseBlock(&b, nullptr, 0);
    }
    {
        FuzzSite site;
        if (OpenObjectBytes(&site.bytes, false, true, nullptr) == 0 && !storage_input::RunOn(&site.bytes).held)
            FuzzFault();
    }
    ClearShapeData();
    return 0;
}
