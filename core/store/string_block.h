// Texts kept in the object store: a string (block type 45, the bytes of the
// text and a NUL) in the string pool (type 44) that is the first child of
// that type of its owner. The owner value 1 stands for the application's
// store root.
#pragma once

#include <string>

#include "core/store/block_ref.h"

constexpr WORD kStringPoolType = 44;
constexpr WORD kStringType = 45;
// The owner value that means the application's store root.
inline BlockRef* AppStoreOwner() { return reinterpret_cast<BlockRef*>(static_cast<uintptr_t>(1)); }

// The application shell hands the store root of the application here.
void SetApplicationStoreRoot(BlockRef* root);
BlockRef* GetApplicationStoreRoot();

BlockRef* GetStringPool(BlockRef* owner, bool create, bool* created);
char* NewStringBlock(BlockRef** variable, BlockRef* owner, const char* text, DWORD length);
char* NewString(BlockRef** variable, BlockRef* owner, const char* text);
char* SetStringBlockText(BlockRef** variable, const char* text, DWORD length);
char* SetStringText(BlockRef** variable, const char* text);
char* AppendStringText(BlockRef** variable, const char* text);
char* OpenStringBlock(BlockRef** variable, BlockRef* owner, WORD id);
void ReleaseStringBlock(BlockRef** variable, bool deleteString);
// A copy of the text of the string of the id, empty when there is none
// (*found then false).
std::string StringBlockText(BlockRef* owner, WORD id, bool* found = nullptr);
void CloseStringBlock(BlockRef** variable);
void DeleteStringBlock(BlockRef** variable);
WORD DeleteStringById(BlockRef* owner, WORD id);
WORD DeleteStringPool(BlockRef* owner);
DWORD GetStringLength(BlockRef* string);
BYTE* GetBlockPayload(BlockRef* ref);
WORD GetBlockSizeWord(BlockRef* ref);
WORD GetBlockId(BlockRef* ref);
BlockRef* GetStringOwner(BlockRef* string);
