// The colours of a drawing: the colour table of the document that owns a
// store (the root's colour table block: a version word, a count word, then
// {red, green, blue, flags} per colour), for the colour indexes of shapes.
#pragma once

#include "core/store/block_ref.h"
#include "platform/types.h"

// At most max entries; the number copied (0 when the store has no document
// or the document no colour table).
WORD ReadDocumentColourTable(BlockRef* store, BYTE entries[][4], WORD max);
void InstallDocumentColours();
