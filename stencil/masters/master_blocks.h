// The store records of a new, empty master and of an empty masters block,
// and a master's bounds record: what New Master, a drop of shapes on a
// stencil and the set-up of a new document make.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr WORD kMasterListEntryId = 8;
constexpr WORD kMasterTextType = 10;
constexpr WORD kMasterTextId3 = 3;
constexpr WORD kAppendMaster = 0xFFFE;
constexpr WORD kNewIconSide = 32;
constexpr BYTE kNewIconColour = 15;

// A new master under the list at the position (0xFFFE: the end): its record
// from the settings "NewMasterAlign", "NewMasterAutoUpdate" and
// "NewMasterIconSize", stamped; its page sheet, a uniform icon of colour 15,
// the empty texts 2 and 3 and its bounds record. A master that cannot be
// completed is deleted again; *out is then null.
ErrorCode CreateMasterBlock(BlockRef* masterList, WORD position, BlockRef** out);
// The same at the end of the list.
ErrorCode CreateNewMaster(BlockRef* masterList, BlockRef** out);
// Child `id` of the master becomes an icon of 32 x 32 pixels of colour 15.
ErrorCode MakeMasterIcon(BlockRef* master, WORD id);
// The root's masters block (entry 8) made anew, empty.
ErrorCode RecreateMastersBlock(BlockRef* documentRoot);

// Opens the master's bounds record or creates it; computes it when it was
// created or when onlyWhenMissing is false.
ErrorCode UpdateMasterBounds(BlockRef* master, bool onlyWhenMissing);
