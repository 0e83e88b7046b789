// Feeds a memory image (a native format of another program's data object)
// to the image reader and reads its transfer blocks: the header is the
// default of the asked format unless the image's root holds a whole header,
// and then it is that header's bytes; a stamp is read only whole.
#include <cstring>

#include "core/store/object_store.h"
#include "document/fuzz/transfer_image.h"
#include "document/memory_image.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"

namespace {

bool Check(const uint8_t* data, size_t size) {
    BlockRef* parent = TransferFuzzRoot();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return true;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    BlockRef* root = nullptr;
    const ErrorCode e = OpenMemoryAsStore(parent, &root, h, kNoId, kNoIndex);
    GlobalFree(h);
    ClearErrorTrace();
    if (e) return true;
    bool ok = true;
    const TransferHeader got = ReadDocumentTransferHeader(root, kSlotMasters, 1, 2);
    const TransferHeader fallback = DefaultTransferHeader(kSlotMasters, 1, 2);
    BlockRef* b = nullptr;
    if (OpenBlockByType(root, &b, kBlockTransferHeader, 0) == 0 && b->address && b->size >= sizeof got) {
        if (std::memcmp(&got, b->address, sizeof got) != 0) ok = FuzzCheckFailed("a whole header reads as it stands");
    } else if (std::memcmp(&got, &fallback, sizeof got) != 0) {
        ok = FuzzCheckFailed("an image without a whole header reads as the default");
    }
    if (b) ReleaseBlock(&b, nullptr, 0);
    TransferStamp s;
    ReadDocumentTransferStamp(root, &s);
    ReleaseChildRefs(root);
    DeleteBlock(root);
    ReleaseBlock(&root, nullptr, 0);
    ClearErrorTrace();
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
