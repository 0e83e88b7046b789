// The name index: a B-tree of user NameIds ordered by their texts
// (case-free, 31 bytes), kept as an array block of 84-byte nodes behind a
// 22-byte header so that a user name is found without walking every record.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/block_ref.h"

constexpr WORD kNameIndexType = 202;
constexpr WORD kNoNode = 0xFFFF;
constexpr int kIndexMaxKeys = 20;
constexpr int kIndexMinKeys = 10;

// Internal answers of the tree walks.
constexpr ErrorCode kIndexPending = 3000;  // a split or an underflow travels up
constexpr ErrorCode kIndexAbsent = 3001;   // the key to delete is not there

#pragma pack(push, 1)
struct NameIndexHeader {
    WORD root;          // kNoNode: empty tree
    WORD freeHead;      // head of the free-node list, kNoNode: none
    WORD nodesInUse;
    WORD pendingKey;    // scratch of a split in progress
    WORD pendingRight;
    DWORD tableRef;     // scratch
    WORD language;      // the user's default language when last built or checked
    BYTE zero[6];
};
struct NameIndexNode {
    WORD keys[kIndexMaxKeys];
    WORD children[kIndexMaxKeys + 1];  // kNoNode in a leaf; a free node chains through children[0]
    WORD count;
};
#pragma pack(pop)
static_assert(sizeof(NameIndexHeader) == 22);
static_assert(offsetof(NameIndexHeader, tableRef) == 10);
static_assert(offsetof(NameIndexHeader, language) == 14);
static_assert(sizeof(NameIndexNode) == 84);
static_assert(offsetof(NameIndexNode, children) == 40);
static_assert(offsetof(NameIndexNode, count) == 82);

// How the tree reads the text of a key: copies it (at most 31 bytes and a
// NUL) into a 32-byte buffer.
struct NameIndexKeys {
    ErrorCode (*KeyText)(void* context, NameId key, char* text);
    void* context;
};

// Sets the header of a new index: empty tree, no free nodes, the language.
void InitNameIndexHeader(BlockRef* index, WORD language);
NameIndexHeader ReadNameIndexHeader(BlockRef* index);
void WriteNameIndexHeader(BlockRef* index, const NameIndexHeader& header);
WORD NameIndexNodeCount(BlockRef* index);  // nodes in the array, in use or free
bool ReadNameIndexNode(BlockRef* index, WORD node, NameIndexNode* out);

// 0 and the key whose text equals text; 1 when none.
ErrorCode FindInNameIndex(BlockRef* index, const char* text, const NameIndexKeys* keys, NameId* out);
// Inserts key under its text; an equal text already there adds nothing.
// storeKind: the type code of the store holding the index (growth step).
ErrorCode InsertIntoNameIndex(BlockRef* index, NameId key, const char* text, const NameIndexKeys* keys,
                              WORD storeKind);
// Removes key, found by its text; 1 when absent.
ErrorCode DeleteFromNameIndex(BlockRef* index, NameId key, const char* text, const NameIndexKeys* keys);
// 0 when an in-order walk finds every text strictly after the one before;
// 1 when the order is broken (or the tree is damaged); other errors of the keys.
ErrorCode CheckNameIndexOrder(BlockRef* index, const NameIndexKeys* keys);
// Calls visit for each key in order (0 to go on); stops at its first non-zero answer.
ErrorCode WalkNameIndex(BlockRef* index, ErrorCode (*visit)(void* context, NameId key), void* context);
