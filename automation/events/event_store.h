// The persistent entries of a document's, page's or master's event list as
// the document's store keeps them: a list block (type 46, its header the
// next entry id) under the document root, the page or the master, with one
// entry block (type 47) per entry: {u32 id, u16 code, u16 action, the
// add-on's name and the argument text, each ended by a zero byte}.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct BlockRef;

constexpr WORD kEventListBlockType = 46;
constexpr WORD kEventEntryBlockType = 47;

struct StoredEventEntry {
    DWORD id;
    WORD code;
    WORD action;
    std::string target;
    std::string arguments;
};

// Registers the two block types with the store (start-up, with the
// document's types).
WORD RegisterEventBlockTypes();
// Replaces the owner's list block by one holding the entries (none: the
// block goes).
WORD WriteStoredEventList(BlockRef* owner, DWORD counter, const std::vector<StoredEventEntry>& entries);
// False when the owner has no list block; damaged entries are skipped.
bool ReadStoredEventList(BlockRef* owner, DWORD* counter, std::vector<StoredEventEntry>* entries);
