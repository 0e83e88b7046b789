// Reads one input as the event list a drawing from outside stores: the
// input's first four bytes the list's counter, then entry blocks, each a u16
// length and that many bytes; the list is read back as a document's objects
// read it when they are made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "automation/events/event_store.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"

namespace {
BlockRef* Owner() {
    static BlockRef* owner = [] {
        InitAppControlBlock();
        CreateErrorTrace();
        StartObjectStore();
        RegisterEventBlockTypes();
        BlockRef* root = nullptr;
        CreateBlock(nullptr, &root, kEventListBlockType, kNoId, kNoIndex);
        return root;
    }();
    return owner;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 8192) return 0;
    BlockRef* owner = Owner();
    if (!owner) return 0;
    BlockRef* list = nullptr;
    if (CreateBlock(owner, &list, kEventListBlockType, kNoId, kNoIndex)) return 0;
    WriteBlockHeader(list, data);
    for (size_t at = 4; at + 2 <= size;) {
        WORD n;
        std::memcpy(&n, data + at, 2);
        at += 2;
        if (n > size - at) n = static_cast<WORD>(size - at);
        BlockRef* entry = nullptr;
        if (CreateBlock(list, &entry, kEventEntryBlockType, kNoId, kNoIndex) == 0 && n) {
            SetElementCount(entry, n);
            WriteElements(entry, data + at, 0, n);
        }
        if (entry) ReleaseBlock(&entry, nullptr, 0);
        at += n;
    }
    ReleaseBlock(&list, nullptr, 0);
    DWORD counter = 0;
    std::vector<StoredEventEntry> entries;
    if (!ReadStoredEventList(owner, &counter, &entries)) std::abort();
    // What was read is written again the same way.
    if (WriteStoredEventList(owner, counter, entries) == 0) {
        std::vector<StoredEventEntry> again;
        DWORD counter2 = 0;
        if (ReadStoredEventList(owner, &counter2, &again) != !entries.empty() || again.size() != entries.size())
            std::abort();
    }
    WriteStoredEventList(owner, 0, {});  // the list goes
    ClearErrorTrace();
    return 0;
}
