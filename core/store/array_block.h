// Element operations on array blocks (storage kinds 8 and 9, some also on the
// file root kind 1): the type's fixed part followed by fixed-size elements.
// Positions are u16 element indexes; 65534 stands for "at the end". An array
// block never reaches 64 KB.
#pragma once

#include "core/store/block_ref.h"

constexpr WORD kAtEnd = 65534;
constexpr DWORD kArrayBlockLimit = 0x10000;

using ElementCompare = int (*)(void* context, const void* key, const void* element);

DWORD GetElementCount(BlockRef* ref);
WORD ReadElements(BlockRef* ref, void* buffer, WORD first, WORD count);
WORD WriteElements(BlockRef* ref, const void* buffer, WORD first, WORD count);
WORD InsertElementSlots(BlockRef* ref, WORD position, WORD count);
WORD InsertElements(BlockRef* ref, const void* buffer, WORD position, WORD count);
WORD DeleteElements(BlockRef* ref, WORD first, WORD count);
WORD MoveElements(BlockRef* ref, WORD from, WORD count, WORD to);
WORD SetElementCount(BlockRef* ref, DWORD count);
WORD SearchSortedElements(BlockRef* ref, WORD first, WORD count, const void* key, ElementCompare compare,
                          void* context, WORD* outIndex);
WORD SortElements(BlockRef* ref, WORD first, WORD count, ElementCompare compare, void* context);

// How many temporary blocks MoveElements and packed-list moves have made
// (for tests of the run-saving rule).
DWORD SavedRunTempBlockCount();
