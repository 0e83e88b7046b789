// The documents layer's answers to the shell's DocumentServices: objects
// are block references named by their 32-bit handles.
#pragma once

#include "core/store/block_ref.h"
#include "shell/shell_services.h"

// Fills the shell's table with the documents layer's functions.
void InstallDocumentServices();
// The handle the shell keeps for a block reference (0 for null), and back.
ObjectHandle HandleOfObject(BlockRef* ref);
BlockRef* ObjectOfHandle(ObjectHandle object);
