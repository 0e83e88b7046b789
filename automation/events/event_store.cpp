/*
 * Turns a vector of event entries into blocks of the object store and back. Writing discards the
 * owner's old list block and builds a new one, so nothing is updated in place; reading walks the
 * entry blocks under the list and rebuilds the vector in block order. Both directions share one
 * byte layout, an 8-byte head and two zero-ended texts, so they have to change together.
 */
#include "automation/events/event_store.h"

#include <cstring>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"

namespace {
constexpr size_t kEntryHead = 8;
// The block calls take the element count as a WORD, so a longer entry would have its length cut.
constexpr DWORD kMaxEntryBytes = 0xFFFF;

void DeleteListOf(BlockRef* owner) {
    BlockRef* list = nullptr;
    if (OpenBlockByType(owner, &list, kEventListBlockType, 0) == 0 && list) {
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
    }
    ClearErrorTrace();
}
}  // namespace

WORD RegisterEventBlockTypes() {
    static const TypeDescriptor kTypes[] = {
        {kEventListBlockType, 4, 4, kKindContainer, 0, nullptr, nullptr},
        {kEventEntryBlockType, 0, 1, kKindArray, 0, nullptr, nullptr},
        {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    return RegisterBlockTypes(kTypes, 2);
}

WORD WriteStoredEventList(BlockRef* owner, DWORD counter, const std::vector<StoredEventEntry>& entries) {
    if (!owner) return kErrNullRef;
    // The old list goes before the empty test, which is how an empty vector removes the block.
    DeleteListOf(owner);
    if (entries.empty()) return 0;
    BlockRef* list = nullptr;
    if (WORD e = CreateBlock(owner, &list, kEventListBlockType, kNoId, kNoIndex)) return e;
    WORD err = WriteBlockHeader(list, &counter);
    for (const StoredEventEntry& x : entries) {
        if (err) break;
        std::vector<BYTE> bytes(kEntryHead);
        std::memcpy(bytes.data(), &x.id, 4);
        std::memcpy(bytes.data() + 4, &x.code, 2);
        std::memcpy(bytes.data() + 6, &x.action, 2);
        bytes.insert(bytes.end(), x.target.begin(), x.target.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), x.arguments.begin(), x.arguments.end());
        bytes.push_back(0);
        // Target "abc" with arguments "/x" takes 8 + 4 + 3 = 15 bytes. An entry over the limit is
        // left out and the others are still written.
        if (bytes.size() > kMaxEntryBytes) continue;
        BlockRef* entry = nullptr;
        err = CreateBlock(list, &entry, kEventEntryBlockType, kNoId, kNoIndex);
        if (!err) err = SetElementCount(entry, static_cast<DWORD>(bytes.size()));
        if (!err) err = WriteElements(entry, bytes.data(), 0, static_cast<WORD>(bytes.size()));
        if (entry) ReleaseBlock(&entry, nullptr, 0);
    }
    // The previous list is already gone here, so after an error the owner is left without a list
    // rather than with half of one.
    if (err) DeleteBlock(list);
    ReleaseBlock(&list, nullptr, 0);
    return err;
}

bool ReadStoredEventList(BlockRef* owner, DWORD* counter, std::vector<StoredEventEntry>* entries) {
    entries->clear();
    *counter = 1;
    BlockRef* list = nullptr;
    if (!owner || OpenBlockByType(owner, &list, kEventListBlockType, 0) || !list) {
        ClearErrorTrace();
        return false;
    }
    if (list->address && list->size >= 4) std::memcpy(counter, list->address, 4);
    BlockRef* entry = nullptr;
    for (WORD e = OpenBlockStep(list, &entry, 0, kStepFirst); !e && entry; e = StepBlockRef(entry, kStepNext)) {
        if (entry->type != kEventEntryBlockType) continue;
        const DWORD n = CountBlockElements(entry);
        // Ten bytes is the least an entry can have: the head and the two zero bytes of empty
        // texts.
        if (n < kEntryHead + 2 || n > kMaxEntryBytes) continue;
        std::vector<BYTE> bytes(n);
        if (ReadElements(entry, bytes.data(), 0, static_cast<WORD>(n))) continue;
        StoredEventEntry x{};
        std::memcpy(&x.id, bytes.data(), 4);
        std::memcpy(&x.code, bytes.data() + 4, 2);
        std::memcpy(&x.action, bytes.data() + 6, 2);
        // The two texts, each ended by a zero byte within the block.
        const char* p = reinterpret_cast<const char*>(bytes.data() + kEntryHead);
        const size_t room = n - kEntryHead;
        const size_t first = strnlen(p, room);
        // For a 15-byte entry holding "abc" and "/x", room is 7 and first is 3. The second text
        // starts at 4 with 3 bytes left, so second is 2, and 4 + 2 < 7 shows that its zero byte
        // lies inside the block.
        if (first + 1 >= room) continue;
        const size_t second = strnlen(p + first + 1, room - first - 1);
        if (first + 1 + second >= room) continue;
        x.target.assign(p, first);
        x.arguments.assign(p + first + 1, second);
        entries->push_back(std::move(x));
    }
    if (entry) ReleaseBlock(&entry, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    ClearErrorTrace();
    return true;
}
