// The two icons a document kept in a compound file carries in its
// information stream: icon 1 its own, icon 2 the one a template hands on to
// the drawings made from it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

constexpr DWORD kMaxIconFileSize = 65535;

// Stores the icon file's bytes as icon 1 or 2 of the document's information
// stream. 0xFFFF when the document is not in a compound file; the code of
// E_INVALIDARG for a file that is missing, too large, short or no icon; the
// mapped error of a failed stream open, load or write. Nothing is reported.
ErrorCode SetDocumentIcon(BlockRef* root, int iconId, const char* iconPath, int index);

// Hands the source file's icon (1, or 2 for a template) to the new
// document's information object as item `item`.
ErrorCode CarryDocumentInformation(BlockRef* newRoot, int item, BlockRef* sourceStore, int sourceIcon);
