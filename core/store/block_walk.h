// Whole-subtree services of the object store: walks with one cursor
// reference, releasing up to an ancestor, block paths, copying and moving a
// block with everything under it, and per-type callbacks.
#pragma once

#include <cstdint>

#include "core/store/block_ref.h"

struct TypeCallbackRecord;
using TypeCallback = WORD (*)(BlockRef* ref, const TypeCallbackRecord* table);

// A caller's table of per-type callbacks, searched from its start for the
// first record whose range holds a type code; a record whose first type code
// is 0xFFFF ends the table. Only types with descriptor flag 0x01 are looked up.
struct TypeCallbackRecord {
    WORD firstType;
    WORD lastType;
    TypeCallback enter;  // null: none; NoCopyCallback(): blocks of these types are not copied
    TypeCallback leave;  // null or NoCopyCallback(): none
};

inline TypeCallback NoCopyCallback() { return reinterpret_cast<TypeCallback>(UINTPTR_MAX); }

const TypeCallbackRecord* FindTypeCallbackRecord(const TypeCallbackRecord* table, WORD type);

// Walk modes.
constexpr WORD kWalkRelease = 0;      // release back to start (answers 0)
constexpr WORD kWalkFirstChild = 4;
constexpr WORD kWalkNext = 5;
constexpr WORD kWalkPrevious = 6;
constexpr WORD kWalkLastChild = 7;
constexpr WORD kWalkUp = 11;          // StepBlockTree only
constexpr WORD kWalkEnd = 12;         // release back to start (answers 1)

WORD WalkBlockTree(BlockRef* start, BlockRef** cursor, WORD mode);
WORD StepBlockTree(BlockRef* start, BlockRef** cursor, WORD mode);
WORD ReleaseToRef(BlockRef* ref, BlockRef** cursor);
WORD ReleaseRefsToAncestor(BlockRef* ancestor, BlockRef** cursor);

// Path steps: top bits 00 entry id, 01 first child of a type, 10 logical
// index, 11 (first step only) up that many levels (0xFFFF: to the root); 0 ends.
constexpr WORD kPathById = 0x0000;
constexpr WORD kPathByType = 0x4000;
constexpr WORD kPathByIndex = 0x8000;
constexpr WORD kPathUp = 0xC000;
WORD OpenBlockByPath(BlockRef** variable, const WORD* path);

WORD CopyBlock(BlockRef* destination, BlockRef** out, BlockRef* source, WORD id, WORD index,
               const TypeCallbackRecord* table);
WORD MoveBlock(BlockRef* destination, BlockRef** out, BlockRef* source, WORD id, WORD index,
               const TypeCallbackRecord* table);
// What the copies need of the component layer above the store: the attached
// object of a copied document root. Registered by the block objects when
// they load; with nothing registered a copy gets no attached object.
struct BlockWalkServices {
    WORD (*EnsureDocumentObject)(BlockRef* ref);
};
void RegisterBlockWalkServices(const BlockWalkServices* services);

WORD CallTypeCallbacksInTree(BlockRef* start, const TypeCallbackRecord* table);
WORD RenumberUntitledStore(BlockRef* ref);
