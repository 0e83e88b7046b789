// The two blocks a transfer document's root carries: the transfer header
// (what produced the copy and where its content lies) and the stamp (cut or
// copied, and when). A document without a header reads as the default of
// the format it was asked for.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "shell/documents/transfer_formats.h"

// Writes (or replaces) the header, and the stamp when one is given.
ErrorCode WriteTransferBlocks(BlockRef* root, const TransferHeader& header, const TransferStamp* stamp);
// The root's header, or the default of the format (see DefaultTransferHeader).
TransferHeader ReadDocumentTransferHeader(BlockRef* root, WORD formatIndex, WORD firstPage, WORD styleList);
// false when the root has no whole stamp.
bool ReadDocumentTransferStamp(BlockRef* root, TransferStamp* out);
