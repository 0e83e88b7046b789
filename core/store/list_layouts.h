// Layouts of the two list kinds that keep their children inside their own
// memory; both are also the layouts inside document files.
#pragma once

#include <cstddef>

#include "platform/types.h"

#pragma pack(push, 1)
// Packed list (kind 7): one record per child, child 0 nearest the end; child
// i's record begins 8 + 4 i bytes before the block's end.
struct PackedListRecord {
    WORD type;
    WORD start;  // start offset from the block's start (rounded up to 4 when used)
};
// The last 4 bytes of a packed list.
struct PackedListTrailer {
    WORD count;
    WORD usedEnd;  // the fixed size while the list is empty
};

// Offset list (kind 2): a run header precedes every run of the data area.
struct OffsetRunHeader {
    WORD tag;   // 0 free (chained), 1 fragment, 2 and above the element's type
    WORD size;  // data bytes (exact for elements)
};
// The last 8 bytes of an offset list; the offset table (u32 per entry) lies
// before it, entry i beginning 12 + 4 i bytes before the block's end.
struct OffsetListTrailer {
    DWORD freeHead;  // offset of the free chain's head run, 0xFFFFFFFF when empty
    WORD count;
    WORD capacity;
};
#pragma pack(pop)

static_assert(sizeof(PackedListRecord) == 4);
static_assert(sizeof(PackedListTrailer) == 4);
static_assert(offsetof(PackedListTrailer, usedEnd) == 2);
static_assert(sizeof(OffsetRunHeader) == 4);
static_assert(sizeof(OffsetListTrailer) == 8);
static_assert(offsetof(OffsetListTrailer, count) == 4);
static_assert(offsetof(OffsetListTrailer, capacity) == 6);

constexpr DWORD kPackedListLimit = 65532;
constexpr DWORD kOffsetElementLimit = 65532;
constexpr DWORD kNoFreeRun = 0xFFFFFFFFu;
constexpr DWORD kOffsetTableLimit = 65534;

// Walks an offset list's runs and chain; 0 or the first failure's code
// (2111, 2160 to 2169), which is reported.
struct BlockRef;
WORD CheckOffsetList(BlockRef* list);
