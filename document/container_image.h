// The byte image of a container block (storage kinds 3 and 4): the type's
// fixed part, the 12-byte directory header, the directory entries and the
// order list, as a file keeps it.
#pragma once

#include "core/base/errors.h"
#include "core/store/directory_entry.h"
#include "platform/types.h"

// The parts of a container image, checked against its size.
struct ContainerImageView {
    DWORD fixedSize;      // the type's fixed size
    ContainerHeader* header;
    DirectoryEntry* entries;
    WORD* order;
    WORD entryCount;
    WORD orderCount;
};

// Finds the parts of a container image of the type; 106 (reported) when the
// image is shorter than the header, entries and order list it announces.
ErrorCode ViewContainerImage(BYTE* image, DWORD size, WORD type, ContainerImageView* view);

// Cleans the directory of a container read from a file in file form: with
// reloading clear, store word A becomes 0 and each entry is cleaned (a type
// of 412 or more makes the block damaged, 106; an entry with flag 0x20 or of
// a type never read back is cleared; the others lose their memory location
// and keep only the flags 0xA3). With reloading set nothing changes and no
// check is made.
ErrorCode CleanContainerDirectory(BYTE* image, DWORD size, WORD type, bool reloading);

// Clears, in a copy of a block about to be written, what means nothing
// outside memory: a container's store words and its entries' memory
// locations, slack and state bits (transient entries go whole), and the
// document root's record handle (offset 101). Other blocks are left alone.
void ClearMemoryOnlyFields(BYTE* image, DWORD size, WORD type);

// The flags an entry keeps when its directory is read from a file.
constexpr BYTE kEntryFlagsKeptOnRead = kEntryStoredMark | kEntryTransient | kEntryFileMark | kEntryOrdered;
static_assert(kEntryFlagsKeptOnRead == 0xA3);
