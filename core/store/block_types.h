// Block type descriptors: one per 16-bit block type code, registered by each
// module at start-up. The storage kind of a type selects how a block of the
// type keeps its children or elements.
#pragma once

#include "platform/types.h"

constexpr WORD kBlockTypeCount = 412;
constexpr WORD kFirstProgramBlockType = 9;  // codes 0 to 8 belong to the store itself
constexpr WORD kEndOfTypeList = 0xFFFF;

// Storage kinds.
constexpr BYTE kKindPlain = 0;
constexpr BYTE kKindFileRoot = 1;
constexpr BYTE kKindOffsetList = 2;
constexpr BYTE kKindContainer = 3;
constexpr BYTE kKindOrderedContainer = 4;
constexpr BYTE kKindContainerAlias = 5;         // stored as 3
constexpr BYTE kKindOrderedContainerAlias = 6;  // stored as 4
constexpr BYTE kKindPackedList = 7;
constexpr BYTE kKindArray = 8;
constexpr BYTE kKindArray9 = 9;
constexpr BYTE kKindGlobal10 = 10;
constexpr BYTE kKindGlobal11 = 11;
constexpr BYTE kStorageKindCount = 12;

// Descriptor flags.
constexpr BYTE kTypeHasCallbacks = 0x01;  // looked up in copy and delete callback tables
constexpr BYTE kTypeOrderedFlag = 0x02;   // kept as data
constexpr BYTE kTypeTransient = 0x04;     // not kept on read-back, skipped by copies
constexpr BYTE kTypeGlobalMemory = 0x08;  // memory is movable system global memory

struct TypeDescriptor {
    WORD typeCode;     // 0xFFFF ends a registration list
    WORD fixedSize;    // bytes of the fixed part
    WORD elementSize;  // meaning depends on the storage kind
    BYTE storageKind;
    BYTE flags;
    const char* name;      // diagnostic name or null
    const void* classId;   // class identifier of the object attached to blocks of the type, or null
};

// The table of all descriptors, indexed by type code; zero at load.
extern TypeDescriptor TypeDescriptorTable[kBlockTypeCount];

WORD RegisterBlockTypes(const TypeDescriptor* list, DWORD count);
const TypeDescriptor* GetTypeDescriptor(WORD typeCode);  // null for 412 or more
WORD CheckBlockType(WORD typeCode);                      // 0, 2111 or 2113

// True when the slot of the code holds a registered descriptor.
bool IsRegisteredBlockType(WORD typeCode);

// Registers the store's own types 0 to 7.
WORD RegisterStoreBlockTypes();
