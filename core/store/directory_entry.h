// The directory entry that every separately allocated child block of a
// container has, and the container header. Both are the layouts inside
// document files.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Entry state flags.
constexpr BYTE kEntryOrdered = 0x01;
constexpr BYTE kEntryFileMark = 0x02;     // the file layer's mark on how the data is kept
constexpr BYTE kEntryModified = 0x04;
constexpr BYTE kEntryUnused = 0x08;       // no longer in use
constexpr BYTE kEntryBound = 0x10;
constexpr BYTE kEntryTransient = 0x20;
constexpr BYTE kEntryResident = 0x40;
constexpr BYTE kEntryStoredMark = 0x80;   // the file layer's mark on stored blocks

#pragma pack(push, 1)
struct DirectoryEntry {
    WORD type;          // 0 = free slot
    BYTE flags;
    BYTE slack;         // bytes allocated beyond the block's size (global memory)
    DWORD address;      // 32-bit handle of the child's memory when resident, else 0
    DWORD filePosition;
    DWORD storedSize;
};

// Follows the type's fixed part in every container block.
struct ContainerHeader {
    DWORD attachedObject;  // 32-bit handle of the attached object, or 0
    DWORD reserved;
    WORD orderedCount;
    WORD slotCount;
};
#pragma pack(pop)

static_assert(sizeof(DirectoryEntry) == 16);
static_assert(offsetof(DirectoryEntry, flags) == 2);
static_assert(offsetof(DirectoryEntry, slack) == 3);
static_assert(offsetof(DirectoryEntry, address) == 4);
static_assert(offsetof(DirectoryEntry, filePosition) == 8);
static_assert(offsetof(DirectoryEntry, storedSize) == 12);
static_assert(sizeof(ContainerHeader) == 12);
static_assert(offsetof(ContainerHeader, orderedCount) == 8);
static_assert(offsetof(ContainerHeader, slotCount) == 10);
