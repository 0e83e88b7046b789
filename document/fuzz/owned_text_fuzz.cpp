// Owned texts and master drag entries as files hold them: the first byte is
// the size of the reader's buffer, the rest the stored bytes, read as a text
// block and as the drag item's entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/masters.h"
#include "document/documents/owned_texts.h"

namespace {

BlockRef* Root() {
    static BlockRef* root = [] {
        CreateErrorTrace();
        StartObjectStore();
        RegisterDocumentBlockTypes();
        BlockRef* r = nullptr;
        CreateBlock(nullptr, &r, kPageType, kNoId, kNoIndex);
        return r;
    }();
    return root;
}

void Put(BlockRef* parent, WORD type, const uint8_t* data, size_t size) {
    BlockRef* b = nullptr;
    if (CreateBlock(parent, &b, type, kNoId, kNoIndex)) return;
    if (size) InsertElements(b, data, 0, static_cast<WORD>(size));
    ReleaseBlock(&b, nullptr, 0);
}

void Clear(BlockRef* parent) {
    BlockRef* c = nullptr;
    while (OpenBlockStep(parent, &c, 0, kStepFirst) == 0) {
        DeleteBlock(c);
        ReleaseBlock(&c, nullptr, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4000) return 0;
    BlockRef* root = Root();
    if (!root) return 0;
    const DWORD bufferSize = data[0];
    Put(root, 37, data + 1, size - 1);
    std::vector<char> buffer(bufferSize ? bufferSize : 1, 'x');
    ReadListString(root, 37, buffer.data(), bufferSize);
    Clear(root);

    Put(root, kMasterDragEntryType, data + 1, size - 1);
    MasterRect shapes, drawn;
    MasterPoint begin, end;
    WORD mode = 0;
    double ratio = 0;
    GetMasterDragBounds(root, &shapes, &drawn, &begin, &end, &mode, &ratio);
    Clear(root);
    ClearErrorTrace();
    return 0;
}
