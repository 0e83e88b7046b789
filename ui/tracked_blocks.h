// Counted allocation of small records: program-heap blocks counted in the
// live-block counter, so that a leak shows in the count.
#pragma once

#include <cstddef>

#include "platform/types.h"

void* AllocTracked(size_t size);
// Frees the block (null is ignored); always null, for the caller to store.
void* FreeTracked(void* block);
DWORD TrackedBlockSize(const void* block);
DWORD GetLiveBlockCount();
